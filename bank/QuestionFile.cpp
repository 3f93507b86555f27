#include "QuestionFile.h"

#include "ByteClasses.h"
#include "FileFormat.h"
#include "Records.h"
#include "Split.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>

namespace {

constexpr char kCarriageReturn = '\r';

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
    if (field.size() == 1 && IsDigit(field[0])) // as nearly every file has it
        return field[0] - '0';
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
// Gives the comment's new size.
std::size_t FixUpComment(char* comment, std::size_t size) {
    bool removed = false;
    if (size >= 2 && comment[size - 2] == kQuote) {
        comment[size - 2] = comment[size - 1];
        --size;
        removed = true;
    }
    if (size > 0 && comment[size - 1] == kCarriageReturn) {
        --size;
        removed = true;
    }
    if (!removed && size > 0 && comment[size - 1] == kQuote)
        --size;
    return size;
}

// A field as it stands in its record: bytes begin to end - 1.
struct FieldRange {
    std::size_t begin, end;
};
using Fields = FieldRange[kFieldCount];

// Finds the seven fields of a record with the same quote rules as SplitField, from the masks of
// its blocks in order: the fields are the pieces between the commas that count. Quotes open and
// close in turn (outside, a quote opens; inside, the next one closes, and is then no comma), so a
// byte is inside when an odd number of quotes up to it opened and closed. A comma counts outside,
// unless a line feed (kept in the record by a plus sign) stands directly before it. Each opening
// quote moves the field's start on by one byte, wherever in the field it stands; a quote directly
// before the comma is left out. Missing fields are empty.
class FieldFinder {
public:
    explicit FieldFinder(Fields& fields) : m_fields(fields) {}

    // The masks of the record's block at `base`; `inRecord` tells which of its bytes are the
    // record's.
    void Take(const ByteMasks& block, std::size_t base, std::uint64_t inRecord) {
        if (m_count == kFieldCount)
            return;
        const std::uint64_t quotes = block.quote & inRecord;
        const std::uint64_t inside = PrefixParity(quotes) ^ (m_inside ? ~std::uint64_t{0} : 0);
        std::uint64_t opening = quotes & inside;
        const std::uint64_t lineFeeds = block.lineFeed & inRecord;
        const std::uint64_t afterLineFeed = lineFeeds << 1 | m_lineFeedBefore;
        const std::uint64_t afterQuote = quotes << 1 | m_quoteBefore;
        for (std::uint64_t counted = block.comma & inRecord & ~inside & ~afterLineFeed;
             counted != 0 && m_count < kFieldCount; counted &= counted - 1) {
            const std::uint64_t comma = counted & -counted;
            const std::uint64_t before = comma - 1;
            m_start += CountBits(opening & before);
            opening &= ~before;
            const std::size_t p = base + static_cast<std::size_t>(std::countr_zero(counted));
            m_fields[m_count++] = {m_start, p - ((afterQuote & comma) != 0 ? 1 : 0)};
            m_start = p + 1;
        }
        m_start += CountBits(opening);
        m_inside = inside >> 63;
        m_lineFeedBefore = lineFeeds >> 63;
        m_quoteBefore = quotes >> 63;
    }

    bool Full() const { return m_count == kFieldCount; }
    // Fields found so far.
    std::size_t Count() const { return m_count; }

    // After the record's last block: the last field runs to its end.
    void Finish(std::size_t size) {
        if (m_count < kFieldCount)
            m_fields[m_count++] = {m_start, size};
        for (; m_count < kFieldCount; ++m_count)
            m_fields[m_count] = {0, 0};
    }

private:
    Fields& m_fields;
    std::size_t m_count = 0;
    std::size_t m_start = 0; // moved on by one for every opening quote
    std::uint64_t m_inside = 0, m_lineFeedBefore = 0, m_quoteBefore = 0; // from the block before
};

void SplitFields(std::string_view record, Fields& fields) {
    FieldFinder finder(fields);
    for (std::size_t base = 0; base < record.size() && !finder.Full(); base += kBlockSize) {
        const std::size_t size = std::min(kBlockSize, record.size() - base);
        finder.Take(ClassifyBytes(record.data() + base, size), base, BitsBelow(size));
    }
    finder.Finish(record.size());
}

// A record as RecordWalk finds it (but for a final line feed, see RecordScan), and, when it holds
// no plus sign, its fields. Mostly the plus signs of a record, and the line feeds they keep, stand
// in its comment, after the commas of the fields before it and with no comma after them: then its
// fields are found all the same, from the bytes as they are, and only the comment has plus signs
// and line feeds to take out.
struct ScannedRecord {
    std::size_t offset, size;
    std::size_t readable; // bytes of the text, from its start, that may be read
    bool hasPlus;
    bool plusesInComment; // so: its plus signs, from `firstPlus` on, are in the comment only
    std::size_t firstPlus;
    Fields fields; // of any other record with a plus sign, found only once the plus signs are out
};

// The records of a text, as RecordWalk gives them, each with its fields found in the same pass
// over its bytes: a line feed ends the record unless a plus sign stands directly before it. The
// text is classified once, block by block from its start, whatever records the blocks hold; the
// first zero byte ends it, found in the same pass. Bytes of a record that has been given may be
// rewritten: blocks are classified in runs, ahead of the records, and of the bytes themselves
// only the one after a record's end is looked at again, before the next record is given.
class RecordScan {
public:
    explicit RecordScan(std::string_view bytes) : m_bytes(bytes), m_runs(bytes) {
        Classify();
        // A text of one line feed holds no record; an empty one holds one empty record.
        m_done = (m_block->lineFeed & 1) != 0 && (bytes.size() == 1 || bytes[1] == '\0');
    }

    bool Next(ScannedRecord& record) {
        if (m_done)
            return false;
        FieldFinder finder(record.fields);
        const std::size_t start = m_start;
        record.offset = start;
        record.readable = m_bytes.size();
        record.hasPlus = false;
        bool commaAfterPlus = false;
        const auto finish = [&](std::size_t size) {
            const bool sixFields = finder.Count() >= kFieldCount - 1;
            record.size = size;
            finder.Finish(size);
            record.plusesInComment = record.hasPlus && !commaAfterPlus && sixFields &&
                                     record.fields[kFieldCount - 1].begin <= record.firstPlus;
        };
        // None of the block's bits when the last record ended with it.
        std::uint64_t from = ~BitsBelow(start - m_base);
        for (;;) {
            const std::uint64_t ends = m_ends & from;
            const std::uint64_t inRecord =
                (ends != 0 ? (ends & -ends) - 1 : ~std::uint64_t{0}) & from & m_inText;
            std::uint64_t afterPlus = ~std::uint64_t{0}; // the record's bits from its first plus on
            if (const std::uint64_t plus = m_block->plus & inRecord; plus != 0 && !record.hasPlus) {
                const auto bit = static_cast<std::size_t>(std::countr_zero(plus));
                record.hasPlus = true;
                record.firstPlus = m_base - start + bit;
                afterPlus = ~BitsBelow(bit);
            }
            if (record.hasPlus)
                commaAfterPlus = commaAfterPlus || (m_block->comma & inRecord & afterPlus) != 0;
            finder.Take(*m_block, m_base - start, inRecord);
            if (ends != 0) {
                const std::size_t end = m_base + static_cast<std::size_t>(std::countr_zero(ends));
                finish(end - start);
                m_start = end + 1;
                // That line feed may have been the text's last byte, which only ends its last line.
                m_done = m_start == m_bytes.size() || m_bytes[m_start] == '\0';
                return true;
            }
            // The text ends in this block. A line feed after a plus sign as its last byte, which
            // only ends the last line, stays in the last record: like every line feed a plus
            // sign keeps, it is taken out of the field it stands in.
            if (m_inText != ~std::uint64_t{0}) {
                finish(m_base + static_cast<std::size_t>(std::countr_one(m_inText)) - start);
                m_done = true;
                return true;
            }
            Advance();
            from = ~std::uint64_t{0};
        }
    }

private:
    // Classifies the block at m_base.
    void Classify() {
        const std::size_t left = m_bytes.size() - m_base;
        m_block = &m_runs.At(m_base);
        const std::uint64_t end = m_block->zero | ~BitsBelow(std::min(kBlockSize, left));
        m_inText = end != 0 ? (end & -end) - 1 : ~std::uint64_t{0};
        m_ends = m_block->lineFeed & ~(m_block->plus << 1 | m_plusBefore) & m_inText;
    }
    void Advance() {
        m_plusBefore = m_block->plus >> 63;
        m_base += kBlockSize;
        Classify();
    }

    std::string_view m_bytes;
    std::size_t m_start = 0;
    bool m_done = false;
    // The block being read: its masks, the bits of its bytes before the text's end, and those of
    // the line feeds that end a record.
    std::size_t m_base = 0;
    const ByteMasks* m_block = nullptr;
    std::uint64_t m_inText = 0, m_ends = 0, m_plusBefore = 0;
    BlockRuns m_runs; // that m_block is one of
};

// Copies `size` bytes from `from` to `to`, which is not after `from`; the two may overlap. Most
// texts are short, and for them loads and stores that overlap do it, without a call: every load
// comes before the stores, so the bytes are read before any is overwritten.
void MoveDown(char* to, const char* from, std::size_t size) {
    const auto move = [to, from, size]<std::size_t kWord>() {
        char head[kWord], tail[kWord];
        std::memcpy(head, from, kWord);
        std::memcpy(tail, from + size - kWord, kWord);
        std::memcpy(to, head, kWord);
        std::memcpy(to + size - kWord, tail, kWord);
    };
    if (size > 64) {
        std::memmove(to, from, size);
    } else if (size >= 32) {
        move.template operator()<32>();
    } else if (size >= 16) {
        move.template operator()<16>();
    } else if (size >= 8) {
        move.template operator()<8>();
    } else if (size >= 4) {
        move.template operator()<4>();
    } else {
        for (std::size_t i = 0; i < size; ++i) // from the first on, as the copy goes down
            to[i] = from[i];
    }
}

// MoveDown for texts laid out well before where they stood: when nothing that is still to be read
// lies within kSlack bytes after `to`, nor past the readable bytes within kSlack bytes after
// `from`, the first kSlack bytes are copied whatever the size, which costs less than deciding how
// many. The bytes past `size` hold nothing yet: the texts laid out next go over them.
template <std::size_t kSlack>
void MoveFarDown(char* to, const char* from, std::size_t size, const char* readableEnd) {
    // An empty text may stand anywhere, even after `to`: there is nothing to move.
    if (size > kSlack || from < to || static_cast<std::size_t>(from - to) < kSlack ||
        static_cast<std::size_t>(readableEnd - from) < kSlack) {
        MoveDown(to, from, size);
        return;
    }
    char bytes[kSlack];
    std::memcpy(bytes, from, kSlack);
    std::memcpy(to, bytes, kSlack);
}

// The texts of a question as most files have them: a sentence, four short choices and a longer
// comment. Each is moved with room for that much, and a longer one the slower way.
template <std::size_t k>
void MoveText(char* to, const char* from, std::size_t size, const char* readableEnd) {
    constexpr std::size_t room = k == 0 ? 64 : k < 5 ? 32 : 128;
    MoveFarDown<room>(to, from, size, readableEnd);
}

// Takes every `c` out of bytes[0] to bytes[size - 1], the others staying in order; gives how many
// are left. Plus signs and the line feeds they keep are few: the bytes between them move at once.
std::size_t RemoveAll(char* bytes, std::size_t size, char c) {
    char* out = static_cast<char*>(std::memchr(bytes, c, size));
    if (out == nullptr)
        return size;
    const char* const end = bytes + size;
    for (const char* in = out + 1; in < end;) {
        const void* const found = std::memchr(in, c, static_cast<std::size_t>(end - in));
        const char* const next = found != nullptr ? static_cast<const char*>(found) : end;
        std::memmove(out, in, static_cast<std::size_t>(next - in));
        out += next - in;
        in = next + 1;
    }
    return static_cast<std::size_t>(out - bytes);
}

// Takes every plus sign out of bytes[0] to bytes[size - 1], and the line feed directly after one;
// gives how many are left. In a record every line feed stands directly after a plus sign (any
// other ends the record), so this takes out all of both, in one look through the bytes.
std::size_t RemovePlusSigns(char* bytes, std::size_t size) {
    char* out = static_cast<char*>(std::memchr(bytes, kPlus, size));
    if (out == nullptr)
        return size;
    const char* const end = bytes + size;
    for (const char* in = out; in < end;) {
        ++in; // the plus sign
        if (in < end && *in == kLineFeed)
            ++in;
        const void* const found = std::memchr(in, kPlus, static_cast<std::size_t>(end - in));
        const char* const next = found != nullptr ? static_cast<const char*>(found) : end;
        MoveDown(out, in, static_cast<std::size_t>(next - in));
        out += next - in;
        in = next;
    }
    return static_cast<std::size_t>(out - bytes);
}

// What one record gives: the sizes of its six texts, which stand one after the other, and the
// index.
struct LaidOut {
    std::array<std::size_t, 6> sizes;
    std::int32_t correct = 0;
};

// Lays the question's texts out from `out` on, at or before the record's own bytes, which are
// rewritten: plus signs, and the line feeds they kept, are taken out. The fields of a record
// with a plus sign are found here, once the plus signs are out; only such a record can keep a
// line feed.
LaidOut LayOut(char* base, ScannedRecord& found, char* out) {
    char* const record = base + found.offset;
    Fields& fields = found.fields;
    // Line feeds can stand only from the first on; the fields before it have none to take out.
    std::size_t lineFeed = found.size;
    if (found.hasPlus && !found.plusesInComment) {
        const std::size_t size = RemoveAll(record, found.size, kPlus);
        SplitFields({record, size}, fields);
        const void* const first = std::memchr(record, kLineFeed, size);
        lineFeed = first != nullptr
                       ? static_cast<std::size_t>(static_cast<const char*>(first) - record)
                       : found.size;
    }

    LaidOut question;
    // Field by field, each with code of its own: the texts' kinds differ in how they are moved.
    const auto layOut = [&]<std::size_t k>() {
        char* const field = record + fields[k].begin;
        std::size_t length = fields[k].end - fields[k].begin;
        if (found.plusesInComment && fields[k].end > found.firstPlus) // the comment's
            length = RemovePlusSigns(field, length);
        else if (fields[k].end > lineFeed)
            length = RemoveAll(field, length, kLineFeed);
        if constexpr (k == 5) {
            question.correct = ParseIndex({field, length});
        } else {
            if constexpr (k == 6) // in place, before the move: bytes just moved are slow to read
                length = FixUpComment(field, length);
            MoveText<k>(out, field, length, base + found.readable);
            question.sizes[std::min<std::size_t>(k, 5)] = length;
            out += length;
        }
    };
    [&]<std::size_t... k>(std::index_sequence<k...>) {
        (layOut.template operator()<k>(), ...);
    }
    (std::make_index_sequence<kFieldCount>());
    return question;
}

// Lays the texts of questions out in the file's own bytes, one question after the other. Its
// texts are never longer than the record they come from, so writing never overtakes reading.
class TextLayout {
public:
    explicit TextLayout(char* bytes) : m_next(bytes) {}

    // Appends the question that the record of `bytes` gives.
    void Add(char* bytes, ScannedRecord& record, CQuestionList& questions) {
        const LaidOut question = LayOut(bytes, record, m_next);
        questions.AddKept(m_next, CQuestion::EndsOf(question.sizes), question.correct);
        for (const std::size_t length : question.sizes)
            m_next += length;
    }
    // Where the texts laid out so far end.
    char* End() const { return m_next; }

private:
    char* m_next;
};

void AddQuestion(CQuestionList& questions, std::string (&fields)[kFieldCount]) {
    fields[6].resize(FixUpComment(fields[6].data(), fields[6].size()));
    questions.Add(fields[0], fields[1], fields[2], fields[3], fields[4], ParseIndex(fields[5]),
                  fields[6]);
}

// Gathers the writer's lines into chunks for the sink. Every chunk but the last is handed on
// whole: writes that each end part way into a page of the file cost the file system far more
// (pieces of 65,400 bytes took half as long again as pieces of 65,536). A line is written straight
// into the chunk (Room, then Line) and may run past its end into a spare part, which goes on to
// start the next chunk. A line too long for the spare part goes in pieces, and a piece longer
// than what is left goes through on its own, so that memory does not grow with the length of a
// text.
class Chunks {
public:
    static constexpr std::size_t kSize = 1 << 20;
    static constexpr std::size_t kSpare = 1 << 16;

    explicit Chunks(const ByteSink& sink) : m_sink(sink), m_chunk(new char[kSize + kSpare]) {}

    // Whether `size` more bytes fit; always for a size up to kSpare.
    bool Room(std::size_t size) const { return m_used + size <= kSize + kSpare; }
    // Where the next bytes go, and how far a line written there reached.
    char* Line() { return m_chunk.get() + m_used; }
    void LineEnds(const char* end) {
        m_used = static_cast<std::size_t>(end - m_chunk.get());
        if (m_used >= kSize)
            HandOn();
    }

    void Put(std::string_view piece) {
        if (Room(piece.size())) {
            std::memcpy(Line(), piece.data(), piece.size());
            LineEnds(Line() + piece.size());
            return;
        }
        Flush();
        m_ok = m_ok && m_sink(piece);
    }

    // Hands on what is left. False once the sink has refused a piece.
    bool Flush() {
        if (m_ok && m_used > 0)
            m_ok = m_sink({m_chunk.get(), m_used});
        m_used = 0;
        return m_ok;
    }
    bool Ok() const { return m_ok; }

private:
    // Hands on a whole chunk; what ran past it starts the next one.
    void HandOn() {
        m_ok = m_ok && m_sink({m_chunk.get(), kSize});
        m_used -= kSize;
        std::memmove(m_chunk.get(), m_chunk.get() + kSize, m_used);
    }

    const ByteSink& m_sink;
    std::unique_ptr<char[]> m_chunk; // kSize, then kSpare
    std::size_t m_used = 0;          // under kSize between calls
    bool m_ok = true;
};

} // namespace

namespace {

// Appends the questions of `bytes`, laying their texts out in them; gives where the texts end.
const char* LayOutQuestions(std::span<char> bytes, CQuestionList& questions) {
    TextLayout layout(bytes.data());
    // The layout rewrites each record's bytes only once the scan has passed them.
    RecordScan records({bytes.data(), bytes.size()});
    for (ScannedRecord found; records.Next(found);)
        layout.Add(bytes.data(), found, questions);
    return layout.End();
}

} // namespace

void ReadQuestionText(FileBytes bytes, CQuestionList& questions) {
    questions.ClearQuestionsKeepingChunks();
    try {
        const std::span<char> kept = questions.KeepBytes(std::move(bytes));
        const char* const end = LayOutQuestions(kept, questions);
        MarkUnused(end, static_cast<std::size_t>(kept.data() + kept.size() - end));
        // The texts take less room than the records they came from: the rest of the file's
        // bytes goes back.
        questions.ReleaseKeptBytesFrom(end);
    } catch (...) {
        questions.ClearQuestions();
        throw;
    }
    questions.ReleaseSpareChunks();
}

CQuestionList ReadQuestionText(FileBytes bytes) {
    CQuestionList questions;
    ReadQuestionText(std::move(bytes), questions);
    return questions;
}

CQuestionList ReadQuestionTextInPlace(std::span<char> bytes) {
    CQuestionList questions;
    LayOutQuestions(bytes, questions);
    return questions;
}

CQuestionList ReadQuestionText(std::string_view bytes) {
    const std::string_view text = ReadableText(bytes); // what follows it would be ignored
    return ReadQuestionText(FileBytes(text.begin(), text.end()));
}

CQuestionList ReadQuestionTextByRecords(std::string_view bytes) {
    const std::string_view text = ReadableText(bytes);
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("question text longer than the record splitter can take");
    const char* data = text.empty() ? "" : text.data();
    // Only a final line feed is left out; an empty text gives length -1 and so one empty record.
    const std::int32_t length =
        static_cast<std::int32_t>(text.size()) - (text.empty() || text.back() == kLineFeed ? 1 : 0);
    CQuestionList questions;
    std::string record;
    for (std::int32_t n = 0; SplitRecord(record, data, length, n, kLineFeed, kPlus) == 1; ++n) {
        std::string fields[kFieldCount]; // an absent field is empty, never the last record's
        for (std::size_t k = 0; k < kFieldCount; ++k)
            if (SplitField(fields[k], record.data(), static_cast<std::int32_t>(record.size()),
                           static_cast<std::int32_t>(k), kComma, kLineFeed, kQuote, kQuote) == 0)
                fields[k].clear();
        AddQuestion(questions, fields);
    }
    return questions;
}

namespace {

// One question's line, as the file holds it: `put` takes the pieces around the texts and
// `putText` each text.
template <class Put, class PutText> void PutLine(const CQuestion& q, Put&& put, PutText&& putText) {
    put("\"");
    putText(q.GetText());
    for (std::size_t i = 0; i < 4; ++i) {
        put("\",\"");
        putText(q.GetChoice(i));
    }
    put("\",");
    if (q.m_nCorrect >= 0 && q.m_nCorrect <= 9) { // as good as every index
        const char digit = static_cast<char>('0' + q.m_nCorrect);
        put(std::string_view(&digit, 1));
    } else {
        char digits[16];
        const char* const end = std::to_chars(digits, digits + sizeof digits, q.m_nCorrect).ptr;
        put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    put(",\"");
    putText(q.GetComment());
    put("\"\r\n");
}

// A text in pieces to `put`, each line break in it as CR + LF: the plus sign carries the record
// on over the line feed, so the rest of the question stays in its fields.
template <class Put> void PutLineBreaks(std::string_view text, Put&& put) {
    std::size_t from = 0;
    for (const char* lf; (lf = static_cast<const char*>(
                              std::memchr(text.data() + from, kLineFeed, text.size() - from)));
         from = static_cast<std::size_t>(lf - text.data()) + 1) {
        const std::size_t at = static_cast<std::size_t>(lf - text.data());
        put(text.substr(from, at - from));
        put(at > 0 && text[at - 1] == kCarriageReturn ? std::string_view("+\n")
                                                      : std::string_view("\r+\n"));
    }
    put(text.substr(from));
}

// A line's texts are copied 16 bytes at a time, without a call for each: a short text's copy
// reads on into the question's next texts and writes up to 15 bytes past its end, which the
// bytes after it then overwrite.
constexpr std::size_t kCopyStep = 16;

// Copies `text`, one of the texts of a question that end at `textsEnd`, to `out`; gives the end
// of the copy. Up to kCopyStep - 1 bytes after that may be written too.
char* CopyText(char* out, std::string_view text, const char* textsEnd) {
    const char* const from = text.data();
    const std::size_t size = text.size();
    if (size <= kCopyStep && static_cast<std::size_t>(textsEnd - from) >= kCopyStep) {
        std::memcpy(out, from, kCopyStep);
        return out + size;
    }
    if (size < kCopyStep) { // the last text, too short for a step
        std::memcpy(out, from, size);
        return out + size;
    }
    for (std::size_t i = 0; i + kCopyStep < size; i += kCopyStep)
        std::memcpy(out + i, from + i, kCopyStep);
    std::memcpy(out + size - kCopyStep, from + size - kCopyStep, kCopyStep); // ends with the text
    return out + size;
}

// The memory that WriteLine needs for the line of `q`: each byte of its texts at most three (a
// line feed becomes CR + LF), the quotes, commas, index and line end, and what a copy may write
// past the end.
std::size_t LineBound(const CQuestion& q) {
    constexpr std::size_t kAround = 2 * 6 + 6 + 11 + 2;
    return 3 * q.GetTexts().size() + kAround + kCopyStep;
}

// Puts the line of `q` into memory from `out` on, which has room for LineBound(q) bytes; gives
// its end. `lineBreaks`: whether the texts of `q` hold a line feed.
char* WriteLine(const CQuestion& q, bool lineBreaks, char* out) {
    const auto put = [&out](std::string_view piece) {
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    };
    if (lineBreaks) {
        PutLine(q, put, [&put](std::string_view text) { PutLineBreaks(text, put); });
        return out;
    }
    const std::string_view texts = q.GetTexts();
    const char* const textsEnd = texts.data() + texts.size();
    PutLine(q, put,
            [&out, textsEnd](std::string_view text) { out = CopyText(out, text, textsEnd); });
    return out;
}

bool HasLineFeed(std::string_view text) {
    return std::memchr(text.data(), kLineFeed, text.size()) != nullptr;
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

// The first field of `q` that `line`, its line as written, reads back different (0 the text, 1 to
// 4 the choices, 5 the index, 6 the comment); -1 when none does. `line` is read in place.
int FirstDifference(const CQuestion& q, std::string& line) {
    RecordScan records(line);
    ScannedRecord record;
    if (!records.Next(record)) // a zero byte at its very start
        return 0;
    char* const bytes = line.data();
    const LaidOut read = LayOut(bytes, record, bytes);
    const std::string_view held[6] = {q.GetText(),    q.GetChoice(0), q.GetChoice(1),
                                      q.GetChoice(2), q.GetChoice(3), q.GetComment()};
    std::size_t at = 0;
    for (int k = 0; k < 7; ++k) {
        if (k == 5) {
            if (read.correct != q.m_nCorrect)
                return k;
            continue;
        }
        const std::size_t text = k < 5 ? static_cast<std::size_t>(k) : 5;
        if (!ReadsBackAs(held[text], {bytes + at, read.sizes[text]}))
            return k;
        at += read.sizes[text];
    }
    // Every line feed of a line but its last follows a plus sign, so the line is one record:
    // anything more would be one more question on reading.
    return records.Next(record) ? 6 : -1;
}

// Whether bytes[0] to bytes[size - 1] hold a quotation mark, a plus sign or a zero byte: in one
// pass, 64 bytes at a time, in vectors that the compiler maps onto the processor's own (SSE2 on
// x86-64).
bool HoldsQuotePlusOrZero(const char* bytes, std::size_t size) {
    using Vector = unsigned char __attribute__((vector_size(16)));
    const auto marks = [bytes](std::size_t at) {
        Vector v;
        std::memcpy(&v, bytes + at, sizeof v);
        return (v == static_cast<unsigned char>(kQuote)) |
               (v == static_cast<unsigned char>(kPlus)) | (v == 0);
    };
    std::size_t at = 0;
    for (; at + 64 <= size; at += 64) {
        const auto any = marks(at) | marks(at + 16) | marks(at + 32) | marks(at + 48);
        std::uint64_t halves[2];
        std::memcpy(halves, &any, sizeof halves);
        if ((halves[0] | halves[1]) != 0)
            return true;
    }
    for (; at < size; ++at)
        if (bytes[at] == kQuote || bytes[at] == kPlus || bytes[at] == '\0')
            return true;
    return false;
}

// Whether the texts of questions n to n + count - 1, which lie one after the other, hold a
// quotation mark, a plus sign or a zero byte. Only those bytes can make a question's line read
// back different: without them each text is one quoted field, and its line one record.
bool MayReadBackDifferent(const CQuestionList& questions, std::size_t n, std::size_t count) {
    const char* const begin = questions[n]->GetTexts().data();
    const std::string_view last = questions[n + count - 1]->GetTexts();
    return HoldsQuotePlusOrZero(begin, static_cast<std::size_t>(last.data() + last.size() - begin));
}

// How many questions from n on, at most 256, have their texts one right after the other's.
std::size_t RunOfTexts(const CQuestionList& questions, std::size_t n) {
    constexpr std::size_t kMost = 256;
    std::size_t count = 1;
    for (std::string_view texts = questions[n]->GetTexts();
         count < kMost && n + count < questions.GetCount(); ++count) {
        const std::string_view next = questions[n + count]->GetTexts();
        if (next.data() != texts.data() + texts.size())
            break;
        texts = next;
    }
    return count;
}

// Tells for questions 0, 1, 2, ... in turn whether their texts hold a line feed. The texts of
// questions that lie one after the other are looked through together: those read from a file
// hold none, and most typed ones none either, so that one search passes many questions.
class LineFeeds {
public:
    explicit LineFeeds(const CQuestionList& questions) : m_questions(questions) {}

    bool In(std::size_t n) {
        const std::string_view texts = m_questions[n]->GetTexts();
        if (n == m_runEnd) {
            m_runEnd = n + RunOfTexts(m_questions, n);
            const std::string_view last = m_questions[m_runEnd - 1]->GetTexts();
            m_end = last.data() + last.size();
            m_next = Find(texts.data());
        }
        const char* const end = texts.data() + texts.size();
        if (m_next >= end)
            return false;
        m_next = Find(end);
        return true;
    }

private:
    // The first line feed from `from` to the end of the run, or that end.
    const char* Find(const char* from) const {
        const void* const found =
            std::memchr(from, kLineFeed, static_cast<std::size_t>(m_end - from));
        return found != nullptr ? static_cast<const char*>(found) : m_end;
    }

    const CQuestionList& m_questions;
    std::size_t m_runEnd = 0; // the question after the run
    const char* m_end = nullptr;
    const char* m_next = nullptr; // the next line feed of the run, or its end
};

} // namespace

bool WriteQuestionText(const CQuestionList& questions, const ByteSink& sink) {
    Chunks out(sink);
    LineFeeds lineFeeds(questions);
    for (std::size_t n = 0; n < questions.GetCount(); ++n) {
        const CQuestion& q = *questions[n];
        const bool lineBreaks = lineFeeds.In(n);
        if (out.Room(LineBound(q))) {
            out.LineEnds(WriteLine(q, lineBreaks, out.Line()));
        } else {
            const auto put = [&out](std::string_view piece) { out.Put(piece); };
            PutLine(q, put, [&put](std::string_view text) { PutLineBreaks(text, put); });
        }
        if (!out.Ok())
            return false;
    }
    return out.Flush();
}

std::string WriteQuestionText(const CQuestionList& questions) {
    std::string text;
    WriteQuestionText(questions, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

ReadBackCheck CheckReadBack(const CQuestionList& questions, std::size_t limit) {
    ReadBackCheck check;
    check.oneMore = questions.IsEmpty();
    std::string line;
    for (std::size_t n = 0; n < questions.GetCount(); ++n) {
        // Questions whose texts lie one after the other, as those of a file do, are looked
        // through together, a few at a time: mostly none of them needs its line read back.
        const std::size_t run = RunOfTexts(questions, n);
        if (!MayReadBackDifferent(questions, n, run)) {
            n += run - 1;
            continue;
        }
        const CQuestion& q = *questions[n];
        if (!MayReadBackDifferent(questions, n, 1))
            continue;
        line.resize(LineBound(q));
        const char* const end = WriteLine(q, HasLineFeed(q.GetTexts()), line.data());
        line.resize(static_cast<std::size_t>(end - line.data()));
        const int differs = FirstDifference(q, line);
        if (differs < 0)
            continue;
        if (check.first.size() < limit)
            check.first.push_back({n, differs});
        ++check.count;
    }
    return check;
}
