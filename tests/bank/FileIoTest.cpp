#include "FileIo.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <new>
#include <vector>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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
        std::string error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        return {bytes.begin(), bytes.end()};
    }

    static mode_t ModeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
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

    std::string m_folder;
    std::string m_mount;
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
    std::string error;
    EXPECT_FALSE(ReadWholeFile(PathOf("missing.csv"), bytes, error));
    EXPECT_EQ(error, "cannot open " + PathOf("missing.csv") + ": No such file or directory");
    EXPECT_FALSE(ReadWholeFile(m_folder, bytes, error));
    EXPECT_EQ(error, "cannot read " + m_folder + ": Is a directory");
    EXPECT_EQ(bytes, kept);
}

TEST_F(FileIoTest, NewFileGetsTheUmasksMode) {
    const mode_t oldMask = umask(027);
    std::string error;
    EXPECT_TRUE(WriteWholeFileAtomically(PathOf("new.csv"), "new", error)) << error;
    umask(oldMask);
    EXPECT_EQ(Get(PathOf("new.csv")), "new");
    EXPECT_EQ(ModeOf(PathOf("new.csv")), 0640u);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"new.csv"});
}

TEST_F(FileIoTest, ReplacingKeepsThePermissionBits) {
    Put(PathOf("q.csv"), "old content, longer than the new");
    ASSERT_EQ(chmod(PathOf("q.csv").c_str(), 0604), 0);
    std::string error;
    EXPECT_TRUE(WriteWholeFileAtomically(PathOf("q.csv"), "new", error)) << error;
    EXPECT_EQ(Get(PathOf("q.csv")), "new");
    EXPECT_EQ(ModeOf(PathOf("q.csv")), 0604u);
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

TEST_F(FileIoTest, WritingThroughALinkReplacesItsTarget) {
    fs::create_directory(PathOf("real"));
    Put(PathOf("real/q.csv"), "old");
    ASSERT_EQ(chmod(PathOf("real/q.csv").c_str(), 0600), 0);
    fs::create_symlink("real/q.csv", PathOf("hop.csv"));    // relative to the link's folder
    fs::create_symlink(PathOf("hop.csv"), PathOf("q.csv")); // a chain of two
    std::string error;
    EXPECT_TRUE(WriteWholeFileAtomically(PathOf("q.csv"), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(PathOf("q.csv")));
    EXPECT_TRUE(fs::is_symlink(PathOf("hop.csv")));
    EXPECT_EQ(Get(PathOf("real/q.csv")), "new");
    EXPECT_EQ(ModeOf(PathOf("real/q.csv")), 0600u);
    EXPECT_EQ(NamesIn(PathOf("real")), std::set<std::string>{"q.csv"});

    // A link to a file not there yet creates that file.
    fs::create_symlink("real/later.csv", PathOf("later.csv"));
    EXPECT_TRUE(WriteWholeFileAtomically(PathOf("later.csv"), "later", error)) << error;
    EXPECT_TRUE(fs::is_symlink(PathOf("later.csv")));
    EXPECT_EQ(Get(PathOf("real/later.csv")), "later");
}

TEST_F(FileIoTest, APathThatIsNoFileIsRefused) {
    fs::create_directory(PathOf("folder.csv"));
    Put(PathOf("folder.csv/inside"), "x");
    std::string error;
    EXPECT_FALSE(WriteWholeFileAtomically(PathOf("folder.csv"), "new", error));
    EXPECT_EQ(error, "cannot write " + PathOf("folder.csv") + ": Is a directory");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"folder.csv"});
    EXPECT_EQ(NamesIn(PathOf("folder.csv")), std::set<std::string>{"inside"});

    EXPECT_FALSE(WriteWholeFileAtomically(PathOf("none/q.csv"), "new", error));
    EXPECT_EQ(error, "cannot write " + PathOf("none/q.csv") + ": No such file or directory");
}

// Root may write into any folder whatever its mode, so as root the folder is a read-only mount.
TEST_F(FileIoTest, AFolderThatCannotBeWrittenLeavesTheOldFile) {
    std::string folder = m_folder, reason = "Permission denied";
    if (geteuid() == 0) {
        if (const std::string why = MountTmpfs("ro", "size=16k"); !why.empty())
            GTEST_SKIP() << "skipped: cannot mount a read-only tmpfs: " << why;
        folder = m_mount;
        reason = "Read-only file system";
    }
    Put(folder + "/q.csv", "old");
    if (geteuid() == 0)
        ASSERT_EQ(mount("tmpfs", folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k"), 0)
            << std::strerror(errno);
    else
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

    std::string error;
    EXPECT_FALSE(WriteWholeFileAtomically(folder + "/q.csv", "new", error));
    EXPECT_EQ(error, "cannot write " + folder + "/q.csv: " + reason);
    EXPECT_EQ(Get(folder + "/q.csv"), "old");
    EXPECT_EQ(NamesIn(folder), std::set<std::string>{"q.csv"});
    chmod(folder.c_str(), 0755);
}

TEST_F(FileIoTest, AFullFileSystemLeavesTheOldFile) {
    if (const std::string why = MountTmpfs("small", "size=16k"); !why.empty())
        GTEST_SKIP() << "skipped: cannot mount a small tmpfs (needs root): " << why;
    const std::string path = m_mount + "/q.csv";
    Put(path, "old");
    std::string error;
    EXPECT_FALSE(WriteWholeFileAtomically(path, std::string(1 << 20, 'x'), error));
    EXPECT_EQ(error, "cannot write " + path + ": No space left on device");
    EXPECT_EQ(Get(path), "old");
    EXPECT_EQ(NamesIn(m_mount), std::set<std::string>{"q.csv"});
}

TEST_F(FileIoTest, ContentGivenInPiecesIsWrittenInOrder) {
    Put(PathOf("q.csv"), "old");
    std::string error;
    EXPECT_TRUE(WriteWholeFileAtomically(
        PathOf("q.csv"),
        [](const ByteSink& sink) {
            for (const char* piece : {"one ", "", "two ", "three"})
                EXPECT_TRUE(sink(piece));
        },
        error))
        << error;
    EXPECT_EQ(Get(PathOf("q.csv")), "one two three");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

TEST_F(FileIoTest, ContentThatCannotBeMadeLeavesTheOldFile) {
    Put(PathOf("q.csv"), "old");
    std::string error;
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
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old;
    lowered.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    std::vector<bool> taken;
    std::string error;
    const bool saved = WriteWholeFileAtomically(
        PathOf("q.csv"),
        [&taken](const ByteSink& sink) {
            for (const std::size_t size : {600, 600, 0})
                taken.push_back(sink(std::string(size, 'x')));
        },
        error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(taken, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(error, "cannot write " + PathOf("q.csv") + ": File too large");
    EXPECT_EQ(Get(PathOf("q.csv")), "old");
    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"q.csv"});
}

} // namespace
