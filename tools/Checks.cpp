#include "Checks.h"

#include "ByteClasses.h"
#include "ByteWords.h"
#include "ChoiceLabels.h"
#include "ChoiceWidth.h"
#include "FileFormat.h"
#include "Utf8Output.h"
#include "Utf8Sniff.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace {

// memchr finds the next line feed many times faster than a loop compares bytes.
std::size_t LineFeeds(std::string_view bytes) {
    std::size_t count = 0;
    for (std::size_t p = bytes.find(kLineFeed); p != std::string_view::npos;
         p = bytes.find(kLineFeed, p + 1))
        ++count;
    return count;
}

// Most UTF-8 text is no valid code page 932 and comes out as mojibake with no word of why.
// `text`: the file's bytes up to its first zero byte, as ReadableText gives them.
std::optional<Warning> Utf8Warning(std::string_view text) {
    const std::optional<Utf8Sniff> sniff = SniffUtf8InText(text);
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

// A field by its place in the record, as the warnings name it.
std::string FieldName(std::size_t field) {
    static constexpr std::string_view kNames[kFieldCount] = {
        "the question text", "choice (A)",        "choice (B)", "choice (C)",
        "choice (D)",        "the correct index", "the comment"};
    return field < kFieldCount ? std::string(kNames[field]) : "a field after the seventh";
}

constexpr std::size_t kIndexField = 5; // the correct index, from 0

// What a field's quotation marks come to, once it has ended; `last`: the record's last field.
// `cutShort`: as ShapeOf has it.
class ShapeBuilder {
public:
    void Quote() { ++m_quotes; }
    void LineFeeds(std::size_t count) { m_shape.lineFeeds += count; }
    void Plus(bool plus) { m_shape.plus = m_shape.plus || plus; }

    void EndField(std::string_view field, bool last, bool cutShort = false) {
        const bool quoted = m_quotes == 2 && field.front() == kQuote && field.back() == kQuote;
        const bool opened = last && cutShort && m_quotes == 1 && field.front() == kQuote;
        if (m_quotes != 0 && !quoted && !opened && !m_shape.quoteField)
            m_shape.quoteField = m_shape.fields;
        if (m_shape.fields == kIndexField)
            m_shape.asciiIndex = byte_words::IsAscii(field);
        ++m_shape.fields;
        m_quotes = 0;
    }

    // The last field, without the carriage return that ends its line.
    RecordShape End(std::string_view last, bool cutShort) {
        if (last.ends_with('\r'))
            last.remove_suffix(1);
        EndField(last, true, cutShort);
        return m_shape;
    }

private:
    RecordShape m_shape;
    std::size_t m_quotes = 0; // of the field being read
};

// The shape of a record from the masks of its blocks, in order: a quotation mark opens or closes a
// quoted stretch, and a comma outside one, unless a line feed stands before it, ends a field.
class BlockShaper {
public:
    // `start`: where the record starts in the text that Take and End are given.
    explicit BlockShaper(std::size_t start) : m_start(start) {}

    // The masks of `text` from `block` on, of the record's bytes alone.
    void Take(std::string_view text, std::size_t block, const ByteMasks& m) {
        const std::uint64_t separators = m.comma & ~(m.lineFeed << 1 | m_lineFeedBefore);
        m_lineFeedBefore = m.lineFeed >> (kBlockSize - 1);
        m_shape.Plus(m.plus != 0);
        for (std::uint64_t lineFeeds = m.lineFeed; lineFeeds != 0; lineFeeds &= lineFeeds - 1)
            m_shape.LineFeeds(1); // few, if any
        for (std::uint64_t marks = m.quote | separators; marks != 0; marks &= marks - 1) {
            const std::size_t p = block + static_cast<std::size_t>(std::countr_zero(marks));
            if (text[p] == kQuote) {
                m_inside = !m_inside;
                m_shape.Quote();
            } else if (!m_inside) {
                m_shape.EndField(text.substr(m_start, p - m_start), false);
                m_start = p + 1;
            }
        }
    }

    // The record ends before text[end].
    RecordShape End(std::string_view text, std::size_t end, bool cutShort) {
        return m_shape.End(text.substr(m_start, end - m_start), cutShort);
    }

private:
    ShapeBuilder m_shape;
    bool m_inside = false;
    std::size_t m_start;                // of the field being read
    std::uint64_t m_lineFeedBefore = 0; // the last byte of the block before
};

class RecordChecker {
public:
    // `cutShort`: the record is the last one, and a zero byte cuts it short.
    RecordChecker(std::string_view text, const Record& raw, std::size_t line, bool cutShort,
                  std::vector<Warning>& out)
        : m_text(text), m_raw(raw), m_line(line), m_cutShort(cutShort), m_out(out) {}

    // The checks of the record's own bytes, before the reader rewrites them. Returns the line feeds
    // in the record; `indexAt` gets where among the warnings the index warning belongs. With
    // BytesCheck::ByTexts, `decodesAsItsTexts` says whether the bytes that do not decode are left
    // to the caller.
    // `shape`: of the record's bytes as they stand.
    std::size_t RunOnBytes(RecordShape shape, std::size_t& indexAt, BytesCheck bytes,
                           bool& decodesAsItsTexts) {
        // Most records hold no plus sign: the look through them that finds their shape says so.
        // Where each plus sign stands directly before a line feed, taking them out moves no
        // field's end or quotation marks, so the shape stays as it was found.
        m_plus = shape.plus;
        m_carriesOnly = m_plus && CarriesOnly(m_raw.bytes);
        const std::string_view record = m_plus && !m_carriesOnly ? Unescaped() : m_raw.bytes;
        if (m_plus && !m_carriesOnly)
            shape = ShapeOf(record, m_cutShort);
        if (record.empty() || record == "\r") {
            Warn(WarningKind::EmptyLine, "empty line; MORVA makes it a question with empty texts");
        } else {
            if (shape.fields != kFieldCount)
                Warn(WarningKind::Fields,
                     "the line has " + std::to_string(shape.fields) + " fields, not 7; " +
                         (shape.fields < kFieldCount ? "the missing ones come out empty"
                                                     : "MORVA ignores those after the seventh"));
            CheckQuote(shape);
        }
        indexAt = m_out.size();
        CheckPlusSigns();
        // A record of seven fields, each a text or a quoted one, without a plus sign, is its texts
        // and ASCII between them that no character takes as its second byte: its characters are
        // their characters, and the index, ASCII, holds none.
        decodesAsItsTexts = bytes == BytesCheck::ByTexts && !m_plus && !m_cutShort &&
                            shape.fields == kFieldCount && !shape.quoteField && shape.asciiIndex;
        if (const std::size_t bad =
                decodesAsItsTexts ? std::string_view::npos : FirstUndecodable(m_raw.bytes);
            bad != std::string_view::npos)
            m_out.push_back(UndecodableWarning(m_line + LineFeeds(m_raw.bytes.substr(0, bad))));
        return shape.lineFeeds; // the plus signs taken out are no line feeds
    }

    // The quote and plus warnings alone: what the reading drops.
    void RunDroppedMarks() {
        CheckQuote(ShapeOf(Unescaped(), m_cutShort));
        CheckPlusSigns();
    }

private:
    // The record as the reader splits it into fields, without its plus signs.
    std::string_view Unescaped() {
        m_plus = m_raw.bytes.find(kPlus) != std::string_view::npos;
        if (!m_plus)
            return m_raw.bytes;
        m_unescaped.assign(m_raw.bytes);
        std::erase(m_unescaped, kPlus);
        return m_unescaped;
    }

    void CheckQuote(const RecordShape& shape) {
        if (shape.quoteField)
            Warn(WarningKind::Quote, "a quotation mark inside " + FieldName(*shape.quoteField) +
                                         "; the format cannot hold one, so texts lose bytes or "
                                         "run together: use \u201C or \u201D instead");
    }

    // Whether every plus sign in `bytes` stands directly before a line feed among them.
    static bool CarriesOnly(std::string_view bytes) {
        for (std::size_t p = bytes.find(kPlus); p != std::string_view::npos;
             p = bytes.find(kPlus, p + 1))
            if (p + 1 == bytes.size() || bytes[p + 1] != kLineFeed)
                return false;
        return true;
    }

    // A plus sign directly before a line feed carries the record on; any other one is dropped.
    void CheckPlusSigns() {
        if (!m_plus || m_carriesOnly)
            return;
        const std::string_view line = m_raw.bytes;
        for (std::size_t p = line.find(kPlus); p != std::string_view::npos;
             p = line.find(kPlus, p + 1)) {
            const std::size_t at = m_raw.offset + p;
            if (at + 1 == m_text.size() || m_text[at + 1] != kLineFeed) {
                std::string before(line.substr(0, p)); // the fields before it, and its own
                std::erase(before, kPlus);
                Warn(WarningKind::Plus,
                     "a plus sign in " + FieldName(ShapeOf(before).fields - 1) +
                         " not directly before a line feed; MORVA drops it: use \uFF0B instead",
                     p);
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
    bool m_cutShort;
    std::vector<Warning>& m_out;
    std::string m_unescaped;
    bool m_plus = false;        // whether the record holds a plus sign, as Unescaped found
    bool m_carriesOnly = false; // each of its plus signs before a line feed, as CarriesOnly found
};

// The checks of the question that a record gives, as the reader made it: its warnings go in among
// those of the record's bytes, the index warning at `indexAt`.
void CheckQuestion(const CQuestion& question, std::size_t line, std::size_t indexAt,
                   std::vector<Warning>& out) {
    if (question.m_nCorrect < 0 || question.m_nCorrect > 3)
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(indexAt),
                   {WarningKind::Index, line,
                    "correct index " + std::to_string(question.m_nCorrect) + " is outside 0 to 3"});
    for (std::size_t i = 0; i < 4; ++i) {
        if (ChoiceFits(question.GetChoice(i)))
            continue;
        const ChoiceFit fit = FitChoice(question.GetChoice(i));
        out.push_back({WarningKind::LongChoice, line,
                       "choice " + std::string(kChoiceLabels[i]) +
                           " is too wide for the practice pane, which shows " +
                           std::to_string(fit.shown) + " of its " + std::to_string(fit.characters) +
                           " characters"});
    }
}

// Whether `r`, a record of `text`, is one that a zero byte cut short: the last, up to the end.
bool CutShort(std::string_view text, bool textCut, const Record& r) {
    return textCut && r.offset + r.bytes.size() == text.size();
}

} // namespace

std::string_view CodeOf(WarningKind kind) {
    static constexpr std::array<std::string_view, kWarningKinds> kCodes = {
        "utf-8", "empty-line", "fields",      "quote",    "index",
        "plus",  "bytes",      "long-choice", "zero-byte"};
    return kCodes[static_cast<std::size_t>(kind)];
}

std::optional<Warning> Utf8WarningOf(std::string_view bytes) {
    return Utf8Warning(ReadableText(bytes));
}

Warning UndecodableWarning(std::size_t line) {
    return {WarningKind::Bytes, line, "bytes that are not valid code page 932, shown as \uFFFD"};
}

FileCheck::FileCheck(std::string_view bytes, std::size_t partBytes)
    : m_copy(bytes.begin(), bytes.end()) {
    FindParts(m_copy, partBytes);
}

FileCheck::FileCheck(FileBytes& bytes, std::size_t partBytes) {
    FindParts(bytes, partBytes);
}

void FileCheck::FindParts(std::span<char> bytes, std::size_t partBytes) {
    m_bytes = bytes.data();
    m_text = ReadableText({bytes.data(), bytes.size()});
    m_utf8 = Utf8Warning(m_text);
    // The records as RecordWalk finds them, found 64 bytes at a time: a line feed ends one unless
    // a plus sign stands directly before it; a final line feed only ends the last line; an empty
    // text is one empty record.
    std::string_view lines = m_text;
    lines.remove_suffix(lines.ends_with(kLineFeed) ? 1 : 0);
    const bool anyRecord = m_text.empty() || !lines.empty();
    FilePart part{0, 0, 1, 1, 0}; // being found; `records` counts those ended so far
    std::size_t lineFeeds = 0;    // before the block
    std::uint64_t plusBefore = 0; // the last byte of the block before
    BlockRuns runs(lines);
    for (std::size_t block = 0; block < lines.size(); block += kBlockSize) {
        const ByteMasks& m = runs.At(block);
        std::uint64_t ends = m.lineFeed & ~(m.plus << 1 | plusBefore);
        plusBefore = m.plus >> (kBlockSize - 1);
        // A record that ends `partBytes` or more after the part's start ends the part.
        for (;;) {
            const std::size_t from = part.begin + partBytes;
            const std::uint64_t closing = from <= block ? ends : ends & ~BitsBelow(from - block);
            if (closing == 0)
                break;
            const auto at = static_cast<std::size_t>(std::countr_zero(closing));
            const std::uint64_t upTo = BitsBelow(at + 1);
            part.records += CountBits(ends & upTo);
            part.end = block + at;
            m_parts.push_back(part);
            part = {part.end + 1, 0, part.firstNumber + part.records,
                    1 + lineFeeds + CountBits(m.lineFeed & upTo), 0};
            ends &= ~upTo;
        }
        part.records += CountBits(ends);
        lineFeeds += CountBits(m.lineFeed);
    }
    if (anyRecord) {
        part.end = lines.size();
        ++part.records; // the last, which no line feed ends
        m_parts.push_back(part);
        m_questions = part.firstNumber - 1 + part.records;
    }
    m_cutShort = m_text.size() < bytes.size();
    if (m_cutShort) {
        Warning zero{WarningKind::ZeroByte, 1 + lineFeeds + (lines.size() < m_text.size()),
                     "a zero byte at offset " + std::to_string(m_text.size()) +
                         "; MORVA ignores everything from there on"};
        if (m_questions == 0)
            m_fileWarnings.push_back(std::move(zero));
        else
            m_zeroByte = std::move(zero);
    }
}

CheckedPart FileCheck::Check(const FilePart& part, BytesCheck bytes) const {
    // With the line feed after the part's last record when that ends in one, so that it is not
    // taken for the final one.
    const bool lineFeedAfter =
        part.end > part.begin && m_text[part.end - 1] == kLineFeed && part.end < m_text.size();
    const std::string_view span = m_text.substr(part.begin, part.end + lineFeedAfter - part.begin);
    CheckedPart result;
    std::vector<CheckedQuestion>& checked = result.checked;
    checked.reserve(part.records);
    std::vector<std::size_t> indexAt(part.records);
    ShapeWalk walk(span, m_cutShort && part.begin + span.size() == m_text.size());
    std::size_t number = part.firstNumber, line = part.firstLine;
    Record r;
    for (RecordShape shape; walk.Next(r, shape); ++number) {
        r.offset += part.begin;
        CheckedQuestion& c = checked.emplace_back(number, line, nullptr);
        if (number == 1 && m_utf8)
            c.warnings.push_back(*m_utf8);
        const std::size_t lineFeeds =
            RecordChecker(m_text, r, line, CutShort(m_text, m_cutShort, r), c.warnings)
                .RunOnBytes(shape, indexAt[checked.size() - 1], bytes, c.decodesAsItsTexts);
        line += 1 + lineFeeds;
    }
    // Every check of the bytes is done: now the reader may lay the texts out in them. The span
    // holds just the part's records, so it makes one question of each.
    result.questions =
        ReadQuestionTextInPlace({m_bytes + (span.data() - m_text.data()), span.size()});
    for (std::size_t i = 0; i < checked.size(); ++i) {
        CheckedQuestion& c = checked[i];
        c.question = result.questions[i];
        CheckQuestion(*c.question, c.line, indexAt[i], c.warnings);
        if (c.number == m_questions && m_zeroByte)
            c.warnings.push_back(*m_zeroByte);
    }
    return result;
}

std::vector<QuestionWarning> DroppedMarks(std::string_view bytes) {
    const std::string_view text = ReadableText(bytes);
    std::vector<QuestionWarning> dropped;
    std::vector<Warning> warnings;
    RecordWalk walk(text);
    std::size_t number = 1, line = 1;
    for (Record r; walk.Next(r); ++number) {
        RecordChecker(text, r, line, CutShort(text, text.size() < bytes.size(), r), warnings)
            .RunDroppedMarks();
        for (Warning& w : warnings)
            dropped.push_back({number, std::move(w)});
        warnings.clear();
        line += 1 + LineFeeds(r.bytes);
    }
    return dropped;
}

// The record's blocks, 64 bytes at a time.
RecordShape ShapeOf(std::string_view record, bool cutShort) {
    BlockShaper shape(0);
    for (std::size_t block = 0; block < record.size(); block += kBlockSize)
        shape.Take(record, block, ClassifyBytes(record.data() + block, record.size() - block));
    return shape.End(record, record.size(), cutShort);
}

ShapeWalk::ShapeWalk(std::string_view text, bool textCut)
    : m_text(text), m_size(text.size()), m_textCut(textCut) {
    if (m_text.empty())
        return; // one empty record
    m_text.remove_suffix(m_text.back() == kLineFeed ? 1 : 0);
    m_done = m_text.empty(); // a text of one line feed
}

// A record's last block runs on into the next record, whose bytes it reads but does not take.
bool ShapeWalk::Next(Record& record, RecordShape& shape) {
    if (m_done)
        return false;
    const std::size_t start = m_start;
    BlockShaper shaper(start);
    std::size_t end = m_text.size();
    std::uint64_t plusBefore = 0; // the last byte of the block before
    for (std::size_t block = start; block < m_text.size(); block += kBlockSize) {
        ByteMasks m = ClassifyBytes(m_text.data() + block, m_text.size() - block);
        const std::uint64_t ends = m.lineFeed & ~(m.plus << 1 | plusBefore);
        plusBefore = m.plus >> (kBlockSize - 1);
        if (ends != 0) { // the record's bytes alone
            const auto at = static_cast<std::size_t>(std::countr_zero(ends));
            const std::uint64_t in = (std::uint64_t{1} << at) - 1;
            m.quote &= in, m.comma &= in, m.lineFeed &= in, m.plus &= in;
            end = block + at;
        }
        shaper.Take(m_text, block, m);
        if (ends != 0)
            break;
    }
    record = {m_text.substr(start, end - start), start};
    m_done = end == m_text.size();
    m_start = end + 1;
    // Only a record up to the text's very end is one that a zero byte cut short.
    shape = shaper.End(m_text, end, m_textCut && end == m_size);
    return true;
}

RecordShape ShapeOfByBytes(std::string_view record, bool cutShort) {
    ShapeBuilder shape;
    bool inside = false;
    std::size_t start = 0;
    for (std::size_t p = 0; p < record.size(); ++p) {
        shape.LineFeeds(record[p] == kLineFeed ? 1 : 0);
        shape.Plus(record[p] == kPlus);
        if (record[p] == kQuote) {
            inside = !inside;
            shape.Quote();
        } else if (record[p] == kComma && !inside && !(p > 0 && record[p - 1] == kLineFeed)) {
            shape.EndField(record.substr(start, p - start), false);
            start = p + 1;
        }
    }
    return shape.End(record.substr(start), cutShort);
}
