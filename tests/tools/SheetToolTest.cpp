// morva-sheet itself, run as an author runs it: exit status, what it prints, which files it
// writes and which it leaves alone.
#include "ChildProcess.h"
#include "Zips.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

    // Runs morva-sheet as Run does, with standard output a terminal (a pseudo-terminal that the
    // test reads); `out` gets what reached the terminal.
    int RunOnTerminal(const std::vector<std::string>& args) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return -1;
        }
        const std::string terminal = ptsname(master);
        const pid_t pid = fork();
        if (pid == 0) {
            const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
            const int errors = open(At("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (slave < 0 || errors < 0 || chdir(m_folder.c_str()) != 0 ||
                dup2(slave, STDOUT_FILENO) < 0 || dup2(errors, STDERR_FILENO) < 0)
                _exit(127);
            std::vector<char*> argv = {const_cast<char*>(MORVA_SHEET_TOOL)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // Read while it runs, so that it never waits on a full terminal; once it has ended, what
        // is left.
        out.clear();
        fcntl(master, F_SETFL, O_NONBLOCK);
        int status = 0;
        for (bool ended = false;;) {
            char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                out.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (ended)
                break;
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                usleep(1000);
        }
        close(master);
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
    EXPECT_EQ(err,
              "sheet.csv:3: F (answer): neither A, B, C, D nor a whole number from -2147483648 "
              "to 2147483647\n"
              "sheet.csv:5: A (question): a plus sign +, which a question file cannot hold; use "
              "＋ instead (--replace-quotes does that)\n");
    EXPECT_EQ(ReadFile(At("q.csv")), "old");
    EXPECT_EQ(Run("import sheet.csv new.csv"), 1);
    EXPECT_FALSE(std::filesystem::exists(At("new.csv")));
}

TEST_F(SheetToolTest, WritesAndReadsWorkbooksByTheirExtension) {
    WriteFile(At("q.csv"), kFile);
    for (const std::string name : {"sheet.xlsx", "sheet.ods", "Sheet.XLSX"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Run("export q.csv -o " + name), 0);
        EXPECT_EQ(err, "");
        EXPECT_EQ(ReadFile(At(name)).rfind("PK\x03\x04", 0), 0u);
        EXPECT_EQ(Run("import " + name + " back.csv"), 0);
        EXPECT_EQ(ReadFile(At("back.csv")), kFile);
    }
    EXPECT_NE(ReadFile(At("sheet.ods")).find("application/vnd.oasis.opendocument.spreadsheet"),
              std::string::npos);
    EXPECT_EQ(Run("export q.csv"), 0); // CSV, to standard output
    EXPECT_EQ(out.rfind(kSheet, 0), 0u);
    const std::string csv = out;
    EXPECT_EQ(Run("export q.csv -o sheet.txt"), 0); // and for any other extension
    EXPECT_EQ(ReadFile(At("sheet.txt")), csv);

    // A text too long for .xlsx: nothing written.
    WriteFile(At("long.csv"),
              "\"" + std::string(40'000, 'x') + "\",\"a\",\"b\",\"c\",\"d\",0,\"\"\r\n");
    EXPECT_EQ(Run("export long.csv -o long.xlsx"), 1);
    EXPECT_EQ(err, "long.csv: question 1: question: 40000 characters, more than an .xlsx cell "
                   "holds (32,767); export to .ods instead, which holds any length\n");
    EXPECT_FALSE(std::filesystem::exists(At("long.xlsx")));
    EXPECT_EQ(Run("export long.csv -o long.ods"), 0);
}

// A workbook that unpacks to more than any sheet of questions: refused with exit 2, in memory
// that stays within the limits (the process could not get more under this ulimit).
TEST_F(SheetToolTest, RefusesAWorkbookBombInBoundedMemory) {
    if (!kAddressLimitWorks)
        GTEST_SKIP() << "skipped: an address space limit cannot work under AddressSanitizer";
    // One row of 2 KiB repeated 400,000 times (800 MB of text) by one attribute.
    const std::string cell = "<table:table-cell office:value-type=\"string\"><text:p>";
    std::string content = "<office:document-content "
                          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">"
                          "<office:body><office:spreadsheet><table:table><table:table-row>";
    for (const char* header : {"question", "A", "B", "C", "D", "answer", "comment"})
        content += cell + header + "</text:p></table:table-cell>";
    content += "</table:table-row><table:table-row table:number-rows-repeated=\"400000\">";
    for (const std::string& text : {std::string(2048, 'q'), std::string("a"), std::string("b"),
                                    std::string("c"), std::string("d"), std::string("A")})
        content += cell + text + "</text:p></table:table-cell>";
    content += "</table:table-row></table:table></office:spreadsheet></office:body>"
               "</office:document-content>";
    WriteFile(At("bomb.ods"), ZipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                     {"content.xml", content}}));
    ASSERT_LT(std::filesystem::file_size(At("bomb.ods")), 10'000u);
    // Under a ulimit of 600 MB of address space the import would run out of memory if the
    // limit on texts (256 MiB) did not stop it first.
    const std::string command = "cd '" + m_folder.string() + "' && ulimit -v 600000 && '" +
                                MORVA_SHEET_TOOL "' import bomb.ods q.csv 2>stderr";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(ReadFile(At("stderr")),
              "bomb.ods: content.xml: the workbook's texts take more than 256 MiB of memory, more "
              "than a sheet of questions needs (a damaged file, or one made to exhaust memory)\n");
    EXPECT_FALSE(std::filesystem::exists(At("q.csv")));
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
    std::string sheet = kSheet; // import writes as it reads: it takes about twice the sheet
    for (int i = 0; i < 4'000'000; ++i)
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
    EXPECT_EQ(err, "s␛]0;owned␇.csv:2: F (answer): neither A, B, C, D nor a whole number from "
                   "-2147483648 to 2147483647\n");
    EXPECT_EQ(Run("export 'gone\x1b[2J.csv'"), 2);
    EXPECT_EQ(err, "morva-sheet: cannot open gone␛[2J.csv: No such file or directory\n");

    // Nor what would turn the line around, in a name or in a cell that a message quotes.
    const std::string turned = "s\u202Evsc.csv";
    WriteFile(At(turned), kSheet + "Q\u2067,a,b,c,d,A,x\r\n");
    EXPECT_EQ(Run("import '" + turned + "' q.csv"), 1);
    EXPECT_EQ(err, "s<U+202E>vsc.csv:2: A (question): <U+2067> (U+2067) is not in code page 932\n");
}

// A sheet's bytes on a terminal would be its commands: a title set, the screen cleared.
TEST_F(SheetToolTest, WritesNoSheetToATerminal) {
    WriteFile(At("q.csv"), "\"Q\x1b]0;owned\x07\",\"a\x1b[2J\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
    EXPECT_EQ(RunOnTerminal({"export", "q.csv"}), 2);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "morva-sheet: will not write a sheet to a terminal; give -o PATH, or redirect "
                   "standard output to a file\nTry 'morva-sheet --help'.\n");

    EXPECT_EQ(RunOnTerminal({"export", "q.csv", "-o", "sheet.csv"}), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(ReadFile(At("sheet.csv")).rfind("\xEF\xBB\xBFquestion,", 0), 0u);
    EXPECT_EQ(RunOnTerminal({"--help"}), 0);
    EXPECT_NE(out.find("usage: morva-sheet"), std::string::npos);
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
