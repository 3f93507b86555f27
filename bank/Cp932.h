#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The program's one code page 932 codec. Question texts are stored as code page 932 bytes; this is
// how they become Unicode for display and how typed text becomes bytes again.
namespace cp932 {

inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// True for a byte that begins a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// How many lead bytes there are, and where lead byte `lead` stands among them, from 0: the row of
// a table of double-byte characters.
inline constexpr std::size_t kLeadBytes = 60;
constexpr std::size_t LeadIndex(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + 31;
}

// Decodes the character that starts at bytes[i] (i < bytes.size()); `length` gets the bytes it
// took (1 or 2). A byte that begins no valid character gives kInvalid with length 1, so decoding
// can go on with the next byte.
char32_t Decode(std::string_view bytes, std::size_t i, std::size_t& length);

// Appends the code page 932 form of `cp` to `out`; false, and nothing appended, when it has none.
// Conventional forms are accepted: U+301C wave dash, which Japanese input methods on Linux
// produce, gives 0x81 0x60.
bool Encode(char32_t cp, std::string& out);
// The same form written at `out`, which has room for two bytes: how many it took, 0 when `cp` has
// none. For a caller that writes many characters into room of its own.
std::size_t EncodeInto(char32_t cp, char* out);

} // namespace cp932
