#include "Question.h"

CQuestion::CQuestion(const std::string& text, const std::string& choiceA,
                     const std::string& choiceB, const std::string& choiceC,
                     const std::string& choiceD, std::int32_t correct, const std::string& comment)
    : m_nCorrect(correct), m_strText(text), m_strChoice{choiceA, choiceB, choiceC, choiceD},
      m_strComment(comment) {}

CQuestion::~CQuestion() = default;
