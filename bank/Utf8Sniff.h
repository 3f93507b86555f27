#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Where a question file shows itself to be UTF-8 rather than code page 932.
struct Utf8Sniff {
    bool byteOrderMark; // the file starts with a UTF-8 byte order mark
    std::size_t offset; // of its first non-ASCII byte; 0 with a byte order mark
    std::size_t line;   // 1-based line of that byte
};

// Whether the bytes of a question file look like UTF-8: they start with a UTF-8 byte order mark,
// or their readable text (up to the first zero byte, as the reader takes it) holds a non-ASCII
// byte and is valid UTF-8 from the first one on. Text in code page 932 with any non-ASCII
// character in it is almost never valid UTF-8; a file of ASCII alone reads the same either way.
std::optional<Utf8Sniff> SniffUtf8(std::string_view fileBytes);
// The same for bytes that hold no zero byte, as a file read up to its first one: they are not
// looked through for one again.
std::optional<Utf8Sniff> SniffUtf8InText(std::string_view text);
