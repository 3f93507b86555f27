#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

// One four-choice question. Texts are byte strings in code page 932. A question never changes
// once built; the editor appends new ones instead of altering stored ones.
//
// Only the question list makes questions, in storage of its own: the six texts lie one after the
// other in bytes that the list holds, where the file reader laid them out or where the list copied
// those of an appended question. A question holds nothing to release.
class CQuestion {
public:
    CQuestion(const CQuestion&) = delete;
    CQuestion& operator=(const CQuestion&) = delete;

    // 0 = (A) to 3 = (D); kept as read, even when outside that range.
    const std::int32_t m_nCorrect;

    std::string_view GetText() const { return Piece(0); }
    // i: 0 = (A) to 3 = (D).
    std::string_view GetChoice(std::size_t i) const { return Piece(1 + i); }
    std::string_view GetComment() const { return Piece(5); }
    // All six texts, one after the other, as they lie in memory.
    std::string_view GetTexts() const { return {m_texts, m_ends[5]}; }

    // Where each of the six texts ends, counted from the start of the first one.
    using Ends = std::array<std::uint32_t, 6>;
    // The ends of texts of these sizes; std::length_error when they reach 4 GiB together.
    static Ends EndsOf(const std::array<std::size_t, 6>& sizes) {
        Ends ends{};
        std::size_t end = 0;
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            if (sizes[k] > std::numeric_limits<std::uint32_t>::max() - end)
                ThrowTooLong();
            end += sizes[k];
            ends[k] = static_cast<std::uint32_t>(end);
        }
        return ends;
    }

private:
    [[noreturn]] static void ThrowTooLong();

    friend class CQuestionList;
    CQuestion(const char* texts, const Ends& ends, std::int32_t correct)
        : m_nCorrect(correct), m_ends(ends), m_texts(texts) {}

    std::string_view Piece(std::size_t k) const {
        const std::uint32_t begin = k == 0 ? 0 : m_ends[k - 1];
        return {m_texts + begin, m_ends[k] - begin};
    }

    // Ends in 32 bits keep a question at 40 bytes besides its texts.
    const Ends m_ends;
    const char* const m_texts;
};
