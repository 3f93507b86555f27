#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// What a question text looks like on screen. The caller passes the display text (one space, then
// the question's text, code page 932 bytes) and gets the displayed text (bytes, every "#" or "["
// marker replaced by its label "(a)" to "(d)", each closing "]" removed) and the underlined ranges
// as (first, end) character positions in that text, end excluded, in the order rendered. A
// double-byte character counts as one position.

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
