#include "Split.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct SplitCase {
    std::string data;
    std::int32_t n;
    std::int32_t result;
    std::optional<std::string> output;                 // nullopt: the output keeps what it held
    std::optional<std::int32_t> length = std::nullopt; // nullopt: the whole data
};

std::string Describe(const SplitCase& c) {
    return ::testing::PrintToString(c.data) + " n=" + std::to_string(c.n) +
           (c.length ? " length=" + std::to_string(*c.length) : "");
}

const std::string kBefore = "held before";

template <std::size_t N, typename Split> void Check(const SplitCase (&cases)[N], Split split) {
    for (const auto& c : cases) {
        std::string output = kBefore;
        const auto length = c.length.value_or(static_cast<std::int32_t>(c.data.size()));
        EXPECT_EQ(split(output, c.data.data(), length, c.n), c.result) << Describe(c);
        EXPECT_EQ(output, c.output.value_or(kBefore)) << Describe(c);
    }
}

// Records with the reader's bytes: separator LF, escape '+'.
TEST(SplitRecordTest, Examples) {
    const SplitCase cases[] = {
        {"ab\ncd", 0, 1, "ab"},
        {"ab\ncd", 1, 1, "cd"},
        {"ab\ncd", 2, 0, ""},
        {"ab\ncd", -3, 1, "ab"},
        {"ab\n", 1, 1, ""}, // the empty record after a separator at the end
        {"ab\n", 2, 0, ""},
        {"ab", 0, 1, "ab"},         // no separator: one record
        {"\nx", 0, 1, ""},          // a separator at position 0 counts
        {"a+b\nc", 0, 1, "ab"},     // the escape byte is removed everywhere
        {"a+\nb\nc", 0, 1, "a\nb"}, // the escaped line feed belongs to the record
        {"a+\nb\nc", 1, 1, "c"},
        {"++\nx", 0, 1, "\nx"},    // an escaped escape byte still escapes
        {"a\r\nb\r", 0, 1, "a\r"}, // the carriage return stays in the record
        {"ab\ncd", 1, 1, "c", 4},  // nothing at or after length is read
        {"ab\ncd", 0, 0, std::nullopt, 0},
        {"ab\ncd", 0, 1, "", -1},
        {"ab\ncd", 1, 0, "", -1},
    };
    Check(cases, [](std::string& output, const char* data, std::int32_t length, std::int32_t n) {
        return SplitRecord(output, data, length, n, '\n', '+');
    });
}

// Fields with the reader's bytes: separator ',', escape LF, both quotes '"'.
TEST(SplitFieldTest, Examples) {
    const SplitCase cases[] = {
        {"\"ab\",\"cd\",12", 0, 1, "ab"},
        {"\"ab\",\"cd\",12", 1, 1, "cd"},
        {"\"ab\",\"cd\",12", 2, 1, "12"},
        {"\"ab\",\"cd\",12", 3, 0, ""},
        {"\"ab\",\"cd\",12", -1, 1, "ab"},
        {"\"ab\",\"c,d\"", 1, 1, "c,d\""}, // the last field keeps its closing quote
        {"\"x\"\r", 0, 1, "x\"\r"},
        {",x", 0, 1, ""},
        {",x", 1, 1, "x"},
        {"a,,b", 1, 1, ""},
        {"\"\"", 0, 1, "\""},
        {"\"\",y", 0, 1, ""},
        {"\"ab,cd", 0, 1, "ab,cd"}, // an unclosed quote runs to the end
        {"\"ab,cd", 1, 0, ""},
        {"ab\"c\",d", 0, 1, "b\"c"}, // the quote moves the start past the first byte
        {"\"a\"\"b\",x", 0, 1, "\"\"b"},
        {" \"ab\",c", 0, 1, "\"ab"},    // the leading space is dropped in place of the quote
        {"a\n,b", 0, 1, "a,b"},         // the escaped comma is an ordinary byte
        {"a\nb,c\n", 1, 1, "c"},        // every escape byte vanishes
        {"\n\"a,b\",c", 0, 1, "\"a,b"}, // the escape does not act on a quote
        {"ab,cd", 1, 1, "c", 4},
        {"ab,cd", 0, 0, std::nullopt, 0},
        {"ab,cd", 0, 1, "", -1},
        {"ab,cd", 1, 0, "", -1},
    };
    Check(cases, [](std::string& output, const char* data, std::int32_t length, std::int32_t n) {
        return SplitField(output, data, length, n, ',', '\n', '"', '"');
    });
}

TEST(SplitTest, NullDataLeavesTheOutputAlone) {
    std::string output = kBefore;
    EXPECT_EQ(SplitRecord(output, nullptr, 5, 0, '\n', '+'), 0);
    EXPECT_EQ(SplitField(output, nullptr, 5, 0, ',', '\n', '"', '"'), 0);
    EXPECT_EQ(output, kBefore);
}

} // namespace
