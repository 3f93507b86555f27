#pragma once

// The CSV reader and libcsv's strict reading, the reader it replaced, each as what it gives of a
// text: the rows with their numbers and cells, then the error if any. The tests and the csv fuzz
// target check that the two agree.

#include "Csv.h"

#include <csv.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a reading gives: every row with its number and cells, then the error if any.
struct Reading {
    std::vector<std::pair<std::size_t, std::vector<std::string>>> rows;
    std::optional<CsvError> error;

    bool operator==(const Reading& other) const {
        return rows == other.rows && error.has_value() == other.error.has_value() &&
               (!error || (error->row == other.error->row && error->what == other.error->what));
    }
};

inline Reading ReadHere(std::string_view text, char separator) {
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

inline int NoSpaces(unsigned char) {
    return 0;
}

inline Reading ReadWithLibcsv(std::string_view text, char separator) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0)
        std::abort(); // out of memory: no reading to compare
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser, NoSpaces);
    Libcsv r;
    const std::size_t parsed =
        csv_parse(&parser, text.data(), text.size(), Libcsv::OnCell, Libcsv::OnRowEnd, &r);
    const bool complete =
        parsed == text.size() && csv_fini(&parser, Libcsv::OnCell, Libcsv::OnRowEnd, &r) == 0;
    if (!complete && csv_error(&parser) != CSV_EPARSE)
        std::abort(); // libcsv ran out of memory
    csv_free(&parser);
    if (!complete)
        r.reading.error = CsvError{r.row, parsed == text.size()
                                              ? "a quoted cell is not closed by a quotation mark"
                                              : "a quotation mark inside a quoted cell is not "
                                                "doubled, or one stands inside a cell that is not "
                                                "quoted"};
    return r.reading;
}
