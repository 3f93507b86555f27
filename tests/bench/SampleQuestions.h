#pragma once

#include "QuestionList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

// Deterministic questions of about 100 bytes as written: a sentence of ASCII words and
// double-byte characters, four short choices, an index and a comment.
inline void AddSampleQuestions(CQuestionList& list, std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto text = [&random](std::size_t length) {
        std::string t;
        while (t.size() < length) {
            if (random() % 3 == 0) {
                t += static_cast<char>(0x82);
                t += static_cast<char>(0x9f + random() % 80); // hiragana
            } else {
                t += static_cast<char>('a' + random() % 26);
                if (random() % 5 == 0)
                    t += ' ';
            }
        }
        return t;
    };
    for (std::size_t i = 0; i < count; ++i)
        list.Add(std::make_unique<CQuestion>(
            text(30 + random() % 12), text(5 + random() % 4), text(5 + random() % 4),
            text(5 + random() % 4), text(5 + random() % 4), static_cast<std::int32_t>(random() % 4),
            text(14 + random() % 10)));
}
