// Reads arbitrary bytes as a workbook (.xlsx or .ods: a zip of XML) and checks that
// - import ends with a result, within limits small enough for a fuzzer's memory;
// - a question file it makes goes out as a workbook of either format and comes back the same.
// A zip's CRC makes random changes fail early; the seeds are real workbooks, whose entries a
// fuzzer mutates best when it is given them unpacked too (see README's Fuzzing).

#include "FuzzCheck.h"
#include "Sheet.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ImportOptions options;
    options.limits = {.textBytes = 16 << 20, .unpackedBytes = 64 << 20};
    const SheetResult result = ImportSheet(bytes, "s.xlsx", options);
    Check(result.status == SheetStatus::Done || !result.messages.empty(),
          "a refusal that says nothing", bytes);
    if (result.status != SheetStatus::Done)
        return 0;
    Check(!result.output.empty(), "a question file without questions", bytes);
    for (const SheetFormat format : {SheetFormat::Xlsx, SheetFormat::Ods}) {
        const SheetResult sheet = ExportSheet(result.output, "q.csv", format);
        if (sheet.status != SheetStatus::Done)
            continue; // a text too long for .xlsx, or a control character .ods cannot hold
        const SheetResult back = ImportSheet(sheet.output, "s", options);
        Check(back.status == SheetStatus::Done, "an exported workbook not read back", bytes);
        Check(back.output == result.output, "an exported workbook read back otherwise", bytes);
    }
    return 0;
}
