#pragma once

#include <cstdint>
#include <string>

// Cutting a byte text into pieces. Both routines scan from the start of the data on every call and
// keep nothing between calls. Only data[0] to data[length - 1] is ever read.
//
// Result 1: the piece exists and is in `output`. Result 0: it does not; `output` is emptied, except
// for null data or a length of exactly 0, which leave it untouched. n <= 0 asks for the first
// piece. Every escape byte is dropped from the output; an escape byte directly before a separator
// also makes that separator an ordinary byte.

// The n-th record, records being ended by `separator`.
std::int32_t SplitRecord(std::string& output, const char* data, std::int32_t length, std::int32_t n,
                         char separator, char escape);

// The n-th field of a record. A separator between an opening and a closing quote does not count.
// A field written as "text" followed by a separator comes out as text; the last field of the data
// keeps its closing quote.
std::int32_t SplitField(std::string& output, const char* data, std::int32_t length, std::int32_t n,
                        char separator, char escape, char openQuote, char closeQuote);
