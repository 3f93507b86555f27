#include "Checks.h"

#include "Split.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::string kFewer = " fields, not 7; the missing ones come out empty";
const std::string kMore = " fields, not 7; MORVA ignores those after the seventh";
const std::string kQuote = "a quotation mark inside a text; the format cannot hold one, so texts "
                           "lose bytes or run together";
const std::string kPlus = "a plus sign not directly before a line feed; MORVA drops it";
const std::string kBytes = "bytes that are not valid code page 932, shown as \uFFFD";
const std::string kEmpty = "empty line; MORVA makes it a question with empty texts";

std::string Q(int n, const std::string& what) {
    return "question " + std::to_string(n) + ": " + what;
}

struct Case {
    std::string bytes;
    std::size_t questions;
    std::vector<std::string> warnings; // of all questions, in order
};

TEST(CheckTest, WarnsAboutWhatWillNotComeOutAsMeant) {
    const std::string ok = "\"Q #x\",\"a\",\"b\",\"c\",\"d\",2,\"why\"";
    const Case cases[] = {
        // What the writer writes is clean, whatever the line ends with.
        {ok + "\r\n" + ok + "\r\n", 2, {}},
        {ok + "\n" + ok, 2, {}},
        {"Q,a,b,c,d,3,x", 1, {}},                                       // quotes are not needed
        {"\"a\r+\nb\",\"a\",\"b\",\"c\",\"d\",0,\"\"\r\n" + ok, 2, {}}, // a continued line
        {"\"a\x82\xA0\x81\x5B\",\"\",\"\",\"\",\"\",0,\"\"", 1, {}},
        // Fields.
        {ok + "\r\n\"Q\",\"a\",\"b\"\r\n", 2, {Q(2, "the line has 3" + kFewer)}},
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"x\",\"extra\"", 1, {Q(1, "the line has 8" + kMore)}},
        {"Q,a,b,c,d,0,x,y,z", 1, {Q(1, "the line has 9" + kMore)}},
        // The index.
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",7,\"x\"\n\"Q\",\"a\",\"b\",\"c\",\"d\",-1,\"x\"\n",
         2,
         {Q(1, "correct index 7 is outside 0 to 3"), Q(2, "correct index -1 is outside 0 to 3")}},
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",x,\"x\"", 1, {}}, // reads as 0
        // Quotation marks inside texts.
        {"\"say \"hi\"\",\"a\",\"b\",\"c\",\"d\",0,\"x\"", 1, {Q(1, kQuote)}},
        {"\"Q\",\"a\",\"b\",\"c\",\"d\",0,\"5\"\"\"\r\n", 1, {Q(1, kQuote)}},
        {"\"Q\", \"a\",\"b\",\"c\",\"d\",0,\"x\"", 1, {Q(1, kQuote)}}, // the space loses the quote
        {"\"Q\",\"a,b\",\"c\",\"d\",0,\"x\"",
         1,
         {Q(1, "the line has 6" + kFewer)}}, // a comma between quotes
        // Plus signs.
        {"\"1+1\",\"a\",\"b\",\"c\",\"d\",0,\"x\"\r\n" + ok, 2, {Q(1, kPlus)}},
        {ok + "\r\n" + ok + "+", 2, {Q(2, kPlus)}},
        {ok + "+\n", 1, {}},
        // Bytes that are no code page 932.
        {"\"\x85\x40\",\"a\",\"b\",\"c\",\"d\",0,\"x\"", 1, {Q(1, kBytes)}}, // unassigned pair
        {"\"a\",\"b\",\"c\",\"d\",\"e\",0,\"\x82\"", 1, {Q(1, kBytes)}},     // lone lead byte
        {ok + "\n\"\xFD\",\"a\",\"b\",\"c\",\"d\",0,\"x\"", 2, {Q(2, kBytes)}},
        // Empty lines.
        {ok + "\r\n\r\n" + ok + "\r\n", 3, {Q(2, kEmpty)}},
        {ok + "\n\n\n", 3, {Q(2, kEmpty), Q(3, kEmpty)}},
        {"\n" + ok, 2, {Q(1, kEmpty)}},
        {"", 1, {Q(1, kEmpty)}},
        {"\n", 0, {}},
        // Zero bytes: MORVA reads up to the first one.
        {ok + "\r\n" + ok + std::string("\0\r\nmore", 7),
         2,
         {Q(2, "a zero byte at offset 62; MORVA ignores everything from there on")}},
        {std::string("\0x", 2),
         1,
         {Q(1, kEmpty), Q(1, "a zero byte at offset 0; MORVA ignores everything from there on")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const FileCheck check = CheckQuestionFile(c.bytes);
        EXPECT_EQ(check.questions.GetCount(), c.questions);
        ASSERT_EQ(check.warnings.size(), check.questions.GetCount());
        std::vector<std::string> all;
        for (const auto& list : check.warnings)
            all.insert(all.end(), list.begin(), list.end());
        EXPECT_EQ(all, c.warnings);
        EXPECT_TRUE(check.fileWarnings.empty());
    }
}

TEST(CheckTest, ZeroByteInAFileWithoutQuestionsBelongsToTheFile) {
    const FileCheck check = CheckQuestionFile(std::string("\n\0\"Q\",\"a\"", 9));
    EXPECT_TRUE(check.questions.IsEmpty());
    EXPECT_EQ(check.fileWarnings,
              std::vector<std::string>{
                  "a zero byte at offset 1; MORVA ignores everything from there on"});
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

// Every file gives a list of warnings per question, the questions numbered as the reader makes
// them, however broken the file is.
TEST(CheckTest, AnyBytesGiveOneWarningListPerQuestion) {
    std::mt19937 rng(11);
    const char alphabet[] = {'a', ',', '"', '\n', '\r', '+', '0', '\0', '\x82', '\x5B', '\xFD'};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        for (int n = static_cast<int>(rng() % 40); n > 0; --n)
            bytes += alphabet[pick(rng)];
        SCOPED_TRACE(bytes);
        const FileCheck check = CheckQuestionFile(bytes);
        ASSERT_EQ(check.warnings.size(), check.questions.GetCount());
        for (std::size_t i = 0; i < check.warnings.size(); ++i)
            for (const std::string& w : check.warnings[i])
                EXPECT_EQ(w.rfind("question " + std::to_string(i + 1) + ": ", 0), 0u) << w;
    }
}

} // namespace
