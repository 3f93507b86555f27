#pragma once

// The notes that export gives of a file it takes, made from morva-check's record-by-record look
// (DroppedMarks), the reference that export's own look is checked against by the tests and the
// sheet fuzz target.

#include "Checks.h"

#include <string>
#include <string_view>
#include <vector>

// With the note of a final zero byte, which comes first; `name` as export was given it.
inline std::vector<std::string> NotesOfTheRecordByRecordLook(std::string_view file,
                                                             const std::string& name) {
    std::vector<std::string> notes;
    if (file.ends_with('\0'))
        notes.push_back(name + ": note: the file ends in a zero byte, which MORVA ignores; the "
                               "sheet leaves it out");
    for (const QuestionWarning& d : DroppedMarks(file))
        notes.push_back(name + ": question " + std::to_string(d.number) + ", line " +
                        std::to_string(d.warning.line) + ": " + d.warning.what);
    return notes;
}
