#include "Checks.h"

#include "Text.h"

#include <algorithm>

namespace {

constexpr std::size_t kFieldCount = 7;

struct RawRecord {
    std::string_view line; // as in the file, plus signs and line feeds kept
    std::size_t offset;    // of line in the file
};

// The records the reader makes, as they stand in the file: the text is the bytes before the first
// zero byte, a final line feed only ends the last line, and a line feed ends a record unless a
// plus sign stands directly before it. An empty text still gives one empty record.
std::vector<RawRecord> RawRecords(std::string_view text) {
    if (text.empty())
        return {{text, 0}};
    if (text.back() == '\n')
        text.remove_suffix(1);
    if (text.empty())
        return {}; // a file of one line feed holds no question
    std::vector<RawRecord> records;
    for (std::size_t start = 0;;) {
        std::size_t end = start;
        while (end < text.size() && !(text[end] == '\n' && (end == 0 || text[end - 1] != '+')))
            ++end;
        records.push_back({text.substr(start, end - start), start});
        if (end == text.size())
            break;
        start = end + 1;
    }
    return records;
}

class Warner {
public:
    Warner(std::vector<std::string>& out, std::size_t number)
        : m_out(out), m_prefix("question " + std::to_string(number) + ": ") {}
    void operator()(const std::string& what) { m_out.push_back(m_prefix + what); }

private:
    std::vector<std::string>& m_out;
    std::string m_prefix;
};

void CheckRecord(const RawRecord& raw, std::string_view text, const CQuestion& question,
                 Warner warn) {
    const std::string_view line = raw.line;
    std::string record(line);
    std::erase(record, '+');
    if (record.empty() || record == "\r") {
        warn("empty line; MORVA makes it a question with empty texts");
    } else {
        const RecordShape shape = ShapeOf(record);
        if (shape.fields != kFieldCount)
            warn("the line has " + std::to_string(shape.fields) + " fields, not 7; " +
                 (shape.fields < kFieldCount ? "the missing ones come out empty"
                                             : "MORVA ignores those after the seventh"));
        if (shape.quoteInsideText)
            warn("a quotation mark inside a text; the format cannot hold one, so texts lose "
                 "bytes or run together");
    }
    if (question.m_nCorrect < 0 || question.m_nCorrect > 3)
        warn("correct index " + std::to_string(question.m_nCorrect) + " is outside 0 to 3");
    for (std::size_t p = raw.offset; p < raw.offset + line.size(); ++p) {
        if (text[p] == '+' && (p + 1 == text.size() || text[p + 1] != '\n')) {
            warn("a plus sign not directly before a line feed; MORVA drops it");
            break;
        }
    }
    std::size_t undecodable = 0;
    FromCp932(line, &undecodable);
    if (undecodable > 0)
        warn("bytes that are not valid code page 932, shown as \uFFFD");
}

} // namespace

RecordShape ShapeOf(std::string_view record) {
    RecordShape shape;
    bool inside = false;
    std::size_t start = 0;
    for (std::size_t p = 0; p <= record.size(); ++p) {
        const bool last = p == record.size();
        if (!last) {
            if (record[p] == '"')
                inside = !inside;
            if (inside || record[p] != ',' || (p > 0 && record[p - 1] == '\n'))
                continue;
        }
        std::string_view field = record.substr(start, p - start);
        if (last && field.ends_with('\r'))
            field.remove_suffix(1);
        const auto quotes = std::count(field.begin(), field.end(), '"');
        const bool quoted = quotes == 2 && field.front() == '"' && field.back() == '"';
        shape.quoteInsideText = shape.quoteInsideText || (quotes != 0 && !quoted);
        ++shape.fields;
        start = p + 1;
    }
    return shape;
}

FileCheck CheckQuestionFile(std::string_view bytes) {
    FileCheck check;
    check.questions = ReadQuestionText(bytes);
    check.warnings.resize(check.questions.GetCount());
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    const std::vector<RawRecord> records = RawRecords(text);
    // The reader makes one question of every record.
    for (std::size_t i = 0; i < check.questions.GetCount(); ++i)
        CheckRecord(records.at(i), text, *check.questions[i], Warner(check.warnings[i], i + 1));

    if (text.size() < bytes.size()) {
        const std::string what = "a zero byte at offset " + std::to_string(text.size()) +
                                 "; MORVA ignores everything from there on";
        if (check.questions.IsEmpty())
            check.fileWarnings.push_back(what);
        else
            Warner(check.warnings.back(), check.questions.GetCount())(what);
    }
    return check;
}
