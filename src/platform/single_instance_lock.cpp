/*
 * Takes a non-blocking exclusive flock on a file and keeps the file open for the object's
 * lifetime, and the destructor releases the lock by closing it. Claim returns false only when
 * another process holds the lock. DefaultFolder uses XDG_RUNTIME_DIR only when it is absolute and
 * names an existing folder.
 */
#include "platform/single_instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vellicord {

SingleInstanceLock::SingleInstanceLock(std::string folder)
    : path_(std::move(folder) + "/vellicord.lock") {}

SingleInstanceLock::~SingleInstanceLock() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

std::string SingleInstanceLock::DefaultFolder(const std::string& stateFolder) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && runtime[0] == '/' && std::filesystem::is_directory(runtime, error))
        return runtime;
    return stateFolder;
}

bool SingleInstanceLock::Claim() {
    // A second Claim by the holder succeeds without opening the file again.
    if (descriptor_ >= 0)
        return true;
    std::error_code error;
    // A failure here is ignored, because the open that follows shows whether the file can be used.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    const int descriptor = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return true;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        descriptor_ = descriptor;
        return true;
    }
    // Only EWOULDBLOCK means another holder. errno is read before close, which could change it.
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(descriptor);
    return !heldElsewhere;
}

}  // namespace vellicord
