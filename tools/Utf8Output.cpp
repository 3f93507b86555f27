#include "Utf8Output.h"

#include "ByteClasses.h"
#include "ByteWords.h"
#include "Cp932.h"
#include "Markup.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// A character's UTF-8 form (U+FFFD for one that does not decode: a character of code page 932 is
// at most three bytes long in UTF-8), then its length and whether it decoded, in four bytes: the
// tables stay small, and the form is written as one word, of which the last byte is written over.
struct Utf8Char {
    char bytes[3];
    std::uint8_t info; // the length, and kUndecodable

    static constexpr std::uint8_t kUndecodable = 4;
    std::size_t Length() const { return info & 3u; }
    bool Undecodable() const { return (info & kUndecodable) != 0; }
};
static_assert(sizeof(Utf8Char) == 4);

// `cp` kInvalid for one that does not decode.
Utf8Char Utf8Of(char32_t cp) {
    std::string bytes;
    utf8::Append(bytes, cp == cp932::kInvalid ? kReplacement : cp);
    if (bytes.size() > 3)
        throw std::logic_error("a character of code page 932 beyond the Basic Multilingual Plane");
    Utf8Char c{{},
               static_cast<std::uint8_t>(bytes.size() |
                                         (cp == cp932::kInvalid ? Utf8Char::kUndecodable : 0))};
    bytes.copy(c.bytes, bytes.size());
    return c;
}

// A JSON string's escape for a character of the Basic Multilingual Plane.
std::string JsonEscapeOf(char32_t c) {
    static constexpr char kHex[] = "0123456789abcdef";
    return {'\\', 'u', kHex[c >> 12 & 0xF], kHex[c >> 8 & 0xF], kHex[c >> 4 & 0xF], kHex[c & 0xF]};
}

// What a terminal is never given as it stands, and what it is shown instead. Control characters
// can move the cursor, set the window's title or reset the terminal (U+009B is a CSI to some);
// the bidirectional embeddings, overrides, isolates and marks, and the line and paragraph
// separators, change how the text around them is laid out, so that a name can look like another.
enum class Shown {
    Picture,     // the control's picture: U+2400 and on for C0, U+2421 for DEL
    Replacement, // U+FFFD
    CodePoint,   // "<U+202E>"
};

struct TerminalEscape {
    char32_t first, last;
    Shown shown;
};

constexpr TerminalEscape kTerminalEscapes[] = {
    {0x0000, 0x001F, Shown::Picture},     // C0
    {0x007F, 0x007F, Shown::Picture},     // DEL
    {0x0080, 0x009F, Shown::Replacement}, // C1
    {0x061C, 0x061C, Shown::CodePoint},   // ARABIC LETTER MARK
    {0x200E, 0x200F, Shown::CodePoint},   // LEFT-TO-RIGHT and RIGHT-TO-LEFT MARK
    {0x2028, 0x2029, Shown::CodePoint},   // LINE and PARAGRAPH SEPARATOR
    {0x202A, 0x202E, Shown::CodePoint},   // embeddings, overrides and their end
    {0x2066, 0x2069, Shown::CodePoint},   // isolates and their end
};

// How `cp` is shown on a terminal; false when it is shown as it stands.
bool TerminalFormOf(char32_t cp, std::string& shown) {
    for (const TerminalEscape& escape : kTerminalEscapes) {
        if (cp < escape.first || cp > escape.last)
            continue;
        shown.clear();
        if (escape.shown == Shown::Picture) {
            utf8::Append(shown, cp == 0x7F ? U'\u2421' : U'\u2400' + cp);
        } else if (escape.shown == Shown::Replacement) {
            utf8::Append(shown, kReplacement);
        } else {
            char digits[16];
            std::snprintf(digits, sizeof digits, "<U+%04X>", static_cast<unsigned>(cp));
            shown = digits;
        }
        return true;
    }
    return false;
}

// The bank's codec, asked once for every character and kept as UTF-8, so that turning a text into
// UTF-8 costs a lookup per character; and what each ASCII character becomes under each escape, as
// a word of up to six bytes and its length.
class Tables {
public:
    // Beyond ASCII, code page 932 has no character that a terminal must not be given as it
    // stands, so that these serve both escapes.
    Tables() {
        for (unsigned b = 0x80; b < 256; ++b)
            single[b] = Decoded(std::string(1, static_cast<char>(b)));
        // A lead byte before a byte that cannot follow it is a character of its own.
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
            if (cp932::IsLeadByte(static_cast<unsigned char>(lead)))
                for (unsigned trail = 0; trail < 256; ++trail) {
                    const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
                    const std::string_view bytes(pair, 2);
                    const std::size_t row = cp932::LeadIndex(static_cast<unsigned char>(lead));
                    Utf8Char& c = pairs[PairIndex(lead, trail)];
                    c = Cp932CharSize(bytes, 0) == 2 ? Decoded(bytes) : single[lead];
                    if (!c.Undecodable())
                        decodes[row][trail / 64] |= std::uint64_t{1} << (trail % 64);
                }
        for (char32_t c = 0; c < 0x80; ++c) {
            std::string terminal;
            if (!TerminalFormOf(c, terminal))
                terminal = std::string(1, static_cast<char>(c));
            Set(Escape::Terminal, c, terminal);
            Set(Escape::Json, c, JsonEscape(c));
            Set(Escape::None, c, std::string(1, static_cast<char>(c)));
        }
    }

    // Whether a lead byte and a byte that trails it decode, and a single byte.
    bool PairDecodes(unsigned char lead, unsigned char trail) const {
        return (decodes[cp932::LeadIndex(lead)][trail / 64] >> (trail % 64) & 1) != 0;
    }
    bool SingleDecodes(unsigned char b) const { return !single[b].Undecodable(); }

    const Utf8Char& Pair(unsigned char lead, unsigned char trail) const {
        return pairs[PairIndex(lead, trail)];
    }
    // The same for the lead byte at `at` and the byte after it.
    const Utf8Char& PairAt(const char* at) const {
        std::uint16_t both; // the lead byte first, as a number of 16 bits written the other way
        std::memcpy(&both, at, sizeof both);
        if constexpr (std::endian::native == std::endian::little)
            both = static_cast<std::uint16_t>(both << 8 | both >> 8);
        return pairs[both - (kFirstLead << 8)];
    }
    const Utf8Char& Single(unsigned char b) const { return single[b]; }

    // The character that starts at bytes[i], in one lookup.
    const Utf8Char& At(const char* bytes, std::size_t i, std::size_t size) const {
        const auto b = static_cast<unsigned char>(bytes[i]);
        return cp932::IsLeadByte(b) && i + 1 < size
                   ? pairs[PairIndex(b, static_cast<unsigned char>(bytes[i + 1]))]
                   : single[b];
    }

    struct AsciiForm {
        std::uint64_t bytes; // the first `length`, in the order they are written
        std::uint64_t length;
    };
    const std::array<AsciiForm, 0x80>& Ascii(Escape escape) const {
        return ascii[static_cast<std::size_t>(escape)];
    }

private:
    // A lead and trail byte that map to nothing stay one character, as the renderer counts them.
    static Utf8Char Decoded(std::string_view character) {
        std::size_t length = 0;
        const char32_t cp = cp932::Decode(character, 0, length);
        return Utf8Of(length == character.size() ? cp : cp932::kInvalid);
    }

    void Set(Escape escape, char32_t c, const std::string& form) {
        AsciiForm& f = ascii[static_cast<std::size_t>(escape)][c];
        f = {0, form.size()};
        std::memcpy(&f.bytes, form.data(), form.size());
    }

    static std::string JsonEscape(char32_t c) {
        switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            return c < 0x20 ? JsonEscapeOf(c) : std::string(1, static_cast<char>(c));
        }
    }

    // A pair's row is its lead byte's, from the first, so that the two bytes as a number find it:
    // the rows of the bytes between the two ranges of lead bytes are never read, nor cached.
    static constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFC;
    static constexpr std::size_t PairIndex(unsigned lead, unsigned trail) {
        return (lead - kFirstLead) << 8 | trail;
    }

    std::array<Utf8Char, 256> single{};
    std::array<Utf8Char, (kLastLead - kFirstLead + 1) << 8> pairs{};
    // Whether pairs[..] decodes, as bits: small enough to stay in the nearest cache.
    std::array<std::array<std::uint64_t, 4>, cp932::kLeadBytes> decodes{};
    std::array<std::array<AsciiForm, 0x80>, 3> ascii{}; // by Escape
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

const std::string kReplacementUtf8 = "\uFFFD";

using namespace byte_words;
using utf8_output::Escaped;

// Whether the byte after a lead byte is one that it takes, as Cp932CharSize has it: then they
// make one character.
bool Trails(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// One character after another. Plain ASCII is copied a word of eight bytes at a time, up to its
// first byte that is not; any other character goes by a lookup of its form. A word, or a form, is
// written whole, and what follows it written over next: Cp932Room leaves room for the last one.
template <Escape escape>
char* PutByCharacters(char* at, std::string_view text, std::size_t& undecodable, const Tables& t) {
    // Counted here and added at the end: what `at` writes might, for all the compiler knows, be
    // the count itself, which it would then load and store again for every character.
    std::size_t bad = 0;
    const auto& ascii = t.Ascii(escape);
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // The size of a character is found by branches, which text of one kind predicts well,
        // rather than from the lookup: the next lookup then waits on nothing before it.
        if (b >= 0x80) {
            const Utf8Char& c = t.At(bytes, i, size);
            std::memcpy(at, &c, sizeof c);
            at += c.Length();
            bad += c.Undecodable() ? 1 : 0;
            if (cp932::IsLeadByte(b) && i + 1 < size &&
                Trails(static_cast<unsigned char>(bytes[i + 1])))
                i += 2;
            else
                ++i;
            continue;
        }
        // The end of a text of eight bytes or more, too, as the first bytes of a word.
        if (size >= 8) {
            const std::uint64_t word = i + 8 <= size ? At(bytes + i) : TailAt(bytes, i, size);
            const std::size_t plain = std::min(BytesBefore(Escaped<escape>(word)), size - i);
            byte_words::Put(at, word);
            at += plain;
            i += plain;
            if (plain > 0)
                continue;
        }
        std::memcpy(at, &ascii[b].bytes, sizeof ascii[b].bytes);
        at += ascii[b].length;
        ++i;
    }
    undecodable += bad;
    return at;
}

// The first character from bytes[i] on (where one starts) that does not decode, one at a time.
std::size_t FirstUndecodableByCharacters(const char* data, std::size_t i, std::size_t n) {
    const Tables& t = GetTables();
    while (i < n) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b < 0x80) { // ASCII always decodes: skipped up to the next byte that is not
            i += i + 8 <= n ? BytesBefore(HighOrBelow(At(data + i), 0))
                 : n >= 8   ? std::min(BytesBefore(HighOrBelow(TailAt(data, i, n), 0)), n - i)
                            : 1;
            continue;
        }
        if (cp932::IsLeadByte(b) && i + 1 < n) {
            const auto trail = static_cast<unsigned char>(data[i + 1]);
            if (Trails(trail)) {
                if (!t.PairDecodes(b, trail))
                    return i;
                i += 2;
                continue;
            }
        }
        if (!t.SingleDecodes(b))
            return i;
        ++i;
    }
    return std::string_view::npos;
}

#if defined(__SSE2__)
// Texts of 16 bytes or more are looked through in blocks of 64 bytes, their characters found from
// masks of the bytes' kinds (bit k for byte k of the block). Nothing is read past a text's end: the
// last 16 bytes of a shorter last block are read where they end, and their masks moved into place.
constexpr std::size_t kBlock = 64, kShortText = 16;

struct CharClasses {
    std::uint64_t high = 0;    // 0x80 and up
    std::uint64_t lead = 0;    // what can begin a double-byte character
    std::uint64_t trails = 0;  // what can follow one
    std::uint64_t escaped = 0; // ASCII that the escape does not give as it stands
};

// The classes of block[0] to block[size - 1] (16 <= size <= 64); bits from `size` on are 0.
template <Escape escape> CharClasses ClassifyChars(const char* block, std::size_t size) {
    // Signed bytes: 0x81-0x9F is -127 to -97, 0xE0-0xFC -32 to -4, 0x80-0xFC -128 to -4.
    const auto between = [](__m128i v, int above, int below) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(above))),
                             _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(below)), v));
    };
    const auto is = [](__m128i v, char b) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(b)); };
    CharClasses c;
    for (std::size_t k = 0; 16 * k < size; ++k) {
        // A last piece of fewer than 16: read as the last 16 of the block, its bits moved down.
        const std::size_t from = std::min(16 * k, size - 16), drop = 16 * k - from;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + from));
        const auto bits = [drop](__m128i mask) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(mask))) >>
                   drop;
        };
        const std::size_t shift = 16 * k;
        c.high |= bits(v) << shift;
        c.lead |= bits(_mm_or_si128(between(v, -128, -96), between(v, -33, -3))) << shift;
        c.trails |= bits(_mm_or_si128(between(v, 0x3F, 0x7F), _mm_cmpgt_epi8(_mm_set1_epi8(-3), v)))
                    << shift;
        if constexpr (escape == Escape::Terminal)
            c.escaped |= bits(_mm_or_si128(between(v, -1, 0x20), is(v, 0x7F))) << shift;
        else if constexpr (escape == Escape::Json)
            c.escaped |=
                bits(_mm_or_si128(between(v, -1, 0x20), _mm_or_si128(is(v, '"'), is(v, '\\'))))
                << shift;
    }
    return c;
}

// Where the characters of a block begin that are two bytes long, and their second bytes, for a
// block that begins where a character does. In a run of bytes that can begin one, they begin at
// the run's first byte, then at every second: a run's first bit carried through it marks the runs
// that begin at an even place.
struct Pairs {
    std::uint64_t leads, trailing;
    std::size_t take; // the bytes the block's characters fill: 63 when the last begins a pair
    bool sure;        // false when a lead byte stands before one that cannot follow it
};

Pairs PairsOf(const CharClasses& c, std::size_t size) {
    constexpr std::uint64_t kEven = 0x5555555555555555;
    const std::uint64_t starts = c.lead & ~(c.lead << 1);
    const std::uint64_t evenRuns = ((c.lead + (starts & kEven)) ^ c.lead) & c.lead;
    Pairs p{(evenRuns & kEven) | (c.lead & ~evenRuns & ~kEven), 0, size, true};
    if (size == kBlock && (p.leads >> (kBlock - 1)) != 0) {
        p.leads &= ~(std::uint64_t{1} << (kBlock - 1));
        p.take = kBlock - 1;
    }
    p.trailing = p.leads << 1;
    // A lead byte before one that cannot follow it is a character of its own, and one at the very
    // end too: left to the walk character by character.
    p.sure = (p.trailing & ~c.trails) == 0;
    return p;
}

// Whether the characters of a block decode, all of them; `take` gets how many bytes they fill.
bool BlockDecodes(const char* block, std::size_t size, std::size_t& take) {
    const Tables& t = GetTables();
    const CharClasses c = ClassifyChars<Escape::None>(block, size);
    const Pairs p = PairsOf(c, size);
    take = p.take;
    if (!p.sure)
        return false;
    for (std::uint64_t l = p.leads; l != 0; l &= l - 1) {
        const auto at = static_cast<std::size_t>(std::countr_zero(l));
        if (!t.PairDecodes(static_cast<unsigned char>(block[at]),
                           static_cast<unsigned char>(block[at + 1])))
            return false;
    }
    for (std::uint64_t single = c.high & ~p.leads & ~p.trailing & BitsBelow(take); single != 0;
         single &= single - 1)
        if (!t.SingleDecodes(static_cast<unsigned char>(block[std::countr_zero(single)])))
            return false;
    return true;
}

// Copies plain ASCII, in pieces of 16, 8, 4 or a byte, the last of them where the run ends.
inline char* PutPlain(char* at, const char* from, std::size_t size) {
    const auto copy = [&](std::size_t piece) {
        for (std::size_t k = 0; k + piece < size; k += piece)
            std::memcpy(at + k, from + k, piece);
        std::memcpy(at + size - piece, from + size - piece, piece);
    };
    if (size >= 16)
        copy(16);
    else if (size >= 8)
        copy(8);
    else if (size >= 4)
        copy(4);
    else
        for (std::size_t k = 0; k < size; ++k)
            at[k] = from[k];
    return at + size;
}

// A block at a time: the plain runs copied whole, the characters between them looked up.
template <Escape escape>
char* PutByBlocks(char* at, std::string_view text, std::size_t& undecodable, const Tables& t) {
    std::size_t bad = 0; // as in PutByCharacters
    const auto& ascii = t.Ascii(escape);
    const char* const data = text.data();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        // The last block begins 16 bytes before the end at the latest.
        const std::size_t size = n - i >= 16 ? std::min(n - i, kBlock) : 0;
        const auto rest = [&] {
            undecodable += bad;
            return PutByCharacters<escape>(at, text.substr(i), undecodable, t);
        };
        if (size == 0)
            return rest();
        const char* const block = data + i;
        const CharClasses c = ClassifyChars<escape>(block, size);
        const Pairs p = PairsOf(c, size);
        if (!p.sure)
            return rest();
        std::size_t from = 0; // the first byte not yet written
        const std::uint64_t singles = c.high & ~p.leads & ~p.trailing;
        // From how far on the block's plain runs are copied the exact way, not as 16 bytes.
        const std::size_t wholeUpTo = n - i - kShortText;
        for (std::uint64_t marks =
                 (p.leads | singles | (c.escaped & ~p.trailing)) & BitsBelow(p.take);
             marks != 0; marks &= marks - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(marks));
            // The plain run before the character, mostly none or a short one between words: 16
            // bytes copied whatever its length, the next written over the rest, so that nothing
            // waits on a guess of which.
            if (k - from <= kShortText && from <= wholeUpTo) [[likely]] {
                std::memcpy(at, block + from, kShortText);
                at += k - from;
            } else {
                at = PutPlain(at, block + from, k - from);
            }
            if ((p.leads >> k & 1) != 0) { // a pair, which such text holds most
                const Utf8Char& u = t.PairAt(block + k);
                std::memcpy(at, &u, sizeof u);
                at += u.Length();
                bad += u.Undecodable() ? 1 : 0;
                from = k + 2;
                continue;
            }
            const auto b = static_cast<unsigned char>(block[k]);
            if (b < 0x80) {
                std::memcpy(at, &ascii[b].bytes, sizeof ascii[b].bytes);
                at += ascii[b].length;
                from = k + 1;
                continue;
            }
            const Utf8Char& u = t.Single(b);
            std::memcpy(at, &u, sizeof u);
            at += u.Length();
            bad += u.Undecodable() ? 1 : 0;
            from = k + 1;
        }
        at = PutPlain(at, block + from, p.take - from);
        i += p.take;
    }
    undecodable += bad;
    return at;
}
#endif

// A text of 16 to 64 bytes that is all plain ASCII (an English sentence, a long choice), looked at
// a word at a time and copied as it stands; false, and nothing written, for any other. Its first
// word mostly tells a text that is not.
template <Escape escape> bool PutPlainText(char* at, std::string_view text) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    if (size < kShortText || size > kBlock || Escaped<escape>(At(bytes)) != 0)
        return false;
    std::uint64_t escaped = Escaped<escape>(At(bytes + size - 8));
    for (std::size_t k = 8; k + 8 < size; k += 8)
        escaped |= Escaped<escape>(At(bytes + k));
    if (escaped != 0)
        return false;
    PutPlain(at, bytes, size);
    return true;
}

template <Escape escape>
char* Put(char* at, std::string_view text, std::size_t& undecodable, const Tables& t) {
#if defined(__SSE2__)
    if (PutPlainText<escape>(at, text))
        return at + text.size();
    // A short text costs less character by character than copied into a block of its own.
    if (text.size() >= kShortText)
        return PutByBlocks<escape>(at, text, undecodable, t);
#endif
    return PutByCharacters<escape>(at, text, undecodable, t);
}

} // namespace

std::size_t AppendCp932(std::string& out, std::string_view bytes, Escape escape) {
    // Written in a buffer of the longest length it can take and appended from there: sizing `out`
    // itself would fill it with zeros first, and appending character by character costs more.
    thread_local std::string buffer;
    if (buffer.size() < Cp932Room(bytes.size()))
        buffer.resize(Cp932Room(bytes.size()));
    std::size_t undecodable = 0;
    char* const start = buffer.data();
    out.append(start,
               static_cast<std::size_t>(PutCp932(start, bytes, escape, undecodable) - start));
    return undecodable;
}

char* utf8_output::PutCp932(char* at, std::string_view bytes, Escape escape,
                            std::size_t& undecodable) {
    const Tables& t = GetTables();
    switch (escape) {
    case Escape::Terminal:
        return Put<Escape::Terminal>(at, bytes, undecodable, t);
    case Escape::Json:
        return Put<Escape::Json>(at, bytes, undecodable, t);
    case Escape::None:
        break;
    }
    return Put<Escape::None>(at, bytes, undecodable, t);
}

std::size_t FirstUndecodable(std::string_view bytes) {
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // The first block that holds a character that does not decode is looked through again one
    // character at a time.
    for (std::size_t take = 0; n - i >= 16; i += take)
        if (!BlockDecodes(data + i, std::min(n - i, kBlock), take))
            break;
#endif
    return FirstUndecodableByCharacters(data, i, n);
}

void AppendUtf8(std::string& out, std::string_view bytes, Escape escape) {
    const Tables& t = GetTables();
    std::string shown;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        const char32_t cp = utf8::Decode(bytes, i, length);
        i += length;
        if (cp == utf8::kInvalid) {
            out += kReplacementUtf8;
        } else if (cp < 0x80) {
            const Tables::AsciiForm& form = t.Ascii(escape)[cp];
            out.append(reinterpret_cast<const char*>(&form.bytes), form.length);
        } else if (escape == Escape::None || !TerminalFormOf(cp, shown))
            out.append(bytes.substr(i - length, length));
        else if (escape == Escape::Json) // the same string, and as safe on a terminal
            out += JsonEscapeOf(cp);
        else
            out += shown;
    }
}

std::string ForTerminal(std::string_view bytes) {
    std::string out;
    AppendUtf8(out, bytes, Escape::Terminal);
    return out;
}
