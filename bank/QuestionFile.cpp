#include "QuestionFile.h"

#include "Split.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kPlus = '+';
constexpr char kComma = ',';
constexpr char kQuote = '"';
constexpr int kFieldCount = 7;

// The reader sees the bytes up to the first zero byte.
std::string_view TextOf(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The leading decimal number of the index field, truncated toward zero: white space, a sign,
// digits, a fraction, an exponent; the rest of the field is ignored. Done by hand because the C
// library's conversions follow the user's locale and also take hex, "inf" and "nan". The decimal
// value itself is truncated, without first rounding it to a double (that differs only for 16 or
// more significant digits); the exponent is capped and values outside 32 bits saturate, so
// nothing overflows.
std::int32_t ParseIndex(std::string_view field) {
    std::size_t p = 0;
    while (p < field.size() && IsSpace(field[p]))
        ++p;
    bool negative = false;
    if (p < field.size() && (field[p] == '+' || field[p] == '-'))
        negative = field[p++] == '-';
    const std::size_t intBegin = p;
    while (p < field.size() && IsDigit(field[p]))
        ++p;
    const std::string_view intDigits = field.substr(intBegin, p - intBegin);
    std::string_view fracDigits;
    if (p < field.size() && field[p] == '.') {
        const std::size_t fracBegin = ++p;
        while (p < field.size() && IsDigit(field[p]))
            ++p;
        fracDigits = field.substr(fracBegin, p - fracBegin);
    }
    if (intDigits.empty() && fracDigits.empty())
        return 0;

    // An exponent counts only when a digit follows the 'e' and its sign.
    constexpr std::int64_t kExponentCap = std::int64_t{1} << 40; // far beyond any digit count
    std::int64_t exponent = 0;
    if (p < field.size() && (field[p] == 'e' || field[p] == 'E')) {
        std::size_t q = p + 1;
        const bool negativeExponent = q < field.size() && field[q] == '-';
        if (q < field.size() && (field[q] == '+' || field[q] == '-'))
            ++q;
        for (; q < field.size() && IsDigit(field[q]); ++q)
            exponent = std::min(exponent * 10 + (field[q] - '0'), kExponentCap);
        if (negativeExponent)
            exponent = -exponent;
    }

    // The integer part is made of the first intDigits + exponent digits of the mantissa.
    const std::int64_t digitCount = static_cast<std::int64_t>(intDigits.size() + fracDigits.size());
    const std::int64_t wanted = static_cast<std::int64_t>(intDigits.size()) + exponent;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t value = 0;
    for (std::int64_t i = 0; i < wanted; ++i) {
        int digit = 0;
        if (i < digitCount) {
            const auto at = static_cast<std::size_t>(i);
            digit =
                (at < intDigits.size() ? intDigits[at] : fracDigits[at - intDigits.size()]) - '0';
        } else if (value == 0) {
            break; // only zeros would follow
        }
        value = value * 10 + static_cast<std::uint64_t>(digit);
        if (value > limit)
            return negative ? std::numeric_limits<std::int32_t>::min()
                            : std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                              : static_cast<std::int64_t>(value));
}

// Takes off what the line ending leaves on the last field: a closing quotation mark before the
// last byte, then one carriage return; or, when neither was there, a closing quotation mark at
// the very end (a line ending in a bare line feed, or the last line without a line break).
void FixUpComment(std::string& comment) {
    bool removed = false;
    if (comment.size() >= 2 && comment[comment.size() - 2] == kQuote) {
        comment.erase(comment.size() - 2, 1);
        removed = true;
    }
    if (!comment.empty() && comment.back() == kCarriageReturn) {
        comment.pop_back();
        removed = true;
    }
    if (!removed && !comment.empty() && comment.back() == kQuote)
        comment.pop_back();
}

std::unique_ptr<CQuestion> MakeQuestion(std::string (&fields)[kFieldCount]) {
    FixUpComment(fields[6]);
    return std::make_unique<CQuestion>(fields[0], fields[1], fields[2], fields[3], fields[4],
                                       ParseIndex(fields[5]), fields[6]);
}

// Cuts one record into its seven fields in a single scan, with the same quote rules as
// SplitField: the fields of a record are the pieces between the counted commas that one walk of
// the quote state meets, so walking once gives every field that SplitField would. Line feeds
// (kept in the record by a plus sign) escape a comma and are dropped from the fields.
void SplitFields(std::string_view record, bool hasLineFeeds, std::string (&fields)[kFieldCount]) {
    int k = 0;
    const auto assign = [&](std::size_t begin, std::size_t end) {
        std::string& field = fields[k++];
        field.assign(record.data() + begin, end - begin);
        if (hasLineFeeds)
            std::erase(field, kLineFeed);
    };
    std::size_t start = 0; // moved on by one for every opening quote
    for (std::size_t p = 0; p < record.size() && k < kFieldCount; ++p) {
        const char c = record[p];
        if (c == kQuote) {
            // Up to the closing quote nothing separates; the closing quote is no comma.
            ++start;
            for (++p; p < record.size() && record[p] != kQuote; ++p) {
            }
        } else if (c == kComma && !(p > 0 && record[p - 1] == kLineFeed)) {
            assign(start, p > 0 && record[p - 1] == kQuote ? p - 1 : p);
            start = p + 1;
        }
    }
    if (k < kFieldCount)
        assign(start, record.size());
    for (; k < kFieldCount; ++k)
        fields[k].clear();
}

// The end of the record that starts at `from`: the next line feed not directly after a plus sign.
std::size_t RecordEnd(std::string_view text, std::size_t from) {
    for (std::size_t p = from;; ++p) {
        p = text.find(kLineFeed, p);
        if (p == std::string_view::npos)
            return text.size();
        if (p == 0 || text[p - 1] != kPlus)
            return p;
    }
}

// Gives `take` the seven fields of every record of the file, in order.
template <class Take> void ForEachRecord(std::string_view bytes, Take take) {
    std::string_view text = TextOf(bytes);
    std::string fields[kFieldCount];
    if (text.empty()) {
        take(fields);
        return;
    }
    // Only a final line feed is left out; it ends the last line rather than starting a record.
    if (text.back() == kLineFeed)
        text.remove_suffix(1);
    if (text.empty())
        return;

    std::string unescaped;
    for (std::size_t start = 0;;) {
        const std::size_t end = RecordEnd(text, start);
        std::string_view record = text.substr(start, end - start);
        // Only a plus sign can keep a line feed inside a record.
        const bool hasPlus = record.find(kPlus) != std::string_view::npos;
        if (hasPlus) {
            unescaped.assign(record);
            std::erase(unescaped, kPlus);
            record = unescaped;
        }
        SplitFields(record, hasPlus, fields);
        take(fields);
        if (end == text.size())
            return;
        start = end + 1;
    }
}

// One question's line, as the file holds it. A line break inside a text goes out as CR + LF: the
// plus sign carries the record on over the line feed, so the rest of the question stays in its
// fields.
void AppendLine(std::string& out, const CQuestion& q) {
    const auto appendText = [&out](const std::string& text) {
        std::size_t from = 0;
        for (std::size_t lf; (lf = text.find(kLineFeed, from)) != std::string::npos;
             from = lf + 1) {
            out.append(text, from, lf - from);
            out += lf > 0 && text[lf - 1] == kCarriageReturn ? "+\n" : "\r+\n";
        }
        out.append(text, from);
    };
    out += kQuote;
    appendText(q.m_strText);
    for (const auto& choice : q.m_strChoice) {
        out += "\",\"";
        appendText(choice);
    }
    out += "\",";
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, q.m_nCorrect).ptr);
    out += ",\"";
    appendText(q.m_strComment);
    out += "\"\r\n";
}

// Equal, but for the line breaks in `held` (CR LF, or a lone LF), which read back as the lone CR
// that the reader leaves of a line break.
bool ReadsBackAs(std::string_view held, std::string_view read) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < held.size(); ++i) {
        char c = held[i];
        if (c == kLineFeed) {
            if (i > 0 && held[i - 1] == kCarriageReturn)
                continue;
            c = kCarriageReturn;
        }
        if (j == read.size() || read[j++] != c)
            return false;
    }
    return j == read.size();
}

} // namespace

QuestionVector ReadQuestionText(std::string_view bytes) {
    QuestionVector questions;
    ForEachRecord(bytes, [&questions](std::string(&fields)[kFieldCount]) {
        questions.push_back(MakeQuestion(fields));
    });
    return questions;
}

QuestionVector ReadQuestionTextByRecords(std::string_view bytes) {
    const std::string_view text = TextOf(bytes);
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("question text longer than the record splitter can take");
    const char* data = text.empty() ? "" : text.data();
    // Only a final line feed is left out; an empty text gives length -1 and so one empty record.
    const std::int32_t length =
        static_cast<std::int32_t>(text.size()) - (text.empty() || text.back() == kLineFeed ? 1 : 0);
    QuestionVector questions;
    std::string record;
    for (std::int32_t n = 0; SplitRecord(record, data, length, n, kLineFeed, kPlus) == 1; ++n) {
        std::string fields[kFieldCount]; // an absent field is empty, never the last record's
        for (int k = 0; k < kFieldCount; ++k)
            if (SplitField(fields[k], record.data(), static_cast<std::int32_t>(record.size()), k,
                           kComma, kLineFeed, kQuote, kQuote) == 0)
                fields[k].clear();
        questions.push_back(MakeQuestion(fields));
    }
    return questions;
}

std::string WriteQuestionText(const CQuestionList& questions) {
    std::size_t size = 0;
    for (const auto& q : questions) {
        size += q->m_strText.size() + q->m_strComment.size() + 32;
        for (const auto& choice : q->m_strChoice)
            size += choice.size();
    }
    std::string out;
    out.reserve(size);
    for (const auto& q : questions)
        AppendLine(out, *q);
    return out;
}

ReadBackCheck CheckReadBack(const CQuestionList& questions, std::size_t limit) {
    ReadBackCheck check;
    std::string line;
    for (std::size_t n = 0; n < questions.GetCount(); ++n) {
        const CQuestion& q = *questions[n];
        line.clear();
        AppendLine(line, q);
        // Every line feed of a line but its last follows a plus sign: it is one record.
        int differs = -1;
        ForEachRecord(line, [&](std::string(&fields)[kFieldCount]) {
            FixUpComment(fields[6]);
            const std::string_view held[kFieldCount] = {
                q.m_strText, q.m_strChoice[0], q.m_strChoice[1], q.m_strChoice[2], q.m_strChoice[3],
                {},          q.m_strComment};
            for (int k = 0; k < kFieldCount && differs < 0; ++k)
                if (k == 5 ? ParseIndex(fields[5]) != q.m_nCorrect
                           : !ReadsBackAs(held[k], fields[k]))
                    differs = k;
        });
        if (differs < 0)
            continue;
        if (check.first.size() < limit)
            check.first.push_back({n, differs});
        ++check.count;
    }
    return check;
}
