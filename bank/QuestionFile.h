#pragma once

#include "Bytes.h"
#include "Question.h"
#include "QuestionList.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// File bytes -> questions, in one pass. `bytes` is the whole file as read; everything from the
// first zero byte on is ignored. Every text, however malformed, gives questions: there is no
// error case, only memory that runs out (std::bad_alloc) or the texts of one question that reach
// 4 GiB (std::length_error).
// The list keeps `bytes` and the reader lays the texts out in them, so that a file's questions
// take little more memory than the file.
CQuestionList ReadQuestionText(FileBytes bytes);
// The same into `questions`, whose old questions are deleted first: the chunks they stood in serve
// the new ones, which costs less than memory new from the system, and the old and the new are
// never held at once. When reading fails (an exception, as above), the list is left empty.
void ReadQuestionText(FileBytes bytes, CQuestionList& questions);
// The same, for bytes that the caller keeps: a copy of them is read.
CQuestionList ReadQuestionText(std::string_view bytes);
// The same, for bytes that the caller keeps for as long as the questions and that the reader may
// rewrite: they are read in place, without a copy, and hold the questions' texts afterwards.
CQuestionList ReadQuestionTextInPlace(std::span<char> bytes);

// The same result, made the slow way: SplitRecord and SplitField called anew for every record and
// field. Kept as the reference the one-pass reader is checked and measured against.
CQuestionList ReadQuestionTextByRecords(std::string_view bytes);

// Questions -> file bytes: one line per question, "text","a","b","c","d",index,"comment" CR LF.
// A line break inside a text is written as CR + LF, the format's own record continuation.
// The bytes go to `sink` in pieces as they are made; when the sink refuses one, writing stops
// and the result is false.
bool WriteQuestionText(const CQuestionList& questions, const ByteSink& sink);
// The same bytes as one string.
std::string WriteQuestionText(const CQuestionList& questions);

// A question whose line, as WriteQuestionText writes it, reads back different: its index in the
// list and the first field that differs (0 the text, 1 to 4 the choices, 5 the index, 6 the
// comment).
struct ReadBackDifference {
    std::size_t question;
    int field;
    bool operator==(const ReadBackDifference&) const = default;
};

struct ReadBackCheck {
    std::vector<ReadBackDifference> first; // the first few, in list order
    std::size_t count = 0;                 // all of them
    // A list without questions writes an empty file, and an empty file reads as one empty
    // question.
    bool oneMore = false;
};

// Writes each question's line and reads it back, one at a time, so that no whole file text is
// needed. A line break held as CR LF (or a lone LF) counts the same as the lone CR it reads back
// as: the reader drops the line feed of every line break. Gives at most `limit` differences, and
// their count.
ReadBackCheck CheckReadBack(const CQuestionList& questions, std::size_t limit);
