#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// RFC 4180 text, read and written here. Cells are bytes; this side knows nothing of encodings
// (the separators, quotes and line ends are ASCII, which neither UTF-8 nor code page 932 uses
// inside a character).

// `row` is the row's number as a spreadsheet shows it: 1 for the first, a line break inside a
// quoted cell staying in its row. A row with no cells is an empty line. The cells point into the
// text read (or, for a cell with doubled quotation marks, into the reader's own copy of it) and
// last until the handler returns.
using CsvRowHandler =
    std::function<void(std::size_t row, const std::vector<std::string_view>& cells)>;

struct CsvError {
    std::size_t row;
    std::string what;
};

// Calls `onRow` for every row, in order; rows end with CR LF, LF or CR. Spaces around a cell are
// part of it. A cell is either quoted, its own quotation marks doubled, or holds none; the first
// that is neither stops the reading, and the error says where.
std::optional<CsvError> ReadCsv(std::string_view text, char separator, const CsvRowHandler& onRow);

// Appends `cell` between quotation marks, its own doubled, after `apostrophes` apostrophes (a
// guard of its start). Quotes keep in its cell whatever separator a spreadsheet's import dialog
// has ticked: a semicolon, a tab, a space.
void AppendCsvCell(std::string& out, std::string_view cell, std::size_t apostrophes = 0);
