#pragma once

#include "Bytes.h"
#include "Question.h"

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// The program's one ordered collection of questions. It owns every question in it; questions are
// only ever appended, and only ClearQuestions deletes them.
//
// The questions of a file live in few large blocks: the list keeps the file's bytes, in which the
// reader lays out their texts, and makes the questions themselves in storage of its own.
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

    void Add(std::unique_ptr<CQuestion> question);

    // Whether questions were added with Add since the list was last emptied or marked saved: work
    // that is nowhere but here.
    bool HasUnsavedQuestions() const { return m_bUnsaved; }
    // The list is now what a file holds: it was saved, or read from the file.
    void MarkSaved() { m_bUnsaved = false; }

    // Deletes every question, first first, releases the storage and gives the memory back to the
    // system.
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
    struct Block {
        void* memory;
        std::size_t size;
    };

    std::vector<const CQuestion*, BlockAllocator<const CQuestion*>> m_items; // owned
    // Those of m_items that Add took, in list order: the only ones to delete one by one. The
    // list's own questions hold nothing to release; their blocks go as a whole.
    std::vector<const CQuestion*> m_added;
    std::vector<FileBytes> m_kept;
    std::vector<Block> m_blocks; // the questions that the list made
    std::size_t m_lastBlockUsed = 0;
    bool m_bUnsaved = false;
};
