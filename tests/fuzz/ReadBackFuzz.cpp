// Reads arbitrary bytes as a question file (and cuts questions straight from them, whose texts can
// hold any byte) and checks that the check Save makes before it writes names exactly the
// questions whose line reads back different, with the first field that differs, in list order.

#include "FuzzCheck.h"
#include "QuestionFields.h"
#include "QuestionFile.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// The first field in which two questions differ; -1 when none.
int FirstDifference(const QuestionFields& a, const QuestionFields& b) {
    const bool same[] = {
        std::get<0>(a) == std::get<0>(b), std::get<1>(a) == std::get<1>(b),
        std::get<2>(a) == std::get<2>(b), std::get<3>(a) == std::get<3>(b),
        std::get<4>(a) == std::get<4>(b), std::get<5>(a) == std::get<5>(b),
        std::get<6>(a) == std::get<6>(b),
    };
    for (int field = 0; field < 7; ++field)
        if (!same[field])
            return field;
    return -1;
}

// What the check should give: each question written alone and read back. A line that reads
// back as other than one question differs, in a field the check chooses.
std::vector<ReadBackDifference> Expected(const std::vector<QuestionFields>& questions) {
    std::vector<ReadBackDifference> differences;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        CQuestionList one;
        AddAll(one, {questions[i]});
        const std::vector<QuestionFields> back = FieldsOf(ReadQuestionText(WriteQuestionText(one)));
        const int field =
            back.size() == 1 ? FirstDifference(back[0], AfterRoundTrip(questions[i])) : 7;
        if (field >= 0)
            differences.push_back({i, field});
    }
    return differences;
}

void CheckList(const std::vector<QuestionFields>& questions, std::string_view input) {
    CQuestionList list;
    AddAll(list, questions);
    const ReadBackCheck check = CheckReadBack(list, std::numeric_limits<std::size_t>::max());
    const std::vector<ReadBackDifference> expected = Expected(questions);
    Check(check.count == expected.size() && check.first.size() == expected.size(),
          "other questions counted", input);
    for (std::size_t i = 0; i < expected.size() && i < check.first.size(); ++i) {
        Check(check.first[i].question == expected[i].question, "other questions named", input);
        Check(expected[i].field == 7 || check.first[i].field == expected[i].field,
              "another field named", input);
    }
    Check(check.oneMore == questions.empty(), "an empty list not told", input);
    const ReadBackCheck few = CheckReadBack(list, 2);
    Check(few.count == check.count && few.first.size() == std::min<std::size_t>(2, check.count),
          "a limit miscounts", input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckList(FieldsOf(ReadQuestionText(input)), input);
    CheckList(QuestionsCutFrom(input), input);
    return 0;
}
