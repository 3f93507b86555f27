#include "Sheet.h"

#include "ByteClasses.h"
#include "ByteWords.h"
#include "Checks.h"
#include "Cp932.h"
#include "Csv.h"
#include "FileFormat.h"
#include "QuestionFile.h"
#include "Records.h"
#include "Utf8.h"
#include "Utf8Output.h"
#include "Workbook.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kColumnCount = kFieldCount; // a column for each field of a record
constexpr std::array<std::string_view, kColumnCount> kColumns = {
    "question", "A", "B", "C", "D", "answer", "comment"};
constexpr std::size_t kAnswerColumn = 5;
constexpr std::string_view kLetters = "ABCD";

// A question's texts by column, the answer's entry left empty, and its correct index. The one
// place that reads a question.
struct QuestionCells {
    std::array<std::string_view, kColumnCount> texts;
    std::int32_t correct;
    std::string_view all; // the texts one after the other
};

QuestionCells CellsOf(const CQuestion& q) {
    return {{q.GetText(),
             q.GetChoice(0),
             q.GetChoice(1),
             q.GetChoice(2),
             q.GetChoice(3),
             {},
             q.GetComment()},
            q.m_nCorrect,
            q.GetTexts()};
}

std::string Hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

using Decoder = char32_t (*)(std::string_view bytes, std::size_t i, std::size_t& length);

// Apostrophes guard the start of a cell. A spreadsheet takes a cell that starts with = + - @ for
// a formula, which can run commands; a Japanese one their full-width forms too, and some readers
// skip blanks before them. A tab or a line break first counts as such a start. An apostrophe
// first is taken for a mark of text: LibreOffice keeps it in the cell, Gnumeric drops one. So a
// text goes out with its leading apostrophes doubled and one more before a formula start, and
// import keeps half of those it finds (rounded down before a formula start, up elsewhere), which
// gives the text back whether the spreadsheet kept them all or dropped one.
struct CellStart {
    std::size_t apostrophes;
    bool formula; // after the apostrophes
};

// What a spreadsheet takes for the start of a formula, as the first character after blanks.
constexpr std::u32string_view kFormulaStarts = U"=+-@\uFF1D\uFF0B\uFF0D\uFF20\t\r\n";

// The start of a cell that begins with an apostrophe, a blank, a start or a byte beyond ASCII.
CellStart StartPastFirstByte(std::string_view cell, Decoder decode);

CellStart StartOf(std::string_view cell, Decoder decode) {
    // Most cells start with ASCII that is no apostrophe, blank or start: told by the first byte.
    static constexpr auto kPlainFirst = [] {
        std::array<bool, 256> plain{};
        for (char32_t b = 0; b < 0x80; ++b)
            plain[b] = b != '\'' && b != ' ' && kFormulaStarts.find(b) == std::u32string_view::npos;
        return plain;
    }();
    return !cell.empty() && kPlainFirst[static_cast<unsigned char>(cell[0])]
               ? CellStart{0, false}
               : StartPastFirstByte(cell, decode);
}

CellStart StartPastFirstByte(std::string_view cell, Decoder decode) {
    const CellStart start{std::min(cell.find_first_not_of('\''), cell.size()), false};
    for (std::size_t i = start.apostrophes, length = 0; i < cell.size(); i += length) {
        // ASCII is the same in both encodings: most cells need no decoding.
        const auto byte = static_cast<unsigned char>(cell[i]);
        length = 1;
        const char32_t cp = byte < 0x80 ? byte : decode(cell, i, length);
        if (cp != U' ' && cp != U'\u3000')
            return {start.apostrophes, kFormulaStarts.find(cp) != std::u32string_view::npos};
    }
    return start;
}

// ---- export

// The start of a code page 932 text, which is guarded as its characters in UTF-8 are. A byte
// beyond ASCII other than 0x81 begins a character that is neither a blank nor a start: the
// full-width space and starts are 0x81 0x40, 0x81 0x81, 0x81 0x7B, 0x81 0x7C and 0x81 0x97.
CellStart StartOfCp932(std::string_view text) {
    return !text.empty() && static_cast<unsigned char>(text[0]) > 0x81
               ? CellStart{0, false}
               : StartOf(text, cp932::Decode);
}

// Whether the answer goes out as A to D; an index outside 0 to 3 goes out as its number.
bool IsLetter(std::int32_t correct) {
    return correct >= 0 && correct < 4;
}

void AppendAnswer(std::string& cell, std::int32_t correct) {
    if (IsLetter(correct))
        cell += kLetters[static_cast<std::size_t>(correct)];
    else
        cell += std::to_string(correct);
}

// A question text as a cell: UTF-8, a CR (how the reader gives back a line break) as LF. False
// when a byte is not code page 932.
bool ToCell(std::string_view text, std::string& cell) {
    cell.clear();
    if (AppendCp932(cell, text, Escape::None) > 0)
        return false;
    for (std::size_t cr = cell.find('\r'); cr != std::string::npos; cr = cell.find('\r', cr + 1))
        cell[cr] = '\n'; // found by memchr: most cells have none
    return true;
}

// A question text as a CSV cell, appended to `out`: the text as ToCell gives it, between
// quotation marks, its own doubled, and guarded against formulas. False when a byte is not code
// page 932. The way for a text that holds a quotation mark, which most do not.
bool AppendCsvText(std::string& out, std::string_view text) {
    const CellStart start = StartOfCp932(text);
    std::string cell;
    const bool decoded = ToCell(text, cell);
    AppendCsvCell(out, cell, start.apostrophes + (start.formula ? 1 : 0));
    return decoded;
}

// What of a text a cell needs to look at: bytes beyond ASCII, a carriage return (a line break,
// which goes out as LF), a quotation mark.
struct TextKinds {
    bool beyondAscii, lineBreak, quote;
};

// Copies `text` to `out` while it looks at it: sixteen bytes at a time where the processor can,
// else eight in a word; the last piece of a longer text read and written where it ends,
// overlapping the one before. A text of fewer than eight bytes is written as a word: `out` has
// room for eight.
TextKinds CopyLooking(std::string_view text, char* out) {
    using namespace byte_words;
    const char* const data = text.data();
    const std::size_t size = text.size();
#if defined(__SSE2__)
    if (size >= 16) {
        __m128i bits = _mm_setzero_si128(), lineBreaks = bits, quotes = bits;
        const auto look = [&](std::size_t i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
            bits = _mm_or_si128(bits, v);
            lineBreaks = _mm_or_si128(lineBreaks, _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
            quotes = _mm_or_si128(quotes, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
        };
        for (std::size_t i = 0; i + 16 <= size; i += 16)
            look(i);
        look(size - 16);
        return {_mm_movemask_epi8(bits) != 0, _mm_movemask_epi8(lineBreaks) != 0,
                _mm_movemask_epi8(quotes) != 0};
    }
#endif
    std::uint64_t bits = 0, lineBreaks = 0, quotes = 0;
    const auto look = [&](std::uint64_t word, std::size_t i) {
        Put(out + i, word);
        bits |= word;
        lineBreaks |= Equal(word, '\r');
        quotes |= Equal(word, '"');
    };
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 <= size; i += 8)
            look(At(data + i), i);
        look(At(data + size - 8), size - 8);
    } else {
        std::uint64_t word = 0; // its zero bytes are neither mark
        for (std::size_t i = 0; i < size; ++i)
            word |= std::uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
        look(word, 0);
    }
    return {(bits & kHighs) != 0, lineBreaks != 0, quotes != 0};
}

// The CSV, written through a pointer at the end of `out` into room made a piece at a time (zeros
// until written over), and cut to what was written at the end: no call to make room, nor a copy
// of a cell, for each piece of a row.
class CsvWriter {
public:
    explicit CsvWriter(std::string& out) : m_out(out), m_end(out.size()) {}

    // Where to write `need` bytes at the most.
    char* Room(std::size_t need) {
        if (m_out.size() - m_end < need)
            m_out.resize(m_end + std::max(need, kPiece));
        return m_out.data() + m_end;
    }
    // What was written ends at `end`.
    void Wrote(const char* end) { m_end = static_cast<std::size_t>(end - m_out.data()); }

    // `out` as written so far, to be appended to; Room then writes after what it holds.
    std::string& Cut() {
        m_out.resize(m_end);
        return m_out;
    }
    void Appended() { m_end = m_out.size(); }

private:
    static constexpr std::size_t kPiece = std::size_t{64} << 10; // stays in the cache
    std::string& m_out;
    std::size_t m_end;
};

// The room that a question's row takes at the most: its texts in UTF-8 (with what PutCp932 may
// write past them), their apostrophes, quotation marks and commas, the answer and the line end.
std::size_t RowRoom(std::string_view texts) {
    return Cp932Room(texts.size()) + 160;
}

// A question text as a CSV cell, written at `at` (in RowRoom): as AppendCsvText gives it, for a
// text that holds no quotation mark. Returns the cell's end, or nullptr, and nothing written, for
// a text that holds one; `decoded` false when a byte is not code page 932.
char* PutCsvText(char* at, std::string_view text, bool& decoded) {
    const CellStart start = StartOfCp932(text);
    *at++ = '"';
    for (std::size_t n = start.apostrophes + (start.formula ? 1 : 0); n > 0; --n)
        *at++ = '\'';
    char* const begin = at;
    const TextKinds kinds = CopyLooking(text, begin); // ASCII is the same in both encodings
    if (kinds.quote)
        return nullptr;
    at += text.size();
    if (kinds.beyondAscii) {
        std::size_t undecodable = 0;
        at = utf8_output::PutCp932(begin, text, Escape::None, undecodable);
        decoded = undecodable == 0;
    }
    if (kinds.lineBreak)
        for (char* cr = begin;
             (cr = static_cast<char*>(std::memchr(cr, '\r', static_cast<std::size_t>(at - cr)))) !=
             nullptr;)
            *cr++ = '\n';
    *at++ = '"';
    return at;
}

// The answer: a letter, or the index's number.
char* PutAnswer(char* at, std::int32_t correct) {
    if (IsLetter(correct)) {
        *at++ = kLetters[static_cast<std::size_t>(correct)];
        return at;
    }
    return std::to_chars(at, at + 11, correct).ptr;
}

std::size_t CharactersOf(std::string_view utf8Text) {
    return static_cast<std::size_t>(std::count_if(utf8Text.begin(), utf8Text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// What a format cannot hold of a cell, if anything: an .xlsx cell's length, an .ods (XML) a
// control character other than tab and line break.
std::optional<std::string> CannotHold(SheetFormat format, std::string_view cell) {
    if (format == SheetFormat::Xlsx && CharactersOf(cell) > kXlsxCellCharacters)
        return std::to_string(CharactersOf(cell)) + " characters, more than an .xlsx cell " +
               "holds (32,767); export to .ods instead, which holds any length";
    if (format == SheetFormat::Ods)
        for (const char c : cell)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
                return "the control character U+" + Hex(static_cast<unsigned char>(c), 4) +
                       ", which an .ods cannot hold; export to .xlsx or .csv instead";
    return std::nullopt;
}

// ---- import

// The header row's separator: the one of comma, semicolon and tab that its first line holds most
// often, a comma when none.
char SeparatorOf(std::string_view sheet) {
    const std::string_view line = sheet.substr(0, sheet.find_first_of("\r\n"));
    char best = ',';
    for (const char candidate : {',', ';', '\t'})
        if (std::count(line.begin(), line.end(), candidate) >
            std::count(line.begin(), line.end(), best))
            best = candidate;
    return best;
}

std::string_view Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

bool IsHeader(const std::vector<std::string_view>& cells) {
    return std::equal(cells.begin(), cells.end(), kColumns.begin(), kColumns.end(),
                      [](std::string_view cell, std::string_view column) {
                          return SameIgnoringCase(Trimmed(cell), column);
                      });
}

bool IsEmptyRow(const std::vector<std::string_view>& cells) {
    return std::all_of(cells.begin(), cells.end(), [](std::string_view c) { return c.empty(); });
}

// A-D in either case gives 0-3; a whole number (how export writes an index outside 0-3) is taken
// as it stands.
bool ParseAnswer(std::string_view cell, std::int32_t& index) {
    cell = Trimmed(cell);
    if (cell.size() == 1) {
        const std::size_t letter = kLetters.find(static_cast<char>(cell[0] & ~0x20)); // a-d too
        if (letter != std::string_view::npos) {
            index = static_cast<std::int32_t>(letter);
            return true;
        }
    }
    const char* end = cell.data() + cell.size();
    const auto [ptr, ec] = std::from_chars(cell.data(), end, index);
    return ec == std::errc() && ptr == end && !cell.empty();
}

template <typename Decoder> std::size_t Undecodable(std::string_view bytes, Decoder decode) {
    std::size_t count = 0;
    for (std::size_t i = 0, length = 0; i < bytes.size(); i += length)
        count += decode(bytes, i, length) == utf8::kInvalid ? 1 : 0;
    return count;
}

// A sheet without a byte order mark is UTF-8 unless code page 932 makes more sense of its bytes,
// so that a UTF-8 sheet with a stray byte is told about that byte rather than read as mojibake.
bool LooksLikeUtf8(std::string_view sheet) {
    static_assert(utf8::kInvalid == cp932::kInvalid);
    const std::size_t asUtf8 = Undecodable(sheet, utf8::Decode);
    return asUtf8 == 0 || asUtf8 <= Undecodable(sheet, cp932::Decode);
}

// A spreadsheet that splits cells at a separator inside a text (its import dialog ticks tabs and
// semicolons besides commas) saves every row with more cells than 7: a message that hides that
// cause would leave the author guessing.
std::string SplitCellHint(std::size_t cells) {
    return cells > kColumnCount ? ": a separator inside a text (a semicolon or a tab ticked in the "
                                  "spreadsheet's import dialog) is the likely cause"
                                : "";
}

bool OpensQuotation(char32_t before) {
    return before == 0 ||
           std::u32string_view(U" \t\r\n\u3000([{\u201C\u2018\u300C\u300E\uFF08").find(before) !=
               std::u32string_view::npos;
}

// How many bytes from `i` on are ASCII that a question file takes as they stand, the same in both
// encodings: all but a line break, a zero byte, a quotation mark and a plus sign. They are copied
// to `out`, a word at a time: up to seven bytes after them are written too, which the caller
// writes over or leaves beyond its text. The first byte that is none of those is found from the
// word's bits.
std::size_t CopyPlainAscii(std::string_view cell, std::size_t i, char* out) {
    using namespace byte_words;
    const auto notPlain = [](std::uint64_t word) {
        return (word & kHighs) | Zeros(word) | Equal(word, '\r') | Equal(word, '\n') |
               Equal(word, '"') | Equal(word, '+');
    };
    const std::size_t start = i;
    for (; i + 8 <= cell.size(); i += 8, out += 8) {
        const std::uint64_t word = At(cell.data() + i);
        Put(out, word);
        if (const std::uint64_t marks = notPlain(word); marks != 0)
            return i - start + BytesBefore(marks);
    }
    // The fewer than eight bytes left, in a word whose zero bytes after them mark their end.
    std::uint64_t last = 0;
    for (std::size_t b = 0; i + b < cell.size(); ++b) {
        out[b] = cell[i + b];
        last |= std::uint64_t{static_cast<unsigned char>(cell[i + b])} << (8 * b);
    }
    return i - start + BytesBefore(notPlain(last));
}

// How one cell becomes question file bytes, and what in it the file cannot hold.
class CellReader {
public:
    // `guarded`: the cells are CSV's, whose apostrophes guard their starts.
    CellReader(bool utf8, bool replaceQuotes, bool guarded)
        : m_utf8(utf8), m_replaceQuotes(replaceQuotes), m_guarded(guarded),
          m_decode(utf8 ? utf8::Decode : cp932::Decode) {}

    // The text of `cell`, made in `room`, which grows as needed and lasts until the next call with
    // it. Line breaks become CR LF, which the writer carries on with a plus sign and the reader
    // gives back as CR. `problems` gets each kind of problem once.
    std::string_view Read(std::string_view cell, std::string& room,
                          std::vector<std::string>& problems) const {
        if (m_guarded) {
            const CellStart start = StartOf(cell, m_decode);
            cell.remove_prefix(start.apostrophes / 2 + (start.formula ? start.apostrophes % 2 : 0));
        }
        // Room for the most the text can take: two bytes for each of the cell's (a line break, a
        // quotation mark or a plus sign of one byte becomes two; no other character grows), and
        // the word more that CopyPlainAscii may write.
        if (room.size() < 2 * cell.size() + 8)
            room.resize(2 * cell.size() + 8);
        char* const text = room.data();
        char* at = text;
        // In locals: the bytes written through `at` could be any of the members, as the compiler
        // sees it, which it would then read again after each.
        const bool isUtf8 = m_utf8;
        const std::span<const std::uint16_t> encoding = m_encoding;
        const auto problem = [&problems](std::string what) {
            if (std::find(problems.begin(), problems.end(), what) == problems.end())
                problems.push_back(std::move(what));
        };
        char32_t before = 0;
        bool badBytes = false; // the first bad byte shows where; the rest would repeat it
        for (std::size_t i = 0, length = 0; i < cell.size(); i += length) {
            if (static_cast<unsigned char>(cell[i]) < 0x80 &&
                (length = CopyPlainAscii(cell, i, at)) > 0) {
                at += length;
                before = static_cast<unsigned char>(cell[i + length - 1]);
                continue;
            }
            // Called, not through m_decode, so that UTF-8's decoding is inlined.
            const char32_t cp =
                isUtf8 ? utf8::Decode(cell, i, length) : cp932::Decode(cell, i, length);
            std::size_t encoded = 0;
            if (isUtf8 && cp >= 0x80 && cp < encoding.size() && // kInvalid is not
                (encoded = cp932::PutEncoded(encoding[cp], at)) > 0) {
                at += encoded;                 // most characters beyond ASCII: a Japanese text's
            } else if (cp == utf8::kInvalid) { // the same value as cp932::kInvalid
                if (!std::exchange(badBytes, true))
                    problem("byte 0x" + Hex(static_cast<unsigned char>(cell[i]), 2) +
                            (isUtf8 ? " is not UTF-8"
                                    : " is not code page 932 (and the sheet is no UTF-8)"));
            } else if (cp == U'\r' || cp == U'\n') {
                if (cp == U'\r' && i + 1 < cell.size() && cell[i + 1] == '\n')
                    ++length;
                *at++ = '\r';
                *at++ = '\n';
            } else if (cp == U'\0') {
                problem("a zero byte (U+0000): MORVA stops reading the file at it");
            } else if (cp == U'"' && m_replaceQuotes) {
                at += cp932::EncodeInto(OpensQuotation(before) ? U'\u201C' : U'\u201D', at);
            } else if (cp == U'"') {
                problem("a quotation mark \", which a question file cannot hold; use \u201C or "
                        "\u201D instead (--replace-quotes does that)");
            } else if (cp == U'+' && m_replaceQuotes) {
                at += cp932::EncodeInto(U'\uFF0B', at);
            } else if (cp == U'+') {
                problem("a plus sign +, which a question file cannot hold; use \uFF0B instead "
                        "(--replace-quotes does that)");
            } else if (!isUtf8) {
                std::memcpy(at, cell.data() + i, length); // as typed, even where code page 932
                at += length;                             // has two forms
            } else if ((encoded = cp932::EncodeInto(cp, at)) > 0) {
                at += encoded;
            } else {
                std::string named; // control characters by their code alone
                if (cp >= 0xA0) {
                    utf8::Append(named, cp);
                    named += ' ';
                }
                problem(named + "(U+" + Hex(static_cast<unsigned>(cp), 4) +
                        ") is not in code page 932");
            }
            before = cp;
        }
        return {text, static_cast<std::size_t>(at - text)};
    }

private:
    bool m_utf8;
    bool m_replaceQuotes;
    bool m_guarded;
    Decoder m_decode;
    std::span<const std::uint16_t> m_encoding = cp932::EncodingTable(); // looked up once
};

// A record that may hold a quotation mark or a plus sign that reading drops: where it starts in
// the text, its number and its line.
struct Suspect {
    std::size_t begin, number, line;
};

// The records of a file's readable text that may hold what reading drops, found 64 bytes at a
// time. A record holds nothing of the kind when every plus sign in it stands directly before a
// line feed, and each of its quotation marks, counted from the record's start, opens a field (at
// the record's start, or after a comma that ends a field: one outside quotes with no line feed
// before it) or closes one (before a comma, the record's end, or a carriage return that ends it).
// Of most files no record is left; those that are go through DroppedMarks. The readable text is
// found on the way: a file's bytes up to its first zero byte, as `textSize`.
std::vector<Suspect> SuspectRecords(std::string_view bytes, std::size_t& textSize) {
    std::vector<Suspect> suspects;
    std::size_t n = bytes.size(); // until a zero byte is found
    const auto suspect = [&suspects](const Suspect& s) {
        if (suspects.empty() || suspects.back().begin != s.begin)
            suspects.push_back(s);
    };
    // A closing quote at `p` before a carriage return that ends the record.
    const auto beforeCrEnd = [bytes, &n](std::size_t p) {
        return bytes[p + 1] == '\r' && (p + 2 == n || bytes[p + 2] == kLineFeed);
    };
    Suspect current{0, 1, 1};               // the record that the block starts in
    std::size_t records = 0, lineFeeds = 0; // ended, and found, before the block
    // Of the block before: its last byte, as a plus sign, a line feed, a comma that ends a field,
    // the end of a record, a closing quote; and whether it ends inside quotes.
    std::uint64_t plusBefore = 0, lineFeedBefore = 0, separatorBefore = 0, endBefore = 1;
    std::uint64_t closeBefore = 0, inside = 0;
    BlockRuns runs(bytes);
    for (std::size_t base = 0; base < n; base += kBlockSize) {
        std::size_t size = std::min(kBlockSize, n - base);
        ByteMasks m = runs.At(base);
        // A zero byte ends the text: nothing after it is looked at.
        if (const std::uint64_t zeros = m.zero & BitsBelow(size); zeros != 0) {
            size = static_cast<std::size_t>(std::countr_zero(zeros));
            n = base + size;
            if (size == 0)
                break;
            for (std::uint64_t* mask : {&m.quote, &m.comma, &m.lineFeed, &m.plus})
                *mask &= BitsBelow(size);
        }
        const std::uint64_t ends = m.lineFeed & ~(m.plus << 1 | plusBefore);
        const std::uint64_t separators = m.comma & ~(m.lineFeed << 1 | lineFeedBefore);
        const std::uint64_t textEnd = size < kBlockSize ? std::uint64_t{1} << size : 0;
        // A plus sign or closing quote last in the block before, and what follows it.
        if ((plusBefore & ~m.lineFeed & 1) != 0 ||
            (closeBefore != 0 && ((m.comma | ends) & 1) == 0 && !beforeCrEnd(base - 1)))
            suspect(current);
        // Inside quotes, counted from the record's start: a record that ends inside is one to
        // look at, and the next starts outside.
        std::uint64_t quoted = PrefixParity(m.quote) ^ (0 - inside);
        std::uint64_t bad = 0;
        for (std::uint64_t wrong = ends & quoted; wrong != 0; wrong = ends & quoted) {
            const std::uint64_t at = wrong & (0 - wrong);
            bad |= at;
            quoted ^= 0 - at; // from `at` on
        }
        const std::uint64_t opens = m.quote & quoted, closes = m.quote & ~quoted;
        bad |= opens & ~(separators << 1 | separatorBefore | ends << 1 | endBefore);
        for (std::uint64_t c =
                 closes & ~((m.comma | ends | textEnd) >> 1) & BitsBelow(kBlockSize - 1);
             c != 0; c &= c - 1)
            if (!beforeCrEnd(base + static_cast<std::size_t>(std::countr_zero(c))))
                bad |= c & (0 - c);
        bad |= m.plus & ~(m.lineFeed >> 1) & BitsBelow(size == kBlockSize ? kBlockSize - 1 : size);
        const auto recordAfter = [&](std::size_t end) { // the record after the one ending there
            return Suspect{base + end + 1, records + CountBits(ends & BitsBelow(end + 1)) + 1,
                           1 + lineFeeds + CountBits(m.lineFeed & BitsBelow(end + 1))};
        };
        for (; bad != 0; bad &= bad - 1) {
            const std::uint64_t before = ends & ((bad & (0 - bad)) - 1);
            suspect(before == 0
                        ? current
                        : recordAfter(static_cast<std::size_t>(63 - std::countl_zero(before))));
        }
        if (ends != 0)
            current = recordAfter(static_cast<std::size_t>(63 - std::countl_zero(ends)));
        records += CountBits(ends);
        lineFeeds += CountBits(m.lineFeed);
        plusBefore = m.plus >> 63;
        lineFeedBefore = m.lineFeed >> 63;
        separatorBefore = separators >> 63;
        endBefore = ends >> 63;
        closeBefore = closes >> 63;
        inside = quoted >> 63; // past a shorter last block, as at its end
    }
    // A plus sign last in the text, or a record that it ends inside quotes.
    if (plusBefore != 0 || inside != 0)
        suspect(current);
    textSize = n;
    return suspects;
}

// The quote and plus warnings of DroppedMarks for a whole file, of whose readable text
// `suspects` are the records that may hold one: only those are given to it, each with the line
// feed that ends it (or the zero byte after the last), so that each reads as it does in the file.
std::vector<QuestionWarning> DroppedMarksFound(std::string_view bytes,
                                               const std::vector<Suspect>& suspects,
                                               std::size_t textSize) {
    const std::string_view text = bytes.substr(0, textSize);
    std::vector<QuestionWarning> dropped;
    for (const Suspect& s : suspects) {
        std::size_t end = s.begin;
        for (;; ++end) {
            end = text.find(kLineFeed, end);
            if (end == std::string_view::npos || end == 0 || text[end - 1] != kPlus)
                break;
        }
        const std::size_t stop = std::min(std::min(end, text.size()) + 1, bytes.size());
        for (QuestionWarning& w : DroppedMarks(bytes.substr(s.begin, stop - s.begin))) {
            w.number += s.number - 1;
            w.warning.line += s.line - 1;
            dropped.push_back(std::move(w));
        }
    }
    return dropped;
}

// The questions, each given to `onQuestion(number, cells)` in turn.
template <class OnQuestion>
void EachQuestion(const CQuestionList& questions, OnQuestion onQuestion) {
    for (std::size_t n = 0; n < questions.GetCount(); ++n)
        onQuestion(n + 1, CellsOf(*questions[n]));
}

// Tells that a text cannot become a cell.
void SayNotCp932(SheetResult& result, std::string_view name, std::size_t number, std::size_t column,
                 std::string_view text) {
    result.messages.push_back(std::string(name) + ": question " + std::to_string(number) + ": " +
                              std::string(kColumns[column]) + ": byte 0x" +
                              Hex(static_cast<unsigned char>(text[FirstUndecodable(text)]), 2) +
                              " is not code page 932");
}

// The sheet as CSV, row by row: the header row as it stands, then each question's. False when a
// text cannot become a cell; `result` then says which. `fileSize`: of the question file.
bool WriteCsv(const CQuestionList& questions, std::size_t fileSize, std::string_view name,
              SheetResult& result) {
    std::string& csv = result.output;
    // What the texts come to at the most as UTF-8, about: half as much again.
    csv.reserve(fileSize / 2 * 3 + 64);
    csv = kUtf8ByteOrderMark;
    for (std::size_t c = 0; c < kColumnCount; ++c)
        (csv += c > 0 ? "," : "") += kColumns[c];
    csv += "\r\n";
    CsvWriter writer(csv);
    bool problems = false;
    EachQuestion(questions, [&](std::size_t number, const QuestionCells& q) {
        char* at = writer.Room(RowRoom(q.all));
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (c > 0)
                *at++ = ',';
            if (c == kAnswerColumn) {
                at = PutAnswer(at, q.correct);
                continue;
            }
            bool decoded = true;
            if (char* const end = PutCsvText(at, q.texts[c], decoded)) {
                at = end;
            } else {
                writer.Wrote(at);
                decoded = AppendCsvText(writer.Cut(), q.texts[c]);
                writer.Appended();
                at = writer.Room(RowRoom(q.all));
            }
            if (!decoded) {
                SayNotCp932(result, name, number, c, q.texts[c]);
                problems = true;
            }
        }
        *at++ = '\r';
        *at++ = '\n';
        writer.Wrote(at);
    });
    writer.Cut();
    if (problems)
        csv.clear();
    return !problems;
}

// The questions as rows of cells, the header first: what a workbook takes. False when a text
// cannot become a cell; `result` then says which.
bool RowsOf(const CQuestionList& questions, std::string_view name, SheetResult& result,
            std::vector<SheetRow>& rows) {
    SheetRow row;
    std::copy(kColumns.begin(), kColumns.end(), row.cells.begin());
    rows.push_back(row);
    bool problems = false;
    EachQuestion(questions, [&](std::size_t number, const QuestionCells& q) {
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (c == kAnswerColumn) {
                row.numberInAnswer = !IsLetter(q.correct);
                row.cells[c].clear();
                AppendAnswer(row.cells[c], q.correct);
            } else if (!ToCell(q.texts[c], row.cells[c])) {
                SayNotCp932(result, name, number, c, q.texts[c]);
                problems = true;
            }
        }
        rows.push_back(row);
    });
    return !problems;
}

// The rows in a workbook format, after checking that it holds every cell.
bool WriteWorkbook(SheetFormat format, const std::vector<SheetRow>& rows, std::string_view name,
                   SheetResult& result) {
    bool problems = false;
    for (std::size_t n = 1; n < rows.size(); ++n)
        for (std::size_t c = 0; c < kColumnCount; ++c)
            if (const auto what = CannotHold(format, rows[n].cells[c])) {
                result.messages.push_back(std::string(name) + ": question " + std::to_string(n) +
                                          ": " + std::string(kColumns[c]) + ": " + *what);
                problems = true;
            }
    if (problems) {
        result.status = SheetStatus::Problems;
        return false;
    }
    std::string error;
    if (!(format == SheetFormat::Xlsx ? WriteXlsx : WriteOds)(rows, result.output, error)) {
        result.messages.push_back("morva-sheet: " + error);
        result.status = SheetStatus::Unreadable;
        return false;
    }
    return true;
}

// ---- import

// A column as the spreadsheet shows it, its letter, and the header it has: "D (C)".
std::string ColumnLabel(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return column < kColumnCount ? letters + " (" + std::string(kColumns[column]) + ")" : letters;
}

// A workbook cell that holds no text. A formula is never taken; nor is a number, a date or a
// truth value where a text belongs, as the spreadsheet made it of what was typed (007 becomes 7,
// 1/2 a date); the answer may be a number.
std::optional<std::string> NotTextProblem(CellKind kind, std::size_t column,
                                          const std::vector<std::string_view>& cells) {
    if (kind == CellKind::Formula)
        return "a formula, which a question file cannot hold; make the cell a text (type an "
               "apostrophe ' before it, or format the cell as text)";
    if (column == kAnswerColumn || column >= kColumnCount)
        return std::nullopt;
    return "a number, date or truth value (" + std::string(cells[column]) +
           ") where a text belongs: the " +
           "spreadsheet took what was typed for one; format the cell as text and type it again";
}

// Every row of a sheet, whatever its format, checked and made a question.
class RowChecker {
public:
    // `csv`: the sheet is a CSV of `csvBytes`, where more cells than 7 point to a separator
    // inside a text. Its questions are written as they are read, into room made ready for about
    // what the sheet takes (fewer bytes for a character beyond ASCII, two more for a text whose
    // quotes it left out). A workbook's, whose texts take an unknown part of its limits, are
    // written once all are read, so that the file does not grow by doubling meanwhile.
    RowChecker(std::string_view name, const CellReader& reader, bool csv, SheetResult& result,
               std::size_t csvBytes = 0)
        : m_name(name), m_reader(reader), m_csv(csv), m_result(result) {
        if (csv)
            m_result.output.reserve(csvBytes + csvBytes / 4);
    }

    void Say(std::size_t row, std::string_view column, const std::string& what) {
        m_result.messages.push_back(m_name + ":" + std::to_string(row) + ": " +
                                    std::string(column) + ": " + what);
    }

    // `notText`: a workbook's cells that hold no text.
    void Row(std::size_t row, const std::vector<std::string_view>& cells,
             const std::vector<std::pair<std::size_t, CellKind>>& notText = {}) {
        if (row == 1) {
            m_headerSeen = IsHeader(cells) && notText.empty();
            m_headerCells = cells.size();
            return;
        }
        if (!m_headerSeen)
            return; // the rows of a sheet without its header would only repeat that problem
        CheckNotText(row, cells, notText);
        if (!HoldsAQuestion(row, cells, notText.empty()))
            return;
        std::int32_t index = 0;
        ReadCells(row, cells, index);
        if (m_problems)
            return;
        m_questions.Add(m_texts[0], m_texts[1], m_texts[2], m_texts[3], m_texts[4], index,
                        m_texts[6]);
        ++m_count;
        if (m_csv && m_questions.GetCount() == kWrittenAtOnce)
            WriteQuestions();
    }

    // After the last row.
    void Finish() {
        if (!m_headerSeen) {
            Say(1, "header",
                "the first row must be question,A,B,C,D,answer,comment" +
                    std::string(m_csv ? " (separated by commas, semicolons or tabs)"
                                      : " in columns A to G") +
                    (m_headerCells > kColumnCount
                         ? "; it has " + std::to_string(m_headerCells) + " cells"
                         : "") +
                    SplitHint(m_headerCells));
            m_problems = true;
        } else if (!m_problems && m_count == 0) {
            m_result.messages.push_back(
                m_name + ": no question below the header row; a question file without questions " +
                "reads back as one empty question, so none is written");
            m_problems = true;
        }
        if (m_problems) {
            m_result.status = SheetStatus::Problems;
            m_result.output.clear();
            return;
        }
        WriteQuestions();
    }

private:
    // A CSV's questions are written a few hundred at a time, each as its own line, while their
    // texts are still in the cache: the list never holds the whole sheet's.
    static constexpr std::size_t kWrittenAtOnce = 256;

    void WriteQuestions() {
        std::string& file = m_result.output;
        WriteQuestionText(m_questions, [&file](std::string_view piece) {
            file += piece;
            return true;
        });
        m_questions.ClearQuestionsKeepingChunks(); // for the next few hundred
    }

    std::string SplitHint(std::size_t cells) const { return m_csv ? SplitCellHint(cells) : ""; }

    void CheckNotText(std::size_t row, const std::vector<std::string_view>& cells,
                      const std::vector<std::pair<std::size_t, CellKind>>& notText) {
        for (const auto& [column, kind] : notText)
            if (const auto what = NotTextProblem(kind, column, cells)) {
                Say(row, ColumnLabel(column), *what);
                m_problems = true;
            }
    }

    // Whether the row has a question's cells: an empty row is skipped (and said so when
    // `allText`: a row of cells without text is told of already), and one of another number of
    // cells is a problem.
    bool HoldsAQuestion(std::size_t row, const std::vector<std::string_view>& cells, bool allText) {
        if (IsEmptyRow(cells)) {
            if (allText)
                Say(row, "row", "empty; skipped");
            return false;
        }
        if (cells.size() != kColumnCount) {
            Say(row, "row",
                std::to_string(cells.size()) + " cells where 7 belong (question,A,B,C,D,answer," +
                    "comment)" + SplitHint(cells.size()));
            m_problems = true;
            return false;
        }
        return true;
    }

    // The texts and the index of a question's row, with the problems of each cell.
    void ReadCells(std::size_t row, const std::vector<std::string_view>& cells,
                   std::int32_t& index) {
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            m_cellProblems.clear();
            if (c != kAnswerColumn)
                m_texts[c] = m_reader.Read(cells[c], m_rooms[c], m_cellProblems);
            else if (!ParseAnswer(cells[c], index))
                m_cellProblems.push_back(
                    "neither A, B, C, D nor a whole number from -2147483648 to 2147483647");
            else if (index < 0 || index > 3)
                Say(row, ColumnLabel(c),
                    "note: " + std::to_string(index) + " is written as given, and the question " +
                        "then has no right choice (A to D are 0 to 3)");
            for (const std::string& what : m_cellProblems)
                Say(row, ColumnLabel(c), what);
            m_problems = m_problems || !m_cellProblems.empty();
        }
    }

    std::string m_name;
    const CellReader& m_reader;
    bool m_csv;
    SheetResult& m_result;
    bool m_headerSeen = false;
    std::size_t m_headerCells = 0;
    bool m_problems = false;
    CQuestionList m_questions;              // not yet written
    std::size_t m_count = 0;                // of the questions, written or not
    std::string_view m_texts[kColumnCount]; // of the row being read, in m_rooms
    std::string m_rooms[kColumnCount];
    std::vector<std::string> m_cellProblems;
};

bool IsWorkbookName(std::string_view name) {
    return FormatOfPath(name) != SheetFormat::Csv;
}

SheetResult ImportWorkbook(std::string_view sheet, std::string_view name,
                           const ImportOptions& options) {
    SheetResult result;
    const CellReader reader(true, options.replaceQuotes, false);
    RowChecker checker(name, reader, false, result);
    std::vector<std::string_view> cells;
    const auto error = ReadWorkbook(
        sheet,
        [&](const ReadRow& row) {
            cells.assign(row.cells.begin(), row.cells.end());
            cells.resize(std::max(row.width, kColumnCount));
            checker.Row(row.number, cells, row.notText);
        },
        options.limits);
    if (error) {
        result.messages.push_back(std::string(name) + ": " + *error);
        result.status = SheetStatus::Unreadable;
        result.output.clear();
        return result;
    }
    checker.Finish();
    return result;
}

} // namespace

SheetResult CheckForExport(std::string_view questionFile, std::string_view name) {
    SheetResult result;
    const auto say = [&](const std::string& what) {
        result.messages.push_back(std::string(name) + ": " + what);
    };
    std::size_t textSize = 0;
    const std::vector<Suspect> suspects = SuspectRecords(questionFile, textSize);
    const std::string_view text = questionFile.substr(0, textSize);
    if (const std::optional<Warning> utf8 = Utf8WarningOf(questionFile)) {
        say("line " + std::to_string(utf8->line) + ": " + utf8->what);
        result.status = SheetStatus::Problems;
    }
    // The zero byte, if any, and the bytes after it: MORVA reads none of them.
    const std::size_t ignored = questionFile.size() - text.size();
    const std::string zero = std::to_string(text.size());
    if (ignored > 1) {
        const std::size_t after = ignored - 1;
        say("line " + std::to_string(1 + std::count(text.begin(), text.end(), '\n')) +
            ": a zero byte at offset " + zero + " cuts the file short: MORVA reads nothing from " +
            "there on, and a sheet of what it reads would lose the " + std::to_string(after) +
            (after == 1 ? " byte" : " bytes") + " after it; remove the zero byte, or cut the " +
            "file there (head -c " + zero + " FILE > OUT.csv), and export again");
        result.status = SheetStatus::Problems;
    } else if (ignored == 1) {
        say("note: the file ends in a zero byte, which MORVA ignores; the sheet leaves it out");
    }
    if (result.status != SheetStatus::Done)
        return result;
    for (const QuestionWarning& dropped : DroppedMarksFound(questionFile, suspects, textSize))
        say("question " + std::to_string(dropped.number) + ", line " +
            std::to_string(dropped.warning.line) + ": " + dropped.warning.what);
    return result;
}

SheetFormat FormatOfPath(std::string_view path) {
    const auto endsWith = [path](std::string_view extension) {
        return path.size() >= extension.size() &&
               SameIgnoringCase(path.substr(path.size() - extension.size()), extension);
    };
    return endsWith(".xlsx")  ? SheetFormat::Xlsx
           : endsWith(".ods") ? SheetFormat::Ods
                              : SheetFormat::Csv;
}

SheetResult ExportSheet(std::string_view questionFile, std::string_view name, SheetFormat format) {
    return ExportSheet(FileBytes(questionFile.begin(), questionFile.end()), name, format);
}

SheetResult ExportSheet(FileBytes questionFile, std::string_view name, SheetFormat format) {
    const std::string_view bytes(questionFile.data(), questionFile.size());
    SheetResult result = CheckForExport(bytes, name);
    if (result.status != SheetStatus::Done)
        return result;
    // A file that holds no text (none, or a zero byte first) has no question to export: the reader
    // would make an empty one.
    const CQuestionList questions = bytes.empty() || bytes.front() == '\0'
                                        ? CQuestionList()
                                        : ReadQuestionText(std::move(questionFile));
    if (format == SheetFormat::Csv) {
        if (!WriteCsv(questions, bytes.size(), name, result))
            result.status = SheetStatus::Problems;
        return result;
    }
    std::vector<SheetRow> rows;
    if (!RowsOf(questions, name, result, rows)) {
        result.status = SheetStatus::Problems;
        return result;
    }
    WriteWorkbook(format, rows, name, result);
    return result;
}

SheetResult ImportSheet(std::string_view sheet, std::string_view name,
                        const ImportOptions& options) {
    if (LooksLikeZip(sheet) || IsWorkbookName(name))
        return ImportWorkbook(sheet, name, options);
    const bool marked = sheet.starts_with(kUtf8ByteOrderMark);
    if (marked)
        sheet.remove_prefix(kUtf8ByteOrderMark.size());
    const CellReader reader(marked || LooksLikeUtf8(sheet), options.replaceQuotes, true);

    SheetResult result;
    RowChecker checker(name, reader, true, result, sheet.size());
    if (const auto error =
            ReadCsv(sheet, SeparatorOf(sheet),
                    [&checker](std::size_t row, const auto& cells) { checker.Row(row, cells); })) {
        checker.Say(error->row, "row", error->what);
        result.status = SheetStatus::Unreadable;
        result.output.clear();
        return result;
    }
    checker.Finish();
    return result;
}
