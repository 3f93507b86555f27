#pragma once

#include "Cp932.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// What a question text looks like on screen. The caller passes the display text (one space, then
// the question's text, code page 932 bytes) and gets the displayed text (bytes, every rendered "#"
// or "[" marker replaced by its label "(a)" to "(d)", the "]" that closes a bracketed part removed)
// and the underlined ranges as (first, end) character positions in that text, end excluded, in the
// order rendered. A character is what Cp932CharSize says.

struct MarkupRange {
    std::size_t first;
    std::size_t end;
    friend bool operator==(const MarkupRange&, const MarkupRange&) = default;
};

struct RenderedMarkup {
    std::string text;
    std::array<MarkupRange, 4> ranges{};
    std::size_t rangeCount = 0;
};

RenderedMarkup RenderMarkup(std::string_view display);

// The rendered ranges as byte offsets in rendered.text (first, end), for those that draw the
// text by bytes; the ranges past rendered.rangeCount are (0, 0).
std::array<MarkupRange, 4> ByteRanges(const RenderedMarkup& rendered);

// The display text of a question's text: the pane shows it after one space.
inline std::string DisplayText(std::string_view questionText) {
    return " " + std::string(questionText);
}

// Bytes in the character that starts at text[i] (i < text.size()): 2 for a lead byte (0x81-0x9F,
// 0xE0-0xFC) followed by a trail byte (0x40-0x7E, 0x80-0xFC), else 1. So a lead byte at the very
// end, or before a byte that cannot follow it, is a character of its own, and the next byte is read
// afresh: a space or marker after a stray lead byte still counts.
constexpr std::size_t Cp932CharSize(std::string_view text, std::size_t i) {
    if (!cp932::IsLeadByte(static_cast<unsigned char>(text[i])) || i + 1 >= text.size())
        return 1;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
}
