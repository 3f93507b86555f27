#pragma once

#include <cstddef>
#include <string_view>

// How a question file's bytes fall into records, one question each. The reader and morva-check
// both take their records from here, so they cannot disagree on where a question starts.
//
// The reader sees the bytes before the first zero byte. A final line feed only ends the last
// line; every other line feed ends a record unless a plus sign stands directly before it. An
// empty text is one empty record; a text of one line feed holds none.

// The bytes the reader sees: those before the first zero byte.
std::string_view ReadableText(std::string_view bytes);

struct Record {
    std::string_view bytes; // as in the file: plus signs, and the line feeds they carry on, kept
    std::size_t offset;     // of `bytes` in the file
};

// Walks the records of a file's bytes in order, without copying them.
class RecordWalk {
public:
    explicit RecordWalk(std::string_view bytes);

    // The next record into `record`; false, and `record` untouched, after the last one.
    bool Next(Record& record);

private:
    std::string_view m_text; // final line feed left out
    std::size_t m_start = 0;
    bool m_done = false;
};

// The bytes of `text` (as RecordWalk was given them) from record `first` to record `last`, which
// read as a file of their own hold exactly those records: with one byte more, the line feed that
// follows, when they end in a line feed, so that it is not taken for the final one.
std::string_view RecordSpan(std::string_view text, const Record& first, const Record& last);
