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
