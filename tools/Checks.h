#pragma once

#include "QuestionFile.h"

#include <string>
#include <string_view>
#include <vector>

// What MORVA makes of one question file, and what in it will not come out as its author meant.
struct FileCheck {
    CQuestionList questions;
    // One list per question, in question order; every warning names its question's number.
    std::vector<std::vector<std::string>> warnings;
    // Warnings that belong to no question (a file whose only line is empty has none).
    std::vector<std::string> fileWarnings;
};

FileCheck CheckQuestionFile(std::string_view bytes);

// How a record (a line without its plus signs) falls into fields where the reader cuts it. A field
// that holds a quotation mark other than the two around a quoted text means a text had one inside.
struct RecordShape {
    std::size_t fields = 0;
    bool quoteInsideText = false;
};
RecordShape ShapeOf(std::string_view record);
