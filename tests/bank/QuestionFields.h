#pragma once

// Helpers shared by the bank tests and the fuzz target: questions as comparable values, and what
// a question should look like after the writer and the reader.

#include "QuestionFile.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// Text, choices (A) to (D), correct index, comment: a tuple, so that tests compare and print it.
using QuestionFields = std::tuple<std::string, std::string, std::string, std::string, std::string,
                                  std::int32_t, std::string>;

inline QuestionFields FieldsOf(const CQuestion& q) {
    const auto text = [](std::string_view t) { return std::string(t); };
    return {text(q.GetText()),    text(q.GetChoice(0)), text(q.GetChoice(1)), text(q.GetChoice(2)),
            text(q.GetChoice(3)), q.m_nCorrect,         text(q.GetComment())};
}

template <typename Questions> std::vector<QuestionFields> FieldsOf(const Questions& questions) {
    std::vector<QuestionFields> all;
    for (const auto& q : questions)
        all.push_back(FieldsOf(*q));
    return all;
}

inline void AddAll(CQuestionList& list, const std::vector<QuestionFields>& all) {
    for (const auto& [text, a, b, c, d, correct, comment] : all)
        list.Add(text, a, b, c, d, correct, comment);
}

// The file can carry a text round only without quotation marks, plus signs and zero bytes.
inline bool CarriesText(const std::string& text) {
    return text.find_first_of(std::string("\"+\0", 3)) == std::string::npos;
}

inline bool Carries(const QuestionFields& q) {
    const auto& [text, a, b, c, d, correct, comment] = q;
    return CarriesText(text) && CarriesText(a) && CarriesText(b) && CarriesText(c) &&
           CarriesText(d) && CarriesText(comment);
}

// A line break inside a text (CR LF or a lone LF) comes back as a lone CR.
inline std::string AfterRoundTrip(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\n')
            out += text[i];
        else if (i == 0 || text[i - 1] != '\r')
            out += '\r';
    return out;
}

inline QuestionFields AfterRoundTrip(const QuestionFields& q) {
    const auto& [text, a, b, c, d, correct, comment] = q;
    return {AfterRoundTrip(text), AfterRoundTrip(a), AfterRoundTrip(b),      AfterRoundTrip(c),
            AfterRoundTrip(d),    correct,           AfterRoundTrip(comment)};
}

// The writer's lines with LF alone in place of CR LF. Inside texts the writer never puts CR
// directly before LF (it writes CR + LF), so every CR LF is a line end.
inline std::string WithLineFeeds(const std::string& crlf) {
    std::string out;
    for (std::size_t i = 0; i < crlf.size(); ++i)
        if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n'))
            out += crlf[i];
    return out;
}
