#include "net/helper_sandbox.hpp"

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vellicord {
namespace {

// The address space libcurl, TLS and the HTML parser need for one request,
// with room to spare: under 60 MB at its peak during a TLS handshake, and a
// fetch over HTTPS still works with 64 MB.
constexpr rlim_t kAddressSpace = rlim_t{256} << 20;
// A little above the longest time a request may take (a mail's 60 s): the
// CPU is used far less than that, so only a runaway loop meets it.
constexpr rlim_t kCpuSeconds = 90;
// A socket or two, the resolver's pair, a certificate file being read and
// the libraries the resolver loads, with room to spare.
constexpr rlim_t kOpenFiles = 64;

// The monitor starts the helper with only its three pipes open, in a
// process group of its own; the helper does not rely on that and closes any
// other descriptor it was given.
bool CloseInheritedDescriptors() {
    if (::close_range(3, ~0U, 0) == 0)
        return true;
    // Kernels before 5.9: whatever /proc lists.
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr)
        return false;
    std::vector<int> open;
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != ::dirfd(folder))
            open.push_back(fd);
    }
    ::closedir(folder);
    for (const int fd : open)
        ::close(fd);
    return true;
}

// Lowers both the soft and the hard limit to `limit`, never raising either:
// a tighter bound given by whoever started the helper stays.
bool Bound(int resource, rlim_t limit) {
    rlimit bound{};
    if (::getrlimit(resource, &bound) != 0)
        return false;
    bound.rlim_cur = std::min(bound.rlim_cur, limit);
    bound.rlim_max = std::min(bound.rlim_max, limit);
    return ::setrlimit(resource, &bound) == 0;
}

}  // namespace

std::optional<std::string> EnterHelperSandbox() {
    if (!CloseInheritedDescriptors())
        return "cannot close inherited descriptors";
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return "cannot give up new privileges";
    if (kHelperBoundsAddressSpace && !Bound(RLIMIT_AS, kAddressSpace))
        return "cannot bound the address space";
    if (!Bound(RLIMIT_CPU, kCpuSeconds) || !Bound(RLIMIT_CORE, 0) ||
        !Bound(RLIMIT_NOFILE, kOpenFiles))
        return "cannot bound the process's resources";
    return std::nullopt;
}

}  // namespace vellicord
