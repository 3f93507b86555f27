#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Turning file bytes into text for a terminal or JSON.

// Code page 932 bytes as Unicode, one code point for every character as the markup renderer counts
// them, so its positions index the result. A character that does not decode becomes U+FFFD;
// `undecodable`, when given, gets how many did not.
std::u32string FromCp932(std::string_view bytes, std::size_t* undecodable = nullptr);

// UTF-8 bytes (a file name) as Unicode; a byte that begins no valid sequence becomes U+FFFD.
std::u32string FromUtf8(std::string_view bytes);

void AppendUtf8(std::string& out, char32_t cp);
