#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8: the spreadsheet side of morva-sheet, file names and output of morva-check, and telling a
// UTF-8 file from a question file (Utf8Sniff.h); the question file side is code page 932
// (cp932). Same shape as cp932::Decode and cp932::Encode, so that both sides read alike.
namespace utf8 {

inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the character that starts at bytes[i] (i < bytes.size()); `length` gets the bytes it
// took. A byte that begins no valid sequence (overlong forms and surrogates included) gives
// kInvalid with length 1.
char32_t Decode(std::string_view bytes, std::size_t i, std::size_t& length);

void Append(std::string& out, char32_t cp);

} // namespace utf8

// The offset of the first byte of `bytes` that begins no valid UTF-8 sequence; npos when none.
std::size_t FirstInvalidUtf8(std::string_view bytes);
