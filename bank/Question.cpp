#include "Question.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace {

char* Join(std::initializer_list<std::string_view> texts, std::uint32_t size) {
    char* const block = new char[size];
    char* out = block;
    for (const std::string_view text : texts)
        out = std::copy(text.begin(), text.end(), out);
    return block;
}

} // namespace

static_assert(sizeof(CQuestion) <= 48, "a question read from a file costs this besides its texts");

CQuestion::CQuestion(std::string_view text, std::string_view choiceA, std::string_view choiceB,
                     std::string_view choiceC, std::string_view choiceD, std::int32_t correct,
                     std::string_view comment)
    : m_nCorrect(correct), m_ends(EndsOf({text.size(), choiceA.size(), choiceB.size(),
                                          choiceC.size(), choiceD.size(), comment.size()})),
      m_bInList(false),
      m_texts(Join({text, choiceA, choiceB, choiceC, choiceD, comment}, m_ends.back())) {}

CQuestion::CQuestion(const char* texts, const Ends& ends, std::int32_t correct)
    : m_nCorrect(correct), m_ends(ends), m_bInList(true), m_texts(texts) {}

CQuestion::~CQuestion() {
    if (!m_bInList)
        delete[] m_texts;
}

CQuestion::Ends CQuestion::EndsOf(const std::array<std::size_t, 6>& sizes) {
    Ends ends{};
    std::size_t end = 0;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        if (sizes[k] > std::numeric_limits<std::uint32_t>::max() - end)
            throw std::length_error("the texts of one question reach 4 GiB");
        end += sizes[k];
        ends[k] = static_cast<std::uint32_t>(end);
    }
    return ends;
}
