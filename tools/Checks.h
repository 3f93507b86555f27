#pragma once

#include "QuestionFile.h"
#include "Records.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What MORVA makes of a question file, and what in it will not come out as its author meant.

// In the order a question's warnings are given.
enum class WarningKind { Utf8, EmptyLine, Fields, Quote, Index, Plus, Bytes, LongChoice, ZeroByte };
inline constexpr std::size_t kWarningKinds = 9;

// The kind's stable code, as --json and the summary give it ("fields", "empty-line", ...).
std::string_view CodeOf(WarningKind kind);

struct Warning {
    WarningKind kind;
    std::size_t line; // 1-based, as editors number lines: one more than the line feeds before it
    std::string what;
    friend bool operator==(const Warning&, const Warning&) = default;
};

struct CheckedQuestion {
    std::size_t number;        // 1-based
    std::size_t line;          // where its record starts
    const CQuestion* question; // in its part's list
    std::vector<Warning> warnings;
    // With BytesCheck::ByTexts: its record's bytes decode just when its six texts do, and were not
    // looked through for bytes that do not; the caller, who decodes the texts anyway, gives
    // UndecodableWarning(line) after the warnings of the kinds before it when one does not.
    bool decodesAsItsTexts = false;
};

// Who looks for the bytes of a record that do not decode.
enum class BytesCheck {
    Here,    // the check, in every record
    ByTexts, // the caller, in the records that decode as their texts do; the check in the others
};

// The warning of a record whose bytes do not all decode, on `line`.
Warning UndecodableWarning(std::size_t line);

// The questions of a part, as the reader makes them, and their warnings.
struct CheckedPart {
    CQuestionList questions;
    std::vector<CheckedQuestion> checked;
};

// A run of whole records, which can be read and checked apart from the rest of its file.
struct FilePart {
    std::size_t begin, end; // where its records begin and end in the text
    std::size_t firstNumber, firstLine;
    std::size_t records;
};

class FileCheck {
public:
    // Finds the records of a copy of `bytes` and cuts them into parts of about `partBytes` each.
    explicit FileCheck(std::string_view bytes, std::size_t partBytes = std::size_t{1} << 20);
    // The same for `bytes` themselves, which must outlive the check and the questions of its
    // parts: each part's questions are read in place, their texts laid out in `bytes`.
    explicit FileCheck(FileBytes& bytes, std::size_t partBytes = std::size_t{1} << 20);
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;

    std::size_t QuestionCount() const { return m_questions; }
    const std::vector<FilePart>& Parts() const { return m_parts; }

    // The questions of one part as the reader makes them, with their warnings. Parts can be
    // checked side by side, each once: its bytes are checked first, then its questions are read
    // in them.
    CheckedPart Check(const FilePart& part, BytesCheck bytes = BytesCheck::Here) const;

    // Warnings that belong to no question (a zero byte in a file that gives none).
    const std::vector<Warning>& FileWarnings() const { return m_fileWarnings; }

private:
    void FindParts(std::span<char> bytes, std::size_t partBytes);

    FileBytes m_copy;        // of the bytes given as a view
    char* m_bytes = nullptr; // of the file
    std::string_view m_text; // what the reader reads, from m_bytes on
    std::vector<FilePart> m_parts;
    std::size_t m_questions = 0;
    std::optional<Warning> m_utf8;     // given with the first question
    std::optional<Warning> m_zeroByte; // given with the last question, if there is one
    bool m_cutShort = false;           // by a zero byte
    std::vector<Warning> m_fileWarnings;
};

// The warning of a file that looks like UTF-8, with the command that converts it, as the check
// gives it with the first question; nothing for a file that does not.
std::optional<Warning> Utf8WarningOf(std::string_view bytes);

struct QuestionWarning {
    std::size_t number; // of the question
    Warning warning;
};

// The quote and plus warnings of every question of `bytes`, a whole file, as the check gives them:
// the quotation marks and plus signs that MORVA's reading drops from the texts.
std::vector<QuestionWarning> DroppedMarks(std::string_view bytes);

// How a record (a line without its plus signs) falls into fields where the reader cuts it. A field
// that holds a quotation mark other than the two around a quoted text means a text had one inside.
// In a record that a zero byte cuts short (`cutShort`), the last field's opening quote lost its
// closing one with the bytes after it, and is no quotation mark inside a text.
struct RecordShape {
    std::size_t fields = 0;
    std::optional<std::size_t> quoteField; // the first field with a quotation mark inside, from 0
    std::size_t lineFeeds = 0;             // in the record
    bool plus = false;                     // whether the record holds a plus sign
    bool asciiIndex = true;                // whether the sixth field, if any, is ASCII alone
    friend bool operator==(const RecordShape&, const RecordShape&) = default;
};
RecordShape ShapeOf(std::string_view record, bool cutShort = false);

// The records of a text as RecordWalk finds them, each with the shape that ShapeOf gives it, found
// in one look through its bytes 64 at a time, without a search for each line feed.
class ShapeWalk {
public:
    // `textCut`: the text ends where a zero byte cut its file short, so that its last record, if it
    // runs to the end, is cut short.
    ShapeWalk(std::string_view text, bool textCut);

    // The next record and its shape; false, and both untouched, after the last one.
    bool Next(Record& record, RecordShape& shape);

private:
    std::string_view m_text; // final line feed left out
    std::size_t m_size;      // with it
    bool m_textCut;
    std::size_t m_start = 0;
    bool m_done = false;
};
// The same, found a byte at a time: kept as the reference that ShapeOf is checked against.
RecordShape ShapeOfByBytes(std::string_view record, bool cutShort = false);
