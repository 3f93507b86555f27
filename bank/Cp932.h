#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

// What encoding looks up, for a caller that encodes many characters in a loop of its own: the code
// page 932 form of each character of the Basic Multilingual Plane (which holds them all) from
// U+0080 on, a double-byte character's lead byte high, and 0 for none.
std::span<const std::uint16_t> EncodingTable();

// Writes an entry of that table at `out` (room for two bytes): how many bytes it took.
inline std::size_t PutEncoded(std::uint16_t bytes, char* out) {
    if (bytes <= 0xFF) {
        *out = static_cast<char>(bytes);
        return bytes == 0 ? 0 : 1;
    }
    out[0] = static_cast<char>(bytes >> 8);
    out[1] = static_cast<char>(bytes & 0xFF);
    return 2;
}

} // namespace cp932
