#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8: the spreadsheet side of morva-sheet, file names and output of morva-check, and telling a
// UTF-8 file from a question file (Utf8Sniff.h); the question file side is code page 932
// (cp932). Same shape as cp932::Decode and cp932::Encode, so that both sides read alike.
namespace utf8 {

inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// Bytes in the sequence that `lead` begins; 0 when it begins none.
constexpr std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// Decodes the character that starts at bytes[i] (i < bytes.size()); `length` gets the bytes it
// took. A byte that begins no valid sequence (overlong forms and surrogates included) gives
// kInvalid with length 1. Inline: a sheet's import decodes every character with it.
inline char32_t Decode(std::string_view bytes, std::size_t i, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    length = 1;
    const std::size_t size = SequenceLength(lead);
    if (size == 1)
        return lead;
    if (size == 0 || i + size > bytes.size())
        return kInvalid;
    if (size == 3) { // the kana and kanji of a Japanese text, most of what is not ASCII
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        const auto third = static_cast<unsigned char>(bytes[i + 2]);
        const char32_t cp = (lead & 0x0Fu) << 12 | (second & 0x3Fu) << 6 | (third & 0x3Fu);
        if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80 || cp < 0x800 ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return kInvalid;
        length = 3;
        return cp;
    }
    char32_t cp = lead & (0x7Fu >> size);
    for (std::size_t j = 1; j < size; ++j) {
        const auto next = static_cast<unsigned char>(bytes[i + j]);
        if ((next & 0xC0) != 0x80)
            return kInvalid;
        cp = cp << 6 | (next & 0x3Fu);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[size] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kInvalid;
    length = size;
    return cp;
}

void Append(std::string& out, char32_t cp);

} // namespace utf8

// The offset of the first byte of `bytes` that begins no valid UTF-8 sequence; npos when none.
std::size_t FirstInvalidUtf8(std::string_view bytes);
