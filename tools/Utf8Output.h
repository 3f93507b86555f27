#pragma once

#include <cstddef>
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

// The same, written at `at`, which has Cp932Room(bytes.size()) bytes of room; returns the end of
// what it wrote, and adds to `undecodable` how many characters did not decode. For output that is
// written in one buffer, without a call per piece to make room.
char* PutCp932(char* at, std::string_view bytes, Escape escape, std::size_t& undecodable);

// The offset of the first character of `bytes` that does not decode; npos when all do.
std::size_t FirstUndecodable(std::string_view bytes);

// Appends UTF-8 `bytes` (a file name, a message that holds one) to `out`; a byte that begins no
// valid sequence becomes U+FFFD.
void AppendUtf8(std::string& out, std::string_view bytes, Escape escape);

// `bytes` as AppendUtf8 gives them for a terminal.
std::string ForTerminal(std::string_view bytes);
