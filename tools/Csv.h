#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// RFC 4180 text, read and written through libcsv. Cells are bytes; this side knows nothing of
// encodings (the separators, quotes and line ends are ASCII, which neither UTF-8 nor code page
// 932 uses inside a character).

// `row` is the row's number as a spreadsheet shows it: 1 for the first, a line break inside a
// quoted cell staying in its row. A row with no cells is an empty line.
using CsvRowHandler = std::function<void(std::size_t row, const std::vector<std::string>& cells)>;

struct CsvError {
    std::size_t row;
    std::string what;
};

// Calls `onRow` for every row, in order; rows end with CR LF, LF or CR. Spaces around a cell are
// part of it. Stops at the first malformed quoting and says where.
std::optional<CsvError> ReadCsv(std::string_view text, char separator, const CsvRowHandler& onRow);

// Appends `cell` between quotation marks, its own doubled. Quotes keep in its cell whatever
// separator a spreadsheet's import dialog has ticked: a semicolon, a tab, a space.
void AppendCsvCell(std::string& out, std::string_view cell);
