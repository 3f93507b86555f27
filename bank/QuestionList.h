#pragma once

#include "Question.h"

#include <cstddef>
#include <memory>
#include <vector>

// The program's one ordered collection of questions. It owns every question in it; questions are
// only ever appended, and only ClearQuestions deletes them.
class CQuestionList {
public:
    CQuestionList() = default;
    ~CQuestionList();

    CQuestionList(const CQuestionList&) = delete;
    CQuestionList& operator=(const CQuestionList&) = delete;

    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }

    // The caller keeps 0 <= i < GetCount().
    const CQuestion* operator[](std::size_t i) const { return m_items[i].get(); }

    void Add(std::unique_ptr<CQuestion> question);

    // Deletes every question, first first, and releases the storage.
    void ClearQuestions();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<CQuestion>> m_items;
};
