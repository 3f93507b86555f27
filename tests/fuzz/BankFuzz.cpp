// Reads arbitrary bytes as a question file and checks that
// - the one-pass reader agrees with the record-by-record loop (on inputs small enough for the
//   loop, which is quadratic), and reads the bytes the same when given them whole, as a file
//   holds them, past any zero byte;
// - every question the file can carry (no quotation mark, plus sign or zero byte in its texts)
//   reads back from what the writer writes, with CR LF and with LF line ends, with and without a
//   final line break, each line break inside a text becoming a lone CR.
// The questions checked are those that were read, and questions cut straight from the input at
// its zero bytes, whose texts, unlike read ones, can hold line feeds.

#include "FuzzCheck.h"
#include "QuestionFields.h"
#include "QuestionFile.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void CheckRoundTrip(const std::vector<QuestionFields>& questions) {
    std::vector<QuestionFields> carried, expected;
    for (const auto& q : questions)
        if (Carries(q)) {
            carried.push_back(q);
            expected.push_back(AfterRoundTrip(q));
        }
    if (carried.empty())
        return; // an empty file reads as one empty question, not as none
    CQuestionList list;
    AddAll(list, carried);
    const std::string crlf = WriteQuestionText(list);
    const std::string lf = WithLineFeeds(crlf);
    const std::pair<std::string_view, std::size_t> files[] = {{crlf, 2}, {lf, 1}};
    for (const auto& [file, lineEnd] : files) {
        Check(FieldsOf(ReadQuestionText(file)) == expected, "round trip differs", file);
        const std::string_view unended = file.substr(0, file.size() - lineEnd);
        Check(FieldsOf(ReadQuestionText(unended)) == expected,
              "round trip without a final line break differs", unended);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto read = FieldsOf(ReadQuestionText(input));
    Check(FieldsOf(ReadQuestionText(FileBytes(input.begin(), input.end()))) == read,
          "the bytes as a file holds them, past a zero byte too, read differently", input);
    if (size <= 1024)
        Check(read == FieldsOf(ReadQuestionTextByRecords(input)), "readers differ", input);
    CheckRoundTrip(read);
    CheckRoundTrip(QuestionsCutFrom(input));
    return 0;
}
