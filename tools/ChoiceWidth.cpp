#include "ChoiceWidth.h"

#include "Markup.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// Measured with Qt on the practice pane itself (QFontMetricsF on a choice field's own font), in
// 1/64 pixel, the unit the font's advances come in, so that the sums are exact.
constexpr std::uint32_t kFieldWidth = 319 * 64;
constexpr std::uint32_t kAscii[95] = {
    // space to /
    157, 227, 333, 390, 390, 648, 478, 195, 237, 237, 328, 390, 195, 244, 195, 275,
    // 0 to ?
    390, 390, 390, 390, 390, 390, 390, 390, 390, 390, 195, 195, 390, 390, 390, 333,
    // @ to O
    665, 428, 462, 449, 484, 414, 388, 485, 512, 206, 376, 454, 382, 571, 508, 522,
    // P to _
    445, 522, 447, 419, 421, 507, 404, 618, 403, 373, 424, 237, 275, 237, 390, 393,
    // ` to o
    426, 396, 435, 359, 436, 390, 228, 397, 427, 193, 193, 388, 199, 651, 429, 426,
    // p to ~
    436, 436, 273, 329, 265, 427, 366, 564, 350, 366, 334, 237, 190, 237, 390};
// Kana, kanji and nearly every other double-byte character; the few that the font draws
// narrower (some Greek and Cyrillic letters) are counted this wide too.
constexpr std::uint32_t kDoubleByte = 703;
constexpr std::uint32_t kHalfWidthKatakana = 351; // and any other single byte from 0x80 on
// Control characters draw nothing on one line.

std::uint32_t Advance(std::string_view text, std::size_t i, std::size_t size) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (size == 2)
        return kDoubleByte;
    if (b >= 0x80)
        return kHalfWidthKatakana;
    return b >= 0x20 && b < 0x7F ? kAscii[b - 0x20] : 0;
}

} // namespace

bool ChoiceFits(std::string_view choice) {
    // No byte draws wider than the widest ASCII character: a double-byte character's two bytes
    // draw as wide as 703 together.
    constexpr std::uint32_t kWidestPerByte =
        *std::max_element(std::begin(kAscii), std::end(kAscii));
    static_assert(kWidestPerByte >= kHalfWidthKatakana && 2 * kWidestPerByte >= kDoubleByte);
    if (choice.size() * kWidestPerByte <= kFieldWidth)
        return true;
    const ChoiceFit fit = FitChoice(choice);
    return fit.shown == fit.characters;
}

ChoiceFit FitChoice(std::string_view choice) {
    ChoiceFit fit{0, 0};
    std::uint64_t width = 0; // 32 bits would wrap after some 6 million characters
    for (std::size_t i = 0, size = 0; i < choice.size(); i += size, ++fit.characters) {
        size = Cp932CharSize(choice, i);
        width += Advance(choice, i, size);
        fit.shown += width <= kFieldWidth ? 1 : 0;
    }
    return fit;
}
