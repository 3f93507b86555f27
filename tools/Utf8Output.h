#pragma once

#include "ByteWords.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// File bytes (code page 932) and file names (UTF-8) as UTF-8 text for a terminal or for JSON, made
// safe for either: file data and names are never terminal commands. Or as they stand.

enum class Escape {
    // A C0 control character or DEL shows as its picture (CR as U+240D), a C1 one as U+FFFD, and
    // a character that changes the direction or the lines of the text around it (U+202E, U+2028,
    // ...) as its number: "<U+202E>".
    Terminal,
    // The escapes of a JSON string; the quotation marks around it are the caller's. What a
    // terminal is not given as it stands (but DEL) is a \u escape here too.
    Json,
    // Nothing escaped: the text as it stands, for a spreadsheet's cell.
    None,
};

// Appends code page 932 `bytes` to `out`. A character that does not decode becomes U+FFFD, one
// for every character as the markup renderer counts them, so that its positions index the code
// points of the result; returns how many did not decode.
std::size_t AppendCp932(std::string& out, std::string_view bytes, Escape escape);

// The room that AppendCp932 or PutCp932 needs for `size` bytes: a JSON escape of six each, and 16
// bytes more, which it may write past the end of what it makes.
constexpr std::size_t Cp932Room(std::size_t size) {
    return size * 6 + 16;
}

namespace utf8_output {

// The bytes of a word that `escape` does not give as they stand.
template <Escape escape> std::uint64_t Escaped(std::uint64_t word) {
    using namespace byte_words;
    if constexpr (escape == Escape::None)
        return HighOrBelow(word, 0);
    else if constexpr (escape == Escape::Json)
        return HighOrBelow(word, 0x20) | Equal(word, '"') | Equal(word, '\\');
    else
        return HighOrBelow(word, 0x20) | Equal(word, 0x7F);
}

// A text of 4 to 16 bytes that is all plain ASCII, as two words that overlap (or two halves of
// one), copied as it stands; false, and nothing written, for any other. Most choices and pieces of
// a displayed text are such, and cost no more than this.
template <Escape escape>
[[gnu::always_inline]] inline bool PutShortPlain(char* at, std::string_view text) {
    using byte_words::At;
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    if (size >= 8 && size <= 16) {
        if ((Escaped<escape>(At(bytes)) | Escaped<escape>(At(bytes + size - 8))) != 0)
            return false;
        std::memcpy(at, bytes, 8);
        std::memcpy(at + size - 8, bytes + size - 8, 8);
        return true;
    }
    if (size >= 4 && size < 8) {
        char both[8]; // the first four bytes and the last four
        std::memcpy(both, bytes, 4);
        std::memcpy(both + 4, bytes + size - 4, 4);
        if (Escaped<escape>(At(both)) != 0)
            return false;
        std::memcpy(at, both, 4);
        std::memcpy(at + size - 4, both + 4, 4);
        return true;
    }
    return false;
}

char* PutCp932(char* at, std::string_view bytes, Escape escape, std::size_t& undecodable);

} // namespace utf8_output

// The same, written at `at`, which has Cp932Room(bytes.size()) bytes of room; returns the end of
// what it wrote, and adds to `undecodable` how many characters did not decode. For output that is
// written in one buffer, without a call per piece to make room.
inline char* PutCp932(char* at, std::string_view bytes, Escape escape, std::size_t& undecodable) {
    using namespace utf8_output;
    const bool plain = escape == Escape::Terminal ? PutShortPlain<Escape::Terminal>(at, bytes)
                       : escape == Escape::Json   ? PutShortPlain<Escape::Json>(at, bytes)
                                                  : PutShortPlain<Escape::None>(at, bytes);
    return plain ? at + bytes.size() : utf8_output::PutCp932(at, bytes, escape, undecodable);
}

// The offset of the first character of `bytes` that does not decode; npos when all do.
std::size_t FirstUndecodable(std::string_view bytes);

// Appends UTF-8 `bytes` (a file name, a message that holds one) to `out`; a byte that begins no
// valid sequence becomes U+FFFD.
void AppendUtf8(std::string& out, std::string_view bytes, Escape escape);

// `bytes` as AppendUtf8 gives them for a terminal.
std::string ForTerminal(std::string_view bytes);
