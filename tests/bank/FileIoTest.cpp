#include "FileIo.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The path for which lstat fails, and how; see lstat below.
const char* g_lstatFailsFor = nullptr;
int g_lstatError = 0;
// Whether fstat fails for a save's temporary file; see fstat below.
bool g_fstatFailsForTemporary = false;
// The path whose close fails (after closing it); see close below.
const char* g_closeFailsFor = nullptr;

// What a save asked of early write-back, and whether it fails; see sync_file_range below.
struct WriteBackCall {
    off64_t offset, count;
    unsigned flags;
};
std::vector<WriteBackCall> g_writeBackCalls;
bool g_writeBackFails = false;

// The path a descriptor is open on.
std::string PathOfDescriptor(int fd) {
    char path[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

template <class Function> Function* Real(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

// lstat as the C library has it, except for g_lstatFailsFor: a failure that no file system
// gives on demand.
extern "C" int lstat(const char* __restrict path, struct stat* __restrict st) noexcept {
    if (g_lstatFailsFor != nullptr && std::strcmp(path, g_lstatFailsFor) == 0) {
        errno = g_lstatError;
        return -1;
    }
    static const auto real = Real<int(const char*, struct stat*)>("lstat");
    return real(path, st);
}

// fstat and close as the C library has them, except for the failures set above, which no file
// system gives on demand either.
extern "C" int fstat(int fd, struct stat* st) noexcept {
    if (g_fstatFailsForTemporary && PathOfDescriptor(fd).find(".morva-") != std::string::npos) {
        errno = EIO;
        return -1;
    }
    static const auto real = Real<int(int, struct stat*)>("fstat");
    return real(fd, st);
}

extern "C" int close(int fd) {
    const bool fails = g_closeFailsFor != nullptr && PathOfDescriptor(fd) == g_closeFailsFor;
    static const auto real = Real<int(int)>("close");
    const int result = real(fd);
    if (!fails)
        return result;
    errno = EIO;
    return -1;
}

// sync_file_range as the C library has it, but each call noted, and failing when asked.
extern "C" int sync_file_range(int fd, off64_t offset, off64_t count, unsigned flags) {
    g_writeBackCalls.push_back({offset, count, flags});
    if (g_writeBackFails) {
        errno = EIO;
        return -1;
    }
    static const auto real = Real<int(int, off64_t, off64_t, unsigned)>("sync_file_range");
    return real(fd, offset, count, flags);
}

namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "morva-fileio-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr) << std::strerror(errno);
        m_folder = name;
    }

    void TearDown() override {
        if (!m_shut.empty())
            chmod(m_shut.c_str(), 0755);
        if (!m_mount.empty())
            umount2(m_mount.c_str(), MNT_DETACH);
        fs::remove_all(m_folder);
    }

    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }

    // What a folder holds, to see that no temporary file is left behind.
    static std::set<std::string> NamesIn(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string Get(const std::string& path) {
        FileBytes bytes;
        FileError error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << DescribeInEnglish(error);
        return {bytes.begin(), bytes.end()};
    }

    // What a save gives: empty when it worked, else its error.
    static std::string Save(const std::string& path, std::string_view bytes) {
        FileError error;
        return WriteWholeFileAtomically(path, bytes, error) ? "" : DescribeInEnglish(error);
    }

    static struct stat StatOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st;
    }

    static mode_t ModeOf(const std::string& path) { return StatOf(path).st_mode & 07777; }

    // Lets the ordinary user that a child process becomes reach the test's folder, and gives
    // them `paths`.
    void ShareWithOrdinaryUser(std::initializer_list<std::string> paths) {
        ASSERT_EQ(chmod(m_folder.c_str(), 0755), 0);
        if (geteuid() != 0)
            return;
        for (const std::string& path : paths)
            ASSERT_EQ(chown(path.c_str(), OrdinaryUid(), OrdinaryGid()), 0) << path;
    }

    // Mounts a tmpfs of its own on folder/name, inside a mount namespace private to this test
    // process, so that no mount outlives it. Empty result: done; otherwise why it could not be.
    std::string MountTmpfs(const std::string& name, const std::string& options) {
        static const int namespaceError = [] {
            const bool ok = unshare(CLONE_NEWNS) == 0 &&
                            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
            return ok ? 0 : errno;
        }();
        if (namespaceError != 0)
            return std::strerror(namespaceError);
        const std::string folder = PathOf(name);
        fs::create_directory(folder);
        if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return std::strerror(errno);
        m_mount = folder;
        return "";
    }

    // A file that the ordinary user may write, with `bytes` and `mode`, in a folder "shut" that
    // they may not write, and so not replace it in.
    std::string FileInAShutFolder(const std::string& bytes, mode_t mode) {
        const std::string folder = PathOf("shut"), path = folder + "/q.csv";
        fs::create_directory(folder);
        Put(path, bytes);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        ShareWithOrdinaryUser({path});
        EXPECT_EQ(chmod(folder.c_str(), 0555), 0);
        m_shut = folder;
        return path;
    }

    std::string m_folder;
    std::string m_mount;
    std::string m_shut; // opened again at the end
};

TEST_F(FileIoTest, ReadsEveryByte) {
    std::string bytes = std::string("a\0b\r\n", 5);
    for (int i = 0; bytes.size() < 300000; ++i) // past the first buffer and the size hint
        bytes += static_cast<char>(i * 7);
    Put(PathOf("q.csv"), bytes);
    EXPECT_EQ(Get(PathOf("q.csv")), bytes);
    Put(PathOf("empty.csv"), "");
    EXPECT_EQ(Get(PathOf("empty.csv")), "");
}

TEST_F(FileIoTest, ReadErrorsNameTheFileAndTheReason) {
    const FileBytes kept = {'k', 'e', 'p', 't'};
    FileBytes bytes = kept;
    FileError error;
    EXPECT_FALSE(ReadWholeFile(PathOf("missing.csv"), bytes, error));
    EXPECT_EQ(DescribeInEnglish(error),
              "cannot open " + PathOf("missing.csv") + ": No such file or directory");
    EXPECT_EQ(error.step, FileError::Step::Open);
    EXPECT_EQ(error.reason, ENOENT);
    EXPECT_EQ(error.path, PathOf("missing.csv"));
    EXPECT_FALSE(ReadWholeFile(m_folder, bytes, error));
    EXPECT_EQ(DescribeInEnglish(error), "cannot read " + m_folder + ": Is a directory");
    EXPECT_EQ(bytes, kept);
}

// A pipe with no writer would block the open, and a device may never end.
TEST_F(FileIoTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(PathOf("pipe.csv").c_str(), 0600), 0) << std::strerror(errno);
    fs::create_symlink("pipe.csv", PathOf("link.csv"));
    alarm(10); // a read that blocks ends the test here
    for (const std::string& path :
         {PathOf("pipe.csv"), PathOf("link.csv"), std::string("/dev/zero")}) {
        const FileBytes kept = {'k', 'e', 'p', 't'};
        FileBytes bytes = kept;
        FileError error;
        EXPECT_FALSE(ReadWholeFile(path, bytes, error));
        EXPECT_EQ(DescribeInEnglish(error), "cannot read " + path + ": not a regular file");
        EXPECT_EQ(error.reason, FileError::kNotRegularFile);
        EXPECT_EQ(bytes, kept);
    }
    alarm(0);
}

TEST_F(FileIoTest, AFileTooLargeForMemoryIsAnErrorNotAnAbort) {
    if (!kAddressLimitWorks)
        GTEST_SKIP() << "skipped: an address space limit cannot work under AddressSanitizer";
    const std::string path = PathOf("huge.csv");
    Put(path, "");
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0); // sparse: no disk space taken
    const std::string result = InChild([&] {
        LimitAddressSpace(std::size_t{256} << 20);
        FileBytes bytes;
        FileError error;
        return ReadWholeFile(path, bytes, error) ? "read" : DescribeInEnglish(error);
    });
    EXPECT_EQ(result, "cannot read " + path + ": Cannot allocate memory");
}

// A size beyond what a string can ever hold; only tmpfs takes files that large.
TEST_F(FileIoTest, ASizeNoMemoryCouldHoldIsAnError) {
    if (const std::string why = MountTmpfs("huge", "size=16k"); !why.empty())
        GTEST_SKIP() << "skipped: cannot mount a tmpfs (needs root): " << why;
    const std::string path = m_mount + "/huge.csv";
    Put(path, "");
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(std::string().max_size())), 0)
        << std::strerror(errno);
    FileBytes bytes;
    FileError error;
    EXPECT_FALSE(ReadWholeFile(path, bytes, error));
    EXPECT_EQ(DescribeInEnglish(error), "cannot read " + path + ": Cannot allocate memory");
}

// Bytes this process has had from read calls so far.
std::uintmax_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uintmax_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// A question file ends at its first zero byte, wherever the pieces it is read in end.
TEST_F(FileIoTest, ReadsUpToTheFirstZeroByte) {
    constexpr std::size_t kNone = std::string::npos;
    std::string pattern;
    for (int i = 0; pattern.size() < (std::size_t{3} << 20); ++i)
        pattern += static_cast<char>('a' + i % 26);
    for (const std::size_t zero :
         {kNone, std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
          std::size_t{65537}, std::size_t{300000}, (std::size_t{1} << 20) + 65535,
          (std::size_t{1} << 20) + 65536, pattern.size() - 1}) {
        SCOPED_TRACE(zero);
        std::string content = pattern;
        if (zero != kNone) {
            content[zero] = '\0';
            content[pattern.size() - 1] = '\0'; // a later one changes nothing
        }
        Put(PathOf("q.csv"), content);
        FileBytes bytes;
        std::optional<std::uintmax_t> after = 12345;
        FileError error;
        ASSERT_TRUE(ReadUpToZeroByte(PathOf("q.csv"), bytes, after, error))
            << DescribeInEnglish(error);
        const std::size_t end = zero == kNone ? content.size() : zero;
        EXPECT_EQ(bytes.size(), end);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin()));
        EXPECT_EQ(after, zero == kNone ? std::nullopt
                                       : std::optional<std::uintmax_t>(content.size() - zero - 1));
    }
    Put(PathOf("empty.csv"), "");
    FileBytes bytes = {'k'};
    std::optional<std::uintmax_t> after;
    FileError error;
    ASSERT_TRUE(ReadUpToZeroByte(PathOf("empty.csv"), bytes, after, error));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(after, std::nullopt);
    const FileBytes kept = {'k'};
    bytes = kept;
    EXPECT_FALSE(ReadUpToZeroByte(PathOf("missing.csv"), bytes, after, error));
    EXPECT_EQ(DescribeInEnglish(error),
              "cannot open " + PathOf("missing.csv") + ": No such file or directory");
    EXPECT_EQ(bytes, kept);
}

// A large file that starts with a zero byte costs one small read and little memory: 1 GiB of it
// fits into an address space of 256 MiB, and hardly a byte of it is read.
TEST_F(FileIoTest, AFileThatStartsWithAZeroByteIsNotReadPastIt) {
    const std::string path = PathOf("sparse.csv");
    Put(path, "");
    ASSERT_EQ(truncate(path.c_str(), off_t{1} << 30), 0); // sparse: zeros, and no disk space
    FileBytes bytes;
    std::optional<std::uintmax_t> after;
    FileError error;
    const std::uintmax_t before = BytesReadSoFar();
    ASSERT_TRUE(ReadUpToZeroByte(path, bytes, after, error)) << DescribeInEnglish(error);
    EXPECT_LT(BytesReadSoFar() - before, std::uintmax_t{1} << 20);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(after, (std::uintmax_t{1} << 30) - 1);
    if (!kAddressLimitWorks)
        return;
    const std::string result = InChild([&] {
        LimitAddressSpace(std::size_t{256} << 20);
        FileBytes inChild;
        std::optional<std::uintmax_t> afterInChild;
        return ReadUpToZeroByte(path, inChild, afterInChild, error) ? "read"
                                                                    : DescribeInEnglish(error);
    });
    EXPECT_EQ(result, "read");
}

TEST_F(FileIoTest, NewFileGetsTheUmasksMode) {
    const mode_t oldMask = umask(027);
    EXPECT_EQ(Save(PathOf("new.csv"), "new"), "");
    umask(oldMask);
    EXPECT_EQ(Get(PathOf("new.csv")), "new");
    EXPECT_EQ(ModeOf(PathOf("new.csv")), 0640u);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"new.csv"});
}

// The temporary file's name is longer than the target's: it must still fit in a name.
TEST_F(FileIoTest, ANameOfTheLongestLengthSaves) {
    const std::string name(NAME_MAX, 'q');
    EXPECT_EQ(Save(PathOf(name), "new"), "");
    EXPECT_EQ(Get(PathOf(name)), "new");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{name});
}

TEST_F(FileIoTest, ReplacingKeepsThePermissionBits) {
    Put(PathOf("q.csv"), "old content, longer than the new");
    ASSERT_EQ(chmod(PathOf("q.csv").c_str(), 0604), 0);
    EXPECT_EQ(Save(PathOf("q.csv"), "new"), "");
    EXPECT_EQ(Get(PathOf("q.csv")), "new");
    EXPECT_EQ(ModeOf(PathOf("q.csv")), 0604u);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

TEST_F(FileIoTest, RootReplacingAnotherUsersFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: only root can give a file to another user";
    const std::string path = PathOf("q.csv");
    Put(path, "old");
    ASSERT_EQ(chown(path.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
    ASSERT_EQ(chmod(path.c_str(), 06750), 0); // set-id bits, which a change of owner clears
    EXPECT_EQ(Save(path, "new"), "");
    EXPECT_EQ(Get(path), "new");
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, OrdinaryUid());
    EXPECT_EQ(st.st_gid, OrdinaryGid());
    EXPECT_EQ(st.st_mode & 07777, 06750u);
}

// A user saving a file that another member of their group owns: the new file is theirs, but
// stays in the group, so the others of the group can still read and write it.
TEST_F(FileIoTest, AGroupMemberReplacingAnotherMembersFileKeepsItsGroup) {
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: only root can set up a group of users to share a file";
    constexpr gid_t kShared = 4242;
    const std::string path = PathOf("q.csv");
    Put(path, "old");
    ASSERT_EQ(chown(path.c_str(), 0, kShared), 0);
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);
    ASSERT_EQ(chmod(m_folder.c_str(), 0777), 0);
    const std::string result = InChild([&] {
        const gid_t groups[] = {kShared};
        if (setgroups(1, groups) != 0 || setgid(OrdinaryGid()) != 0 || setuid(OrdinaryUid()) != 0)
            return std::string("cannot become a member of the group");
        return Save(path, "new");
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(Get(path), "new");
    const struct stat st = StatOf(path);
    EXPECT_EQ(st.st_uid, OrdinaryUid());
    EXPECT_EQ(st.st_gid, kShared);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

TEST_F(FileIoTest, WritingThroughALinkReplacesItsTarget) {
    fs::create_directory(PathOf("real"));
    Put(PathOf("real/q.csv"), "old");
    ASSERT_EQ(chmod(PathOf("real/q.csv").c_str(), 0600), 0);
    fs::create_symlink("real/q.csv", PathOf("hop.csv"));    // relative to the link's folder
    fs::create_symlink(PathOf("hop.csv"), PathOf("q.csv")); // a chain of two
    EXPECT_EQ(Save(PathOf("q.csv"), "new"), "");
    EXPECT_TRUE(fs::is_symlink(PathOf("q.csv")));
    EXPECT_TRUE(fs::is_symlink(PathOf("hop.csv")));
    EXPECT_EQ(Get(PathOf("real/q.csv")), "new");
    EXPECT_EQ(ModeOf(PathOf("real/q.csv")), 0600u);
    EXPECT_EQ(NamesIn(PathOf("real")), std::set<std::string>{"q.csv"});

    // A link to a file not there yet creates that file.
    fs::create_symlink("real/later.csv", PathOf("later.csv"));
    EXPECT_EQ(Save(PathOf("later.csv"), "later"), "");
    EXPECT_TRUE(fs::is_symlink(PathOf("later.csv")));
    EXPECT_EQ(Get(PathOf("real/later.csv")), "later");
}

// Not knowing what a link is, a save could only guess where to write.
TEST_F(FileIoTest, ALinkThatCannotBeLookedAtChangesNothing) {
    fs::create_directory(PathOf("real"));
    Put(PathOf("real/q.csv"), "old");
    fs::create_symlink("real/q.csv", PathOf("hop.csv"));
    fs::create_symlink(PathOf("hop.csv"), PathOf("q.csv"));
    const std::set<std::string> names = NamesIn(m_folder);
    for (const std::string& failing : {PathOf("q.csv"), PathOf("hop.csv")}) {
        SCOPED_TRACE(failing);
        g_lstatFailsFor = failing.c_str();
        g_lstatError = EIO;
        const std::string result = Save(PathOf("q.csv"), "new");
        g_lstatFailsFor = nullptr;
        EXPECT_EQ(result, "cannot write " + PathOf("q.csv") + ": Input/output error");
        EXPECT_EQ(NamesIn(m_folder), names);
        EXPECT_TRUE(fs::is_symlink(PathOf("q.csv")));
        EXPECT_TRUE(fs::is_symlink(PathOf("hop.csv")));
        EXPECT_EQ(Get(PathOf("real/q.csv")), "old");
        EXPECT_EQ(NamesIn(PathOf("real")), std::set<std::string>{"q.csv"});
    }
}

TEST_F(FileIoTest, APathThatIsNoFileIsRefused) {
    fs::create_directory(PathOf("folder.csv"));
    Put(PathOf("folder.csv/inside"), "x");
    EXPECT_EQ(Save(PathOf("folder.csv"), "new"),
              "cannot write " + PathOf("folder.csv") + ": Is a directory");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"folder.csv"});
    EXPECT_EQ(NamesIn(PathOf("folder.csv")), std::set<std::string>{"inside"});

    EXPECT_EQ(Save(PathOf("none/q.csv"), "new"),
              "cannot write " + PathOf("none/q.csv") + ": No such file or directory");
}

// As root, whose writes no mode bits stop, the folder is a read-only mount.
TEST_F(FileIoTest, AReadOnlyFileSystemLeavesTheOldFile) {
    if (const std::string why = MountTmpfs("ro", "size=16k"); !why.empty())
        GTEST_SKIP() << "skipped: cannot mount a read-only tmpfs (needs root): " << why;
    const std::string folder = m_mount;
    Put(folder + "/q.csv", "old");
    ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k"), 0)
        << std::strerror(errno);
    EXPECT_EQ(Save(folder + "/q.csv", "new"),
              "cannot write " + folder + "/q.csv: Read-only file system");
    EXPECT_EQ(Get(folder + "/q.csv"), "old");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"q.csv"});
}

TEST_F(FileIoTest, AFullFileSystemLeavesTheOldFile) {
    if (const std::string why = MountTmpfs("small", "size=16k"); !why.empty())
        GTEST_SKIP() << "skipped: cannot mount a small tmpfs (needs root): " << why;
    const std::string path = m_mount + "/q.csv";
    Put(path, "old");
    EXPECT_EQ(Save(path, std::string(1 << 20, 'x')),
              "cannot write " + path + ": No space left on device");
    EXPECT_EQ(Get(path), "old");
    EXPECT_EQ(NamesIn(m_mount), std::set<std::string>{"q.csv"});
}

// Lowers this process's file size limit (any user may), so that a write past it fails; the
// signal that would end the process is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        const rlimit lowered{bytes, m_old.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

TEST_F(FileIoTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = PathOf("q.csv");
    Put(path, "old");
    std::string result;
    {
        const FileSizeLimit limit(4096);
        result = Save(path, std::string(1 << 20, 'x'));
    }
    EXPECT_EQ(result, "cannot write " + path + ": File too large");
    EXPECT_EQ(Get(path), "old");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

// A save in a child process that stops in the middle of writing its temporary file: the write
// passes a file size limit, and the signal for that stops the child until the test ends it.
pid_t StartSaveThatStops(const std::string& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        struct sigaction stop {};
        stop.sa_handler = [](int) { raise(SIGSTOP); };
        sigaction(SIGXFSZ, &stop, nullptr);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        FileError error;
        WriteWholeFileAtomically(path, std::string(1 << 16, 'x'), error);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    EXPECT_TRUE(WIFSTOPPED(status)) << "the save did not stop: status " << status;
    return pid;
}

void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST_F(FileIoTest, ALiveSavesTemporaryFileIsPrivateLockedAndKeptAndADeadOnesIsRemoved) {
    const std::string path = PathOf("q.csv");
    Put(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const pid_t live = StartSaveThatStops(path);
    std::set<std::string> names = NamesIn(m_folder);
    ASSERT_EQ(names.size(), 2u);
    names.erase("q.csv");
    const std::string temporary = PathOf(*names.begin());
    EXPECT_EQ(ModeOf(temporary) & ~0600u, 0u) << std::oct << ModeOf(temporary);
    const int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "not locked";
    close(fd);

    // Another save meanwhile leaves the live one's file alone.
    EXPECT_EQ(Save(path, "other"), "");
    EXPECT_EQ(NamesIn(m_folder), (std::set<std::string>{"q.csv", *names.begin()}));

    // Killed, it is a leftover, and the next save removes it.
    Kill(live);
    EXPECT_EQ(Save(path, "new"), "");
    EXPECT_EQ(Get(path), "new");
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

TEST_F(FileIoTest, OnlyUnlockedTemporaryFilesOfTheSameTargetAreRemoved) {
    Put(PathOf("q.csv"), "old");
    const std::string leftover = ".q.csv.morva-0123456789abcdef";
    const std::string locked = ".q.csv.morva-fedcba9876543210";
    const std::set<std::string> kept = {
        "q.csv",
        locked,
        ".q.csv.0123456789abcdef",           // no save of this program's
        ".other.csv.morva-0123456789abcdef", // another target's
        ".q.csv.morva-0123456789ABCDEF",
        ".q.csv.morva-0123456789abcde",
    };
    Put(PathOf(leftover), "dead");
    for (const std::string& name : kept)
        if (name != "q.csv")
            Put(PathOf(name), "kept");
    const int fd = open(PathOf(locked).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_EQ(Save(PathOf("q.csv"), "new"), "");
    close(fd);
    EXPECT_EQ(NamesIn(m_folder), kept);
    EXPECT_EQ(Get(PathOf("q.csv")), "new");
}

// Root may write any file, so the user who may not is an ordinary one in a child process.
TEST_F(FileIoTest, ATargetTheUserMayNotWriteIsRefused) {
    const std::string own = PathOf("read-only.csv"), others = PathOf("others.csv");
    Put(own, "old");
    ASSERT_EQ(chmod(own.c_str(), 0444), 0);
    ShareWithOrdinaryUser({m_folder, own});
    const bool root = geteuid() == 0;
    if (root)
        Put(others, "old"); // root's, 0644, in the ordinary user's folder
    const std::string result = InChild([&] {
        if (!BecomeOrdinaryUser())
            return std::string("cannot become an ordinary user");
        return Save(own, "new") + "|" + (root ? Save(others, "new") : "");
    });
    EXPECT_EQ(result, "cannot write " + own + ": Permission denied|" +
                          (root ? "cannot write " + others + ": Permission denied" : ""));
    EXPECT_EQ(Get(own), "old");
    const std::set<std::string> names = {"read-only.csv", "others.csv"};
    EXPECT_EQ(NamesIn(m_folder), root ? names : std::set<std::string>{"read-only.csv"});
    if (root) { // which writes anything, and so replaces it as before
        EXPECT_EQ(Save(own, "new"), "");
        EXPECT_EQ(Get(own), "new");
        EXPECT_EQ(ModeOf(own), 0444u);
    }
}

// The safe save needs a new file in the folder; without that, the file is rewritten in place.
TEST_F(FileIoTest, AFileInAFolderTheUserMayNotWriteIsRewrittenInPlace) {
    const std::string path = FileInAShutFolder("old content, longer than the new", 0640);
    const std::string folder = PathOf("shut");
    const ino_t inode = StatOf(path).st_ino;
    // With a file size limit unless it is 0.
    const auto saveAsOrdinaryUser = [&](const std::string& bytes, rlim_t sizeLimit) {
        return InChild([&] {
            if (!BecomeOrdinaryUser())
                return std::string("cannot become an ordinary user");
            std::optional<FileSizeLimit> limit;
            if (sizeLimit != 0)
                limit.emplace(sizeLimit);
            return Save(path, bytes);
        });
    };

    EXPECT_EQ(saveAsOrdinaryUser("new", 0), "");
    EXPECT_EQ(Get(path), "new");
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"q.csv"});

    // A write that fails half-way puts the old bytes back.
    EXPECT_EQ(saveAsOrdinaryUser(std::string(1 << 20, 'x'), 4096),
              "cannot write " + path + ": File too large");
    EXPECT_EQ(Get(path), "new");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"q.csv"});

    // Content that cannot be made is made before anything is written: the file stays as it was.
    EXPECT_EQ(InChild([&] {
                  if (!BecomeOrdinaryUser())
                      return std::string("cannot become an ordinary user");
                  FileError error;
                  try {
                      WriteWholeFileAtomically(
                          path,
                          [](const ByteSink& sink) {
                              sink("made in part");
                              throw std::bad_alloc();
                          },
                          error);
                  } catch (const std::bad_alloc&) {
                      return std::string("thrown");
                  }
                  return std::string("not thrown");
              }),
              "thrown");
    EXPECT_EQ(Get(path), "new");

    // Old bytes that the limit keeps from going back either: the error says so.
    Put(path, std::string(8192, 'o'));
    EXPECT_EQ(saveAsOrdinaryUser(std::string(1 << 20, 'x'), 4096),
              "cannot write, nor put back the old content of " + path + ": File too large");
}

// Runs a command of the acl or attr package; false when it failed.
bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// An extended attribute's value, or nothing where the file has none of that name.
std::optional<std::string> Attribute(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t n = lgetxattr(path.c_str(), name, value, sizeof value);
    if (n < 0)
        return std::nullopt;
    return std::string(value, static_cast<std::size_t>(n));
}

constexpr const char* kAccessAcl = "system.posix_acl_access";

// The mask of an ACL bounds what its named entries grant; the group bits of the mode show it.
// Without the ACL the named user would lose access, and with its mask made the group bits the
// group would gain it.
TEST_F(FileIoTest, ReplacingKeepsTheAclAndTheOtherAttributes) {
    const std::string path = PathOf("q.csv");
    Put(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    if (!Shell("setfacl -m u:" + std::to_string(OrdinaryUid()) + ":rw,m::rw '" + path + "'") ||
        !Shell("setfattr -n user.note -v kept '" + path + "'"))
        GTEST_SKIP() << "skipped: setfacl or setfattr (packages acl, attr) missing, or the "
                        "file system under "
                     << m_folder << " takes no ACLs or user attributes";
    // What only root may set, a security module's own attributes among them.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_TRUE(Shell("setfattr -n security.morva-test -v label '" + path + "'"));
    }
    const std::optional<std::string> acl = Attribute(path, kAccessAcl);
    ASSERT_TRUE(acl);
    const mode_t mode = ModeOf(path); // 0660: the mask as group bits

    EXPECT_EQ(Save(path, "new"), "");
    EXPECT_EQ(Get(path), "new");
    EXPECT_EQ(Attribute(path, kAccessAcl), acl);
    EXPECT_EQ(Attribute(path, "user.note"), "kept");
    if (root) {
        EXPECT_EQ(Attribute(path, "security.morva-test"), "label");
    }
    EXPECT_EQ(ModeOf(path), mode);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});

    // A file without an ACL gets none from the folder's default either, which a new file would.
    const std::string plain = PathOf("plain.csv");
    Put(plain, "old");
    ASSERT_EQ(chmod(plain.c_str(), 0600), 0);
    ASSERT_TRUE(
        Shell("setfacl -d -m u:" + std::to_string(OrdinaryUid()) + ":rw '" + m_folder + "'"));
    EXPECT_EQ(Save(plain, "new"), "");
    EXPECT_EQ(Attribute(plain, kAccessAcl), std::nullopt);
    EXPECT_EQ(ModeOf(plain), 0600u);
}

// Root may replace any file; an ordinary user in a sticky folder only their own.
TEST_F(FileIoTest, AnotherUsersFileInAStickyFolderIsRewrittenInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: only root can set up another user's file for an ordinary one";
    const std::string folder = PathOf("sticky"), path = folder + "/q.csv";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    Put(path, "old content, longer than the new");
    ASSERT_EQ(chmod(path.c_str(), 0666), 0); // root's, and anyone's to write
    ShareWithOrdinaryUser({});
    const ino_t inode = StatOf(path).st_ino;
    const std::string result = InChild([&] {
        if (!BecomeOrdinaryUser())
            return std::string("cannot become an ordinary user");
        return Save(path, "new");
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(Get(path), "new");
    EXPECT_EQ(StatOf(path).st_ino, inode);
    EXPECT_EQ(StatOf(path).st_uid, 0u);
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"q.csv"});
}

// Without the temporary file's status the save cannot know whether it must give the file back to
// its owner: it stops.
TEST_F(FileIoTest, ATemporaryFileWhoseStatusCannotBeHadFailsTheSaveAndGoes) {
    const std::string path = PathOf("q.csv");
    Put(path, "old");
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
    }
    g_fstatFailsForTemporary = true;
    const std::string result = Save(path, "new");
    g_fstatFailsForTemporary = false;
    EXPECT_EQ(result, "cannot write " + path + ": Input/output error");
    EXPECT_EQ(Get(path), "old");
    EXPECT_EQ(StatOf(path).st_uid, root ? OrdinaryUid() : geteuid());
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

// The rewrite in place, in a folder the ordinary user may not write: two saves at once (each
// giving its content in many pieces, as Save does) take turns, and the file is always one of them
// whole.
TEST_F(FileIoTest, TwoRewritesInPlaceAtOnceNeverMix) {
    const std::string path = FileInAShutFolder("old", 0644);
    const std::size_t kPiece = 4096;
    const struct {
        char fill;
        std::size_t pieces;
    } writers[] = {{'a', 256}, {'b', 160}};
    for (int round = 0; round < 40; ++round) {
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (const auto& writer : writers) {
            const pid_t pid = fork();
            if (pid == 0) {
                close(start[1]);
                char go;
                if (!BecomeOrdinaryUser() || read(start[0], &go, 1) != 1)
                    _exit(3);
                const std::string piece(kPiece, writer.fill);
                FileError error;
                const bool saved = WriteWholeFileAtomically(
                    path,
                    [&](const ByteSink& sink) {
                        for (std::size_t i = 0; i < writer.pieces; ++i)
                            sink(piece);
                    },
                    error);
                _exit(saved ? 0 : 4);
            }
            children.push_back(pid);
        }
        close(start[0]);
        ASSERT_EQ(write(start[1], "gg", 2), 2); // both at once
        close(start[1]);
        for (const pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        const std::string bytes = Get(path);
        const bool whole = bytes == std::string(writers[0].pieces * kPiece, writers[0].fill) ||
                           bytes == std::string(writers[1].pieces * kPiece, writers[1].fill);
        ASSERT_TRUE(whole) << "round " << round << ": " << bytes.size() << " bytes, "
                           << std::count(bytes.begin(), bytes.end(), 'a') << " of them a";
    }
    EXPECT_EQ(NamesIn(PathOf("shut")), std::set<std::string>{"q.csv"});
}

// A close that fails once the new content is flushed: the error says that it is written.
TEST_F(FileIoTest, ARewriteInPlaceWhoseCloseFailsSaysTheContentIsWritten) {
    const std::string path = FileInAShutFolder("old", 0644);
    const std::string result = InChild([&] {
        if (!BecomeOrdinaryUser())
            return std::string("cannot become an ordinary user");
        g_closeFailsFor = path.c_str();
        return Save(path, "new");
    });
    EXPECT_EQ(result,
              "wrote the new content to disk, but cannot close " + path + ": Input/output error");
    EXPECT_EQ(Get(path), "new");
}

TEST_F(FileIoTest, ContentGivenInPiecesIsWrittenInOrder) {
    Put(PathOf("q.csv"), "old");
    FileError error;
    EXPECT_TRUE(WriteWholeFileAtomically(
        PathOf("q.csv"),
        [](const ByteSink& sink) {
            for (const char* piece : {"one ", "", "two ", "three"})
                EXPECT_TRUE(sink(piece));
        },
        error))
        << DescribeInEnglish(error);
    EXPECT_EQ(Get(PathOf("q.csv")), "one two three");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

TEST_F(FileIoTest, ContentThatCannotBeMadeLeavesTheOldFile) {
    Put(PathOf("q.csv"), "old");
    FileError error;
    EXPECT_THROW(WriteWholeFileAtomically(
                     PathOf("q.csv"),
                     [](const ByteSink& sink) {
                         sink("new, in part");
                         throw std::bad_alloc();
                     },
                     error),
                 std::bad_alloc);
    EXPECT_EQ(Get(PathOf("q.csv")), "old");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

// A file size limit makes a write fail for any user: from that piece on the sink refuses.
TEST_F(FileIoTest, AWriteThatFailsRefusesTheRestOfTheContent) {
    Put(PathOf("q.csv"), "old");
    std::vector<bool> taken;
    FileError error;
    bool saved = true;
    {
        const FileSizeLimit limit(1000);
        saved = WriteWholeFileAtomically(
            PathOf("q.csv"),
            [&taken](const ByteSink& sink) {
                for (const std::size_t size : {600, 600, 0})
                    taken.push_back(sink(std::string(size, 'x')));
            },
            error);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(taken, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(DescribeInEnglish(error), "cannot write " + PathOf("q.csv") + ": File too large");
    EXPECT_EQ(Get(PathOf("q.csv")), "old");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

// A long save asks the system to start writing its temporary file early, range after range, and
// only to start: waiting for those writes would take their errors away from the final fsync. The
// request is advice: where it fails, the save goes on and is whole.
TEST_F(FileIoTest, EarlyWriteBackIsOnlyStartedAndNeverFailsTheSave) {
    std::string content;
    for (int i = 0; content.size() < (20 << 20); ++i)
        content += std::to_string(i) + ",";
    for (const bool fails : {false, true}) {
        g_writeBackCalls.clear();
        g_writeBackFails = fails;
        FileError error;
        const bool saved = WriteWholeFileAtomically(
            PathOf("q.csv"),
            [&content](const ByteSink& sink) {
                for (std::size_t at = 0; at < content.size(); at += 1 << 20)
                    sink(std::string_view(content).substr(at, 1 << 20));
            },
            error);
        g_writeBackFails = false;
        EXPECT_TRUE(saved) << DescribeInEnglish(error);
        EXPECT_EQ(Get(PathOf("q.csv")), content) << fails;
        EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"}) << fails;
        ASSERT_GE(g_writeBackCalls.size(), 2u) << fails;
        off64_t next = 0;
        for (const WriteBackCall& call : g_writeBackCalls) {
            EXPECT_EQ(call.flags, unsigned{SYNC_FILE_RANGE_WRITE});
            EXPECT_EQ(call.offset, next);
            EXPECT_GT(call.count, 0);
            next = call.offset + call.count;
        }
        EXPECT_LE(next, static_cast<off64_t>(content.size()));
    }
}

} // namespace
