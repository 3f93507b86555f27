#pragma once

#include "QuestionList.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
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
        list.Add(text(30 + random() % 12), text(5 + random() % 4), text(5 + random() % 4),
                 text(5 + random() % 4), text(5 + random() % 4),
                 static_cast<std::int32_t>(random() % 4), text(14 + random() % 10));
}

// Deterministic questions of 168 bytes as written, on average, like an author's: an English
// sentence with a marker ("#____" or a bracketed part), four short choices, and a comment in
// Japanese (double-byte kana and kanji with some English words) that now and then runs over a
// line break.
inline void AddAuthoredQuestions(CQuestionList& list, std::size_t count, std::uint32_t seed) {
    static const char* const kWords[] = {"the",   "school", "every", "morning", "she", "has",
                                         "lived", "in",     "Osaka", "since",   "if",  "it",
                                         "will",  "rain",   "by",    "bus",     "we",  "stay"};
    std::mt19937 random(seed);
    const auto english = [&random](std::size_t length, bool marked) {
        std::string t;
        const std::size_t marker = marked ? random() % 4 : length;
        for (std::size_t word = 0; t.size() < length; ++word) {
            if (!t.empty())
                t += ' ';
            if (word == marker)
                t += random() % 2 == 0 ? "#____" : "[____]";
            else
                t += kWords[random() % std::size(kWords)];
        }
        return t;
    };
    const auto japanese = [&random](std::size_t length) {
        std::string t;
        while (t.size() < length) {
            if (random() % 8 == 0) {
                t += " goes ";
            } else if (random() % 2 == 0) {
                t += static_cast<char>(0x82);
                t += static_cast<char>(0x9f + random() % 80); // hiragana
            } else {
                t += static_cast<char>(0x89 + random() % 7); // kanji
                t += static_cast<char>(0x40 + random() % 60);
            }
            if (random() % 90 == 0)
                t += "\r\n";
        }
        return t;
    };
    for (std::size_t i = 0; i < count; ++i)
        list.Add(english(40 + random() % 10, true), english(5 + random() % 5, false),
                 english(5 + random() % 5, false), english(5 + random() % 5, false),
                 english(5 + random() % 5, false), static_cast<std::int32_t>(random() % 4),
                 japanese(56 + random() % 16));
}
