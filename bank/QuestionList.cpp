#include "QuestionList.h"

#include <cstring>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The C library keeps freed memory for its next requests, and after a large list that can be
// much of the program's memory: hand it back. Large blocks go back by themselves; what a list of
// fewer questions leaves in the heap is not worth the walk through it.
void GiveMemoryBack(std::size_t questions) {
    constexpr std::size_t kWorthIt = 10'000;
#if defined(__GLIBC__)
    if (questions >= kWorthIt)
        malloc_trim(0);
#else
    (void)questions;
#endif
}

} // namespace

CQuestionList::~CQuestionList() {
    ClearQuestions();
}

CQuestionList& CQuestionList::operator=(CQuestionList&& other) noexcept {
    if (this != &other) {
        ClearQuestions();
        m_chunks = std::exchange(other.m_chunks, {});
        m_spareChunks = std::exchange(other.m_spareChunks, {});
        m_count = std::exchange(other.m_count, 0);
        m_free = std::exchange(other.m_free, nullptr);
        m_freeEnd = std::exchange(other.m_freeEnd, nullptr);
        m_kept = std::exchange(other.m_kept, {});
        m_texts = std::move(other.m_texts);
        m_bUnsaved = std::exchange(other.m_bUnsaved, false);
        m_bLong = std::exchange(other.m_bLong, false);
    }
    return *this;
}

void CQuestionList::Add(std::string_view text, std::string_view choiceA, std::string_view choiceB,
                        std::string_view choiceC, std::string_view choiceD, std::int32_t correct,
                        std::string_view comment) {
    const std::string_view texts[6] = {text, choiceA, choiceB, choiceC, choiceD, comment};
    const CQuestion::Ends ends =
        CQuestion::EndsOf({text.size(), choiceA.size(), choiceB.size(), choiceC.size(),
                           choiceD.size(), comment.size()});
    char* const copy = m_texts.Take(ends.back());
    char* out = copy;
    for (const std::string_view piece : texts)
        if (!piece.empty()) // an empty view may have no bytes to copy from
            out = static_cast<char*>(std::memcpy(out, piece.data(), piece.size())) + piece.size();
    AddKept(copy, ends, correct);
    m_bUnsaved = true;
}

std::span<char> CQuestionList::KeepBytes(FileBytes bytes) {
    m_bLong = m_bLong || bytes.size() >= kLongFile;
    return m_kept.emplace_back(std::move(bytes));
}

void CQuestionList::ReleaseKeptBytesFrom(const char* from) noexcept {
    const FileBytes& last = m_kept.back();
    ReleaseBlockTail(last.data(), last.capacity(), from);
}

void CQuestionList::NewChunk() {
    m_chunks.reserve(m_chunks.size() + 1); // so that the chunk cannot be lost
    if (!m_spareChunks.empty()) {
        m_chunks.push_back(m_spareChunks.back());
        m_spareChunks.pop_back();
    } else if (m_chunks.empty() && !m_bLong) {
        m_chunks.push_back(static_cast<CQuestion*>(AllocateBlock(kChunkBytes)));
    } else {
        m_chunks.push_back(static_cast<CQuestion*>(AllocateHugePageBlock(kChunkBytes)));
        const char* const chunk = reinterpret_cast<const char*>(m_chunks.back());
        PrepareBlockForWriting(chunk, kChunkBytes, chunk, kChunkBytes);
    }
    m_free = m_chunks.back();
    m_freeEnd = m_free + kChunk;
}

void CQuestionList::ReleaseSpareChunks() noexcept {
    for (CQuestion* const chunk : m_spareChunks)
        FreeBlock(chunk, kChunkBytes);
    // Swapping with an empty vector is the one way that surely gives the storage back.
    std::vector<CQuestion*>().swap(m_spareChunks);
}

void CQuestionList::ClearQuestions() {
    FreeStorage(false);
}

void CQuestionList::ClearQuestionsKeepingChunks() {
    FreeStorage(true);
}

void CQuestionList::FreeStorage(bool keepChunks) {
    m_bUnsaved = m_bLong = false;
    if (m_chunks.capacity() == 0 && m_spareChunks.capacity() == 0 && m_kept.capacity() == 0 &&
        !m_texts.HasStorage())
        return; // never had storage
    // The questions hold nothing to release: their memory goes as a whole, untouched.
    const std::size_t count = std::exchange(m_count, 0);
    m_free = m_freeEnd = nullptr;
    if (keepChunks) {
        m_spareChunks.insert(m_spareChunks.end(), m_chunks.begin(), m_chunks.end());
        m_chunks.clear();
    } else {
        for (CQuestion* const chunk : m_chunks)
            FreeBlock(chunk, kChunkBytes);
        // Swapping with an empty vector is the one way that surely gives the storage back.
        std::vector<CQuestion*>().swap(m_chunks);
        ReleaseSpareChunks();
    }
    m_texts.Release();
    std::vector<FileBytes>().swap(m_kept);
    GiveMemoryBack(count);
}
