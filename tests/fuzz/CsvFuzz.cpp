// Reads arbitrary bytes as CSV, separated by each of comma, semicolon and tab, and checks that the
// reader gives what libcsv's strict reading, the reader it replaced, gives: the same rows and
// cells, and the same row and words where the quoting breaks.

#include "CsvReadings.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const char separator : {',', ';', '\t'})
        Check(ReadHere(input, separator) == ReadWithLibcsv(input, separator),
              "the CSV reader and libcsv read a text apart", input);
    return 0;
}
