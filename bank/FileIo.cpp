#include "FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

bool Fail(FileError& error, FileError::Step step, const std::string& path, int reason) {
    error = {step, reason, path};
    return false;
}

// A descriptor that is closed when it goes, unless Close has already given the result.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    // 0 or the error number.
    int Close() {
        const int result = close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Gives `buffer` `size` bytes; false when memory cannot hold them.
template <class Buffer> bool Resize(Buffer& buffer, std::size_t size) {
    try {
        buffer.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return false;
}

// Reads from the current position to the end. The size is only a hint: reading goes on until
// the end, whatever the file does meanwhile. With `zero`, reading stops at the first zero byte,
// keeps the bytes before it and says whether there was one: it goes in pieces, each looked through
// before the next is read, the first of them small, so that a file that starts with a zero byte
// costs no more; then the buffer takes the whole size, and pieces of 1 MiB are few enough calls
// not to count and small enough to be looked through while still in the cache. Returns 0 or the
// error number; memory that cannot be had is ENOMEM.
template <class Buffer> int ReadAll(int fd, off_t sizeHint, Buffer& bytes, bool* zero = nullptr) {
    constexpr std::size_t kFirstPiece = 1 << 16, kPiece = 1 << 20;
    Buffer buffer;
    if (static_cast<std::uintmax_t>(sizeHint) >= buffer.max_size())
        return ENOMEM;
    const std::size_t whole = std::max(kFirstPiece, static_cast<std::size_t>(sizeHint) + 1);
    const std::size_t piece = zero ? kPiece : std::numeric_limits<std::size_t>::max();
    std::size_t used = 0;
    if (zero)
        *zero = false;
    for (;;) {
        if (used == buffer.size() &&
            !Resize(buffer, used == 0 && zero ? kFirstPiece : std::max(whole, 2 * used)))
            return ENOMEM;
        const std::size_t want = std::min(buffer.size() - used, piece);
        if constexpr (std::is_same_v<Buffer, FileBytes>)
            PrepareBlockForWriting(buffer.data(), buffer.capacity(), buffer.data() + used, want);
        const ssize_t n = read(fd, buffer.data() + used, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        const char* const start = buffer.data() + used;
        if (const void* at = zero ? std::memchr(start, 0, static_cast<std::size_t>(n)) : nullptr) {
            used += static_cast<std::size_t>(static_cast<const char*>(at) - start);
            *zero = true;
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    buffer.resize(used);
    bytes = std::move(buffer);
    return 0;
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

// Opens a regular file, following links. The open itself never waits (for a pipe's writer, a
// device, a lease), and what turns out to be no regular file is closed again unread.
int OpenRegularFile(const std::string& path, int access, struct stat& st, FileError& error) {
    const int fd = open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, FileError::Step::Open, path, errno);
        return -1;
    }
    int reason = 0;
    if (fstat(fd, &st) != 0)
        reason = errno;
    else if (S_ISDIR(st.st_mode))
        reason = EISDIR;
    else if (!S_ISREG(st.st_mode))
        reason = FileError::kNotRegularFile;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        reason = errno;
    if (reason != 0) {
        close(fd);
        Fail(error, FileError::Step::Read, path, reason);
        return -1;
    }
    return fd;
}

// Follows symbolic links, so that saving through a link replaces the file it points to and
// leaves the link in place. A path that is no link, or does not exist yet, is its own target;
// `exists` says which, and `st` is what lstat says of an existing target.
bool ResolveLinks(const std::string& path, std::string& target, struct stat& st, bool& exists,
                  FileError& error) {
    target = path;
    for (int hops = 0;; ++hops) {
        if (lstat(target.c_str(), &st) != 0) {
            // Only a name that is not there yet is a new file; any other failure leaves open
            // what the path is, and then nothing is written.
            exists = false;
            return errno == ENOENT || Fail(error, FileError::Step::Write, path, errno);
        }
        exists = true;
        if (!S_ISLNK(st.st_mode))
            return true;
        if (hops == 40)
            return Fail(error, FileError::Step::Write, path, ELOOP);
        char link[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), link, sizeof link);
        if (n < 0)
            return Fail(error, FileError::Step::Write, path, errno);
        if (n == static_cast<ssize_t>(sizeof link))
            return Fail(error, FileError::Step::Write, path, ENAMETOOLONG);
        const std::string linked(link, static_cast<std::size_t>(n));
        // A relative link is relative to the folder that holds the link.
        const std::size_t slash = target.rfind('/');
        target = (!linked.empty() && linked.front() == '/') || slash == std::string::npos
                     ? linked
                     : target.substr(0, slash + 1) + linked;
    }
}

// A save's temporary file is named "." NAME ".morva-" and 16 hex digits, beside its target, so
// that a later save knows it for its target's. A long name is shortened to keep within a name's
// 255 bytes.
constexpr std::size_t kRandomDigits = 16;

std::string TemporaryPrefix(const std::string& name) {
    constexpr std::string_view kMark = ".morva-";
    return "." + name.substr(0, NAME_MAX - 1 - kMark.size() - kRandomDigits) + std::string(kMark);
}

bool IsTemporaryOf(std::string_view name, std::string_view prefix) {
    return name.size() == prefix.size() + kRandomDigits && name.starts_with(prefix) &&
           name.substr(prefix.size()).find_first_not_of("0123456789abcdef") == name.npos;
}

// Removes the temporary files of earlier saves to this target that died. A live save holds a
// lock on its temporary file, so a file that can be locked is a leftover. This is tidying only:
// what cannot be listed, opened or locked stays.
void RemoveLeftovers(const std::string& folder, const std::string& prefix) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, prefix))
            continue;
        // O_NOFOLLOW and O_NONBLOCK, since anyone who may write the folder may put any name there.
        const Descriptor fd(openat(dirfd(dir), entry->d_name,
                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (fd.Get() >= 0 && fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
            flock(fd.Get(), LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

int LockExclusively(int fd) {
    int result;
    do
        result = flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result;
}

// Creates a new, empty file named prefix + random digits with the bits `mode` (less the umask's),
// opened for reading and writing, and locks it; `st` gets its status. Where locks do not work the
// save goes on unlocked, and no leftover is ever removed there. A file whose status cannot be had
// is removed again: without it the save could not give the file its owner.
int CreateTemporaryFile(const std::string& prefix, mode_t mode, std::string& name,
                        struct stat& st) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[kRandomDigits + 1];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random()));
        name = prefix + digits;
        const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        (void)LockExclusively(fd);
        if (fstat(fd, &st) != 0) {
            const int reason = errno;
            unlink(name.c_str());
            close(fd);
            errno = reason;
            return -1;
        }
        // Another save may have taken the file for a leftover in the moment before the lock and
        // removed it: then take another.
        if (st.st_nlink > 0)
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

// The extended attribute that holds a file's POSIX ACL. Its owner, group and other entries are the
// mode's bits, and its mask bounds the named entries.
constexpr const char* kAccessAcl = "system.posix_acl_access";

// Gives `fd` the extended attributes of the file at `from` (not followed): its POSIX ACL, and the
// `user.` and `security.` attributes that readers of the file may rely on. An ACL the folder's
// default gave the new file goes when the old file had none. Attributes that the system keeps
// from a user (a security module's label, the `trusted.` ones) are its to set: a refusal there is
// no failure. After the mode, which would otherwise set the ACL's mask. Returns 0 or the error
// number.
int CopyAttributes(const std::string& from, int fd) {
    std::string names;
    for (;;) {
        const ssize_t size = llistxattr(from.c_str(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? 0 : errno; // a file system without attributes
        names.resize(static_cast<std::size_t>(size));
        const ssize_t got = llistxattr(from.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) // ERANGE: the list grew meanwhile
            return errno;
    }
    bool hasAcl = false;
    std::string value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        hasAcl = hasAcl || name == kAccessAcl;
        ssize_t size = 0;
        do {
            size = lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
            if (size < 0)
                break;
            value.resize(static_cast<std::size_t>(size));
            size = lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
        } while (size < 0 && errno == ERANGE);
        const bool kept = std::string_view(name).starts_with("security.") ||
                          std::string_view(name).starts_with("trusted.");
        if (size < 0 && errno == ENODATA) // removed meanwhile
            continue;
        if (size >= 0 &&
            fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) == 0)
            continue;
        if (!(kept && (errno == EPERM || errno == EACCES || errno == ENOTSUP)))
            return errno;
    }
    if (!hasAcl && fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
        return errno;
    return 0;
}

// Writes the content piece by piece as it is made, and stops taking pieces at the first failed
// write. Every few MiB the system is asked to start putting what came so far on disk, so that the
// disk works while the rest is made and the flush at the end finds little left to do. Only the
// start is asked for: waiting for it here would take any error of those writes, which the flush
// must still report. Returns 0 or the error number.
int WriteContent(int fd, const FileContent& content) {
    constexpr off_t kWriteBehind = 4 << 20;
    int reason = 0;
    off_t written = 0, started = 0;
    content([&](std::string_view piece) {
        if (reason == 0)
            reason = WriteAll(fd, piece);
        if (reason != 0)
            return false;
        written += static_cast<off_t>(piece.size());
        if (written - started >= kWriteBehind) {
            // Advice only: where it cannot be had, the flush does all the work.
            (void)sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
            started = written;
        }
        return true;
    });
    return reason;
}

// Puts `bytes` at the start of the file in as few writes as the system takes, cuts the file there
// and flushes it to disk. Returns 0 or the error number.
int Overwrite(int fd, std::string_view bytes) {
    if (lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    if (const int reason = WriteAll(fd, bytes); reason != 0)
        return reason;
    if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0)
        return errno;
    return 0;
}

// The fallback for a file that may be written where it may not be replaced (a folder the user may
// not write, or another user's file in a sticky folder): the file is rewritten where it is. The new
// content is made whole first, so that nothing waits between the writes; the file is locked from
// before its old bytes are read until it is closed, so that two saves take turns; and the old
// bytes are put back on any failure. A kill or a crash in the middle can still leave part of
// either: only the replacement is safe from that.
bool RewriteInPlace(const std::string& target, const FileContent& content, const std::string& path,
                    FileError& error) {
    std::string bytes;
    content([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    struct stat st;
    Descriptor fd(OpenRegularFile(target, O_RDWR, st, error));
    if (fd.Get() < 0) {
        error.path = path;
        return false;
    }
    if (LockExclusively(fd.Get()) != 0)
        return Fail(error, FileError::Step::Write, path, errno);
    std::string old;
    if (const int reason = ReadAll(fd.Get(), st.st_size, old); reason != 0)
        return Fail(error, FileError::Step::Read, path, reason);
    if (const int reason = Overwrite(fd.Get(), bytes); reason != 0) {
        if (const int restored = Overwrite(fd.Get(), old); restored != 0)
            return Fail(error, FileError::Step::Restore, path, restored);
        return Fail(error, FileError::Step::Write, path, reason);
    }
    const int closed = fd.Close();
    return closed == 0 || Fail(error, FileError::Step::Close, path, closed);
}

// Whether the folder's sticky bit lets only a file's owner replace it.
bool IsSticky(const std::string& folder) {
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISVTX) != 0;
}

// Where a save goes: the file that `path` names, with its links followed, and the folder that
// holds it, where its temporary file goes (on the same file system, so that the rename works).
struct SaveTarget {
    explicit SaveTarget(const std::string& given) : path(given) {}

    const std::string& path; // as given, for messages
    std::string file;
    std::string folder;       // "." for a file in the working folder
    std::string folderPrefix; // what goes before a name in that folder: "" or ending in "/"
    std::string prefix;       // of the file's temporary files' names
    struct stat old {};       // of the file, when it exists
    bool exists = false;
};

// Finds the target of a save and whether it may be written: a folder, a device or a pipe may not,
// nor a file that the user may not write.
bool FindTarget(SaveTarget& to, FileError& error) {
    if (!ResolveLinks(to.path, to.file, to.old, to.exists, error))
        return false;
    if (to.exists && S_ISDIR(to.old.st_mode))
        return Fail(error, FileError::Step::Write, to.path, EISDIR);
    if (to.exists && !S_ISREG(to.old.st_mode)) // renaming over a device or a pipe would replace it
        return Fail(error, FileError::Step::Write, to.path, FileError::kNotRegularFile);
    // As the kernel would decide a write: mode bits and owner for a user, anything for root.
    if (to.exists && faccessat(AT_FDCWD, to.file.c_str(), W_OK, AT_EACCESS) != 0)
        return Fail(error, FileError::Step::Write, to.path, errno);
    const std::size_t nameStart = to.file.rfind('/') + 1; // 0 when there is no slash
    to.folderPrefix = to.file.substr(0, nameStart);
    to.folder = nameStart == 0 ? "." : to.folderPrefix;
    to.prefix = TemporaryPrefix(to.file.substr(nameStart));
    return true;
}

// Root replacing another user's file: the file stays theirs. Another user cannot give a file
// away, so for them the new file is their own, as any new file would be; but it keeps the old
// group where they belong to it, so that a file shared in a group stays shared. Returns 0 or the
// error number.
int KeepOwner(int fd, const struct stat& old, const struct stat& created) {
    if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
        if (geteuid() == 0)
            return errno;
        // Not in the old group: the file keeps the user's own, as a new file would.
        [[maybe_unused]] const int kept = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    return 0;
}

// Makes the temporary file what the old file was with the new content: its owner, the content,
// its mode and attributes; then flushes it to disk. Returns 0 or the error number. Should making
// the content throw, the temporary file is removed first.
int FillTemporaryFile(int fd, const std::string& temporary, const FileContent& content,
                      const SaveTarget& to, const struct stat& created) {
    int reason = to.exists ? KeepOwner(fd, to.old, created) : 0;
    if (reason == 0) {
        try {
            reason = WriteContent(fd, content);
        } catch (...) { // making the content failed: leave nothing behind
            unlink(temporary.c_str());
            throw;
        }
    }
    // After the owner, since a change of owner clears the set-id bits.
    if (reason == 0 && to.exists && fchmod(fd, to.old.st_mode & 07777) != 0)
        reason = errno;
    if (reason == 0 && to.exists)
        reason = CopyAttributes(to.file, fd);
    if (reason == 0 && fsync(fd) != 0)
        reason = errno;
    return reason;
}

// The rename of the complete temporary file over the target failed for `reason`. A sticky folder
// keeps another user's file from being replaced: it is rewritten in place then, with the content
// the temporary file holds. The temporary file goes either way.
bool RenameRefused(int fd, int reason, const std::string& temporary, const SaveTarget& to,
                   FileError& error) {
    if (reason == EPERM && to.exists && IsSticky(to.folder)) {
        std::string bytes;
        reason = lseek(fd, 0, SEEK_SET) != 0 ? errno : ReadAll(fd, 0, bytes);
        unlink(temporary.c_str());
        if (reason != 0)
            return Fail(error, FileError::Step::Write, to.path, reason);
        return RewriteInPlace(to.file, Whole(bytes), to.path, error);
    }
    unlink(temporary.c_str());
    return Fail(error, FileError::Step::Replace, to.path, reason);
}

// Makes a rename in the folder lasting. The new file is complete and in place whatever this
// gives, so its result is not a failure of the save.
void SyncFolder(const std::string& folder) {
    const Descriptor folderFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.Get() >= 0)
        fsync(folderFd.Get());
}

} // namespace

std::string DescribeInEnglish(const FileError& error) {
    static constexpr const char* kWhat[] = {"cannot open",
                                            "cannot read",
                                            "cannot write",
                                            "cannot replace",
                                            "cannot write, nor put back the old content of",
                                            "wrote the new content to disk, but cannot close"};
    // The generic category gives the C library's strerror text, and is safe across threads.
    const std::string why = error.reason == FileError::kNotRegularFile
                                ? "not a regular file"
                                : std::generic_category().message(error.reason);
    return kWhat[static_cast<int>(error.step)] + (" " + error.path) + ": " + why;
}

bool ReadWholeFile(const std::string& path, FileBytes& bytes, FileError& error) {
    struct stat st;
    Descriptor fd(OpenRegularFile(path, O_RDONLY, st, error));
    if (fd.Get() < 0)
        return false;
    const int reason = ReadAll(fd.Get(), st.st_size, bytes);
    return reason == 0 || Fail(error, FileError::Step::Read, path, reason);
}

bool ReadUpToZeroByte(const std::string& path, FileBytes& bytes,
                      std::optional<std::uintmax_t>& afterZeroByte, FileError& error) {
    struct stat st;
    Descriptor fd(OpenRegularFile(path, O_RDONLY, st, error));
    if (fd.Get() < 0)
        return false;
    FileBytes read;
    bool zero = false;
    if (const int reason = ReadAll(fd.Get(), st.st_size, read, &zero); reason != 0)
        return Fail(error, FileError::Step::Read, path, reason);
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    afterZeroByte.reset();
    if (zero) // a file that grew while it was read may have more than its size said
        afterZeroByte = size > read.size() ? size - read.size() - 1 : 0;
    bytes = std::move(read);
    return true;
}

bool WriteWholeFileAtomically(const std::string& path, const FileContent& content,
                              FileError& error) {
    SaveTarget to(path);
    if (!FindTarget(to, error))
        return false;
    RemoveLeftovers(to.folder, to.prefix);
    std::string temporary;
    struct stat created;
    // Never more bits than the old file has, from the start: the content is its content.
    Descriptor fd(CreateTemporaryFile(
        to.folderPrefix + to.prefix, to.exists ? to.old.st_mode & 0777 : 0666, temporary, created));
    if (fd.Get() < 0 && to.exists && (errno == EACCES || errno == EPERM))
        return RewriteInPlace(to.file, content, path, error);
    if (fd.Get() < 0)
        return Fail(error, FileError::Step::Write, path, errno);

    if (const int reason = FillTemporaryFile(fd.Get(), temporary, content, to, created);
        reason != 0) {
        unlink(temporary.c_str());
        return Fail(error, FileError::Step::Write, path, reason);
    }
    // Still open, and so locked, while it is renamed: no other save takes it for a leftover.
    // What its close gives after that does not matter: the content is on disk.
    if (rename(temporary.c_str(), to.file.c_str()) != 0)
        return RenameRefused(fd.Get(), errno, temporary, to, error);
    SyncFolder(to.folder);
    return true;
}
