#include "QuestionList.h"

#include <algorithm>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Blocks start small, for the many short files, and double up to this size.
constexpr std::size_t kLargestBlock = std::size_t{8} << 20;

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
        m_items = std::exchange(other.m_items, {});
        m_added = std::exchange(other.m_added, {});
        m_kept = std::exchange(other.m_kept, {});
        m_blocks = std::exchange(other.m_blocks, {});
        m_lastBlockUsed = other.m_lastBlockUsed;
        m_bUnsaved = std::exchange(other.m_bUnsaved, false);
    }
    return *this;
}

void CQuestionList::Add(std::unique_ptr<CQuestion> question) {
    if (m_added.size() == m_added.capacity()) // so that the second push cannot fail
        m_added.reserve(2 * m_added.size() + 1);
    m_items.push_back(question.get());
    m_added.push_back(question.release());
    m_bUnsaved = true;
}

std::span<char> CQuestionList::KeepBytes(FileBytes bytes) {
    return m_kept.emplace_back(std::move(bytes));
}

void CQuestionList::AddKept(const char* texts, const CQuestion::Ends& ends, std::int32_t correct) {
    if (m_blocks.empty() || m_blocks.back().size - m_lastBlockUsed < sizeof(CQuestion)) {
        const std::size_t size = m_blocks.empty()
                                     ? 64 * sizeof(CQuestion)
                                     : std::min(2 * m_blocks.back().size, kLargestBlock);
        m_blocks.reserve(m_blocks.size() + 1); // so that the block cannot be lost
        m_blocks.push_back({AllocateBlock(size), size});
        m_lastBlockUsed = 0;
    }
    void* const place = static_cast<char*>(m_blocks.back().memory) + m_lastBlockUsed;
    // Should the list fail to grow, the question is not destroyed: it holds nothing to release,
    // and the next one takes its place.
    m_items.push_back(new (place) CQuestion(texts, ends, correct));
    m_lastBlockUsed += sizeof(CQuestion);
}

void CQuestionList::ClearQuestions() {
    m_bUnsaved = false;
    if (m_items.capacity() == 0 && m_kept.capacity() == 0 && m_blocks.capacity() == 0)
        return; // never had storage
    // Going through the list's own questions would touch all of their memory once more, only
    // to give it back.
    for (const CQuestion* question : m_added)
        delete question;
    const std::size_t count = m_items.size();
    // Swapping with an empty vector is the one way that surely gives the storage back.
    decltype(m_items)().swap(m_items);
    std::vector<const CQuestion*>().swap(m_added);
    for (const Block& block : m_blocks)
        FreeBlock(block.memory, block.size);
    std::vector<Block>().swap(m_blocks);
    std::vector<FileBytes>().swap(m_kept);
    GiveMemoryBack(count);
}
