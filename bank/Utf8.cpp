/*
 * Converts between UTF-8 bytes and code points, one character per call. Decode answers a bad byte
 * with kInvalid and length 1, so a loop that adds length to its index always moves on.
 * FirstInvalidUtf8 walks a text that way and stops at the first failure.
 */
#include "Utf8.h"

namespace utf8 {
namespace {

// Bytes in the sequence that `lead` begins; 0 when it begins none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could begin only overlong forms, so they fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

char32_t Decode(std::string_view bytes, std::size_t i, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    length = 1;
    const std::size_t size = SequenceLength(lead);
    if (size == 1)
        return lead;
    if (size == 0 || i + size > bytes.size())
        return kInvalid;
    // The mask keeps the lead's payload bits, 0x0F for size 3: E3 81 82 starts as 3 and ends as
    // 0x3042.
    char32_t cp = lead & (0x7Fu >> size);
    for (std::size_t j = 1; j < size; ++j) {
        const auto next = static_cast<unsigned char>(bytes[i + j]);
        if ((next & 0xC0) != 0x80)
            return kInvalid;
        cp = cp << 6 | (next & 0x3Fu);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by size, the table catches overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (cp < kSmallest[size] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kInvalid;
    length = size;
    return cp;
}

// The caller must pass a real code point; nothing here checks it.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace utf8

std::size_t FirstInvalidUtf8(std::string_view bytes) {
    for (std::size_t i = 0, length = 0; i < bytes.size(); i += length) {
        if (utf8::Decode(bytes, i, length) == utf8::kInvalid)
            return i;
    }
    return std::string_view::npos;
}
