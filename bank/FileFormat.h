#pragma once

#include <cstddef>
#include <string_view>

// What the bytes of a question file mean, named once for the reader, the writer and the tools.

// Fields of a record: the text, choices (A) to (D), the correct index, the comment.
inline constexpr std::size_t kFieldCount = 7;
// Ends a record, unless a plus sign stands directly before it: then the record goes on, and the
// reader drops both. A plus sign anywhere else is dropped too.
inline constexpr char kLineFeed = '\n';
inline constexpr char kPlus = '+';
inline constexpr char kComma = ',';
inline constexpr char kQuote = '"';
// What a file written as UTF-8 may start with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
