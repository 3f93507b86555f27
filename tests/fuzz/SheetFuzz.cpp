// Imports arbitrary bytes as a CSV sheet (with and without --replace-quotes) and exports them as
// a question file, as morva-sheet does, and checks that
// - a sheet that imports gives a question file that exports (unless it looks like UTF-8, which
//   export refuses), and whose exported sheet imports and exports again to the same sheet (a
//   sheet in code page 932 is imported as typed, so the bytes of a character that code page 932
//   has in two forms may change on the way; the characters do not);
// - what the messages and the exported sheet hold is valid UTF-8;
// - export's notes of the quotation marks and plus signs that reading drops are those of
//   morva-check's record-by-record look.

#include "ExportNotes.h"
#include "FuzzCheck.h"
#include "Sheet.h"
#include "Utf8.h"
#include "Utf8Output.h"
#include "Utf8Sniff.h"

#include <cstdint>
#include <string_view>

namespace {

bool Utf8(const SheetResult& result) {
    if (FirstInvalidUtf8(result.output) != std::string_view::npos)
        return false;
    for (const std::string& message : result.messages)
        if (FirstInvalidUtf8(message) != std::string_view::npos)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const bool replaceQuotes : {false, true}) {
        ImportOptions options;
        options.replaceQuotes = replaceQuotes;
        // Bytes that look like a zip go to the workbook reader: within a fuzzer's memory.
        options.limits = {.textBytes = 16 << 20, .unpackedBytes = 64 << 20};
        const SheetResult imported = ImportSheet(input, "fuzz.csv", options);
        if (imported.status != SheetStatus::Done)
            continue;
        // Export refuses a file that looks like UTF-8, and a few characters of code page 932 can
        // make such a file (ﾑ＋ is the UTF-8 of с then {).
        if (SniffUtf8(imported.output))
            continue;
        const SheetResult exported = ExportSheet(imported.output, "fuzz");
        Check(exported.status == SheetStatus::Done, "an imported file does not export", input);
        Check(Utf8(exported), "an export is no UTF-8", input);
        const SheetResult again = ImportSheet(exported.output, "fuzz.csv", options);
        Check(again.status == SheetStatus::Done, "an exported sheet does not import", input);
        Check(ExportSheet(again.output, "fuzz").output == exported.output,
              "an exported sheet imports to other questions", input);
    }
    const SheetResult exported = ExportSheet(input, "fuzz");
    Check(exported.status != SheetStatus::Done || Utf8(exported), "an export is no UTF-8", input);
    const SheetResult checked = CheckForExport(input, "fuzz");
    Check(checked.status != SheetStatus::Done ||
              checked.messages == NotesOfTheRecordByRecordLook(input, "fuzz"),
          "export's notes are not those of the record-by-record look", input);
    return 0;
}
