#include "Sheet.h"

#include "Csv.h"
#include "ExportNotes.h"
#include "QuestionFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kHeader = "question,A,B,C,D,answer,comment\r\n";

// The question file the writer makes of one question.
std::string FileOf(const std::vector<std::string>& texts, std::int32_t index) {
    CQuestionList list;
    list.Add(texts[0], texts[1], texts[2], texts[3], texts[4], index, texts[5]);
    return WriteQuestionText(list);
}

std::string Exported(const std::string& file) {
    const SheetResult result = ExportSheet(file, "q.csv");
    EXPECT_EQ(result.status, SheetStatus::Done);
    EXPECT_EQ(result.output.rfind(kBom + kHeader, 0), 0u);
    return result.output.substr(kBom.size() + kHeader.size());
}

TEST(SheetExportTest, QuotesEveryTextAndWritesTheAnswerAsALetter) {
    const struct {
        std::vector<std::string> texts; // question, A-D, comment
        std::int32_t index;
        std::string row;
    } cases[] = {
        {{"Q", "a", "b", "c", "d", "why"}, 0, "\"Q\",\"a\",\"b\",\"c\",\"d\",A,\"why\"\r\n"},
        {{"", "", "", "", "", ""}, 3, "\"\",\"\",\"\",\"\",\"\",D,\"\"\r\n"},
        // Quotes keep every separator an import dialog may tick inside its cell.
        {{"a, b", "x;y", "t\tab", "s p", "w", "c;d"},
         1,
         "\"a, b\",\"x;y\",\"t\tab\",\"s p\",\"w\",B,\"c;d\"\r\n"},
        // A line break in a text (CR LF as the editor gives it, or LF) is a line break in a cell.
        {{"one\r\ntwo", "x\ny", "b", "c", "d", "end\r\n"},
         2,
         "\"one\ntwo\",\"x\ny\",\"b\",\"c\",\"d\",C,\"end\n\"\r\n"},
        // Outside 0-3 the index goes out as its number.
        {{"Q", "a", "b", "c", "d", "x"}, 7, "\"Q\",\"a\",\"b\",\"c\",\"d\",7,\"x\"\r\n"},
        {{"Q", "a", "b", "c", "d", "x"}, -1, "\"Q\",\"a\",\"b\",\"c\",\"d\",-1,\"x\"\r\n"},
        {{"Q", "a", "b", "c", "d", "x"},
         std::numeric_limits<std::int32_t>::min(),
         "\"Q\",\"a\",\"b\",\"c\",\"d\",-2147483648,\"x\"\r\n"},
        // Code page 932 comes out as UTF-8.
        {{"\x82\xA0\x81\x5B", "\xB1", "\\~", "c", "d", "\x8E\xE5\x8C\xEA"},
         0,
         "\"\xE3\x81\x82\xE3\x83\xBC\",\"\xEF\xBD\xB1\",\"\\~\",\"c\",\"d\",A,"
         "\"\xE4\xB8\xBB\xE8\xAA\x9E\"\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Exported(FileOf(c.texts, c.index)), c.row);
    }
}

// What a spreadsheet would run as a formula, or take for a mark of text and drop, goes out behind
// apostrophes. Import gives the text back from the cell as LibreOffice keeps it, and as Gnumeric
// does, which drops one leading apostrophe.
TEST(SheetExportTest, GuardsFormulaStartsAndApostrophes) {
    const struct {
        std::string text, cell; // code page 932, UTF-8
    } cases[] = {
        {"=1*2", "'=1*2"},
        {"-ing", "'-ing"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\r\n=x", "'\n=x"},
        {"\r\nx", "'\nx"},
        // Full-width forms, which a Japanese spreadsheet takes for the same starts.
        {"\x81\x81x", "'\xEF\xBC\x9Dx"}, // ＝
        {"\x81\x7Bx", "'\xEF\xBC\x8Bx"}, // ＋
        {"\x81\x7Cx", "'\xEF\xBC\x8Dx"}, // －
        {"\x81\x97x", "'\xEF\xBC\xA0x"}, // ＠
        // Blanks before a start, a full-width space among them.
        {" =x", "' =x"},
        {"  -x", "'  -x"},
        {"\x81\x40@x", "'\xE3\x80\x80@x"},
        {" \t", "' \t"},
        // Leading apostrophes doubled, as Gnumeric drops one; then one more before a start.
        {"'90s", "''90s"},
        {"'", "''"},
        {"''x", "''''x"},
        {"'=x", "'''=x"},
        {"'' -x", "''''' -x"},
        // Not guarded.
        {"x=", "x="},
        {"a-b", "a-b"},
        {" x", " x"},
        {"x'", "x'"},
        {" ", " "},
        {"\x81\x40", "\xE3\x80\x80"},
        {"\x81\x5B", "\xE3\x83\xBC"}, // ー, no minus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = FileOf({c.text, "a", "b", "c", "d", "x"}, 0);
        const std::string row = Exported(file);
        EXPECT_EQ(row, "\"" + c.cell + "\",\"a\",\"b\",\"c\",\"d\",A,\"x\"\r\n");
        EXPECT_EQ(ImportSheet(kBom + kHeader + row, "s.csv").output, file);
        if (c.cell.starts_with('\'')) {
            EXPECT_EQ(ImportSheet(kBom + kHeader + "\"" + row.substr(2), "s.csv").output, file);
        }
    }
}

TEST(SheetExportTest, ExportsWhatTheReaderMakesOfAnyFile) {
    // A quotation mark that the reader leaves in a text is doubled; a short line gives empty cells.
    const SheetResult result = ExportSheet("\"a\"\"b\",b,c,d,e,0,x\r\nQ,a", "q.csv");
    EXPECT_EQ(result.output, kBom + kHeader +
                                 "\"\"\"\"\"b\",\"b\",\"c\",\"d\",\"e\",A,\"x\"\r\n"
                                 "\"Q\",\"a\",\"\",\"\",\"\",A,\"\"\r\n");
    // A file that holds no text has no question to export: empty, or a zero byte alone.
    EXPECT_EQ(Exported(""), "");
    EXPECT_EQ(Exported(std::string(1, '\0')), "");
}

TEST(SheetExportTest, RefusesBytesThatAreNotCodePage932) {
    const SheetResult result =
        ExportSheet("Q,a,b,c,d,0,x\r\n\"\x85\x40\",a,\x82,c,d,1,\xFD\r\n", "q.csv");
    EXPECT_EQ(result.status, SheetStatus::Problems);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.messages, (std::vector<std::string>{
                                   "q.csv: question 2: question: byte 0x85 is not code page 932",
                                   "q.csv: question 2: B: byte 0x82 is not code page 932",
                                   "q.csv: question 2: comment: byte 0xFD is not code page 932"}));
}

// A sheet would lose what these files hold: no sheet, and the words that say why.
TEST(SheetExportTest, RefusesAFileThatLooksLikeUtf8OrThatAZeroByteCutsShort) {
    const std::string utf8 = "the file looks like UTF-8, but MORVA reads code page 932 and shows "
                             "its non-ASCII text garbled; convert a spreadsheet's CSV with: "
                             "morva-sheet import FILE OUT.csv, a plain question file with: ";
    const std::string cut = " cuts the file short: MORVA reads nothing from there on, and a sheet "
                            "of what it reads would lose the ";
    const struct {
        std::string file;
        std::vector<std::string> messages;
    } cases[] = {
        {"Q,a,b,c,d,0,x\r\n\"caf\xC3\xA9\",a,b,c,d,0,x\r\n",
         {"q.csv: line 2: " + utf8 + "iconv -f UTF-8 -t CP932 FILE > OUT.csv"}},
        {"\xEF\xBB\xBFQ,a,b,c,d,0,x\r\n",
         {"q.csv: line 1: " + utf8 + "tail -c +4 FILE | iconv -f UTF-8 -t CP932 > OUT.csv"}},
        {std::string("\0Q,a,b,c,d,0,x", 14),
         {"q.csv: line 1: a zero byte at offset 0" + cut +
          "13 bytes after it; remove the zero byte, or cut the file there (head -c 0 FILE > "
          "OUT.csv), and export again"}},
        {std::string("Q,a,b,c,d,0,x\r\n\0\n", 17),
         {"q.csv: line 2: a zero byte at offset 15" + cut +
          "1 byte after it; remove the zero byte, or cut the file there (head -c 15 FILE > "
          "OUT.csv), and export again"}},
        {std::string("Q,a,b,c,d,0,\xC3\xA9\0x", 16),
         {"q.csv: line 1: " + utf8 + "iconv -f UTF-8 -t CP932 FILE > OUT.csv",
          "q.csv: line 1: a zero byte at offset 14" + cut +
              "1 byte after it; remove the zero byte, or cut the file there (head -c 14 FILE > "
              "OUT.csv), and export again"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.file));
        const SheetResult result = ExportSheet(c.file, "q.csv");
        EXPECT_EQ(result.status, SheetStatus::Problems);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.messages, c.messages);
    }
}

// Nothing follows a final zero byte: the sheet holds all that MORVA reads, and says so.
TEST(SheetExportTest, NotesAZeroByteThatEndsTheFile) {
    const SheetResult result = ExportSheet(std::string("Q,a,b,c,d,0,x\r\n\0", 16), "q.csv");
    EXPECT_EQ(result.status, SheetStatus::Done);
    EXPECT_EQ(result.output, kBom + kHeader + "\"Q\",\"a\",\"b\",\"c\",\"d\",A,\"x\"\r\n");
    EXPECT_EQ(result.messages,
              std::vector<std::string>{"q.csv: note: the file ends in a zero byte, which MORVA "
                                       "ignores; the sheet leaves it out"});
}

// What reading dropped cannot come back through the sheet: told in morva-check's words, the first
// of each kind in a question, and the sheet is written with the texts as MORVA reads them.
TEST(SheetExportTest, ReportsTheQuotesAndPlusSignsThatReadingDropped) {
    const SheetResult result =
        ExportSheet("\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n"
                    "\"He said \"hi\".\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n"
                    "\"two\r+\nlines\",\"1+1\",\"b+\",\"c\",\"d\",0,\"x\"\r\n",
                    "q.csv");
    EXPECT_EQ(result.status, SheetStatus::Done);
    EXPECT_EQ(result.output, kBom + kHeader +
                                 "\"Q\",\"a\",\"b\",\"c\",\"d\",A,\"x\"\r\n"
                                 "\"e said \"\"hi\"\".\",\"a\",\"b\",\"c\",\"d\",A,\"x\"\r\n"
                                 "\"two\nlines\",\"11\",\"b\",\"c\",\"d\",A,\"x\"\r\n");
    EXPECT_EQ(result.messages,
              (std::vector<std::string>{
                  "q.csv: question 2, line 2: a quotation mark inside the question text; the "
                  "format cannot hold one, so texts lose bytes or run together: use “ or ” instead",
                  "q.csv: question 3, line 4: a plus sign in choice (A) not directly before a line "
                  "feed; MORVA drops it: use ＋ instead"}));
}

// Export looks at a text eight bytes at a time for what it must not copy as it stands: a byte
// beyond ASCII, a line break (CR, which goes out as LF), a quotation mark (doubled). Each, at every
// place around the words and pieces of sixteen, in an ASCII text and in one that is decoded, in the
// first column and the last, gives the cell that the reader's text makes.
TEST(SheetExportTest, FindsEachMarkWhereverItStands) {
    const auto cellOf = [](const std::string_view text) {
        std::string cell = text.starts_with('\r') ? "\"'" : "\""; // a line break first is a start
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text.substr(i, 2) == "\x82\xA0")
                cell += "\xE3\x81\x82", ++i;
            else
                cell += text[i] == '\r' ? "\n" : text[i] == '"' ? "\"\"" : text.substr(i, 1);
        return cell + '"';
    };
    for (const std::string mark : {"\r+\n", "\"", "\x82\xA0"})
        for (const std::string last : {"", "\x82\xA0"})
            for (std::size_t before = 0; before <= 33; ++before)
                for (const std::size_t after : {0, 1, 7, 8, 9}) {
                    const std::string text =
                        std::string(before, 'a') + mark + std::string(after, 'b') + last;
                    for (const std::string& file : {text + ",b,c,d,e,0,x", "Q,b,c,d,e,0," + text}) {
                        SCOPED_TRACE(::testing::PrintToString(file));
                        const CQuestionList read = ReadQuestionText(file);
                        const CQuestion& q = *read[0];
                        std::string row;
                        for (std::size_t c = 0; c < 7; ++c)
                            row += (c > 0 ? "," : "") +
                                   (c == 5 ? std::string("A")
                                           : cellOf(c == 0   ? q.GetText()
                                                    : c == 6 ? q.GetComment()
                                                             : q.GetChoice(c - 1)));
                        EXPECT_EQ(Exported(file), row + "\r\n");
                    }
                }
}

void ExpectTheNotesOfTheRecordByRecordLook(const std::string& file) {
    const SheetResult result = CheckForExport(file, "q.csv");
    if (result.status != SheetStatus::Done)
        return; // a zero byte inside, or what looks like UTF-8: refused before any note
    EXPECT_EQ(result.messages, NotesOfTheRecordByRecordLook(file, "q.csv"))
        << ::testing::PrintToString(file);
}

// Export looks for those marks 64 bytes at a time and gives only the records that may hold one to
// the record-by-record look: a mark at every place around the blocks' edges, in files with either
// line end, and random files, give the same notes; and a zero byte anywhere ends the text there.
TEST(SheetExportTest, TellsWhatReadingDropsAsTheRecordByRecordLookDoes) {
    const std::string pieces[] = {"\"", "\"\"", "+",    "+\n",   "\n",  "\r",    "\r\n",
                                  ",",  "\n,",  "+\n,", "\",\"", "\r+", "\"+\n", "+\n\""};
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        std::string clean;
        for (int n = 0; clean.size() < 200; ++n)
            clean += "\"Q" + std::string(n % 7, 'q') + "\",\"a\",\"b,c\",\"\",\"d\"," +
                     std::to_string(n % 4) + ",\"x+\ny\"" + lineEnd;
        EXPECT_EQ(CheckForExport(clean, "q.csv").messages, std::vector<std::string>{});
        for (const std::string& piece : pieces)
            for (std::size_t at = 0; at <= clean.size(); ++at) {
                std::string file = clean;
                file.insert(at, piece);
                ExpectTheNotesOfTheRecordByRecordLook(file);
                ExpectTheNotesOfTheRecordByRecordLook(file.substr(0, at + piece.size()));
                ExpectTheNotesOfTheRecordByRecordLook(file.substr(0, at + piece.size()) + '\0');
            }
        // The readable text is found on the way: where a zero byte cuts it short. What follows
        // it (quotation marks last, which would be looked at past the file's end) is not read.
        for (std::size_t at = 0; at < clean.size(); ++at) {
            const std::string file = clean.substr(0, at) + '\0' + clean.substr(at) + "\"\"";
            const SheetResult result = CheckForExport(file, "q.csv");
            const auto line = 1 + std::count(clean.begin(), clean.begin() + at, '\n');
            ASSERT_EQ(result.messages.size(), 1u);
            EXPECT_TRUE(result.messages[0].starts_with("q.csv: line " + std::to_string(line) +
                                                       ": a zero byte at offset " +
                                                       std::to_string(at) + " cuts"))
                << result.messages[0];
        }
    }
    // Records of fields quoted or not, with now and then a mark, a line break or a comma inside.
    std::mt19937 random(64);
    for (int round = 0; round < 20000; ++round) {
        std::string file;
        const auto marks = 1 + random() % 300; // one byte in so many is a mark
        for (auto records = random() % 12; records > 0; --records) {
            const std::size_t fields = random() % 9 == 0 ? random() % 9 : 7;
            for (std::size_t f = 0; f < fields; ++f) {
                const bool quoted = random() % 4 != 0;
                file += f > 0 ? "," : "";
                file += quoted ? "\"" : "";
                for (auto length = random() % 30; length > 0; --length)
                    file += random() % marks == 0 ? std::string(1, "\"+,\r\n"[random() % 5])
                            : random() % 40 == 0  ? std::string(random() % 2 ? "+\n" : ",")
                                                  : std::string(1, "ab \x82\xA0"[random() % 5]);
                file += quoted ? "\"" : "";
            }
            file += random() % 5 == 0 ? "\r\n" : "\n";
        }
        if (random() % 2 == 0 && !file.empty())
            file.pop_back();
        ExpectTheNotesOfTheRecordByRecordLook(random() % 8 == 0 ? file + '\0' : file);
    }
}

// ---- import

SheetResult Import(const std::string& rows, bool replaceQuotes = false) {
    return ImportSheet(kBom + kHeader + rows, "s.csv", ImportOptions{replaceQuotes, {}});
}

TEST(SheetImportTest, SaysWhatIsWrongWithEachRowAndWritesNothing) {
    const std::string good = "Q,a,b,c,d,A,x\r\n";
    const std::string quote = "a quotation mark \", which a question file cannot hold; use “ or ” "
                              "instead (--replace-quotes does that)";
    const std::string plus = "a plus sign +, which a question file cannot hold; use ＋ instead "
                             "(--replace-quotes does that)";
    const std::string answer = "neither A, B, C, D nor a whole number from -2147483648 to "
                               "2147483647";
    const std::string columns = " cells where 7 belong (question,A,B,C,D,answer,comment)";
    const std::string split = ": a separator inside a text (a semicolon or a tab ticked in the "
                              "spreadsheet's import dialog) is the likely cause";
    const struct {
        std::string rows;
        std::vector<std::string> problems;
    } cases[] = {
        {good + "Q,a,b,c,d,A\r\n" + good, {"s.csv:3: row: 6" + columns}},
        // More cells than 7 come most often from a separator inside a text.
        {"Q,a,b,c,d,A,x,\r\n", {"s.csv:2: row: 8" + columns + split}},
        {"only one\n", {"s.csv:2: row: 1" + columns}},
        // The answer.
        {"Q,a,b,c,d,E,x\nQ,a,b,c,d,,x\nQ,a,b,c,d,1.5,x\nQ,a,b,c,d,2147483648,x\nQ,a,b,c,d,AB,x\n",
         {"s.csv:2: F (answer): " + answer, "s.csv:3: F (answer): " + answer,
          "s.csv:4: F (answer): " + answer, "s.csv:5: F (answer): " + answer,
          "s.csv:6: F (answer): " + answer}},
        // Characters code page 932 lacks, named.
        {"caf\xC3\xA9,a,b,c,d,A,x\n",
         {"s.csv:2: A (question): é (U+00E9) is not in code page 932"}},
        {"Q,\xF0\x9F\x98\x80,b,c,d,A,\xC2\x85\n",
         {"s.csv:2: B (A): 😀 (U+1F600) is not in code page 932",
          "s.csv:2: G (comment): (U+0085) is not in code page 932"}},
        // What the question file cannot hold.
        {"\"say \"\"hi\"\"\",a,b,c,d,A,x\n", {"s.csv:2: A (question): " + quote}},
        {"1+1,a,b,c,d,A,x\n", {"s.csv:2: A (question): " + plus}},
        {std::string("Q,a,b,c,\0,A,x\n", 14),
         {"s.csv:2: E (D): a zero byte (U+0000): MORVA stops reading the file at it"}},
        // Several in one row, in column order, each kind once per cell.
        {"\"\"\"a+\"\"\",a,b,c,+,Z,\xC3\xA9\xC3\xA9\n",
         {"s.csv:2: A (question): " + quote, "s.csv:2: A (question): " + plus,
          "s.csv:2: E (D): " + plus, "s.csv:2: F (answer): " + answer,
          "s.csv:2: G (comment): é (U+00E9) is not in code page 932"}},
        // Rows are numbered as a spreadsheet shows them: a line break in a cell stays in its row.
        {"\"two\r\nlines\",a,b,c,d,A,x\r\n\"and\nmore\",a,b,c,d,A,x\r\nQ,a,b,c,d,x,x\r\n",
         {"s.csv:4: F (answer): " + answer}},
        // Bytes that are no UTF-8 in a sheet that says it is.
        {"\xFF,\xC0\xAF,\xED\xA0\x80,\xE3\x81,d,A,x\n",
         {"s.csv:2: A (question): byte 0xFF is not UTF-8", "s.csv:2: B (A): byte 0xC0 is not UTF-8",
          "s.csv:2: C (B): byte 0xED is not UTF-8", "s.csv:2: D (C): byte 0xE3 is not UTF-8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const SheetResult result = Import(c.rows);
        EXPECT_EQ(result.status, SheetStatus::Problems);
        EXPECT_EQ(result.messages, c.problems);
        EXPECT_EQ(result.output, "");
    }
}

TEST(SheetImportTest, NeedsTheHeaderRow) {
    const std::string problem = "s.csv:1: header: the first row must be "
                                "question,A,B,C,D,answer,comment (separated by commas, semicolons "
                                "or tabs)";
    for (const std::string sheet :
         {"", "\xEF\xBB\xBF", "Q,a,b,c,d,A,x\r\n", "\r\nquestion,A,B,C,D,answer,comment\r\n",
          "question,A,B,C,D,answer\r\nQ,a,b,c,d,A\r\n"}) {
        SCOPED_TRACE(sheet);
        const SheetResult result = ImportSheet(sheet, "s.csv");
        EXPECT_EQ(result.status, SheetStatus::Problems);
        EXPECT_EQ(result.messages, std::vector<std::string>{problem});
    }
    // A spreadsheet that split a cell at a separator inside a text saves every row longer.
    const SheetResult split =
        ImportSheet("question,A,B,C,D,answer,comment,,\na;b,x,y,z,w,A,c,,\n", "s.csv");
    EXPECT_EQ(split.status, SheetStatus::Problems);
    EXPECT_EQ(split.messages,
              std::vector<std::string>{problem +
                                       "; it has 9 cells: a separator inside a text (a semicolon "
                                       "or a tab ticked in the spreadsheet's import dialog) is "
                                       "the likely cause"});
    // Case and spaces around the names do not matter.
    EXPECT_EQ(ImportSheet("Question, a ,B,c,D,ANSWER,Comment\nQ,a,b,c,d,a,x\n", "s.csv").output,
              "\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
}

TEST(SheetImportTest, RefusesASheetWithoutQuestions) {
    // A question file without questions reads back as one empty question.
    for (const std::string rows : {"", "\r\n,,,,,,\r\n"}) {
        SCOPED_TRACE(rows);
        const SheetResult result = Import(rows);
        EXPECT_EQ(result.status, SheetStatus::Problems);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.messages.back(),
                  "s.csv: no question below the header row; a question file without questions "
                  "reads back as one empty question, so none is written");
    }
}

TEST(SheetImportTest, BrokenQuotingMakesTheSheetUnreadable) {
    const struct {
        std::string rows;
        std::string message;
    } cases[] = {
        {"Q,a,b,c,d,A,x\r\nQ,a\"b\",b,c,d,A,x\r\n",
         "s.csv:3: row: a quotation mark inside a quoted cell is not doubled, or one stands inside "
         "a cell that is not quoted"},
        {"\"Q\"x,a,b,c,d,A,x\r\n",
         "s.csv:2: row: a quotation mark inside a quoted cell is not doubled, or one stands inside "
         "a cell that is not quoted"},
        {"Q,a,b,c,d,A,\"x\r\ny\r\n",
         "s.csv:2: row: a quoted cell is not closed by a quotation mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const SheetResult result = Import(c.rows);
        EXPECT_EQ(result.status, SheetStatus::Unreadable);
        EXPECT_EQ(result.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(result.output, "");
    }
}

TEST(SheetImportTest, TurnsRowsIntoTheWritersLines) {
    const struct {
        std::string rows;
        std::string file;
        std::vector<std::string> notes;
    } cases[] = {
        {"Q,a,b,c,d,A,x\r\nR,e,f,g,h,d,y", // no line end after the last row
         "\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n\"R\",\"e\",\"f\",\"g\",\"h\",3,\"y\"\r\n",
         {}},
        // Answers: either case, spaces around, whole numbers as they stand.
        {"Q,a,b,c,d, b ,x\nQ,a,b,c,d,-7,x\nQ,a,b,c,d,42,x\n",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",1,\"x\"\r\n\"Q\",\"a\",\"b\",\"c\",\"d\",-7,\"x\"\r\n"
         "\"Q\",\"a\",\"b\",\"c\",\"d\",42,\"x\"\r\n",
         {"s.csv:3: F (answer): note: -7 is written as given, and the question then has no right "
          "choice (A to D are 0 to 3)",
          "s.csv:4: F (answer): note: 42 is written as given, and the question then has no right "
          "choice (A to D are 0 to 3)"}},
        // Line breaks of any kind become the writer's CR + LF; spaces and commas stay.
        {"\"a\r\nb\",\"c\nd\",\"e\rf\", x ,\"y,z\",A,\"end\n\"\n",
         "\"a\r+\nb\",\"c\r+\nd\",\"e\r+\nf\",\" x \",\"y,z\",0,\"end\r+\n\"\r\n",
         {}},
        // The apostrophe export puts before a formula or an apostrophe comes off again; others
        // stay.
        {"'=1,'-x,''@y,'x,'',A,'\n", "\"=1\",\"-x\",\"'@y\",\"'x\",\"'\",0,\"'\"\r\n", {}},
        // Empty rows are skipped with a note.
        {"\r\nQ,a,b,c,d,A,x\r\n,,,,,,\r\n\r\n",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n",
         {"s.csv:2: row: empty; skipped", "s.csv:4: row: empty; skipped",
          "s.csv:5: row: empty; skipped"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const SheetResult result = Import(c.rows);
        EXPECT_EQ(result.status, SheetStatus::Done);
        EXPECT_EQ(result.output, c.file);
        EXPECT_EQ(result.messages, c.notes);
    }
}

TEST(SheetImportTest, ReplacesQuotesAndPlusSignsWhenAsked) {
    const SheetResult result =
        Import("\"He said \"\"go\"\" (\"\"now\"\")\",1+1,\"\"\"a\"\"\",c,d,A,x\n", true);
    EXPECT_EQ(result.status, SheetStatus::Done);
    EXPECT_TRUE(result.messages.empty());
    // “ is 0x81 0x67 and ” 0x81 0x68, ＋ 0x81 0x7B.
    EXPECT_EQ(result.output, "\"He said \x81\x67go\x81\x68 (\x81\x67now\x81\x68)\",\"1\x81\x7B"
                             "1\",\"\x81\x67\x61\x81\x68\",\"c\",\"d\",0,\"x\"\r\n");
}

// Plain ASCII is taken eight bytes at a time: each byte that is not, at every place around the
// words, comes out as it does alone.
TEST(SheetImportTest, ReadsEachCharacterWhereverItStands) {
    const struct {
        std::string cell, file; // UTF-8 in the sheet (between quotes), code page 932 in the file
    } characters[] = {
        {"\n", "\r+\n"},
        {"\r\n", "\r+\n"},
        {"+", "\x81\x7B"},            // ＋ with --replace-quotes
        {"\"\"", "\x81\x68"},         // ” after a letter
        {"\xE3\x81\x82", "\x82\xA0"}, // あ
        {"\xC2\xA7", "\x81\x98"},     // §
        {"\x7F", "\x7F"},
    };
    for (const auto& c : characters)
        for (std::size_t before = 0; before <= 17; ++before)
            for (const std::size_t after : {0, 1, 7, 8, 9}) {
                // Blanks, which open a quotation, and a letter last, which closes one.
                const std::string a = before == 0 ? "" : std::string(before - 1, ' ') + 'a';
                const std::string b(after, 'b');
                const std::string file = before == 0 && c.file == "\x81\x68" ? "\x81\x67" : c.file;
                SCOPED_TRACE(a + c.cell + b);
                const SheetResult result =
                    Import("\"" + a + c.cell + b + "\",a,b,c,d,A,x\r\n", true);
                EXPECT_EQ(result.output,
                          "\"" + a + file + b + "\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
            }
}

// One question with a comma in a text and Japanese in another, in every form a sheet may come in.
TEST(SheetImportTest, FindsTheSeparatorAndTheEncoding) {
    const std::string file = "\"a,b\",\"\x82\xA0\",\"c\",\"d\",\"e\",2,\"x\"\r\n";
    const std::string utf8Row = "a,b|\xE3\x81\x82|c|d|e|C|x";
    const std::string cp932Row = "a,b|\x82\xA0|c|d|e|C|x";
    const std::string header = "question|A|B|C|D|answer|comment";
    for (const char separator : {',', ';', '\t'}) {
        for (const std::string end : {"\r\n", "\n"}) {
            for (const auto& [prefix, row] :
                 {std::pair{kBom, utf8Row}, std::pair{std::string(), utf8Row},
                  std::pair{std::string(), cp932Row}}) {
                std::string sheet = prefix + header + end + row + end;
                for (char& c : sheet)
                    if (c == '|')
                        c = separator;
                if (separator == ',') // the comma in the text needs its quotes there
                    sheet.replace(sheet.find("a,b,"), 3, "\"a,b\"");
                SCOPED_TRACE(sheet);
                const SheetResult result = ImportSheet(sheet, "s.csv");
                EXPECT_TRUE(result.messages.empty());
                EXPECT_EQ(result.output, file);
            }
        }
    }
}

TEST(SheetImportTest, TellsOfAStrayByteInAUtf8Sheet) {
    // Read as code page 932, the UTF-8 あい would be other characters, and no problem at all.
    const SheetResult result =
        ImportSheet(kHeader + "\xE3\x81\x82\xE3\x81\x84,a,b,c,d,A,\xFF\r\n", "s.csv");
    EXPECT_EQ(result.messages,
              std::vector<std::string>{"s.csv:2: G (comment): byte 0xFF is not UTF-8"});
}

TEST(SheetImportTest, KeepsCodePage932BytesAsTyped) {
    // 0xFA 0x4A and 0x87 0x54 are both Ⅰ; a code page 932 sheet keeps the form it has.
    const SheetResult result = ImportSheet(kHeader + "\xFA\x4A,\x87\x54,b,c,d,A,x\r\n", "s.csv");
    EXPECT_EQ(result.output, "\"\xFA\x4A\",\"\x87\x54\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
    EXPECT_EQ(
        ImportSheet(kHeader + "\x82\xA0\x80,a,b,c,d,A,x\r\n", "s.csv").messages,
        std::vector<std::string>{
            "s.csv:2: A (question): byte 0x80 is not code page 932 (and the sheet is no UTF-8)"});
}

// ---- the round trip

std::string RandomText(std::mt19937& random) {
    // Everything the question file carries: ASCII but quotation marks and plus signs, line
    // breaks as the editor makes them, double-byte and half-width characters, and the starts
    // that export guards against formulas.
    static const std::vector<std::string> pieces = {
        "a",        "Z",        " ",        ",",        ";",        "\t",      "'",    "=",
        "-",        "@",        "#",        "[",        "]",        "\\",      "~",    "\r\n",
        "\x82\xA0", "\x82\xF1", "\x81\x5B", "\x81\x60", "\x88\x9F", "\xB1",    "\xDF", "\x01",
        ".",        "\x81\x40", "\x81\x81", "\x81\x7B", "\x81\x7C", "\x81\x97"}; // 　 ＝ ＋ － ＠
    std::string text;
    for (auto n = random() % 12; n > 0; --n)
        text += pieces[random() % pieces.size()];
    return text;
}

// The sheet as Gnumeric saves it: without the byte order mark, and one leading apostrophe of each
// cell taken for a mark of text.
std::string AsGnumericSavesIt(const std::string& sheet) {
    std::string saved;
    EXPECT_FALSE(ReadCsv(
        std::string_view(sheet).substr(kBom.size()), ',', [&saved](std::size_t, const auto& cells) {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                saved += c > 0 ? "," : "";
                AppendCsvCell(saved, std::string_view(cells[c]).substr(cells[c].starts_with('\'')));
            }
            saved += "\n";
        }));
    return saved;
}

TEST(SheetRoundTripTest, ExportThenImportGivesTheSameBytes) {
    std::mt19937 random(2026);
    const std::int32_t indexes[] = {0,
                                    1,
                                    2,
                                    3,
                                    -1,
                                    4,
                                    1000,
                                    std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
    for (int round = 0; round < 500; ++round) {
        CQuestionList list;
        for (auto n = random() % 5 + 1; n > 0; --n)
            list.Add(RandomText(random), RandomText(random), RandomText(random), RandomText(random),
                     RandomText(random), indexes[random() % std::size(indexes)],
                     RandomText(random));
        const std::string file = WriteQuestionText(list);
        SCOPED_TRACE(file);
        const SheetResult sheet = ExportSheet(file, "q.csv");
        ASSERT_EQ(sheet.status, SheetStatus::Done);
        const SheetResult back = ImportSheet(sheet.output, "s.csv");
        ASSERT_EQ(back.status, SheetStatus::Done) << ::testing::PrintToString(back.messages);
        EXPECT_EQ(back.output, file);
        EXPECT_EQ(ImportSheet(AsGnumericSavesIt(sheet.output), "s.csv").output, file);
    }
}

// Import writes the questions a few hundred at a time: a sheet of many gives each once, in order.
TEST(SheetRoundTripTest, ManyQuestionsComeBackInTheirOrder) {
    std::mt19937 random(21);
    CQuestionList list;
    for (int n = 0; n < 1000; ++n)
        list.Add("Q" + std::to_string(n), RandomText(random), "b", "c", "d", n % 4,
                 RandomText(random));
    const std::string file = WriteQuestionText(list);
    const SheetResult sheet = ExportSheet(file, "q.csv");
    ASSERT_EQ(sheet.status, SheetStatus::Done);
    const SheetResult back = ImportSheet(sheet.output, "s.csv");
    EXPECT_TRUE(back.messages.empty()) << ::testing::PrintToString(back.messages);
    EXPECT_EQ(back.output, file);
}

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(MORVA_FIXTURES "/") + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sheets that LibreOffice Calc (its import dialog's default separators: tab, comma and semicolon)
// and Gnumeric saved from an exported sheet (csv-fixtures.sh makes them). The texts hold those
// separators, formula starts, leading apostrophes, a tab, a line break and Japanese; those of
// csv-numbers.csv look like numbers and dates, and went through LibreOffice with "Format quoted
// field as text" ticked.
TEST(SheetRoundTripTest, SheetsThatSpreadsheetsSavedComeBackUnchanged) {
    EXPECT_EQ(ExportSheet(Fixture("csv-questions.csv"), "csv-questions.csv").output,
              Fixture("csv-exported.csv"));
    const struct {
        const char *questions, *saved;
    } cases[] = {
        {"csv-questions.csv", "csv-libreoffice.csv"},
        {"csv-questions.csv", "csv-gnumeric.csv"},
        {"csv-numbers.csv", "csv-numbers-libreoffice.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        const SheetResult back = ImportSheet(Fixture(c.saved), c.saved);
        EXPECT_EQ(back.status, SheetStatus::Done);
        EXPECT_TRUE(back.messages.empty()) << ::testing::PrintToString(back.messages);
        EXPECT_EQ(back.output, Fixture(c.questions));
    }
}

TEST(SheetRoundTripTest, SampleFileComesBackByteForByte) {
    std::ifstream in(MORVA_SAMPLE_FILE, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(file.size(), 1000u);
    const SheetResult sheet = ExportSheet(file, "grammar.csv");
    ASSERT_EQ(sheet.status, SheetStatus::Done);
    EXPECT_EQ(ImportSheet(sheet.output, "grammar-sheet.csv").output, file);
}

} // namespace
