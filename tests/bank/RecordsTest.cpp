/*
 * Checks how bytes are cut into records, each with its offset, and how a span of neighbouring
 * records is taken out again. Walk gathers what RecordWalk yields into pairs, which are compared
 * with fixed cases, with SplitRecord asked for record 0, 1, 2 and so on, and with a second walk
 * over a span. The random inputs come from fixed seeds, so a failing round comes back on the next
 * run.
 */
#include "Records.h"

#include "Split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals; // "...\0..."s keeps zero bytes

// (bytes, offset) of every record.
std::vector<std::pair<std::string, std::size_t>> Walk(std::string_view bytes) {
    std::vector<std::pair<std::string, std::size_t>> records;
    RecordWalk walk(bytes);
    for (Record r; walk.Next(r);)
        records.emplace_back(r.bytes, r.offset);
    return records;
}

// Empty input holds one empty record, yet a lone line feed holds none. Offsets count the raw
// bytes, plus signs and line feeds included: in "a+\nb\nc" the second record begins at 5.
TEST(RecordsTest, Cases) {
    const struct {
        std::string bytes;
        std::vector<std::pair<std::string, std::size_t>> records;
    } cases[] = {
        {"", {{"", 0}}},
        {"\n", {}},
        {"x", {{"x", 0}}},
        {"ab\ncd", {{"ab", 0}, {"cd", 3}}},
        {"ab\ncd\n", {{"ab", 0}, {"cd", 3}}}, // the final line feed only ends the last line
        {"ab\r\ncd\r\n", {{"ab\r", 0}, {"cd\r", 4}}},
        {"ab\n\n", {{"ab", 0}, {"", 3}}},
        {"\nx", {{"", 0}, {"x", 1}}},
        {"a+\nb\nc", {{"a+\nb", 0}, {"c", 5}}}, // a plus sign carries the record on
        {"a+\n\n", {{"a+\n", 0}}},
        {"a+b\nc", {{"a+b", 0}, {"c", 4}}},
        {"ab\0cd\nef"s, {{"ab", 0}}}, // nothing after a zero byte is read
        {"\0ab"s, {{"", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(Walk(c.bytes), c.records);
    }
}

// Gives 0 to 15 bytes from six values, few enough that line feeds, plus signs and zero bytes often
// meet.
std::string RandomText(std::mt19937& rng) {
    static constexpr char kAlphabet[] = {'a', '\n', '+', '\r', ',', '\0'};
    std::string text;
    for (int n = static_cast<int>(rng() % 16); n > 0; --n)
        text += kAlphabet[rng() % sizeof kAlphabet];
    return text;
}

// The walk must give what SplitRecord, called as the record-by-record reader calls it, gives.
TEST(RecordsTest, WalkAgreesWithSplitRecord) {
    std::mt19937 rng(5);
    for (int round = 0; round < 20000; ++round) {
        const std::string bytes = RandomText(rng);
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const std::string_view text = ReadableText(bytes);
        // A final line feed is left out, so "ab\n" has length 2 and gives no empty record after
        // "ab". Empty text gets -1, for which SplitRecord gives one empty record; for 0 it would
        // give none.
        const auto length =
            static_cast<std::int32_t>(text.size()) - (text.empty() || text.back() == '\n' ? 1 : 0);
        std::vector<std::string> expected;
        std::string record;
        for (std::int32_t n = 0; SplitRecord(record, text.data(), length, n, '\n', '+') == 1; ++n)
            expected.push_back(record);
        std::vector<std::string> walked;
        for (auto [bytesOfRecord, offset] : Walk(bytes)) {
            EXPECT_EQ(text.substr(offset, bytesOfRecord.size()), bytesOfRecord);
            // SplitRecord drops the plus signs and the walk keeps them. They go only after the
            // offset check, which needs the raw bytes.
            std::erase(bytesOfRecord, '+');
            walked.push_back(bytesOfRecord);
        }
        EXPECT_EQ(walked, expected);
    }
}

// Any run of records, read as a file of its own, holds exactly those records.
TEST(RecordsTest, SpanHoldsExactlyItsRecords) {
    std::mt19937 rng(9);
    for (int round = 0; round < 20000; ++round) {
        const std::string bytes = RandomText(rng);
        const std::string_view text = ReadableText(bytes);
        std::vector<Record> records;
        RecordWalk walk(text);
        for (Record r; walk.Next(r);)
            records.push_back(r);
        for (std::size_t first = 0; first < records.size(); ++first) {
            for (std::size_t last = first; last < records.size(); ++last) {
                // In "ab\n\n" the span of both records needs the last line feed, since "ab\n"
                // holds one record; the span of the second alone must be empty, since "\n" holds
                // none.
                const std::string_view span = RecordSpan(text, records[first], records[last]);
                SCOPED_TRACE(::testing::PrintToString(bytes) + " " + std::to_string(first) + "-" +
                             std::to_string(last));
                std::vector<std::pair<std::string, std::size_t>> expected;
                for (std::size_t i = first; i <= last; ++i)
                    expected.emplace_back(records[i].bytes,
                                          records[i].offset - records[first].offset);
                EXPECT_EQ(Walk(span), expected);
            }
        }
    }
}

} // namespace
