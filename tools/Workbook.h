#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Spreadsheet workbooks, .xlsx (Office Open XML) and .ods (OpenDocument), as rows of UTF-8 text
// cells. What they hold beyond the texts (styles, widths, a validation) is this program's sheet
// layout; reading takes the texts of the first worksheet and nothing else.

constexpr std::size_t kSheetColumns = 7;

// One row of a sheet to write, in any format: its seven cells in UTF-8.
struct SheetRow {
    std::array<std::string, kSheetColumns> cells;
    bool numberInAnswer = false; // the answer is an index outside 0 to 3, written as a number
};

// The header row first. False with `error` set when the library fails (a temporary file it
// cannot write, out of memory).
bool WriteXlsx(const std::vector<SheetRow>& rows, std::string& out, std::string& error);
bool WriteOds(const std::vector<SheetRow>& rows, std::string& out, std::string& error);

// The most characters an .xlsx cell holds.
constexpr std::size_t kXlsxCellCharacters = 32'767;

// What a cell holds: a text, a value that is no text (a number, a date, a truth value), or a
// formula (its value given as the cell's text).
enum class CellKind { Text, Value, Formula };

// A row as read: its number as the spreadsheet shows it (1 for the first), its cells up to the
// last one that holds something (the first `kSheetColumns` kept, the rest only counted), and the
// columns (0 for A) whose cell is no text, with their kind.
struct ReadRow {
    std::size_t number = 0;
    std::vector<std::string> cells;
    std::size_t width = 0; // columns up to the last cell that holds something
    std::vector<std::pair<std::size_t, CellKind>> notText;
};

using ReadRowHandler = std::function<void(const ReadRow& row)>;

// What reading may use at most: memory for texts and the unpacked size of the XML parts. A
// workbook that goes beyond is refused, whatever its zip directory claims.
struct WorkbookLimits {
    std::uint64_t textBytes = std::uint64_t{256} << 20;
    std::uint64_t unpackedBytes = std::uint64_t{2} << 30;
};

// Whether `bytes` begin as a zip file does (either workbook is one).
bool LooksLikeZip(std::string_view bytes);

// Reads the first worksheet of an .xlsx or .ods (told apart by their contents) and calls
// `onRow` for each row that holds something, in order. Returns what is wrong when the bytes
// are no workbook that can be read to its end, or go beyond `limits`.
std::optional<std::string> ReadWorkbook(std::string_view bytes, const ReadRowHandler& onRow,
                                        const WorkbookLimits& limits = {});
