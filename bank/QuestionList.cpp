#include "QuestionList.h"

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The C library keeps freed memory for its next requests, and after a large list that is most
// of the program's memory: hand it back.
void GiveMemoryBack() {
#if defined(__GLIBC__)
    malloc_trim(0);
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
        m_kept = std::exchange(other.m_kept, {});
        m_storage = std::move(other.m_storage);
    }
    return *this;
}

void CQuestionList::Add(std::unique_ptr<CQuestion> question) {
    m_items.push_back(question.get());
    question.release();
}

std::span<char> CQuestionList::KeepBytes(FileBytes bytes) {
    return m_kept.emplace_back(std::move(bytes));
}

void CQuestionList::AddKept(const char* texts, const CQuestion::Ends& ends, std::int32_t correct) {
    // Blocks start small, for the many short files, and grow by half each time.
    if (!m_storage)
        m_storage = std::make_unique<std::pmr::monotonic_buffer_resource>(64 * sizeof(CQuestion));
    void* const place = m_storage->allocate(sizeof(CQuestion), alignof(CQuestion));
    // Should the list fail to grow, the question is not destroyed: it holds nothing to release.
    m_items.push_back(new (place) CQuestion(texts, ends, correct));
}

void CQuestionList::ClearQuestions() {
    if (m_items.capacity() == 0 && m_kept.capacity() == 0 && !m_storage)
        return; // never had storage
    for (const CQuestion* question : m_items) {
        if (question == nullptr)
            continue;
        if (question->m_bInList)
            question->~CQuestion();
        else
            delete question;
    }
    // Swapping with an empty vector is the one way that surely gives the storage back.
    std::vector<const CQuestion*>().swap(m_items);
    m_storage.reset();
    std::vector<FileBytes>().swap(m_kept);
    GiveMemoryBack();
}
