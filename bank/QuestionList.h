#pragma once

#include "Blocks.h"
#include "Bytes.h"
#include "Question.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The program's one ordered collection of questions. It owns every question in it; questions are
// only ever appended, and only ClearQuestions deletes them.
//
// Every question lives in few large blocks, made in the list's own storage: the list keeps a
// file's bytes, in which the reader lays out the texts of its questions, and copies the texts of
// a question appended with Add into storage of its own. The questions themselves stand in chunks
// of a fixed number each, so that question i is found by arithmetic, without a pointer of its own.
// Nothing is released question by question.
class CQuestionList {
public:
    // Walks the questions in order, giving a pointer to each.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const CQuestion*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = const CQuestion*;

        const_iterator() = default;
        const CQuestion* operator*() const { return (*m_list)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const const_iterator was = *this;
            ++m_index;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        friend class CQuestionList;
        const_iterator(const CQuestionList* list, std::size_t index)
            : m_list(list), m_index(index) {}
        const CQuestionList* m_list = nullptr;
        std::size_t m_index = 0;
    };

    CQuestionList() = default;
    ~CQuestionList();

    CQuestionList(const CQuestionList&) = delete;
    CQuestionList& operator=(const CQuestionList&) = delete;
    // The list moved from is left empty; the one assigned to is cleared first.
    CQuestionList(CQuestionList&& other) noexcept { *this = std::move(other); }
    CQuestionList& operator=(CQuestionList&& other) noexcept;

    std::size_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The caller keeps 0 <= i < GetCount().
    const CQuestion* operator[](std::size_t i) const { return m_chunks[i / kChunk] + i % kChunk; }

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
    // Before the list is filled anew (by the file reader, or batch after batch by a sheet's
    // import): deletes every question as ClearQuestions does, but keeps the chunks they stood in
    // for the questions appended next, as memory at hand costs less than memory new from the
    // system. ReleaseSpareChunks gives back what was not needed again.
    void ClearQuestionsKeepingChunks();
    void ReleaseSpareChunks() noexcept;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

    // For the file reader: keeps a file's bytes for as long as the questions made from them. The
    // reader lays their texts out in them. A large file holds many questions: then the list's
    // first chunk, too, is asked for in a huge page.
    std::span<char> KeepBytes(FileBytes bytes);
    // For the file reader: the bytes kept last hold nothing from `from` on, and their memory goes
    // back to the system.
    void ReleaseKeptBytesFrom(const char* from) noexcept;
    // For the file reader: appends a question made in the list's own storage, whose texts lie in
    // kept bytes from `texts` on.
    void AddKept(const char* texts, const CQuestion::Ends& ends, std::int32_t correct) {
        if (m_free == m_freeEnd)
            NewChunk();
        ::new (m_free++) CQuestion(texts, ends, correct);
        ++m_count;
    }

    // Questions in a chunk: a chunk is a huge page, and every chunk after a list's first is asked
    // for in one, as a list that has filled one chunk is a long one, and mostly fills the next.
    // So is the first for a list that reads a file of kLongFile bytes or more: one of 100,000
    // questions of 84 bytes, which fill more than a chunk.
    static constexpr std::size_t kChunkBytes = kHugePage;
    static constexpr std::size_t kChunk = kChunkBytes / sizeof(CQuestion);
    static constexpr std::size_t kLongFile = std::size_t{8} << 20;

private:
    void NewChunk();

    void FreeStorage(bool keepChunks);

    std::vector<CQuestion*> m_chunks;      // each with room for kChunk questions
    std::vector<CQuestion*> m_spareChunks; // for NewChunk to take first
    std::size_t m_count = 0;
    CQuestion* m_free = nullptr; // where the next question goes in the last chunk, up to
    CQuestion* m_freeEnd = nullptr;
    std::vector<FileBytes> m_kept;
    Arena m_texts{4096}; // of the questions that Add took
    bool m_bUnsaved = false;
    bool m_bLong = false; // whether a large file's questions are coming
};
