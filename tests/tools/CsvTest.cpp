// The CSV reader against libcsv's strict reading, the reader it replaced: the same rows, the same
// cells, and the same row and words where the quoting breaks.

#include "Csv.h"

#include <csv.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// What a reading gives: every row with its number and cells, then the error if any.
struct Reading {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> rows;
    std::optional<CsvError> error;

    bool operator==(const Reading& other) const {
        return rows == other.rows && error.has_value() == other.error.has_value() &&
               (!error || (error->row == other.error->row && error->what == other.error->what));
    }
};

void PrintTo(const Reading& reading, std::ostream* out) {
    for (const auto& [row, cells] : reading.rows)
        *out << row << ": " << ::testing::PrintToString(cells) << "\n";
    if (reading.error)
        *out << "error at " << reading.error->row << ": " << reading.error->what << "\n";
}

Reading ReadHere(std::string_view text, char separator) {
    Reading reading;
    reading.error = ReadCsv(
        text, separator, [&reading](std::size_t row, const std::vector<std::string_view>& cells) {
            reading.rows.emplace_back(row, std::vector<std::string>(cells.begin(), cells.end()));
        });
    return reading;
}

// libcsv strict, every line end reported (CSV_REPALL_NL) so that empty lines keep their numbers;
// the LF of a CR LF is then a report of its own, with no cells, right after the CR.
struct Libcsv {
    Reading reading;
    std::vector<std::string> cells;
    std::size_t row = 1;
    bool afterCarriageReturn = false;

    static void OnCell(void* data, std::size_t size, void* self) {
        auto& r = *static_cast<Libcsv*>(self);
        r.cells.emplace_back(static_cast<const char*>(data), size);
        r.afterCarriageReturn = false;
    }

    static void OnRowEnd(int end, void* self) {
        auto& r = *static_cast<Libcsv*>(self);
        if (end == CSV_LF && r.afterCarriageReturn && r.cells.empty()) {
            r.afterCarriageReturn = false;
            return;
        }
        r.reading.rows.emplace_back(r.row++, r.cells);
        r.cells.clear();
        r.afterCarriageReturn = end == CSV_CR;
    }
};

int NoSpaces(unsigned char) {
    return 0;
}

Reading ReadWithLibcsv(std::string_view text, char separator) {
    csv_parser parser;
    EXPECT_EQ(csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL), 0);
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser, NoSpaces);
    Libcsv r;
    const std::size_t parsed =
        csv_parse(&parser, text.data(), text.size(), Libcsv::OnCell, Libcsv::OnRowEnd, &r);
    const bool complete =
        parsed == text.size() && csv_fini(&parser, Libcsv::OnCell, Libcsv::OnRowEnd, &r) == 0;
    EXPECT_TRUE(complete || csv_error(&parser) == CSV_EPARSE) << csv_strerror(csv_error(&parser));
    csv_free(&parser);
    if (!complete)
        r.reading.error = CsvError{r.row, parsed == text.size()
                                              ? "a quoted cell is not closed by a quotation mark"
                                              : "a quotation mark inside a quoted cell is not "
                                                "doubled, or one stands inside a cell that is not "
                                                "quoted"};
    return r.reading;
}

TEST(CsvReadTest, ReadsAsLibcsvDoes) {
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
    for (const std::string& text : cases)
        for (const char separator : {',', ';', '\t'}) {
            SCOPED_TRACE(::testing::PrintToString(text) + " separated by " +
                         ::testing::PrintToString(separator));
            EXPECT_EQ(ReadHere(text, separator), ReadWithLibcsv(text, separator));
        }
}

TEST(CsvReadTest, ReadsRandomTextsAsLibcsvDoes) {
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
        std::string text;
        for (auto n = random() % 24; n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        const char separator = ",;\t"[random() % 3];
        SCOPED_TRACE(::testing::PrintToString(text) + " separated by " +
                     ::testing::PrintToString(separator));
        ASSERT_EQ(ReadHere(text, separator), ReadWithLibcsv(text, separator));
    }
}

} // namespace
