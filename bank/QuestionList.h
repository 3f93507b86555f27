#pragma once

#include "Bytes.h"
#include "Question.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The program's one ordered collection of questions. It owns every question in it; questions are
// only ever appended, and only ClearQuestions deletes them.
//
// Every question lives in few large blocks, made in the list's own storage: the list keeps a
// file's bytes, in which the reader lays out the texts of its questions, and copies the texts of
// a question appended with Add into storage of its own. Nothing is released question by question.
class CQuestionList {
public:
    CQuestionList() = default;
    ~CQuestionList();

    CQuestionList(const CQuestionList&) = delete;
    CQuestionList& operator=(const CQuestionList&) = delete;
    // The list moved from is left empty; the one assigned to is cleared first.
    CQuestionList(CQuestionList&& other) noexcept { *this = std::move(other); }
    CQuestionList& operator=(CQuestionList&& other) noexcept;

    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }

    // The caller keeps 0 <= i < GetCount().
    const CQuestion* operator[](std::size_t i) const { return m_items[i]; }

    // Appends a question with copies of these texts. Throws std::length_error, before it copies
    // anything, when the six texts together reach 4 GiB; the list is then as it was.
    void Add(std::string_view text, std::string_view choiceA, std::string_view choiceB,
             std::string_view choiceC, std::string_view choiceD, std::int32_t correct,
             std::string_view comment);

    // Whether questions were added with Add since the list was last emptied or marked saved: work
    // that is nowhere but here.
    bool HasUnsavedQuestions() const { return m_bUnsaved; }
    // The list is now what a file holds: it was saved, or read from the file.
    void MarkSaved() { m_bUnsaved = false; }

    // Deletes every question, releases the storage and gives the memory back to the system.
    void ClearQuestions();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // For the file reader: keeps a file's bytes for as long as the questions made from them. The
    // reader lays their texts out in them.
    std::span<char> KeepBytes(FileBytes bytes);
    // For the file reader: appends a question made in the list's own storage, whose texts lie in
    // kept bytes from `texts` on.
    void AddKept(const char* texts, const CQuestion::Ends& ends, std::int32_t correct);

private:
    std::vector<const CQuestion*, BlockAllocator<const CQuestion*>> m_items; // in m_questions
    std::vector<FileBytes> m_kept;
    Arena m_questions{64 * sizeof(CQuestion)};
    Arena m_texts{4096}; // of the questions that Add took
    bool m_bUnsaved = false;
};
