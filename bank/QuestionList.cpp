#include "QuestionList.h"

#include <utility>

CQuestionList::~CQuestionList() {
    ClearQuestions();
}

void CQuestionList::Add(std::unique_ptr<CQuestion> question) {
    m_items.push_back(std::move(question));
}

void CQuestionList::ClearQuestions() {
    for (auto& question : m_items)
        question.reset();
    // Swapping with an empty vector is the one way that surely gives the storage back.
    std::vector<std::unique_ptr<CQuestion>>().swap(m_items);
}
