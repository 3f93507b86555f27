#pragma once

#include <cstdint>
#include <string>

// One four-choice question. Texts are byte strings in code page 932. A question never changes
// once built; the editor appends new ones instead of altering stored ones.
class CQuestion {
public:
    CQuestion(const std::string& text, const std::string& choiceA, const std::string& choiceB,
              const std::string& choiceC, const std::string& choiceD, std::int32_t correct,
              const std::string& comment);
    virtual ~CQuestion();

    CQuestion(const CQuestion&) = delete;
    CQuestion& operator=(const CQuestion&) = delete;

    // 0 = (A) to 3 = (D); kept as read, even when outside that range.
    const std::int32_t m_nCorrect;
    const std::string m_strText;
    const std::string m_strChoice[4];
    const std::string m_strComment;
};
