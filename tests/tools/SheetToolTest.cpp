// morva-sheet itself, run as an author runs it: exit status, what it prints, which files it
// writes and which it leaves alone.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class SheetToolTest : public testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/morva-sheet-test.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path At(const std::string& name) const { return m_folder / name; }

    // Runs morva-sheet in the test's folder with `args` (already quoted for the shell); returns
    // its exit status and keeps what it printed.
    // `before`: shell commands to run first, such as a limit.
    int Run(const std::string& args, const std::string& before = "") {
        const std::string command = "cd '" + m_folder.string() + "' && " + before +
                                    "'" MORVA_SHEET_TOOL "' " + args + " >stdout 2>stderr";
        const int status = std::system(command.c_str());
        out = ReadFile(At("stdout"));
        err = ReadFile(At("stderr"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path m_folder;
    std::string out, err;
};

const std::string kSheet = "\xEF\xBB\xBFquestion,A,B,C,D,answer,comment\r\n";
const std::string kRow = "Q,a,b,c,d,A,x\r\n";
const std::string kExportedRow = "\"Q\",\"a\",\"b\",\"c\",\"d\",A,\"x\"\r\n";
const std::string kFile = "\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n";

TEST_F(SheetToolTest, ExportsToStandardOutputOrToAFile) {
    WriteFile(At("q.csv"), kFile);
    EXPECT_EQ(Run("export q.csv"), 0);
    EXPECT_EQ(out, kSheet + kExportedRow);
    EXPECT_EQ(err, "");

    EXPECT_EQ(Run("export -o sheet.csv q.csv"), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadFile(At("sheet.csv")), kSheet + kExportedRow);
}

// What a sheet would lose stops export before anything is written; what reading already dropped is
// told, and the sheet written.
TEST_F(SheetToolTest, ExportTellsWhatASheetCannotCarry) {
    WriteFile(At("utf8.csv"), "\"caf\xC3\xA9\",a,b,c,d,0,x\r\n");
    EXPECT_EQ(Run("export utf8.csv -o sheet.csv"), 1);
    EXPECT_EQ(
        err.rfind("utf8.csv: line 1: the file looks like UTF-8, but MORVA reads code page 932", 0),
        0u)
        << err;
    WriteFile(At("zero.csv"), std::string("\0", 1) + kFile);
    EXPECT_EQ(Run("export zero.csv -o sheet.csv"), 1);
    EXPECT_EQ(err.rfind("zero.csv: line 1: a zero byte at offset 0 cuts the file short", 0), 0u)
        << err;
    EXPECT_EQ(Run("export zero.csv"), 1);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(std::filesystem::exists(At("sheet.csv")));

    WriteFile(At("plus.csv"), "\"1+1\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
    EXPECT_EQ(Run("export plus.csv -o sheet.csv"), 0);
    EXPECT_EQ(err, "plus.csv: question 1, line 1: a plus sign in the question text not directly "
                   "before a line feed; MORVA drops it: use ＋ instead\n");
    EXPECT_EQ(ReadFile(At("sheet.csv")), kSheet + "\"11\",\"a\",\"b\",\"c\",\"d\",A,\"x\"\r\n");
}

TEST_F(SheetToolTest, ImportsASheetAndReplacesTheOutputFile) {
    WriteFile(At("sheet.csv"), kSheet + kRow + "\r\n" + kRow);
    WriteFile(At("q.csv"), "old");
    EXPECT_EQ(Run("import sheet.csv q.csv"), 0);
    EXPECT_EQ(ReadFile(At("q.csv")), kFile + kFile);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "sheet.csv:3: row: empty; skipped\n"); // a note does not stop the import

    WriteFile(At("quotes.csv"), kSheet + "\"a \"\"b\"\"\",1+1,b,c,d,A,x\r\n");
    EXPECT_EQ(Run("import --replace-quotes quotes.csv q.csv"), 0);
    EXPECT_EQ(ReadFile(At("q.csv")), "\"a \x81\x67"
                                     "b\x81\x68\",\"1\x81\x7B"
                                     "1\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
}

TEST_F(SheetToolTest, WritesNothingWhenARowHasAProblem) {
    WriteFile(At("sheet.csv"), kSheet + kRow + "Q,a,b,c,d,E,x\r\n" + kRow + "1+1,a,b,c,d,A,x\r\n");
    WriteFile(At("q.csv"), "old");
    EXPECT_EQ(Run("import sheet.csv q.csv"), 1);
    EXPECT_EQ(err, "sheet.csv:3: answer: neither A, B, C, D nor a whole number from -2147483648 "
                   "to 2147483647\n"
                   "sheet.csv:5: question: a plus sign +, which a question file cannot hold; use "
                   "＋ instead (--replace-quotes does that)\n");
    EXPECT_EQ(ReadFile(At("q.csv")), "old");
    EXPECT_EQ(Run("import sheet.csv new.csv"), 1);
    EXPECT_FALSE(std::filesystem::exists(At("new.csv")));
}

TEST_F(SheetToolTest, FailsWithStatus2OnWhatItCannotReadOrWrite) {
    EXPECT_EQ(Run("import missing.csv q.csv"), 2);
    EXPECT_EQ(err, "morva-sheet: cannot open missing.csv: No such file or directory\n");
    EXPECT_EQ(Run("export missing.csv"), 2);
    EXPECT_EQ(err, "morva-sheet: cannot open missing.csv: No such file or directory\n");

    WriteFile(At("broken.csv"), kSheet + "\"Q\"x,a,b,c,d,A,x\r\n");
    WriteFile(At("q.csv"), "old");
    EXPECT_EQ(Run("import broken.csv q.csv"), 2);
    EXPECT_EQ(err, "broken.csv:2: row: a quotation mark inside a quoted cell is not doubled, or "
                   "one stands inside a cell that is not quoted\n");
    EXPECT_EQ(ReadFile(At("q.csv")), "old");

    WriteFile(At("sheet.csv"), kSheet + kRow);
    EXPECT_EQ(Run("import sheet.csv no/such/folder.csv"), 2);
    EXPECT_EQ(err.rfind("morva-sheet: cannot write no/such/folder.csv: ", 0), 0u) << err;
}

// As in morva-check, memory that runs out is a problem of the file: a message, exit status 2,
// nothing written.
TEST_F(SheetToolTest, RunningOutOfMemoryIsAProblemOfTheFile) {
    if (!kAddressLimitWorks)
        GTEST_SKIP() << "skipped: an address space limit cannot work under AddressSanitizer";
    WriteFile(At("lines.csv"), std::string(std::size_t{8} << 20, '\n')); // 8 Mi empty questions
    std::string sheet = kSheet;
    for (int i = 0; i < 1'000'000; ++i)
        sheet += ",,,,,A,\r\n";
    WriteFile(At("sheet.csv"), sheet);
    const struct {
        std::string args, limitKiB, file; // each needs several times its limit
    } cases[] = {
        {"export lines.csv -o out.csv", "131072", "lines.csv"},
        {"import sheet.csv out.csv", "65536", "sheet.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args, "ulimit -v " + c.limitKiB + " && "), 2);
        EXPECT_EQ(err, "morva-sheet: " + c.file + ": out of memory\n");
        EXPECT_FALSE(std::filesystem::exists(At("out.csv")));
    }
}

// A file name is outside input: its control characters must not reach the terminal.
TEST_F(SheetToolTest, ShowsFileNamesAsSafelyAsMorvaCheckDoes) {
    const std::string name = "s\x1b]0;owned\x07.csv";
    WriteFile(At(name), kSheet + "Q,a,b,c,d,E,x\r\n");
    EXPECT_EQ(Run("import '" + name + "' q.csv"), 1);
    EXPECT_EQ(err, "s␛]0;owned␇.csv:2: answer: neither A, B, C, D nor a whole number from "
                   "-2147483648 to 2147483647\n");
    EXPECT_EQ(Run("export 'gone\x1b[2J.csv'"), 2);
    EXPECT_EQ(err, "morva-sheet: cannot open gone␛[2J.csv: No such file or directory\n");
}

// Writing over the file being read would lose it: refused, both files as they were.
TEST_F(SheetToolTest, RefusesToWriteOverItsInput) {
    WriteFile(At("sheet.csv"), kSheet + kRow);
    WriteFile(At("q.csv"), kFile);
    std::filesystem::create_symlink("q.csv", At("link.csv"));
    for (const char* args :
         {"import sheet.csv sheet.csv", "export q.csv -o q.csv", "export -o link.csv q.csv"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.find("is the input file itself"), std::string::npos) << err;
    }
    EXPECT_EQ(ReadFile(At("sheet.csv")), kSheet + kRow);
    EXPECT_EQ(ReadFile(At("q.csv")), kFile);
}

TEST_F(SheetToolTest, ExplainsAWrongCommandLine) {
    const struct {
        std::string args, problem;
    } cases[] = {
        {"", "no command given (export or import)"},
        {"sort q.csv", "unknown command sort"},
        {"export", "export takes one question file"},
        {"export a.csv b.csv", "export takes one question file"},
        {"export --replace-quotes q.csv", "--replace-quotes belongs to import"},
        {"export q.csv -o", "-o needs a path"},
        {"import sheet.csv", "import takes a sheet and the question file to write"},
        {"import -o x.csv sheet.csv q.csv", "-o belongs to export; import writes to OUT"},
        {"import --frobnicate sheet.csv q.csv", "unknown option --frobnicate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_EQ(err, "morva-sheet: " + c.problem + "\nTry 'morva-sheet --help'.\n");
        EXPECT_EQ(out, "");
    }
}

TEST_F(SheetToolTest, ShowsHelp) {
    for (const std::string args : {"--help", "-h", "import -h"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 0);
        EXPECT_EQ(out.rfind("usage: morva-sheet export FILE [-o PATH]\n", 0), 0u);
        EXPECT_NE(out.find("Exit status: 0 written, 1 not written"), std::string::npos);
        EXPECT_EQ(err, "");
    }
}

} // namespace
