#pragma once

// What the fuzz targets share: a property that does not hold ends the run, so that libFuzzer
// keeps the input, and the replay of the seeds fails; and questions made straight from the input.

#include "QuestionFields.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

inline void Check(bool ok, const char* what, std::string_view input) {
    if (ok)
        return;
    std::fprintf(stderr, "%s; input of %zu bytes\n", what, input.size());
    std::abort();
}

// Six pieces of the input between zero bytes make one question: five texts and a comment.
inline std::vector<QuestionFields> QuestionsCutFrom(std::string_view input) {
    std::vector<std::string> pieces;
    for (std::size_t from = 0; from <= input.size();) {
        const std::size_t zero = std::min(input.find('\0', from), input.size());
        pieces.emplace_back(input.substr(from, zero - from));
        from = zero + 1;
    }
    std::vector<QuestionFields> questions;
    for (std::size_t i = 0; i + 6 <= pieces.size(); i += 6)
        questions.emplace_back(pieces[i], pieces[i + 1], pieces[i + 2], pieces[i + 3],
                               pieces[i + 4], static_cast<std::int32_t>(pieces[i].size()) - 1,
                               pieces[i + 5]);
    return questions;
}
