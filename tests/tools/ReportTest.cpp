#include "Report.h"

#include "Checks.h"
#include "ChildProcess.h"
#include "Markup.h"
#include "Utf8Output.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The display line morva-check gives for a question text: the text as the renderer shows it, its
// underlined pieces between underscores.
std::string DisplayLineOf(std::string_view text) {
    const RenderedMarkup markup = RenderMarkup(DisplayText(text));
    const std::array<MarkupRange, 4> bytes = ByteRanges(markup);
    const std::string_view shown = markup.text;
    std::string line = "  display ";
    std::size_t from = 0;
    for (std::size_t i = 0; i < markup.rangeCount; ++i) {
        AppendCp932(line, shown.substr(from, bytes[i].first - from), Escape::Terminal);
        line += '_';
        AppendCp932(line, shown.substr(bytes[i].first, bytes[i].end - bytes[i].first),
                    Escape::Terminal);
        line += '_';
        from = bytes[i].end;
    }
    AppendCp932(line, shown.substr(from), Escape::Terminal);
    return line + '\n';
}

// The display lines of morva-check's plain output.
std::string DisplayLinesIn(const std::string& output) {
    std::string displayed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  display "))
            displayed += line + "\n";
    return displayed;
}

class ReportTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "morva-check-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    int Run(const std::vector<std::string>& paths, ReportOptions options = {}) {
        out.str("");
        err.str("");
        return CheckFiles(paths, options, out, err);
    }

    std::string m_dir;
    std::ostringstream out, err;
};

TEST_F(ReportTest, ShowsEachQuestionAsMorvaReadsIt) {
    const std::string path =
        File("q.csv", "\"She #go there.\",\"goes\",\"went\",\"go\",\"gone\",0,"
                      "\"Third person.\"\r\n"
                      "\r\n"
                      "\"\x82\xA0[\x82\xA2]\",\"a\",\"b\",\"c\",\"d\",4,\"\"\r\n");
    EXPECT_EQ(Run({path}), 1);
    EXPECT_EQ(out.str(),
              "file " + path +
                  ": 3 questions\n"
                  "\n"
                  "question 1, line 1\n"
                  "  text     She #go there.\n"
                  "  display  She _(a)go_ there.\n"
                  "  (A)      goes\n"
                  "  (B)      went\n"
                  "  (C)      go\n"
                  "  (D)      gone\n"
                  "  correct  0 (A)\n"
                  "  comment  Third person.\n"
                  "\n"
                  "question 2, line 2\n"
                  "  text     ␍\n" // a control character is shown, not obeyed
                  "  display  ␍\n"
                  "  (A)\n"
                  "  (B)\n"
                  "  (C)\n"
                  "  (D)\n"
                  "  correct  0 (A)\n"
                  "  comment\n"
                  "  warning  question 2, line 2: empty line; MORVA makes it a question with "
                  "empty texts\n"
                  "\n"
                  "question 3, line 3\n"
                  "  text     あ[い]\n"
                  "  display  あ_(a)い_\n"
                  "  (A)      a\n"
                  "  (B)      b\n"
                  "  (C)      c\n"
                  "  (D)      d\n"
                  "  correct  4\n"
                  "  comment\n"
                  "  warning  question 3, line 3: correct index 4 is outside 0 to 3\n"
                  "\n"
                  "3 questions; 2 warnings (empty-line 1, index 1)\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(ReportTest, UnderlinesWithAnsiOnATerminal) {
    const std::string path = File("q.csv", "\"#a b [c]\",\"\",\"\",\"\",\"\",0,\"\"\n");
    EXPECT_EQ(Run({path}, {.json = false, .underline = Underline::Ansi}), 0);
    EXPECT_NE(out.str().find("  display  \x1b[4m(a)a\x1b[24m b \x1b[4m(b)c\x1b[24m\n"),
              std::string::npos)
        << out.str();
}

TEST_F(ReportTest, WritesOneJsonObjectPerQuestion) {
    const std::string one =
        File("one.csv", "\"\x82\xA0 #x\x1b\",\"a\\\",\"b\tc\",\"\",\"\",1,\"\"\r\n"
                        "\"\"\"\",\"\",\"\",\"\",\"\",0,\"\"\r\n");
    EXPECT_EQ(Run({one}, {.json = true}), 1);
    EXPECT_EQ(out.str(),
              "{\"file\":\"" + one +
                  "\",\"number\":1,\"line\":1,\"text\":\"あ "
                  "#x\\u001b\",\"choices\":[\"a\\\\\",\"b\\tc\",\"\",\"\"],"
                  "\"correct\":1,\"comment\":\"\",\"warnings\":[],\"display\":\" あ (a)x\\u001b\","
                  "\"underlines\":[[3,8]]}\n"
                  "{\"file\":\"" +
                  one +
                  "\",\"number\":2,\"line\":2,\"text\":\"\\\"\",\"choices\":[\"\",\"\",\"\",\"\"],"
                  "\"correct\":0,\"comment\":\"\",\"warnings\":[{\"code\":\"quote\",\"line\":2,"
                  "\"message\":\"a quotation mark inside the question text; the format cannot hold "
                  "one, so texts lose bytes or run together: use “ or ” instead\"}],"
                  "\"display\":\" \\\"\",\"underlines\":[]}\n");

    const std::string two = File("two\xFF.csv", "x,a,b,c,d,0,y\n");
    EXPECT_EQ(Run({two, two}, {.json = true}), 0);
    const std::string line =
        "{\"file\":\"" + m_dir +
        "/two\uFFFD.csv\",\"number\":1,\"line\":1,\"text\":\"x\","
        "\"choices\":[\"a\",\"b\",\"c\",\"d\"],\"correct\":0,\"comment\":\"y\","
        "\"warnings\":[],\"display\":\" x\",\"underlines\":[]}\n";
    EXPECT_EQ(out.str(), line + line);
}

// A question text of ASCII alone is displayed without the renderer's copies: what comes out is what
// the renderer makes, plain and in JSON, for markers at either end, next to each other, parts that
// run to the end, more than four of them, and bytes to escape, in texts short and long.
TEST_F(ReportTest, DisplaysAsciiTextsAsTheRendererDoes) {
    const std::string pieces[] = {"#", "[", "]", " ", "a", "bc", "____", "\t", "\\", "\x7F"};
    std::mt19937 rng(5);
    std::string file, plain, json;
    for (int n = 0; n < 400; ++n) {
        std::string text;
        for (int k = static_cast<int>(rng() % 50); k > 0; --k)
            text += pieces[rng() % std::size(pieces)];
        file += "\"" + text + "\",\"\",\"\",\"\",\"\",0,\"\"\n";
        plain += DisplayLineOf(text);
        const RenderedMarkup markup = RenderMarkup(DisplayText(text));
        json += "\"display\":\"";
        AppendCp932(json, markup.text, Escape::Json);
        json += "\",\"underlines\":[";
        for (std::size_t i = 0; i < markup.rangeCount; ++i)
            json += (i > 0 ? ",[" : "[") + std::to_string(markup.ranges[i].first) + "," +
                    std::to_string(markup.ranges[i].end) + "]";
        json += "]}\n";
    }
    const std::string path = File("ascii.csv", file);
    ASSERT_EQ(Run({path}), 0);
    EXPECT_EQ(DisplayLinesIn(out.str()), plain);
    ASSERT_EQ(Run({path}, {.json = true}), 0);
    std::string displayed;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        displayed += line.substr(line.find("\"display\":")) + "\n";
    EXPECT_EQ(displayed, json);
}

// The report looks for bytes that do not decode in the texts it shows, where their record is
// just its texts: it warns where, and in the order, the check of the record's bytes warns, plain
// and in JSON. Bytes that do not decode stand in every field, lead bytes at a field's end, and some
// records have an eighth field, a plus sign, a quotation mark inside, a broken index or a choice
// too long.
TEST_F(ReportTest, WarnsOfBytesInTheTextsAsTheCheckOfTheRecordDoes) {
    const std::string good[] = {"a", " ", "\x82\xA0", "\xA0", "\r", "\t"};
    const std::string bad[] = {"\x85\x40", "\x80", "\xFD", "\x82", "\x83\x7F"}; // 0x82: alone
    const std::string rare[] = {"\"", "+", "+\r\n", ",", "\x82+\n", std::string(80, 'W')};
    const std::string indexes[] = {"0", "3", "7", "\x82\xA0", "1\x80", "\x85\x40", "\xFD"};
    std::mt19937 rng(21);
    std::string file;
    for (int record = 0; record < 5000; ++record) {
        const std::size_t fields = rng() % 10 == 0 ? 6 + rng() % 3 : 7;
        for (std::size_t k = 0; k < fields; ++k) {
            std::string text = k == 5 ? indexes[rng() % std::size(indexes)] : "";
            for (int n = k == 5 ? 0 : static_cast<int>(rng() % 8); n > 0; --n)
                text +=
                    rng() % 16 != 0 ? good[rng() % std::size(good)] : bad[rng() % std::size(bad)];
            if (rng() % 30 == 0)
                text.insert(rng() % (text.size() + 1), rare[rng() % std::size(rare)]);
            file += (k > 0 ? "," : "") + (k != 5 && rng() % 8 != 0 ? "\"" + text + "\"" : text);
        }
        file += rng() % 4 == 0 ? "\n" : "\r\n";
    }
    std::vector<std::string> plain; // each warning's line
    std::string json;               // "code line " for each
    for (const CheckedQuestion& c : [&] {
             const FileCheck check(file);
             std::vector<CheckedQuestion> all;
             for (const FilePart& part : check.Parts())
                 for (CheckedQuestion& q : check.Check(part).checked)
                     all.push_back(std::move(q));
             return all;
         }())
        for (const Warning& w : c.warnings) {
            plain.push_back("  warning  question " + std::to_string(c.number) + ", line " +
                            std::to_string(w.line) + ": " + ForTerminal(w.what));
            json += std::string(CodeOf(w.kind)) + " " + std::to_string(w.line) + " ";
        }
    ASSERT_GT(std::count_if(plain.begin(), plain.end(),
                            [](const std::string& w) { return w.ends_with("shown as \uFFFD"); }),
              1000);
    const std::string path = File("bytes.csv", file);
    ASSERT_EQ(Run({path}), 1);
    std::vector<std::string> given;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  warning  "))
            given.push_back(line);
    EXPECT_EQ(given, plain);
    ASSERT_EQ(Run({path}, {.json = true}), 1);
    std::string codes;
    const std::regex warning("\\{\"code\":\"([a-z0-9-]+)\",\"line\":([0-9]+)");
    const std::string objects = out.str();
    for (auto m = std::sregex_iterator(objects.begin(), objects.end(), warning);
         m != std::sregex_iterator(); ++m)
        codes += (*m)[1].str() + " " + (*m)[2].str() + " ";
    EXPECT_EQ(codes, json);
}

// A question text of a block (64 bytes) at most has its markers, spaces and brackets found in all
// of it at once, 16 bytes at a time: markers and their ends just before, at and after the ends of
// the pieces of 16 and of the block come out as the renderer has them.
TEST_F(ReportTest, DisplaysMarkersAtTheEndsOfBlocksAsTheRendererDoes) {
    std::string file, plain;
    for (const std::size_t size : {1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 66})
        for (std::size_t marker = 0; marker < size; ++marker)
            for (const std::size_t end : {marker, marker + 1, marker + 2, marker + 17, size - 1})
                for (const char close : {' ', ']'}) {
                    std::string text(size, 'a');
                    text[marker] = close == ']' ? '[' : '#';
                    if (end > marker && end < size)
                        text[end] = close;
                    file += "\"" + text + "\",\"\",\"\",\"\",\"\",0,\"\"\n";
                    plain += DisplayLineOf(text);
                }
    ASSERT_EQ(Run({File("ends.csv", file)}), 0);
    EXPECT_EQ(DisplayLinesIn(out.str()), plain);
}

TEST_F(ReportTest, GoesOnAfterAFileThatCannotBeRead) {
    const std::string good = File("good.csv", "x,a,b,c,d,0,y\n");
    const std::string missing = m_dir + "/missing.csv";
    EXPECT_EQ(Run({missing, good, m_dir}), 2);
    EXPECT_EQ(out.str().rfind("file " + good + ": 1 question\n", 0), 0u) << out.str();
    const std::string messages = err.str();
    EXPECT_NE(
        messages.find("morva-check: cannot open " + missing + ": No such file or directory\n"),
        std::string::npos)
        << messages;
    EXPECT_NE(messages.find(m_dir + ": Is a directory\n"), std::string::npos) << messages;
}

// A pipe without a writer would block the open, and a device may never end.
TEST_F(ReportTest, RefusesWhatIsNoRegularFileWithoutWaiting) {
    const std::string pipe = m_dir + "/pipe.csv";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string good = File("good.csv", "x,a,b,c,d,0,y\n");
    alarm(10); // a read that blocks ends the test here
    EXPECT_EQ(Run({pipe, "/dev/zero", good}), 2);
    alarm(0);
    EXPECT_EQ(err.str(), "morva-check: cannot read " + pipe +
                             ": not a regular file\n"
                             "morva-check: cannot read /dev/zero: not a regular file\n");
    EXPECT_EQ(out.str().rfind("file " + good + ": 1 question\n", 0), 0u) << out.str();
}

// Whether reading the file or checking its questions runs out of memory, it is a file that could
// not be read, and the next file is checked.
TEST_F(ReportTest, AFileTooLargeForMemoryIsAFileThatCannotBeRead) {
    if (!kAddressLimitWorks)
        GTEST_SKIP() << "skipped: an address space limit cannot work under AddressSanitizer";
    const std::string huge = File("huge.csv", "");
    ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 30), 0); // sparse: no disk space taken
    const std::string lines = File("lines.csv", std::string(std::size_t{8} << 20, '\n'));
    const std::string good = File("good.csv", "x,a,b,c,d,0,y\n");
    const std::string result = InChild([&] {
        LimitAddressSpace(std::size_t{256} << 20);
        const int status = Run({huge, lines, good});
        return std::to_string(status) + "\n" + err.str() + out.str();
    });
    // Both are reported on standard error, and the file after them is still checked.
    EXPECT_EQ(result.rfind("2\n"
                           "morva-check: cannot read " +
                               huge +
                               ": Cannot allocate memory\n"
                               "morva-check: " +
                               lines + ": out of memory\n",
                           0),
              0u)
        << result;
    EXPECT_NE(result.find("file " + good + ": 1 question\n"), std::string::npos) << result;
}

// Each thread that checks parts takes address space of its own (a malloc arena, a stack): under
// a limit that leaves room for the file on one thread, no more are started than fit.
TEST_F(ReportTest, AFileThatFitsOnOneThreadFitsUnderAnAddressSpaceLimit) {
    if (!kAddressLimitWorks)
        GTEST_SKIP() << "skipped: an address space limit cannot work under AddressSanitizer";
    const std::string line = "\"My sister #____ to school by bus every morning.\",\"go\",\"goes\","
                             "\"going\",\"gone\",1,\"The third person singular.\"\r\n";
    std::string bytes;
    while (bytes.size() < (std::size_t{15} << 20))
        bytes += line;
    const std::string path = File("large.csv", bytes);
    const std::string result = InChild([&] {
        LimitAddressSpace(std::size_t{384} << 20);
        std::ostream discarded(nullptr);
        const int status = CheckFiles({path}, {}, discarded, err);
        return std::to_string(status) + "\n" + err.str();
    });
    EXPECT_EQ(result, "0\n");
}

// MemAvailable of /proc/meminfo, in bytes; 0 when it cannot be read.
std::size_t AvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    for (std::size_t kib = 0; meminfo >> key >> kib; meminfo.ignore(64, '\n'))
        if (key == "MemAvailable:")
            return kib << 10;
    return 0;
}

// A question's texts reach 4 GiB, more than a question holds: a file that could not be read, like
// one too large for memory, and the next file is checked.
TEST_F(ReportTest, AQuestionOf4GiBIsAFileThatCannotBeRead) {
    constexpr std::size_t kSize = (std::size_t{4} << 30) + 16;
    // The file's bytes and the copy that the reader lays the texts out in, and room besides.
    if (!kAddressLimitWorks || AvailableMemory() < 3 * kSize)
        GTEST_SKIP() << "skipped: needs some 12 GiB of free memory, without AddressSanitizer";
    const std::string huge = File("huge.csv", "");
    {
        std::ofstream file(huge, std::ios::binary);
        const std::string block(std::size_t{1} << 20, 'a');
        for (std::size_t written = 0; written < kSize; written += block.size())
            file.write(block.data(),
                       static_cast<std::streamsize>(std::min(block.size(), kSize - written)));
        ASSERT_TRUE(file.flush());
    }
    const std::string good = File("good.csv", "x,a,b,c,d,0,y\n");
    const std::string result = InChild([&] {
        const int status = Run({huge, good});
        return std::to_string(status) + "\n" + err.str();
    });
    std::filesystem::remove(huge);
    EXPECT_EQ(result,
              "2\nmorva-check: " + huge +
                  ": a question too large: its texts reach 4 GiB together, more than one can "
                  "hold\n");
}

TEST_F(ReportTest, ReportsWhatBelongsToNoQuestionOnStandardError) {
    const std::string path = File("z.csv", std::string("\n\0x", 3));
    EXPECT_EQ(Run({path}, {.json = true}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "morva-check: " + path +
                             ", line 2: a zero byte at offset 1; MORVA ignores everything from "
                             "there on\n");
}

// A file name is outside input too: its control characters must not reach the terminal.
TEST_F(ReportTest, ShowsFileNamesAsSafelyAsTheirContent) {
    const std::string name = "q\x1b[2J\x1b]0;owned\x07\xC2\x9B"
                             "1m.csv";
    const std::string shown = "q␛[2J␛]0;owned␇\uFFFD1m.csv";
    const std::string path = File(name, "x,a,b,c,d,0,y\n");
    EXPECT_EQ(Run({path}), 0);
    EXPECT_EQ(out.str().rfind("file " + m_dir + "/" + shown + ": 1 question\n", 0), 0u)
        << out.str();

    EXPECT_EQ(Run({path}, {.json = true}), 0);
    EXPECT_EQ(out.str().rfind(
                  "{\"file\":\"" + m_dir + "/q\\u001b[2J\\u001b]0;owned\\u0007\\u009b1m.csv\",", 0),
              0u)
        << out.str();

    const std::string zero = File(name + "0", std::string("\n\0", 2));
    const std::string missing = m_dir + "/" + name + "1";
    EXPECT_EQ(Run({zero, missing}), 2);
    EXPECT_EQ(err.str(), "morva-check: " + m_dir + "/" + shown +
                             "0, line 2: a zero byte at offset 1; MORVA ignores everything from "
                             "there on\n"
                             "morva-check: cannot open " +
                             m_dir + "/" + shown + "1: No such file or directory\n");
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
}

TEST_F(ReportTest, ClosesWithQuestionsAndWarningsByKind) {
    const std::string a = File("a.csv", "x,a,b,c,d,5,y\n\"q \"x\"\",a,b,c,d,9,y\n");
    const std::string b = File("b.csv", "x,a,b,c,d,0,y\n");
    const std::string zero = File("z.csv", std::string("\n\0", 2));
    const std::string end = "\n3 questions in 3 files; 4 warnings (quote 1, index 2, zero-byte 1); "
                            "1 file could not be read\n";
    EXPECT_EQ(Run({a, zero, b, m_dir + "/missing.csv"}), 2);
    const std::string shown = out.str();
    ASSERT_GE(shown.size(), end.size());
    EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;

    EXPECT_EQ(Run({b}), 0);
    EXPECT_NE(out.str().find("\n\n1 question; no warnings\n"), std::string::npos) << out.str();
}

// A large file is checked in parts side by side: they must come out in file order, each question
// once.
TEST_F(ReportTest, LargeFileComesOutInOrder) {
    std::string bytes;
    const std::size_t count = 60'000; // about 3 MB, so several parts
    for (std::size_t i = 0; i < count; ++i)
        bytes += "\"" + std::to_string(i + 1) +
                 " question text of a good length\",\"a\",\"b\","
                 "\"c\",\"d\",0,\"the comment that explains the answer\"\r\n";
    const std::string path = File("large.csv", bytes);
    EXPECT_EQ(Run({path}), 0);
    const std::string shown = out.str();
    std::size_t at = 0;
    for (std::size_t i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        at = shown.find("\nquestion " + n + ", line " + n + "\n  text     " + n + " ", at);
        ASSERT_NE(at, std::string::npos) << "question " << i;
    }
    EXPECT_NE(shown.find("\n60000 questions; no warnings\n", at), std::string::npos);
}

// With more parts than threads, the texts of parts written serve the parts after them: what a part
// wrote before must not come out again.
TEST_F(ReportTest, MorePartsThanThreadsComeOutOnceEach) {
    std::string bytes;
    const std::size_t count = 200'000; // about 20 MB: more parts of 1 MB than the 16 threads
    for (std::size_t i = 0; i < count; ++i)
        bytes += "\"question text of a good length\",\"a\",\"b\",\"c\",\"d\",0,"
                 "\"the comment that explains the answer, at some length\"\r\n";
    const std::string path = File("large.csv", bytes);
    EXPECT_EQ(Run({path}), 0);
    const std::string shown = out.str();
    std::size_t questions = 0;
    for (std::size_t at = shown.find("\nquestion "); at != std::string::npos;
         at = shown.find("\nquestion ", at + 1))
        ++questions;
    EXPECT_EQ(questions, count);
    EXPECT_TRUE(shown.ends_with("\n\nquestion 200000, line 200000\n"
                                "  text     question text of a good length\n"
                                "  display  question text of a good length\n"
                                "  (A)      a\n"
                                "  (B)      b\n"
                                "  (C)      c\n"
                                "  (D)      d\n"
                                "  correct  0 (A)\n"
                                "  comment  the comment that explains the answer, at some length\n"
                                "\n"
                                "200000 questions; no warnings\n"))
        << shown.substr(shown.size() - 400);
}

// A file of one line feed holds no question: the counts say "0 questions", in the plural.
// On fewer cores than the machine has (taskset), a thread for each: more would only take turns,
// each with its part in the caches.
TEST_F(ReportTest, ChecksOnAThreadForEachCoreItMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(CheckThreads(), std::min<std::size_t>(static_cast<std::size_t>(CPU_COUNT(&all)), 16));
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::size_t threads = CheckThreads();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(threads, 1u);
}

TEST_F(ReportTest, AFileWithoutQuestionsCountsNone) {
    const std::string path = File("empty.csv", "\n");
    EXPECT_EQ(Run({path}), 0);
    EXPECT_EQ(out.str(), "file " + path + ": 0 questions\n\n0 questions; no warnings\n");
    EXPECT_EQ(err.str(), "");
}

} // namespace
