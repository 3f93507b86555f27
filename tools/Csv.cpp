#include "Csv.h"

#include <csv.h>

namespace {

// What libcsv's callbacks build: the cells of the current row and its number. libcsv reports
// every CR and LF outside a cell (CSV_REPALL_NL), so that empty lines keep their row numbers;
// the LF of a CR LF is then one more report, with no cells, right after the CR.
struct Reader {
    const CsvRowHandler& onRow;
    std::vector<std::string> cells;
    std::size_t row = 1;
    bool afterCarriageReturn = false;

    static void OnCell(void* data, std::size_t size, void* self) {
        auto& r = *static_cast<Reader*>(self);
        r.cells.emplace_back(static_cast<const char*>(data), size);
        r.afterCarriageReturn = false;
    }

    static void OnRowEnd(int end, void* self) {
        auto& r = *static_cast<Reader*>(self);
        if (end == CSV_LF && r.afterCarriageReturn && r.cells.empty()) {
            r.afterCarriageReturn = false;
            return;
        }
        r.onRow(r.row++, r.cells);
        r.cells.clear();
        r.afterCarriageReturn = end == CSV_CR;
    }
};

int NoSpaces(unsigned char) {
    return 0;
}

} // namespace

std::optional<CsvError> ReadCsv(std::string_view text, char separator, const CsvRowHandler& onRow) {
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0)
        return CsvError{1, "out of memory"};
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser, NoSpaces);
    Reader reader{onRow, {}};
    const std::size_t parsed =
        csv_parse(&parser, text.data(), text.size(), Reader::OnCell, Reader::OnRowEnd, &reader);
    const bool complete =
        parsed == text.size() && csv_fini(&parser, Reader::OnCell, Reader::OnRowEnd, &reader) == 0;
    const int error = csv_error(&parser);
    csv_free(&parser);
    if (complete)
        return std::nullopt;
    if (error == CSV_EPARSE)
        return CsvError{reader.row, parsed == text.size()
                                        ? "a quoted cell is not closed by a quotation mark"
                                        : "a quotation mark inside a quoted cell is not doubled, "
                                          "or one stands inside a cell that is not quoted"};
    return CsvError{reader.row, csv_strerror(error)};
}

void AppendCsvCell(std::string& out, std::string_view cell) {
    out += '"';
    for (std::size_t quote; (quote = cell.find('"')) != std::string_view::npos;) {
        out.append(cell.substr(0, quote + 1)) += '"';
        cell.remove_prefix(quote + 1);
    }
    (out += cell) += '"';
}
