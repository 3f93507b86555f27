// The CSV reader against libcsv's strict reading, the reader it replaced: the same rows, the same
// cells, and the same row and words where the quoting breaks.

#include "CsvReadings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

// How a reading shows in a failure.
inline void PrintTo(const Reading& reading, std::ostream* out) {
    // The row number is printed as well as the cells because equality compares both: two readings
    // can hold the same cells and differ only in how they count empty lines.
    for (const auto& [row, cells] : reading.rows)
        *out << row << ": " << ::testing::PrintToString(cells) << "\n";
    if (reading.error)
        *out << "error at " << reading.error->row << ": " << reading.error->what << "\n";
}

namespace {

TEST(CsvReadTest, ReadsAsLibcsvDoes) {
    // The text with zero bytes is given its length, 6, since a bare literal would end at the first
    // of them.
    const std::string cases[] = {
        "",
        "a",
        "a,b,c",
        "a,b\r\nc,d\r\n",
        "a\nb\rc\r\n\r\nd",
        ",",
        ",,\n,",
        "\n",
        "\r",
        "\r\n",
        "\r\r\n\n\r",
        "a\r\n\r\n",
        "\"\"",
        "\"\",\"\"\r\n",
        "\"a,b\",\"c\r\nd\",\"e\nf\rg\"\n",
        "\"say \"\"hi\"\"\",x",
        "\"\"\"\"",
        "\"\"\"\",\"\"\"\"\"\"\n\"a\"\"\",b\"\"c",
        " a , b ",
        "\" a \", b",
        std::string("a\0b,\0\n", 6),
        "\xE3\x81\x82,\x82\xA0\n",
        "a;b,c\tb",
        // Broken quoting, in every place.
        "a\"b",
        "a,b\r\nc,d\"\r\n",
        "\"a\"b",
        "\"a\" ,b",
        "\"a",
        "x\r\n\"a\r\nb\r\n",
        "\"a\"\"",
        "\"\"\"",
        "a,\"",
        "\"a\"\"b\"c",
        "\"a\"\r\"b",
    };
    // Each text is read with all three separators, which changes what it tests: a,\" has an
    // unclosed quoted cell when split at commas, but a quotation mark inside an unquoted cell when
    // split at semicolons or tabs.
    for (const std::string& text : cases)
        for (const char separator : {',', ';', '\t'}) {
            SCOPED_TRACE(::testing::PrintToString(text) + " separated by " +
                         ::testing::PrintToString(separator));
            // Rows read before a quoting error are compared too, not just the error. EXPECT lets
            // the remaining cases run after a mismatch.
            EXPECT_EQ(ReadHere(text, separator), ReadWithLibcsv(text, separator));
        }
}

TEST(CsvReadTest, ReadsRandomTextsAsLibcsvDoes) {
    // The fixed seed makes every run try the same texts, so a failure can be repeated.
    std::mt19937 random(21);
    // Mostly what shapes a sheet, now and then a plain stretch or a character beyond ASCII.
    static const std::string pieces[] = {",",
                                         ";",
                                         "\t",
                                         "\"",
                                         "\"\"",
                                         "\r",
                                         "\n",
                                         "\r\n",
                                         " ",
                                         "a",
                                         "bc",
                                         "\"x\"",
                                         "\x82\xA0",
                                         "\xE3\x81\x82",
                                         std::string(1, '\0'),
                                         "ab,cd"};
    for (int round = 0; round < 20000; ++round) {
        // Between 0 and 23 pieces are joined, so the empty text occurs, and neighbours can
        // combine: \"x\" followed by a breaks the quoting.
        std::string text;
        for (auto n = random() % 24; n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        // The index stays within 0 to 2, short of the literal's closing zero.
        const char separator = ",;\t"[random() % 3];
        SCOPED_TRACE(::testing::PrintToString(text) + " separated by " +
                     ::testing::PrintToString(separator));
        // ASSERT ends the test at the first mismatch, so one fault does not fill the output with
        // thousands of rounds.
        ASSERT_EQ(ReadHere(text, separator), ReadWithLibcsv(text, separator));
    }
}

} // namespace
