#pragma once

#include <cstddef>
#include <span>
#include <string_view>

class QTextEdit;

struct ByteRange {
    std::size_t first, end; // byte offsets, end excluded
};

// Puts code page 932 `text` into the box in one pass: everything in the box's default format, the
// ranges (ascending) with an underline added. The caret is left at the start.
void SetUnderlinedText(QTextEdit& box, std::string_view text,
                       std::span<const ByteRange> underlined);
