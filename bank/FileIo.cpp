#include "FileIo.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace {

bool Fail(std::string& error, const char* what, const std::string& path, int reason) {
    // The generic category gives the C library's strerror text, and is safe across threads.
    error = std::string(what) + " " + path + ": " + std::generic_category().message(reason);
    return false;
}

// Follows symbolic links, so that saving through a link replaces the file it points to and
// leaves the link in place. A path that is no link, or does not exist yet, is its own target.
bool ResolveLinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        if (hops == 40)
            return Fail(error, "cannot write", path, ELOOP);
        char link[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), link, sizeof link);
        if (n < 0)
            return Fail(error, "cannot write", path, errno);
        if (n == static_cast<ssize_t>(sizeof link))
            return Fail(error, "cannot write", path, ENAMETOOLONG);
        const std::string linked(link, static_cast<std::size_t>(n));
        // A relative link is relative to the folder that holds the link.
        const std::size_t slash = target.rfind('/');
        target = (!linked.empty() && linked.front() == '/') || slash == std::string::npos
                     ? linked
                     : target.substr(0, slash + 1) + linked;
    }
}

// Creates a new, empty file named prefix + random suffix. Mode 0666 lets the umask decide the
// bits of a new file, as for any file the program creates.
int CreateTemporaryFile(const std::string& prefix, std::string& name) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx", static_cast<unsigned long long>(random()));
        name = prefix + suffix;
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Returns 0 or the error number. A write may move fewer bytes than asked; go on with the rest.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 30));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO; // no progress and no reason: do not spin
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

bool ReadWholeFile(const std::string& path, FileBytes& bytes, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, "cannot open", path, errno);
    // The size is only a hint: read on until the end, whatever the file does meanwhile.
    struct stat st;
    std::size_t capacity = 1 << 16;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        capacity = std::max(capacity, static_cast<std::size_t>(st.st_size) + 1);
    FileBytes content(capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size())
            content.resize(content.size() * 2);
        const ssize_t n = read(fd, content.data() + used, content.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int reason = errno;
            close(fd);
            return Fail(error, "cannot read", path, reason);
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    close(fd);
    content.resize(used);
    bytes = std::move(content);
    return true;
}

bool WriteWholeFileAtomically(const std::string& path,
                              const std::function<void(const ByteSink&)>& content,
                              std::string& error) {
    std::string target;
    if (!ResolveLinks(path, target, error))
        return false;

    struct stat old;
    const bool exists = stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return Fail(error, "cannot write", path, errno);
    if (exists && S_ISDIR(old.st_mode))
        return Fail(error, "cannot write", path, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        // Renaming over a device or a pipe would replace it with a plain file.
        error = "cannot write " + path + ": not a regular file";
        return false;
    }

    // The temporary file sits beside the target, so that the rename stays on one file system.
    const std::size_t nameStart = target.rfind('/') + 1; // 0 when there is no slash
    const std::string folder = nameStart == 0 ? "." : target.substr(0, nameStart);
    std::string temporary;
    const int fd = CreateTemporaryFile(target.substr(0, nameStart) + "." + target.substr(nameStart),
                                       temporary);
    if (fd < 0)
        return Fail(error, "cannot write", path, errno);

    int reason = 0;
    try {
        content([fd, &reason](std::string_view piece) {
            if (reason == 0)
                reason = WriteAll(fd, piece);
            return reason == 0;
        });
    } catch (...) { // making the content failed: leave nothing behind
        close(fd);
        unlink(temporary.c_str());
        throw;
    }
    const char* what = "cannot write";
    if (reason == 0 && exists && fchmod(fd, old.st_mode & 07777) != 0)
        reason = errno;
    if (reason == 0 && fsync(fd) != 0)
        reason = errno;
    if (close(fd) != 0 && reason == 0)
        reason = errno;
    if (reason == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
        reason = errno;
        what = "cannot replace";
    }
    if (reason != 0) {
        unlink(temporary.c_str());
        return Fail(error, what, path, reason);
    }

    // Make the rename itself lasting. The new file is complete and in place whatever this
    // gives, so its result is not a failure of the save.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}
