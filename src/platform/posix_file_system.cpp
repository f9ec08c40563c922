/*
 * Carries out the file operations with POSIX calls and turns each failure into a RunTimeError
 * through Raise and RaiseErrno: ENOENT becomes FileNotFound, and every other errno becomes
 * PathFileAccessError. Descriptor closes what it holds on any exit, and its Close passes a late
 * failure on to the caller. ReplaceAtomically writes a hidden temporary file beside the real
 * target and syncs it. It then renames the temporary over the target and syncs the folder, so a
 * reader sees either the old content or the new content in full. ReadAll and Append run fstat on
 * the opened descriptor to confirm a regular file before they touch any content.
 */
#include "platform/posix_file_system.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "platform/ports/run_time_error.hpp"

namespace vellicord {
namespace {

[[noreturn]] void Raise(const std::string& path, const std::string& reason, ErrorNumber number) {
    throw RunTimeError(number, std::string(DescriptionOf(number)) + ": " + path + ": " + reason);
}

// The system's own text becomes the reason. Only ENOENT maps to FileNotFound; EACCES, EISDIR and
// every other error become PathFileAccessError.
[[noreturn]] void RaiseErrno(const std::string& path, int error) {
    Raise(path, std::system_category().message(error),
          error == ENOENT ? ErrorNumber::FileNotFound : ErrorNumber::PathFileAccessError);
}

// A folder goes through RaiseErrno with EISDIR so that its message uses the system's wording. Any
// other non-regular type, such as a FIFO, device or socket, gets a fixed reason.
void RaiseUnlessRegular(const std::string& path, const struct stat& status) {
    if (S_ISDIR(status.st_mode))
        RaiseErrno(path, EISDIR);
    if (!S_ISREG(status.st_mode))
        Raise(path, "Not a regular file", ErrorNumber::PathFileAccessError);
}

// Owns one descriptor, and a negative value means none. The destructor closes it silently for
// paths that are unwinding, so a caller that must know whether the data reached the file calls
// Close instead.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closing can report a write that failed late (e.g. on a network file system).
    void Close(const std::string& path) {
        // fd_ is cleared before close, so the destructor never closes this number a second time,
        // even when close fails and raises.
        const int fd = fd_;
        fd_ = -1;
        // EINTR is allowed through, because retrying close could close a descriptor number that
        // another thread has opened since.
        if (::close(fd) != 0 && errno != EINTR)
            RaiseErrno(path, errno);
    }

  private:
    int fd_;
};

// write may accept only part of the buffer. The loop drops what was written and retries the rest,
// and it repeats a call that a signal interrupted. For example, 10000 bytes may go out as 8192 and
// then 1808.
void WriteAll(int fd, std::string_view content, const std::string& path) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            RaiseErrno(path, errno);
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
}

// "a/b/c" gives "a/b", "/c" gives "/", and a bare "c" gives ".".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// "/x/y.ini" gives "y.ini", and a path ending in a slash gives an empty name.
std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates every missing folder of `folder`, private to the user.
void MakeFolders(const std::string& folder, const std::string& pathForErrors) {
    // The search starts at index 1 so that a leading slash never yields an empty prefix. For
    // "/a/b" it makes "/a" and then "/a/b". A part that already exists fails with EEXIST and is
    // skipped. The last round takes the whole string, because substr with npos does so, and then
    // returns.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            RaiseErrno(pathForErrors, errno);
        if (end == std::string::npos)
            return;
    }
}

// A symbolic link stays a link: the file it points to is what gets replaced.
std::string ReplacementTarget(const std::string& path) {
    struct stat status {};
    // lstat sees the link itself rather than its target. A path that is missing or is not a link
    // is replaced where it stands.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    // realpath follows every link in the chain and returns malloc'd memory, which is freed once it
    // has been copied.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        std::string target(resolved);
        std::free(resolved);
        return target;
    }
    // A dangling link: create the file it names.
    char buffer[PATH_MAX];
    // readlink does not add a terminator. A result that fills the whole buffer may have been cut
    // short, so it is refused as ENAMETOOLONG.
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0 || static_cast<std::size_t>(length) == sizeof buffer)
        RaiseErrno(path, length < 0 ? errno : ENAMETOOLONG);
    const std::string link(buffer, static_cast<std::size_t>(length));
    // A relative link is resolved from the link's own folder. For example, "/etc/app/x.ini"
    // pointing to "real.ini" gives "/etc/app/real.ini".
    return link.front() == '/' ? link : FolderOf(path) + "/" + link;
}

// Syncing the folder makes the renamed directory entry durable, not just the file's data.
void SyncFolder(const std::string& folder, const std::string& pathForErrors) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0)
        RaiseErrno(pathForErrors, errno);
    // Some file systems cannot sync a folder; the rename itself has been made.
    if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        RaiseErrno(pathForErrors, errno);
}

void WriteTemporary(int fd, std::string_view content, const std::string& path) {
    WriteAll(fd, content, path);
    // fchmod ignores the umask, so the result is exactly 0600. The fsync puts the content on disk
    // before the rename can make it visible.
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0)
        RaiseErrno(path, errno);
}

// d_type is used when the file system fills it in. Otherwise fstatat inspects the entry without
// following links, so a symbolic link is never listed, even one that points to a regular file.
bool IsRegularEntry(DIR* directory, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_REG;
    struct stat status {};
    return ::fstatat(::dirfd(directory), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode);
}

}  // namespace

// A missing file gives nullopt rather than an error. stat follows links, so a link is judged by
// its target. The time is in nanoseconds: tv_sec 100 with tv_nsec 250 gives 100000000250. Time,
// size and inode together let a caller notice that the file was rewritten or replaced.
std::optional<FileStamp> PosixFileSystem::Stamp(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        RaiseErrno(path, errno);
    }
    RaiseUnlessRegular(path, status);
    return FileStamp{
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(status.st_size), static_cast<std::uint64_t>(status.st_ino)};
}

// The type is checked on the opened descriptor, so the file that was checked is the one that is
// read. st_size only sizes the reservation. Reading continues until read returns 0, so bytes added
// after the fstat are still read.
std::string PosixFileSystem::ReadAll(const std::string& path) {
    // Non-blocking so that a FIFO in the file's place cannot hang the open.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.Get() < 0)
        RaiseErrno(path, errno);
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0)
        RaiseErrno(path, errno);
    RaiseUnlessRegular(path, status);

    std::string content;
    content.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.Get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            RaiseErrno(path, errno);
        }
        if (count == 0)
            return content;
        content.append(buffer, static_cast<std::size_t>(count));
    }
}

void PosixFileSystem::ReplaceAtomically(const std::string& path, std::string_view content) {
    const std::string target = ReplacementTarget(path);
    const std::string folder = FolderOf(target);
    // The temporary sits in the target's own folder because rename is atomic only within one file
    // system. The leading dot hides it from a plain listing.
    const std::string pattern = folder + "/." + NameOf(target) + ".XXXXXX";
    std::string temporary = pattern;
    int raw = ::mkostemp(temporary.data(), O_CLOEXEC);
    // ENOENT here means the folder is missing. The folders are made and the pattern is restored,
    // because mkostemp has overwritten the X's in place.
    if (raw < 0 && errno == ENOENT) {
        MakeFolders(folder, path);
        temporary = pattern;
        raw = ::mkostemp(temporary.data(), O_CLOEXEC);
    }
    Descriptor fd(raw);
    if (fd.Get() < 0)
        RaiseErrno(path, errno);
    // A failure while writing, closing or renaming removes the temporary, and then the same
    // exception goes on.
    try {
        WriteTemporary(fd.Get(), content, path);
        // The descriptor is closed before the rename, so a write error that close reports late
        // stops the replacement.
        fd.Close(path);
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            RaiseErrno(path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // By this point the new content is in place, but a failure to sync the folder is still raised.
    SyncFolder(folder, path);
}

void PosixFileSystem::Append(const std::string& path, std::string_view content) {
    // Non-blocking so that a FIFO in the file's place cannot hang the open;
    // it changes nothing for a regular file.
    constexpr int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int raw = ::open(path.c_str(), flags, 0600);
    // With O_CREAT, ENOENT means a folder on the way is missing. The folders are made and the open
    // is retried once.
    if (raw < 0 && errno == ENOENT) {
        MakeFolders(FolderOf(path), path);
        raw = ::open(path.c_str(), flags, 0600);
    }
    // A FIFO that nobody reads, or a socket, refuses a writer this way.
    if (raw < 0 && errno == ENXIO)
        Raise(path, "Not a regular file", ErrorNumber::PathFileAccessError);
    Descriptor fd(raw);
    if (fd.Get() < 0)
        RaiseErrno(path, errno);
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0)
        RaiseErrno(path, errno);
    // Checking the opened descriptor rejects a device that stands in the path's place before any
    // byte is written.
    RaiseUnlessRegular(path, status);
    WriteAll(fd.Get(), content, path);
    // A failure reported by close surfaces here rather than being lost in the destructor.
    fd.Close(path);
}

std::vector<std::string> PosixFileSystem::ListFiles(const std::string& folder) {
    // closedir runs on every exit through the unique_ptr. A missing folder lists as empty.
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
    if (!directory) {
        if (errno == ENOENT)
            return {};
        RaiseErrno(folder, errno);
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error. errno is cleared before each call,
        // so only a real failure leaves it non-zero after the loop.
        errno = 0;
        const dirent* entry = ::readdir(directory.get());
        if (entry == nullptr)
            break;
        if (IsRegularEntry(directory.get(), *entry))
            names.emplace_back(entry->d_name);
    }
    if (errno != 0)
        RaiseErrno(folder, errno);
    // readdir's order depends on the file system, so the names are sorted byte by byte to give a
    // stable order.
    std::sort(names.begin(), names.end());
    return names;
}

// Unlike Stamp and ListFiles, a missing file here raises FileNotFound.
void PosixFileSystem::Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0)
        RaiseErrno(path, errno);
}

}  // namespace vellicord
