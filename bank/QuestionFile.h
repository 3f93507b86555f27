#pragma once

#include "Question.h"
#include "QuestionList.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using QuestionVector = std::vector<std::unique_ptr<CQuestion>>;

// File bytes -> questions, in one pass. `bytes` is the whole file as read; everything from the
// first zero byte on is ignored. Every text, however malformed, gives questions: there is no
// error case.
QuestionVector ReadQuestionText(std::string_view bytes);

// The same result, made the slow way: SplitRecord and SplitField called anew for every record and
// field. Kept as the reference the one-pass reader is checked and measured against.
QuestionVector ReadQuestionTextByRecords(std::string_view bytes);

// Questions -> file bytes: one line per question, "text","a","b","c","d",index,"comment" CR LF.
// A line break inside a text is written as CR + LF, the format's own record continuation.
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
};

// Writes each question's line and reads it back, one at a time, so that no whole file text is
// needed. A line break held as CR LF (or a lone LF) counts the same as the lone CR it reads back
// as: the reader drops the line feed of every line break. Gives at most `limit` differences, and
// their count.
ReadBackCheck CheckReadBack(const CQuestionList& questions, std::size_t limit);
