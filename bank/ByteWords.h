#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Bytes looked at eight at a time, as one word whose lowest byte is the first: masks with the high
// bit of each byte that is of a kind. Only the lowest bit of a mask is sure (a borrow can mark
// bytes after it), which is what finding the first byte of a kind needs.
namespace byte_words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighs = 0x8080808080808080;

inline std::uint64_t At(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// Writes all eight bytes of a word as At read them.
inline void Put(char* at, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    std::memcpy(at, &word, sizeof word);
}

// The last `size - from` bytes of `bytes` (at least 8 of them, 1 to 7 from `from` on) as the first
// of a word, the rest of it zeros: the end of a text, read without reading past it.
inline std::uint64_t TailAt(const char* bytes, std::size_t from, std::size_t size) {
    return At(bytes + size - 8) >> (8 * (from + 8 - size));
}

inline std::uint64_t Zeros(std::uint64_t word) {
    return (word - kOnes) & ~word & kHighs;
}

inline std::uint64_t Equal(std::uint64_t word, char b) {
    return Zeros(word ^ (kOnes * static_cast<unsigned char>(b)));
}

// Bytes with the high bit set or below `low` (at most 0x80).
inline std::uint64_t HighOrBelow(std::uint64_t word, unsigned low) {
    return (word | ((word - kOnes * low) & ~word)) & kHighs;
}

// How many bytes of a word come before the first that a mask marks: 8 when it marks none.
inline std::size_t BytesBefore(std::uint64_t mask) {
    return mask == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// Whether every byte of `text` is below 0x80, eight at a time; the last eight of a longer text
// read where it ends, overlapping the word before.
inline bool IsAscii(std::string_view text) {
    std::uint64_t any = 0; // the bits of every byte
    if (text.size() < 8) {
        for (const char c : text)
            any |= static_cast<unsigned char>(c);
    } else {
        for (std::size_t i = 0; i + 8 <= text.size(); i += 8)
            any |= At(text.data() + i);
        any |= At(text.data() + text.size() - 8);
    }
    return (any & kHighs) == 0;
}

} // namespace byte_words
