#pragma once

#include <cstddef>
#include <string_view>

// How much of a choice the practice pane shows. Its choice fields are one line of 319 pixels in
// Noto Sans CJK JP at 11 pixels, drawn without kerning, so a text's width is the sum of its
// characters' advances; a field shows the characters that end within its width.
struct ChoiceFit {
    std::size_t characters; // as Cp932CharSize counts them
    std::size_t shown;      // those the field shows whole: all, when the choice fits
};

ChoiceFit FitChoice(std::string_view choice);

// Whether the field shows the whole choice; at once for a choice too short to reach its edge.
bool ChoiceFits(std::string_view choice);
