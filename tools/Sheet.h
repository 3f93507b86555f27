#pragma once

#include "Bytes.h"
#include "Workbook.h"

#include <string>
#include <string_view>
#include <vector>

// morva-sheet's two directions: a question file as a spreadsheet (a header row, one row per
// question), in CSV (UTF-8 with a byte order mark), .xlsx or .ods, and such a sheet back as a
// question file.

enum class SheetFormat { Csv, Xlsx, Ods };

// The format that a path's extension names: .xlsx or .ods (in any case), CSV otherwise.
SheetFormat FormatOfPath(std::string_view path);

enum class SheetStatus {
    Done = 0,       // `output` holds the result
    Problems = 1,   // `messages` says what to mend; nothing was made
    Unreadable = 2, // the sheet is no CSV or workbook that can be read to its end; or the
                    // workbook could not be made
};

struct SheetResult {
    SheetStatus status = SheetStatus::Done;
    std::string output;
    // One line each, in the order of the file: the problems, and notes that stop nothing.
    std::vector<std::string> messages;
};

// What a sheet of any format cannot carry of `questionFile`, told before a row is made. Problems
// (no sheet) for a file that looks like UTF-8, whose texts would become mojibake, and for one
// that a zero byte cuts short, whose bytes after it a sheet of what MORVA reads would lose; notes
// of the quotation marks and plus signs that MORVA's reading drops. `output` stays empty.
SheetResult CheckForExport(std::string_view questionFile, std::string_view name);

// `name` is what messages call the file. Starts with CheckForExport. A file that can hold no
// question text (empty, or a zero byte alone) gives a sheet with the header row alone.
SheetResult ExportSheet(std::string_view questionFile, std::string_view name,
                        SheetFormat format = SheetFormat::Csv);
// The same for a file's bytes that the caller gives up: the questions are read from them in
// place, without a copy.
SheetResult ExportSheet(FileBytes questionFile, std::string_view name,
                        SheetFormat format = SheetFormat::Csv);

struct ImportOptions {
    // Quotation marks become “ or ”, plus signs ＋, instead of being problems.
    bool replaceQuotes = false;
    WorkbookLimits limits; // what reading a workbook may take
};

// A workbook (.xlsx or .ods, told by its zip contents) or a CSV: UTF-8 (with or without a byte
// order mark) or code page 932, separated by commas, semicolons or tabs (whichever the header
// row uses), with CR LF or LF line ends. Every row is checked; `output` is the question file
// only when no row had a problem.
SheetResult ImportSheet(std::string_view sheet, std::string_view name,
                        const ImportOptions& options = {});
