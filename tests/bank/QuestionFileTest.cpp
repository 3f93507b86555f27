#include "QuestionFile.h"
#include "ByteClasses.h"
#include "Bytes.h"
#include "QuestionFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals; // "...\0..."s keeps zero bytes

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Both readers must agree on every input; the tables check the one-pass reader through this.
std::vector<QuestionFields> Read(const std::string& bytes) {
    const auto fast = FieldsOf(ReadQuestionText(bytes));
    EXPECT_EQ(fast, FieldsOf(ReadQuestionTextByRecords(bytes)))
        << "readers differ on " << ::testing::PrintToString(bytes);
    return fast;
}

std::string Write(const std::vector<QuestionFields>& questions) {
    CQuestionList list;
    AddAll(list, questions);
    return WriteQuestionText(list);
}

QuestionFields Empty() {
    return {"", "", "", "", "", 0, ""};
}

const std::string kLine = "\"Q\",\"a\",\"b\",\"c\",\"d\",2,\"x\"";
const QuestionFields kQuestion{"Q", "a", "b", "c", "d", 2, "x"};

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<QuestionFields> questions;
};

TEST(ReadQuestionTextTest, Cases) {
    const QuestionFields q2{"Q2", "a", "b", "c", "d", 1, "y"};
    const std::string line2 = "\"Q2\",\"a\",\"b\",\"c\",\"d\",1,\"y\"";
    const ReadCase cases[] = {
        {"empty file: one empty question", "", {Empty()}},
        {"a zero first byte hides the rest", "\0"s + kLine, {Empty()}},
        {"a one-byte file keeps its byte", "x", {{"x", "", "", "", "", 0, ""}}},
        {"a lone line feed is the end of an empty line", "\n", {}},
        {"CR LF line", kLine + "\r\n", {kQuestion}},
        {"LF line: the comment loses its closing quote", kLine + "\n", {kQuestion}},
        {"no final line break", kLine, {kQuestion}},
        {"no final LF after CR", kLine + "\r", {kQuestion}},
        {"lines in order", kLine + "\r\n" + line2 + "\r\n", {kQuestion, q2}},
        {"blank CR LF line: text is the CR",
         kLine + "\r\n\r\n" + line2 + "\r\n",
         {kQuestion, {"\r", "", "", "", "", 0, ""}, q2}},
        {"empty line repeats nothing", kLine + "\n\n" + line2 + "\n", {kQuestion, Empty(), q2}},
        {"two line feeds at the end", kLine + "\n\n", {kQuestion, Empty()}},
        {"empty first line", "\n" + kLine + "\n", {Empty(), kQuestion}},
        {"missing fields are empty; the last present keeps quote and CR",
         "\"Q\",\"a\"\r\n",
         {{"Q", "a\"\r", "", "", "", 0, ""}}},
        {"index 7 is kept",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",7,\"x\"\r\n",
         {{"Q", "a", "b", "c", "d", 7, "x"}}},
        {"quoted index",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",\"3\",\"x\"\r\n",
         {{"Q", "a", "b", "c", "d", 3, "x"}}},
        {"index as the last field keeps its quote",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",\"3\"\r\n",
         {{"Q", "a", "b", "c", "d", 3, ""}}},
        {"unquoted last comment keeps its last letter",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",1,xyz",
         {{"Q", "a", "b", "c", "d", 1, "xyz"}}},
        {"no comment: the index keeps its last digit",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",12",
         {{"Q", "a", "b", "c", "d", 12, ""}}},
        {"comment ending in CR, CR LF line",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",1,\"x\r\"\r\n",
         {{"Q", "a", "b", "c", "d", 1, "x\r"}}},
        {"comment ending in CR, LF line",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",1,\"x\r\"\n",
         {{"Q", "a", "b", "c", "d", 1, "x\r"}}},
        {"empty comment, LF line",
         "\"Q\",\"a\",\"b\",\"c\",\"d\",1,\"\"\n",
         {{"Q", "a", "b", "c", "d", 1, ""}}},
        {"fields after the seventh are ignored", kLine + ",\"more\",9\r\n", {kQuestion}},
        {"commas between quotes belong to the text",
         "\"a,b\",\"c,\",\"d\",\"e\",\"f\",0,\"g,h\"\r\n",
         {{"a,b", "c,", "d", "e", "f", 0, "g,h"}}},
        {"plus before LF continues the record",
         "\"Q\r+\nR\",\"a\",\"b\",\"c\",\"d\",2,\"x\"\r\n",
         {{"Q\rR", "a", "b", "c", "d", 2, "x"}}},
        {"every plus sign vanishes",
         "\"1+1\",\"a\",\"b\",\"c\",\"d\",2,\"x+\"\r\n",
         {{"11", "a", "b", "c", "d", 2, "x"}}},
        {"a comma after a kept line feed does not separate",
         "Q+\n,R,S\r\n",
         {{"Q,R", "S\r", "", "", "", 0, ""}}},
        {"a zero byte ends the text", kLine + "\r\n" + line2 + "\0junk\r\n"s, {kQuestion, q2}},
        {"double-byte characters pass through",
         "\"\x82\xa0\x88\x9f\",\"\x82\xa2\",\"b\",\"c\",\"d\",0,\"\x8a\xbf\"\r\n",
         {{"\x82\xa0\x88\x9f", "\x82\xa2", "b", "c", "d", 0, "\x8a\xbf"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.bytes), c.questions) << c.what;
}

// The index field reads like the C library's atof in the C locale, truncated toward zero and
// held to 32 bits. (A plus sign never gets this far: the record splitting drops it.)
TEST(ReadQuestionTextTest, IndexField) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"1", 1},
        {"2.9", 2},
        {"-1", -1},
        {"-2.5", -2},
        {"", 0},
        {"abc", 0},
        {" \t\v\f\r 3", 3},
        {"3abc", 3},
        {"5.", 5},
        {".5", 0},
        {"-0.9", 0},
        {".", 0},
        {"-", 0},
        {"--1", 0},
        {"- 1", 0},
        {"1e1", 10},
        {"1.5E1", 15},
        {"25e-1", 2},
        {"1e", 1},
        {"1e+", 1},
        {"1e-", 1},
        {"0.0000000000001e13", 1},
        {"00000000000000000000000000003", 3},
        {"0x1A", 0},
        {"inf", 0},
        {"-infinity", 0},
        {"nan", 0},
        {"2147483647", kMax},
        {"2147483648", kMax},
        {"-2147483648", kMin},
        {"-2147483649", kMin},
        {"1e10", kMax},
        {"-1e10", kMin},
        {"99999999999999999999999999", kMax},
        {"1e99999999999999999999", kMax},
        {"0e99999999999999999999", 0},
        {"1e-99999999999999999999", 0},
        {"2147483647.9e0", kMax},
    };
    for (const auto& [field, index] : cases) {
        const auto questions = Read("\"Q\",\"a\",\"b\",\"c\",\"d\"," + field + ",\"x\"\r\n");
        ASSERT_EQ(questions.size(), 1u) << field;
        EXPECT_EQ(std::get<5>(questions[0]), index) << ::testing::PrintToString(field);
    }
}

TEST(WriteQuestionTextTest, WritersForm) {
    EXPECT_EQ(Write({}), "");
    EXPECT_EQ(Write({kQuestion}), kLine + "\r\n");
    EXPECT_EQ(Write({{"1", "", "", "", "", 0, ""}, {"2", "", "", "", "", -5, ""}, kQuestion}),
              "\"1\",\"\",\"\",\"\",\"\",0,\"\"\r\n"
              "\"2\",\"\",\"\",\"\",\"\",-5,\"\"\r\n" +
                  kLine + "\r\n");
    EXPECT_EQ(Write({{"", "", "", "", "", kMin, ""}}),
              "\"\",\"\",\"\",\"\",\"\",-2147483648,\"\"\r\n");
    // Quotation marks, commas and plus signs are written as they are: the format has no escape.
    EXPECT_EQ(Write({{"say \"hi\", 1+1", "a", "b", "c", "d", 0, "x"}}),
              "\"say \"hi\", 1+1\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n");
}

TEST(WriteQuestionTextTest, LineBreaksInTextsContinueTheRecord) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\nb", "a\r+\nb"},     {"a\nb", "a\r+\nb"},          {"\n", "\r+\n"},
        {"a\r\r\nb", "a\r\r+\nb"}, {"a\n\r\nb", "a\r+\n\r+\nb"}, {"a\rb", "a\rb"},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(Write({{text, "", "", "", "", 0, ""}}),
                  "\"" + written + "\",\"\",\"\",\"\",\"\",0,\"\"\r\n")
            << ::testing::PrintToString(text);
        EXPECT_EQ(Write({{"", "", "", "", "", 0, text}}),
                  "\"\",\"\",\"\",\"\",\"\",0,\"" + written + "\"\r\n")
            << ::testing::PrintToString(text);
    }
}

// The writer's line of `q`, made the plain way: each line break in a text as CR + LF.
std::string PlainLine(const QuestionFields& q) {
    const auto text = [](const std::string& t) {
        std::string out;
        for (std::size_t i = 0; i < t.size(); ++i)
            out += t[i] != '\n'                ? std::string(1, t[i])
                   : i > 0 && t[i - 1] == '\r' ? "+\n"
                                               : "\r+\n";
        return out;
    };
    const auto& [q0, a, b, c, d, correct, comment] = q;
    return "\"" + text(q0) + "\",\"" + text(a) + "\",\"" + text(b) + "\",\"" + text(c) + "\",\"" +
           text(d) + "\"," + std::to_string(correct) + ",\"" + text(comment) + "\"\r\n";
}

// Texts are copied some bytes at a time: every length around those steps comes out whole, in
// every field, the comment (last in memory, where a copy must not read on) too, from questions
// made one by one and from a file's questions alike.
TEST(WriteQuestionTextTest, TextsOfEveryLengthComeOutWhole) {
    const auto text = [](std::size_t length, char first) {
        std::string t(length, ' ');
        for (std::size_t i = 0; i < length; ++i)
            t[i] = static_cast<char>(first + i % 23);
        return t;
    };
    for (std::size_t length = 0; length <= 50; ++length) {
        const std::vector<QuestionFields> cases[] = {
            {{text(length, 'A'), text(length, 'a'), text(length, 'b'), text(length, 'c'),
              text(length, 'd'), 3, text(length, '0')}},
            {{"Q", "a", "b", "c", "d", 12, text(length, 'A')}},
            {{text(length, 'A'), "", "", "", "", -1, ""}, kQuestion},
        };
        for (const std::vector<QuestionFields>& questions : cases) {
            std::string expected;
            for (const QuestionFields& q : questions)
                expected += PlainLine(q);
            EXPECT_EQ(Write(questions), expected) << length;
            EXPECT_EQ(WriteQuestionText(ReadQuestionText(expected)), expected) << length;
        }
    }
}

// The writer looks for line breaks through the texts of many questions at once: a question with
// one is found wherever it stands among them, its line break in any of its texts.
TEST(WriteQuestionTextTest, LineBreaksAreFoundWhereverTheirQuestionStands) {
    for (const std::size_t at : {0, 1, 255, 256, 257, 511, 598, 599}) {
        std::vector<QuestionFields> questions(600, kQuestion);
        std::get<0>(questions[at]) = "a\r\nb";
        std::get<2>(questions[(at * 7 + 3) % 600]) = "\n";
        std::get<6>(questions[(at + 1) % 600]) = "c\nd\r\n";
        std::string expected;
        for (const QuestionFields& q : questions)
            expected += PlainLine(q);
        EXPECT_EQ(Write(questions), expected) << at;
    }
}

// Save writes as the writer formats: it hands over pieces of at most a chunk, a long text on its
// own, and stops at the first piece the sink refuses.
TEST(WriteQuestionTextTest, GivesItsBytesInPiecesAndStopsWhenOneIsRefused) {
    constexpr std::size_t kChunk = 1 << 20;
    const std::string longText(2'000'000, 'x');
    std::vector<QuestionFields> questions(100'000, kQuestion);
    questions.push_back({longText, "a", "b", "c", "d", 1, "y"});
    questions.push_back(kQuestion);
    CQuestionList list;
    AddAll(list, questions);
    std::string expected;
    for (int i = 0; i < 100'000; ++i)
        expected += kLine + "\r\n";
    expected += "\"" + longText + "\",\"a\",\"b\",\"c\",\"d\",1,\"y\"\r\n" + kLine + "\r\n";

    std::vector<std::size_t> sizes;
    std::string written;
    EXPECT_TRUE(WriteQuestionText(list, [&](std::string_view piece) {
        sizes.push_back(piece.size());
        written += piece;
        return true;
    }));
    EXPECT_EQ(written, expected);
    EXPECT_GT(sizes.size(), 3u);
    for (const std::size_t size : sizes)
        EXPECT_TRUE(size <= kChunk || size == longText.size()) << size;
    // Whole chunks, so that no write ends part way into a page of the file: all but the last
    // piece, the long text and the piece before it.
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
        EXPECT_TRUE(sizes[i] == kChunk || sizes[i] == longText.size() ||
                    sizes[i + 1] == longText.size())
            << i << ": " << sizes[i];

    int calls = 0;
    EXPECT_FALSE(WriteQuestionText(list, [&calls](std::string_view) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);

    // Only the long text, which goes on its own, is refused: nothing after it is handed over.
    std::size_t after = 0;
    bool refused = false;
    EXPECT_FALSE(WriteQuestionText(list, [&](std::string_view piece) {
        after += refused ? 1 : 0;
        refused = refused || piece.size() == longText.size();
        return piece.size() != longText.size();
    }));
    EXPECT_TRUE(refused);
    EXPECT_EQ(after, 0u);
}

// Texts of random bytes (no '"', '+' or zero byte), rich in line breaks and commas.
std::string RandomText(std::mt19937& random) {
    static const std::string special = "\r\n, \x82\xa0";
    std::string text(random() % 12, ' ');
    for (auto& c : text) {
        do
            c = random() % 2 ? special[random() % special.size()] : static_cast<char>(random());
        while (c == '"' || c == '+' || c == '\0');
    }
    return text;
}

TEST(QuestionFileRoundTripTest, WhatTheWriterWritesReadsBack) {
    std::mt19937 random(20240601);
    const std::int32_t indexes[] = {0, 1, 2, 3, -1, 10, kMax, kMin};
    for (int round = 0; round < 2000; ++round) {
        std::vector<QuestionFields> questions(1 + random() % 4);
        for (auto& q : questions)
            q = {RandomText(random), RandomText(random), RandomText(random),
                 RandomText(random), RandomText(random), indexes[random() % std::size(indexes)],
                 RandomText(random)};
        std::vector<QuestionFields> expected;
        for (const auto& q : questions)
            expected.push_back(AfterRoundTrip(q));

        const std::string crlf = Write(questions);
        const std::string lf = WithLineFeeds(crlf);
        const std::pair<const char*, std::string> files[] = {
            {"CR LF", crlf},
            {"CR LF, no final line break", crlf.substr(0, crlf.size() - 2)},
            {"LF", lf},
            {"LF, no final line break", lf.substr(0, lf.size() - 1)},
        };
        for (const auto& [kind, bytes] : files)
            ASSERT_EQ(Read(bytes), expected) << kind << " file " << ::testing::PrintToString(bytes);
    }
}

ReadBackCheck Check(const std::vector<QuestionFields>& questions, std::size_t limit = 10) {
    CQuestionList list;
    AddAll(list, questions);
    return CheckReadBack(list, limit);
}

TEST(CheckReadBackTest, NamesTheFirstFieldThatWouldComeBackDifferent) {
    struct Case {
        const char* what;
        QuestionFields question;
        int field; // -1: comes back the same
    };
    const Case cases[] = {
        {"the writer's own form", kQuestion, -1},
        {"commas, kana, a lone CR", {"a, b", "\x82\xa0", "c\rd", "", "", 7, "x,y"}, -1},
        {"line breaks as CR LF or LF", {"a\r\nb", "", "", "c\nd", "", -1, "e\r\n"}, -1},
        {"a quotation mark in the text", {"ab\"c", "x", "y", "z", "w", 1, "k"}, 0},
        {"a quotation mark in the comment only", {"q", "a", "b", "c", "d", 1, "say \"hi\""}, 6},
        {"a plus sign in choice (B)", {"q", "a", "1+1", "c", "d", 0, "k"}, 2},
        {"a plus sign before a line break", {"q", "a", "b", "c", "d+\r\n", 0, "k"}, 4},
        {"a zero byte in the comment", {"q", "a", "b", "c", "d", 0, "k\0z"s}, 6},
        {"a comment ending in a quotation mark", {"q", "a", "b", "c", "d", 0, "k\""}, 6},
    };
    for (const Case& c : cases) {
        const ReadBackCheck check = Check({kQuestion, c.question});
        if (c.field < 0) {
            EXPECT_EQ(check.count, 0u) << c.what;
            EXPECT_TRUE(check.first.empty()) << c.what;
        } else {
            EXPECT_EQ(check.count, 1u) << c.what;
            EXPECT_EQ(check.first, (std::vector<ReadBackDifference>{{1, c.field}})) << c.what;
        }
    }
}

TEST(CheckReadBackTest, GivesTheFirstFewAndCountsThemAll) {
    std::vector<QuestionFields> questions(10, kQuestion);
    for (std::size_t n : {2, 3, 5, 9})
        std::get<3>(questions[n]) = "+";
    const ReadBackCheck check = Check(questions, 3);
    EXPECT_EQ(check.count, 4u);
    EXPECT_EQ(check.first, (std::vector<ReadBackDifference>{{2, 3}, {3, 3}, {5, 3}}));
    EXPECT_FALSE(check.oneMore);
}

// The check looks through texts many bytes at a time: a quotation mark, a plus sign or a zero
// byte is found wherever it stands among them.
TEST(CheckReadBackTest, FindsEveryByteThatMattersWhereverItStands) {
    for (const char odd : {'"', '+', '\0'}) {
        for (std::size_t at = 0; at < 141; ++at) {
            std::string text(141, 'x');
            text[at] = odd;
            const ReadBackCheck check =
                Check({kQuestion, {text, "a", "b", "c", "d", 1, "k"}, kQuestion});
            EXPECT_EQ(check.count, 1u) << int{odd} << " at " << at;
        }
    }
}

// An empty list writes an empty file, which reads as one empty question.
TEST(CheckReadBackTest, AnEmptyListWouldComeBackAsOneEmptyQuestion) {
    const ReadBackCheck check = Check({});
    EXPECT_EQ(check.count, 0u);
    EXPECT_TRUE(check.oneMore);
    EXPECT_EQ(Read(Write({})).size(), 1u);
}

// The line-by-line check says of each question what reading the whole written file does to it.
TEST(CheckReadBackTest, AgreesWithReadingTheWholeFile) {
    std::mt19937 random(99);
    const std::string odd[] = {"\"", "+", "\",\"", "+\r\n", "\",", "\"\r"};
    auto text = [&] {
        std::string t = RandomText(random);
        if (random() % 4 == 0)
            t.insert(random() % (t.size() + 1), odd[random() % std::size(odd)]);
        return t;
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<QuestionFields> questions(1 + random() % 4);
        for (auto& q : questions)
            q = {text(), text(), text(), text(), text(), static_cast<std::int32_t>(random() % 5),
                 text()};
        const std::vector<QuestionFields> read = Read(Write(questions));
        ASSERT_EQ(read.size(), questions.size());
        std::size_t differ = 0;
        for (std::size_t n = 0; n < questions.size(); ++n)
            differ += read[n] != AfterRoundTrip(questions[n]) ? 1 : 0;
        ASSERT_EQ(Check(questions).count, differ) << ::testing::PrintToString(questions);
    }
}

// A file's questions, whose texts lie one after the other, give what the same questions made one
// by one give, wherever among them those that come back different stand.
TEST(CheckReadBackTest, ReadQuestionsGiveWhatTheSameQuestionsMadeOneByOneGive) {
    const std::string odd = "\"x\"\"y\",\"a\",\"b\",\"c\",\"d\",1,\"k\"\r\n"; // a quote stays in
    for (const std::size_t at : {0, 1, 255, 256, 257, 599}) {
        std::string file;
        for (std::size_t n = 0; n < 600; ++n)
            file += (n == at || n == 2 * at + 3 ? odd : kLine + "\r\n");
        const CQuestionList read = ReadQuestionText(file);
        CQuestionList madeOneByOne;
        AddAll(madeOneByOne, FieldsOf(read));
        const ReadBackCheck fromFile = CheckReadBack(read, 5);
        const ReadBackCheck expected = CheckReadBack(madeOneByOne, 5);
        EXPECT_EQ(fromFile.first, expected.first) << at;
        EXPECT_EQ(fromFile.count, expected.count) << at;
        EXPECT_GE(expected.count, 1u) << at;
    }
}

// Inputs of the bytes that matter to the format, in short runs and structural pieces.
std::string RandomInput(std::mt19937& random) {
    static const std::string pieces[] = {
        ",",    "\"",  "+",   "\n",  "\r",     " ",        "0",        "7",   "-",
        ".",    "e",   "E",   "x",   "Q",      "\x82\xa0", "\x88\x9f", "\0"s, "\",\"",
        "\r\n", "+\n", "\",", ",\"", "\"\r\n", "12",       "1e3",      "-2.5"};
    std::string input;
    const auto count = random() % 4 == 0 ? random() % 400 : random() % 40;
    for (unsigned i = 0; i < count; ++i)
        input += pieces[random() % std::size(pieces)];
    return input;
}

TEST(QuestionFileDifferentialTest, OnePassReaderMatchesRecordByRecordLoop) {
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        const std::string input = RandomInput(random);
        ASSERT_EQ(FieldsOf(ReadQuestionText(input)), FieldsOf(ReadQuestionTextByRecords(input)))
            << ::testing::PrintToString(input);
    }
}

// Runs `check` once with every byte classifier this processor has, the portable one included.
template <typename Check> void WithEveryClassifier(Check&& check) {
    const ByteClassifier before = ActiveByteClassifier();
    for (const ByteClassifier classifier :
         {ByteClassifier::Portable, ByteClassifier::Sse2, ByteClassifier::Avx2})
        if (UseByteClassifier(classifier)) {
            SCOPED_TRACE(static_cast<int>(classifier));
            check();
        }
    UseByteClassifier(before);
}

TEST(QuestionFileDifferentialTest, EveryClassifierMatchesTheRecordByRecordLoop) {
    WithEveryClassifier([] {
        std::mt19937 random(11);
        for (int round = 0; round < 5000; ++round) {
            const std::string input = RandomInput(random);
            ASSERT_EQ(FieldsOf(ReadQuestionText(input)), FieldsOf(ReadQuestionTextByRecords(input)))
                << ::testing::PrintToString(input);
        }
    });
}

// The bytes the rules look at, and double-byte characters whose lead byte stands before a comma,
// a quote or a plus sign, at every offset around the boundaries of 16, 32 and 64-byte blocks, in
// the first record and in the next, of records shorter and longer than a block.
TEST(QuestionFileDifferentialTest, AroundEveryBlockBoundary) {
    const std::string lines[] = {
        kLine + "\r\n" + kLine + "\r\n",
        "\"" + std::string(40, 'a') + "\",\"" + std::string(20, 'b') + "\",\"c\",\"d\",\"e\",1,\"" +
            std::string(70, 'k') + "\"\r\n",
        std::string(150, ','),
        std::string(130, '"') + "," + std::string(9, '"'),
    };
    const std::string pieces[] = {"\"",     ",",     "\r",       "\n",  "+",    "+\n",   "\x82,",
                                  "\x82\"", "\x82+", "\x88\x9f", "\",", "\n,",  "\"\"",  "\r\n",
                                  "+\r\n",  "\",\"", "+,",       "+\"", "+\n,", "+\r\n,"};
    WithEveryClassifier([&] {
        for (const std::string& line : lines)
            for (const std::size_t boundary : {16, 32, 48, 64, 128})
                for (std::size_t at = boundary - 3; at <= boundary + 2; ++at)
                    for (const std::string& piece : pieces) {
                        std::string once = line;
                        once.insert(std::min(at, once.size()), piece);
                        std::string twice = once + once; // the second at the same place
                        twice.insert(std::min(once.size() + at, twice.size()), piece);
                        for (const std::string& input : {once, twice})
                            ASSERT_EQ(FieldsOf(ReadQuestionText(input)),
                                      FieldsOf(ReadQuestionTextByRecords(input)))
                                << ::testing::PrintToString(input);
                    }
    });
}

// The bytes as a file holds them, zero bytes and what follows them included, read as they are:
// the one pass finds the first zero byte itself, at any offset of a block.
TEST(QuestionFileDifferentialTest, FileBytesAreReadUpToTheirFirstZeroByte) {
    const auto read = [](const std::string& input) {
        return FieldsOf(ReadQuestionText(FileBytes(input.begin(), input.end())));
    };
    std::string lines;
    for (int n = 0; n < 5; ++n)
        lines += kLine + "\r\n";
    WithEveryClassifier([&] {
        std::mt19937 random(13);
        for (int round = 0; round < 5000; ++round) {
            const std::string input = RandomInput(random);
            ASSERT_EQ(read(input), FieldsOf(ReadQuestionTextByRecords(input)))
                << ::testing::PrintToString(input);
        }
        for (std::size_t at = 0; at <= lines.size(); ++at) {
            std::string input = lines;
            input.insert(at, 1, '\0');
            input += kLine; // not read
            ASSERT_EQ(read(input), FieldsOf(ReadQuestionTextByRecords(input))) << at;
        }
    });
}

// The one pass classifies the text from its start, whatever its records: each of these records
// starts at every offset of a block, after a record of 0 to 130 bytes, with a quote left open in
// it or not. The records try the ways a plus sign can stand: in the comment only (whose fields
// the scan finds), with a comma after it (one that no longer counts once the plus signs are out),
// before the sixth comma, before the comment's opening quote, in a field after the comment, and
// last in the text, before its final line feed.
TEST(QuestionFileDifferentialTest, RecordsStartingAtEveryOffsetOfABlock) {
    const std::string records[] = {
        kLine + "\r\n" + kLine,
        "\"q\",\"a\",\"b\",\"c\",\"d\",1,\"one\r+\ntwo+\nthree\"\r\n" + kLine,
        "\"q\",\"a\",\"b\",\"c\",\"d\",1,\"one\r+\n,two\"\r\n",
        "\"q\",\"a\",\"b\",\"c\",\"d\",1,one+\n+,two\r\n",
        "\"q\",\"a\",\"b+\n\",\"c\",\"d\",1,\"k\"\r\n",
        "\"q\",\"a\",\"b\",\"c\",\"d\",1,k+\n\"x\"\"\r\n",
        "\"q\",\"a\",\"b\",\"c\",\"d\",1,\"k\",\"x+\n\"\r\n",
        "\"q\",\"a\",\"b\",\"c\",\"d\",1,\"k+\"+\n",
        "\"q\",\"a\",\"b\",\"c\",\"d\",1,\"k++\n\n\n+\n",
    };
    WithEveryClassifier([&] {
        for (const std::string& record : records)
            for (const char* open : {"", "\""})
                for (std::size_t before = 0; before <= 130; ++before) {
                    const std::string input = open + std::string(before, 'p') + "\n" + record;
                    ASSERT_EQ(FieldsOf(ReadQuestionText(input)),
                              FieldsOf(ReadQuestionTextByRecords(input)))
                        << ::testing::PrintToString(input);
                }
    });
}

} // namespace

// Read in place, within bytes of a larger buffer that others use too (a file checked part by part
// on several threads): the same questions, the zero byte rule included, and nothing written
// outside the bytes given.
TEST(QuestionFileDifferentialTest, BytesReadInPlaceGiveTheSameQuestionsAndStayWithinThemselves) {
    const std::string guard(80, '+');
    std::mt19937 random(17);
    for (int round = 0; round < 5000; ++round) {
        std::string input = RandomInput(random);
        if (round % 8 == 0)
            input.insert(random() % (input.size() + 1), 1, '\0');
        std::string buffer = guard + input + guard;
        const CQuestionList read =
            ReadQuestionTextInPlace({buffer.data() + guard.size(), input.size()});
        ASSERT_EQ(FieldsOf(read), FieldsOf(ReadQuestionTextByRecords(input)))
            << ::testing::PrintToString(input);
        ASSERT_EQ(buffer.substr(0, guard.size()), guard);
        ASSERT_EQ(buffer.substr(guard.size() + input.size()), guard);
    }
}
