#include "Checks.h"

#include "ChoiceWidth.h"
#include "Split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using K = WarningKind;

const std::string kFewer = " fields, not 7; the missing ones come out empty";
const std::string kMore = " fields, not 7; MORVA ignores those after the seventh";
// The quote and plus warnings name the field, as the reader cuts it, and what to use instead.
std::string Quote(const std::string& field) {
    return "a quotation mark inside " + field +
           "; the format cannot hold one, so texts lose bytes or run together: use “ or ” instead";
}
std::string Plus(const std::string& field) {
    return "a plus sign in " + field +
           " not directly before a line feed; MORVA drops it: use ＋ instead";
}
const std::string kQuote = Quote("the question text");
const std::string kPlus = Plus("the question text");
const std::string kBytes = "bytes that are not valid code page 932, shown as \uFFFD";
const std::string kEmpty = "empty line; MORVA makes it a question with empty texts";
const std::string kUtf8 =
    "the file looks like UTF-8, but MORVA reads code page 932 and shows its non-ASCII text "
    "garbled; convert a spreadsheet's CSV with: morva-sheet import FILE OUT.csv, a plain question "
    "file with: ";

// A warning as the question numbered `number` gives it.
struct Given {
    std::size_t number;
    Warning warning;
    friend bool operator==(const Given&, const Given&) = default;
    friend void PrintTo(const Given& g, std::ostream* os) {
        *os << "question " << g.number << ", line " << g.warning.line << ", "
            << CodeOf(g.warning.kind) << ": " << g.warning.what;
    }
};

Given Q(std::size_t number, K kind, std::size_t line, const std::string& what) {
    return {number, {kind, line, what}};
}

// Every question of the file, with the lists of the parts that hold them.
struct AllChecked : std::vector<CheckedQuestion> {
    std::vector<CQuestionList> lists;
};

// Every question of the file, part by part, checking that they come in order.
AllChecked CheckAll(const FileCheck& check) {
    AllChecked all;
    for (const FilePart& part : check.Parts()) {
        CheckedPart checked = check.Check(part);
        for (CheckedQuestion& c : checked.checked) {
            EXPECT_EQ(c.number, all.size() + 1);
            all.push_back(std::move(c));
        }
        all.lists.push_back(std::move(checked.questions));
    }
    EXPECT_EQ(all.size(), check.QuestionCount());
    return all;
}

struct Case {
    std::string bytes;
    std::size_t questions;
    std::vector<Given> warnings; // of all questions, in order
};

TEST(CheckTest, WarnsAboutWhatWillNotComeOutAsMeant) {
    const std::string ok = "\"Q #x\",\"a\",\"b\",\"c\",\"d\",2,\"why\"";
    const std::string wide(60, 'a'); // 60 of them take 367 pixels
    const Case cases[] = {
        // What the writer writes is clean, whatever the line ends with.
        {ok + "\r\n" + ok + "\r\n", 2, {}},
        {ok + "\n" + ok, 2, {}},
        {"Q,a,b,c,d,3,x", 1, {}},                                       // quotes are not needed
        {"\"a\r+\nb\",\"a\",\"b\",\"c\",\"d\",0,\"\"\r\n" + ok, 2, {}}, // a continued line
        {"\"a\x82\xA0\x81\x5B\",\"\",\"\",\"\",\"\",0,\"\"", 1, {}},
        // Fields.
        {ok + "\r\n\"Q\",\"a\",\"b\"\r\n", 2, {Q(2, K::Fields, 2, "the line has 3" + kFewer)}},
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\",\"extra\"",
         1,
         {Q(1, K::Fields, 1, "the line has 8" + kMore)}},
        {"Q,a,b,c,d,0,x,y,z", 1, {Q(1, K::Fields, 1, "the line has 9" + kMore)}},
        // The index.
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",7,\"x\"\n\"Q\",\"a\",\"b\",\"c\",\"d\",-1,\"x\"\n",
         2,
         {Q(1, K::Index, 1, "correct index 7 is outside 0 to 3"),
          Q(2, K::Index, 2, "correct index -1 is outside 0 to 3")}},
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",x,\"x\"", 1, {}}, // reads as 0
        // Quotation marks inside texts.
        {"\"say \"hi\"\",\"a\",\"b\",\"c\",\"d\",0,\"x\"", 1, {Q(1, K::Quote, 1, kQuote)}},
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"5\"\"\"\r\n",
         1,
         {Q(1, K::Quote, 1, Quote("the comment"))}},
        {"\"Q\", \"a\",\"b\",\"c\",\"d\",0,\"x\"",
         1,
         {Q(1, K::Quote, 1, Quote("choice (A)"))}}, // the space
        {"\"Q\",\"a\"\"b\",\"c\"\"d\",\"c\",\"d\",0,\"x\"",
         1,
         {Q(1, K::Quote, 1, Quote("choice (A)"))}}, // the first field with one
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\",\"y\"z\"",
         1,
         {Q(1, K::Fields, 1, "the line has 8" + kMore),
          Q(1, K::Quote, 1, Quote("a field after the seventh"))}},
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",\"0\"1,\"x\"",
         1,
         {Q(1, K::Quote, 1, Quote("the correct index"))}},
        {"\"Q\",\"a,b\",\"c\",\"d\",0,\"x\"",
         1,
         {Q(1, K::Fields, 1, "the line has 6" + kFewer)}}, // a comma between quotes
        // Plus signs: the line is the one that holds the sign.
        {"\"1+1\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n" + ok, 2, {Q(1, K::Plus, 1, kPlus)}},
        {ok + "\r\n" + ok + "+", 2, {Q(2, K::Plus, 2, Plus("the comment"))}},
        {"\"Q\",\"a+b\",\"b\",\"c\",\"d+\",0,\"x\"", 1, {Q(1, K::Plus, 1, Plus("choice (A)"))}},
        {"\"Q\",\"a\",\"b\",\"c\",\"d+\n+e\",0,\"x\"", // behind a line that it carries on
         1,
         {Q(1, K::Plus, 2, Plus("choice (D)"))}},
        {ok + "+\n", 1, {}},
        // Taking out a plus sign after a line feed puts the line feed directly before a comma,
        // which then ends no field: choice (A) is the line feed and "a".
        {"\"Q\",+\n+,\"a\",\"b\",\"c\",\"d\",0,\"x\"",
         1,
         {Q(1, K::Quote, 1, Quote("choice (A)")), Q(1, K::Plus, 2, Plus("choice (A)"))}},
        {"\"a+\nb+\nc+d\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\n" + ok, 2, {Q(1, K::Plus, 3, kPlus)}},
        // Bytes that are no code page 932: the line of the first.
        {"\"\x85\x40\",\"a\",\"b\",\"c\",\"d\",0,\"x\"", 1, {Q(1, K::Bytes, 1, kBytes)}},
        {"\"a\",\"b\",\"c\",\"d\",\"e\",0,\"\x82\"", 1, {Q(1, K::Bytes, 1, kBytes)}}, // lone lead
        {ok + "\n\"\xFD\",\"a\",\"b\",\"c\",\"d\",0,\"x\"", 2, {Q(2, K::Bytes, 2, kBytes)}},
        {"\"a+\n\xFD\",\"a\",\"b\",\"c\",\"d\",0,\"x\"", 1, {Q(1, K::Bytes, 2, kBytes)}},
        // Empty lines.
        {ok + "\r\n\r\n" + ok + "\r\n", 3, {Q(2, K::EmptyLine, 2, kEmpty)}},
        {ok + "\n\n\n", 3, {Q(2, K::EmptyLine, 2, kEmpty), Q(3, K::EmptyLine, 3, kEmpty)}},
        {"\n" + ok, 2, {Q(1, K::EmptyLine, 1, kEmpty)}},
        {"", 1, {Q(1, K::EmptyLine, 1, kEmpty)}},
        {"\n", 0, {}},
        // Zero bytes: MORVA reads up to the first one.
        {ok + "\r\n" + ok + std::string("\0\r\nmore", 7),
         2,
         {Q(2, K::ZeroByte, 2,
            "a zero byte at offset 62; MORVA ignores everything from there on")}},
        // A zero byte inside a quoted text takes its closing quote away: no quote is left inside.
        {std::string("\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\0y\"", 27),
         1,
         {Q(1, K::ZeroByte, 1,
            "a zero byte at offset 24; MORVA ignores everything from there on")}},
        {std::string("\"Q\",\"a\",\"b\0\"", 12),
         1,
         {Q(1, K::Fields, 1, "the line has 3" + kFewer),
          Q(1, K::ZeroByte, 1,
            "a zero byte at offset 10; MORVA ignores everything from there on")}},
        {std::string("\"Q\"\"x\",\"a\",\"b\0\"", 15), // only the opening quote of the cut field
         1,
         {Q(1, K::Fields, 1, "the line has 3" + kFewer), Q(1, K::Quote, 1, kQuote),
          Q(1, K::ZeroByte, 1,
            "a zero byte at offset 13; MORVA ignores everything from there on")}},
        {std::string("\0x", 2),
         1,
         {Q(1, K::EmptyLine, 1, kEmpty),
          Q(1, K::ZeroByte, 1, "a zero byte at offset 0; MORVA ignores everything from there on")}},
        // UTF-8: one warning, with the first question, on the line of the first non-ASCII text.
        {ok + "\n\"caf\xC3\xA9\",\"\xE3\x81\x82\",\"b\",\"c\",\"d\",0,\"x\"",
         2,
         {Q(1, K::Utf8, 2, kUtf8 + "iconv -f UTF-8 -t CP932 FILE > OUT.csv"),
          Q(2, K::Bytes, 2, kBytes)}},
        {"\xEF\xBB\xBF" + ok,
         1,
         {Q(1, K::Utf8, 1, kUtf8 + "tail -c +4 FILE | iconv -f UTF-8 -t CP932 > OUT.csv"),
          Q(1, K::Quote, 1, kQuote), Q(1, K::Bytes, 1, kBytes)}},
        {"\"\x82\xA0\x82\xA2\",\"a\",\"b\",\"c\",\"d\",0,\"x\"", 1, {}}, // not UTF-8
        {ok + std::string("\0\"caf\xC3\xA9\"", 8), // UTF-8 only after a zero byte
         1,
         {Q(1, K::ZeroByte, 1,
            "a zero byte at offset 30; MORVA ignores everything from there on")}},
        // A choice wider than its field in the practice pane.
        {"\"Q\",\"" + wide + "\",\"b\",\"c\",\"" + wide + "\",0,\"x\"",
         1,
         {Q(1, K::LongChoice, 1,
            "choice (A) is too wide for the practice pane, which shows 51 of its 60 characters"),
          Q(1, K::LongChoice, 1,
            "choice (D) is too wide for the practice pane, which shows 51 of its 60 characters")}},
        {"\"Q\",\"" + std::string(51, 'a') + "\",\"b\",\"c\",\"d\",0,\"x\"", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        // However the file is cut into parts, the questions and warnings are the same.
        for (const std::size_t partBytes :
             {std::size_t{1} << 20, std::size_t{1}, std::size_t{70}}) {
            const FileCheck check(c.bytes, partBytes);
            EXPECT_EQ(check.QuestionCount(), c.questions);
            std::vector<Given> all;
            for (const CheckedQuestion& q : CheckAll(check))
                for (const Warning& w : q.warnings)
                    all.push_back({q.number, w});
            EXPECT_EQ(all, c.warnings) << "parts of " << partBytes << " bytes";
            EXPECT_TRUE(check.FileWarnings().empty());
        }
    }
}

TEST(CheckTest, ZeroByteInAFileWithoutQuestionsBelongsToTheFile) {
    const FileCheck check(std::string("\n\0\"Q\",\"a\"", 9));
    EXPECT_EQ(check.QuestionCount(), 0u);
    EXPECT_TRUE(check.Parts().empty());
    const std::vector<Warning> expected = {
        {K::ZeroByte, 2, "a zero byte at offset 1; MORVA ignores everything from there on"}};
    EXPECT_EQ(check.FileWarnings(), expected);
}

// 7,000,000 double-byte characters are some 4.9 * 10^9 sixty-fourths of a pixel wide, more than 32
// bits hold: the width must not wrap round and let more characters fit.
TEST(CheckTest, AVeryLongChoiceShowsWhatFitsOfIt) {
    std::string choice;
    for (int i = 0; i < 7'000'000; ++i)
        choice += "\x82\xA0"; // あ
    const ChoiceFit fit = FitChoice(choice);
    EXPECT_EQ(fit.characters, 7'000'000u);
    EXPECT_EQ(fit.shown, 29u); // 29 * 703 <= 319 * 64 < 30 * 703
}

// 28 * 703 + 2 * 366 is 319 * 64: a choice that ends exactly at the field's edge is shown whole;
// one more character is not.
TEST(CheckTest, AChoiceEndingAtTheFieldsEdgeFits) {
    std::string choice;
    for (int i = 0; i < 28; ++i)
        choice += "\x82\xA0"; // あ
    choice += "vv";
    EXPECT_EQ(FitChoice(choice).characters, 30u);
    EXPECT_EQ(FitChoice(choice).shown, 30u);
    EXPECT_EQ(FitChoice(choice + "v").shown, 30u);
    EXPECT_EQ(FitChoice(choice + "v").characters, 31u);
}

// A choice too short to reach the field's edge is not measured: whether the field shows it whole is
// what measuring it says, for choices of the widest characters of every kind, around that length.
TEST(CheckTest, AChoiceFitsWholeAsItsWidthSays) {
    std::vector<std::string> characters = {"\x82\xA0", "\xB1", "\x82"};
    for (int b = 0x20; b < 0x7F; ++b)
        characters.emplace_back(1, static_cast<char>(b));
    for (const std::string& character : characters)
        for (std::size_t length = 0; length <= 45; ++length) {
            std::string choice;
            while (choice.size() < length)
                choice += character;
            const ChoiceFit fit = FitChoice(choice);
            EXPECT_EQ(ChoiceFits(choice), fit.shown == fit.characters)
                << testing::PrintToString(choice);
        }
}

TEST(CheckTest, QuestionsAreTheReadersAndStandOnTheirLines) {
    const std::string bytes = "\"a\",\"b\",\"c\",\"d\",\"e\",1,\"f\"\r\n"
                              "\"two+\nlines\",\"\",\"\",\"\",\"\",2,\"\"\r\n"
                              "\n"
                              "x,y\n";
    const auto read = ReadQuestionText(bytes);
    const FileCheck check(bytes, 1);
    const AllChecked all = CheckAll(check);
    ASSERT_EQ(all.size(), read.GetCount());
    const std::size_t lines[] = {1, 2, 4, 5};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].line, lines[i]);
        EXPECT_EQ(all[i].question->GetText(), read[i]->GetText());
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(all[i].question->GetChoice(k), read[i]->GetChoice(k));
        EXPECT_EQ(all[i].question->m_nCorrect, read[i]->m_nCorrect);
        EXPECT_EQ(all[i].question->GetComment(), read[i]->GetComment());
    }
}

TEST(CheckTest, CodesAreStable) {
    const std::string_view codes[] = {"utf-8", "empty-line", "fields",      "quote",    "index",
                                      "plus",  "bytes",      "long-choice", "zero-byte"};
    for (std::size_t k = 0; k < kWarningKinds; ++k)
        EXPECT_EQ(CodeOf(static_cast<WarningKind>(k)), codes[k]);
}

// The shape of a record must follow the reader's own field splitting.
TEST(CheckTest, ShapeCountsTheFieldsSplitFieldGives) {
    std::mt19937 rng(7);
    const char alphabet[] = {'a', ',', '"', '\n', '\r', ' ', '\x82', '\xA0'};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string record;
        for (int n = 1 + static_cast<int>(rng() % 20); n > 0; --n)
            record += alphabet[pick(rng)];
        SCOPED_TRACE(record);
        const RecordShape shape = ShapeOf(record);
        std::string field;
        const auto length = static_cast<std::int32_t>(record.size());
        const auto last = static_cast<std::int32_t>(shape.fields) - 1;
        EXPECT_EQ(SplitField(field, record.data(), length, last, ',', '\n', '"', '"'), 1);
        EXPECT_EQ(SplitField(field, record.data(), length, last + 1, ',', '\n', '"', '"'), 0);
    }
}

// Records are looked through 64 bytes at a time: quoted stretches, and line feeds before commas,
// that run over from one block into the next give the shape that a walk byte by byte gives, and
// the line feeds and plus signs are all seen.
TEST(CheckTest, ShapeIsTheSameAcrossBlocks) {
    std::mt19937 rng(17);
    const std::string pieces[] = {"a",   "\"",    ",",        "\n",       "\r",
                                  "\n,", "\",\"", "\x82\xA0", "abcdefgh", "+"};
    for (int round = 0; round < 20000; ++round) {
        std::string record;
        const std::size_t length = rng() % 300;
        const std::size_t kinds = 1 + rng() % std::size(pieces);
        while (record.size() < length)
            record += pieces[rng() % kinds];
        for (const bool cutShort : {false, true}) {
            const RecordShape fast = ShapeOf(record, cutShort),
                              reference = ShapeOfByBytes(record, cutShort);
            ASSERT_EQ(fast.fields, reference.fields) << testing::PrintToString(record);
            ASSERT_EQ(fast.quoteField, reference.quoteField) << testing::PrintToString(record);
            ASSERT_EQ(fast.lineFeeds, reference.lineFeeds) << testing::PrintToString(record);
            ASSERT_EQ(fast.plus, reference.plus) << testing::PrintToString(record);
        }
    }
}

// Records and their shapes are found in one look through a text, block by block from each record's
// start: as RecordWalk and ShapeOf find them, for records to 300 bytes, with a plus sign and line
// feed, or a record's end, at every place around the ends of its blocks, and with a last record cut
// short or not.
TEST(CheckTest, RecordsAndTheirShapesAreFoundAcrossBlocks) {
    std::mt19937 rng(29);
    const std::string pieces[] = {"a",  "\"",  ",",     "+\n",      "+",
                                  "\r", "\n,", "\",\"", "abcdefgh", "\x82\xA0"};
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (std::size_t records = 1 + rng() % 4; records > 0; --records) {
            const std::size_t length =
                rng() % 2 == 0 ? 60 + rng() % 8 + 64 * (rng() % 3) : rng() % 300;
            std::string record;
            while (record.size() < length)
                record += pieces[rng() % std::size(pieces)];
            if (rng() % 2 == 0)
                record.insert(
                    std::min<std::size_t>(60 + rng() % 8 + 64 * (rng() % 3), record.size()), "+\n");
            text += record + (records > 1 || rng() % 2 == 0 ? "\n" : "");
        }
        for (const bool textCut : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(text) + (textCut ? ", cut short" : ""));
            RecordWalk walk(text);
            ShapeWalk shapes(text, textCut);
            Record expected, found;
            RecordShape shape;
            while (walk.Next(expected)) {
                ASSERT_TRUE(shapes.Next(found, shape));
                ASSERT_EQ(found.bytes, expected.bytes);
                ASSERT_EQ(found.offset, expected.offset);
                const bool cutShort =
                    textCut && expected.offset + expected.bytes.size() == text.size();
                ASSERT_EQ(shape, ShapeOf(expected.bytes, cutShort));
            }
            EXPECT_FALSE(shapes.Next(found, shape));
        }
    }
}

// Every file gives its questions numbered as the reader makes them, however broken the file is
// and however it is cut into parts.
TEST(CheckTest, AnyBytesGiveTheReadersQuestions) {
    std::mt19937 rng(11);
    const char alphabet[] = {'a', ',', '"', '\n', '\r', '+', '0', '\0', '\x82', '\x5B', '\xFD'};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int n = static_cast<int>(rng() % 40); n > 0; --n)
            bytes += alphabet[pick(rng)];
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const auto read = ReadQuestionText(bytes);
        const FileCheck check(bytes, 1 + rng() % 8);
        const AllChecked all = CheckAll(check);
        ASSERT_EQ(all.size(), read.GetCount());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].question->GetText(), read[i]->GetText());
            EXPECT_EQ(all[i].question->GetComment(), read[i]->GetComment());
        }
    }
}

// Records longer than the 64 bytes that are looked at at a time, with their line feeds, and plus
// signs directly before them, at every offset around a block's end: the questions, their numbers
// and lines are those of the records the reader finds, however the file is cut into parts.
TEST(CheckTest, RecordsAreFoundAcrossBlocks) {
    std::mt19937 rng(23);
    const char alphabet[] = {'a', 'a', 'a', ',', '"', '\n', '+', '\r'};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        for (int n = static_cast<int>(rng() % 300); n > 0; --n)
            bytes += alphabet[pick(rng)];
        const std::size_t at = 60 + rng() % 8 + (rng() % 3) * 64;
        bytes.insert(std::min(at, bytes.size()), rng() % 2 ? "+\n" : "\n");
        SCOPED_TRACE(::testing::PrintToString(bytes));
        std::vector<std::size_t> lines;
        RecordWalk walk(bytes);
        for (Record r; walk.Next(r);)
            lines.push_back(1 + static_cast<std::size_t>(
                                    std::count(bytes.begin(), bytes.begin() + r.offset, '\n')));
        const auto read = ReadQuestionText(bytes);
        for (const std::size_t partBytes : {1, 40, 64, 100, 1 << 20}) {
            const FileCheck check(bytes, partBytes);
            const AllChecked all = CheckAll(check);
            ASSERT_EQ(all.size(), lines.size()) << "parts of " << partBytes;
            for (std::size_t i = 0; i < all.size(); ++i) {
                EXPECT_EQ(all[i].line, lines[i]) << i;
                EXPECT_EQ(all[i].question->GetText(), read[i]->GetText()) << i;
                EXPECT_EQ(all[i].question->GetComment(), read[i]->GetComment()) << i;
            }
        }
    }
}

} // namespace
