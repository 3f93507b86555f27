#include "Checks.h"

#include "ChoiceWidth.h"
#include "Utf8Output.h"
#include "Utf8Sniff.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kFieldCount = 7;
constexpr std::string_view kChoiceNames[] = {"(A)", "(B)", "(C)", "(D)"};

// memchr finds the next line feed many times faster than a loop compares bytes.
std::size_t LineFeeds(std::string_view bytes) {
    std::size_t count = 0;
    for (std::size_t p = bytes.find('\n'); p != std::string_view::npos; p = bytes.find('\n', p + 1))
        ++count;
    return count;
}

// Most UTF-8 text is no valid code page 932 and comes out as mojibake with no word of why.
std::optional<Warning> Utf8Warning(std::string_view bytes) {
    const std::optional<Utf8Sniff> sniff = SniffUtf8(bytes);
    if (!sniff)
        return std::nullopt;
    return Warning{WarningKind::Utf8, sniff->line,
                   "the file looks like UTF-8, but MORVA reads code page 932 and shows its "
                   "non-ASCII text garbled; convert a spreadsheet's CSV with: morva-sheet import "
                   "FILE OUT.csv, a plain question file with: " +
                       std::string(sniff->byteOrderMark
                                       ? "tail -c +4 FILE | iconv -f UTF-8 -t CP932 > OUT.csv"
                                       : "iconv -f UTF-8 -t CP932 FILE > OUT.csv")};
}

class RecordChecker {
public:
    RecordChecker(std::string_view text, const Record& raw, std::size_t line,
                  std::vector<Warning>& out)
        : m_text(text), m_raw(raw), m_line(line), m_out(out) {}

    void Run(const CQuestion& question) {
        std::string unescaped;
        std::string_view record = m_raw.bytes;
        if (record.find('+') != std::string_view::npos) {
            unescaped.assign(record);
            std::erase(unescaped, '+');
            record = unescaped;
        }
        if (record.empty() || record == "\r") {
            Warn(WarningKind::EmptyLine, "empty line; MORVA makes it a question with empty texts");
        } else {
            const RecordShape shape = ShapeOf(record);
            if (shape.fields != kFieldCount)
                Warn(WarningKind::Fields,
                     "the line has " + std::to_string(shape.fields) + " fields, not 7; " +
                         (shape.fields < kFieldCount ? "the missing ones come out empty"
                                                     : "MORVA ignores those after the seventh"));
            if (shape.quoteInsideText)
                Warn(WarningKind::Quote, "a quotation mark inside a text; the format cannot hold "
                                         "one, so texts lose bytes or run together");
        }
        if (question.m_nCorrect < 0 || question.m_nCorrect > 3)
            Warn(WarningKind::Index,
                 "correct index " + std::to_string(question.m_nCorrect) + " is outside 0 to 3");
        CheckPlusSigns();
        if (const std::size_t bad = FirstUndecodable(m_raw.bytes); bad != std::string_view::npos)
            Warn(WarningKind::Bytes, "bytes that are not valid code page 932, shown as \uFFFD",
                 bad);
        for (std::size_t i = 0; i < 4; ++i) {
            const ChoiceFit fit = FitChoice(question.GetChoice(i));
            if (fit.shown < fit.characters)
                Warn(WarningKind::LongChoice,
                     "choice " + std::string(kChoiceNames[i]) +
                         " is too wide for the practice pane, which shows " +
                         std::to_string(fit.shown) + " of its " + std::to_string(fit.characters) +
                         " characters");
        }
    }

private:
    // A plus sign directly before a line feed carries the record on; any other one is dropped.
    void CheckPlusSigns() {
        const std::string_view line = m_raw.bytes;
        for (std::size_t p = line.find('+'); p != std::string_view::npos;
             p = line.find('+', p + 1)) {
            const std::size_t at = m_raw.offset + p;
            if (at + 1 == m_text.size() || m_text[at + 1] != '\n') {
                Warn(WarningKind::Plus,
                     "a plus sign not directly before a line feed; MORVA drops it", p);
                return;
            }
        }
    }

    // `at`: where in the record the fault lies, so that the line is the one that holds it.
    void Warn(WarningKind kind, std::string what, std::size_t at = 0) {
        m_out.push_back({kind, m_line + LineFeeds(m_raw.bytes.substr(0, at)), std::move(what)});
    }

    std::string_view m_text;
    Record m_raw;
    std::size_t m_line;
    std::vector<Warning>& m_out;
};

} // namespace

std::string_view CodeOf(WarningKind kind) {
    static constexpr std::array<std::string_view, kWarningKinds> kCodes = {
        "utf-8", "empty-line", "fields",      "quote",    "index",
        "plus",  "bytes",      "long-choice", "zero-byte"};
    return kCodes[static_cast<std::size_t>(kind)];
}

FileCheck::FileCheck(std::string_view bytes, std::size_t partBytes)
    : m_text(ReadableText(bytes)), m_utf8(Utf8Warning(bytes)) {
    std::size_t line = 1, counted = 0; // line of m_text[counted]
    RecordWalk walk(m_text);
    for (Record r; walk.Next(r); ++m_questions) {
        if (m_parts.empty() || m_parts.back().Size() >= partBytes) {
            line += LineFeeds(m_text.substr(counted, r.offset - counted));
            counted = r.offset;
            m_parts.push_back({r, r, m_questions + 1, line});
        }
        m_parts.back().last = r;
    }
    if (m_text.size() < bytes.size()) {
        Warning zero{WarningKind::ZeroByte, line + LineFeeds(m_text.substr(counted)),
                     "a zero byte at offset " + std::to_string(m_text.size()) +
                         "; MORVA ignores everything from there on"};
        if (m_questions == 0)
            m_fileWarnings.push_back(std::move(zero));
        else
            m_zeroByte = std::move(zero);
    }
}

namespace {

// A question of its own: the part's list, which holds the texts of its questions, goes when the
// part has been checked.
std::unique_ptr<CQuestion> Copy(const CQuestion& q) {
    return std::make_unique<CQuestion>(q.GetText(), q.GetChoice(0), q.GetChoice(1), q.GetChoice(2),
                                       q.GetChoice(3), q.m_nCorrect, q.GetComment());
}

} // namespace

std::vector<CheckedQuestion> FileCheck::Check(const FilePart& part) const {
    const std::string_view span = RecordSpan(m_text, part.first, part.last);
    const CQuestionList questions = ReadQuestionText(span);
    std::vector<CheckedQuestion> checked;
    checked.reserve(questions.GetCount());
    // The span holds just the part's records, so the reader made one question of each.
    RecordWalk walk(span);
    std::size_t number = part.firstNumber, line = part.firstLine;
    for (Record r; walk.Next(r); ++number) {
        r.offset += part.first.offset;
        CheckedQuestion& c = checked.emplace_back(number, line, Copy(*questions[checked.size()]));
        if (number == 1 && m_utf8)
            c.warnings.push_back(*m_utf8);
        RecordChecker(m_text, r, line, c.warnings).Run(*c.question);
        if (number == m_questions && m_zeroByte)
            c.warnings.push_back(*m_zeroByte);
        line += 1 + LineFeeds(r.bytes);
    }
    return checked;
}

RecordShape ShapeOf(std::string_view record) {
    RecordShape shape;
    bool inside = false;
    std::size_t start = 0, quotes = 0; // of the field being read
    const auto endField = [&](std::string_view field) {
        const bool quoted = quotes == 2 && field.front() == '"' && field.back() == '"';
        shape.quoteInsideText = shape.quoteInsideText || (quotes != 0 && !quoted);
        ++shape.fields;
        quotes = 0;
    };
    for (std::size_t p = 0; p < record.size(); ++p) {
        if (record[p] == '"') {
            inside = !inside;
            ++quotes;
        } else if (record[p] == ',' && !inside && !(p > 0 && record[p - 1] == '\n')) {
            endField(record.substr(start, p - start));
            start = p + 1;
        }
    }
    std::string_view last = record.substr(start);
    if (last.ends_with('\r'))
        last.remove_suffix(1);
    endField(last);
    return shape;
}
