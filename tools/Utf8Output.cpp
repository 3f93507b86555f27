#include "Utf8Output.h"

#include "Cp932.h"
#include "Markup.h"
#include "Utf8.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// A character's UTF-8 form; length 0 for one that does not decode.
struct Utf8Char {
    char bytes[4];
    std::uint8_t length;
    std::uint8_t size = 1; // of the character in code page 932, as Cp932CharSize counts it
};

Utf8Char Utf8Of(char32_t cp) {
    std::string bytes;
    utf8::Append(bytes, cp);
    Utf8Char c{};
    c.length = static_cast<std::uint8_t>(bytes.size());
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
// UTF-8 costs a lookup per character; and what each ASCII character becomes under each escape.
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
                    pairs[cp932::LeadIndex(static_cast<unsigned char>(lead))][trail] =
                        Cp932CharSize(bytes, 0) == 2 ? Decoded(bytes) : single[lead];
                    const Utf8Char& c =
                        pairs[cp932::LeadIndex(static_cast<unsigned char>(lead))][trail];
                    if (c.length != 0)
                        decodes[cp932::LeadIndex(static_cast<unsigned char>(lead))][trail >> 6] |=
                            std::uint64_t{1} << (trail & 63);
                }
        for (char32_t c = 0; c < 0x80; ++c) {
            const auto ascii = static_cast<char>(c);
            if (!TerminalFormOf(c, terminal[c]))
                terminal[c] = std::string(1, ascii);
            json[c] = JsonEscape(c);
            terminalPlain[c] = terminal[c].size() == 1;
            jsonPlain[c] = json[c].size() == 1;
            none[c] = std::string(1, ascii);
            nonePlain[c] = true;
        }
    }

    // Whether the character that a lead byte starts, before `trail`, decodes; in a table of bits,
    // small enough to stay in the nearest cache.
    bool PairDecodes(unsigned char lead, unsigned char trail) const {
        return (decodes[cp932::LeadIndex(lead)][trail >> 6] >> (trail & 63) & 1) != 0;
    }

    // The character that starts at bytes[i], in one lookup.
    const Utf8Char& At(std::string_view bytes, std::size_t i) const {
        const auto b = static_cast<unsigned char>(bytes[i]);
        return cp932::IsLeadByte(b) && i + 1 < bytes.size()
                   ? pairs[cp932::LeadIndex(b)][static_cast<unsigned char>(bytes[i + 1])]
                   : single[b];
    }

    std::array<Utf8Char, 256> single{};
    std::array<std::array<Utf8Char, 256>, cp932::kLeadBytes> pairs{};
    std::array<std::array<std::uint64_t, 4>, cp932::kLeadBytes> decodes{}; // pairs[..].length != 0
    std::array<std::string, 0x80> terminal, json, none;
    std::array<bool, 0x80> terminalPlain, jsonPlain, nonePlain; // shown as the byte itself

    const std::array<std::string, 0x80>& Ascii(Escape escape) const {
        return escape == Escape::Json ? json : escape == Escape::Terminal ? terminal : none;
    }
    const std::array<bool, 0x80>& Plain(Escape escape) const {
        return escape == Escape::Json       ? jsonPlain
               : escape == Escape::Terminal ? terminalPlain
                                            : nonePlain;
    }

private:
    // A lead and trail byte that map to nothing stay one character, as the renderer counts them.
    static Utf8Char Decoded(std::string_view character) {
        std::size_t length = 0;
        const char32_t cp = cp932::Decode(character, 0, length);
        Utf8Char c = cp == cp932::kInvalid || length != character.size() ? Utf8Char{} : Utf8Of(cp);
        c.size = static_cast<std::uint8_t>(character.size());
        return c;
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
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

const Utf8Char kReplacementUtf8 = Utf8Of(kReplacement);

char* Put(char* at, std::string_view bytes) {
    for (const char b : bytes)
        *at++ = b;
    return at;
}

// All four bytes are copied, which costs less than a loop; the caller's buffer has room.
char* Put(char* at, const Utf8Char& c) {
    std::memcpy(at, c.bytes, sizeof c.bytes);
    return at + c.length;
}

// Eight bytes at a time, as one word: whether any has its high bit set, is below `low` (at most
// 0x80), or equals one of `same` (each a byte repeated eight times; 0 for none).
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighs = 0x8080808080808080;

std::uint64_t WordAt(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

bool AnyZero(std::uint64_t word) {
    return ((word - kOnes) & ~word & kHighs) != 0;
}

bool AnyHighOrBelow(std::uint64_t word, unsigned low) {
    return ((word | ((word - kOnes * low) & ~word)) & kHighs) != 0;
}

// How many bytes from `i` on are ASCII that `escape` gives as they stand: the stretch that can be
// copied whole. Words first, then the bytes of the last one.
std::size_t PlainAscii(std::string_view bytes, std::size_t i, Escape escape,
                       const std::array<bool, 0x80>& plain) {
    const std::size_t start = i;
    const char* const data = bytes.data();
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint64_t word = WordAt(data + i);
        if (escape == Escape::None ? AnyHighOrBelow(word, 0) : AnyHighOrBelow(word, 0x20))
            break;
        if (escape == Escape::Json ? AnyZero(word ^ (kOnes * '"')) || AnyZero(word ^ (kOnes * '\\'))
                                   : escape == Escape::Terminal && AnyZero(word ^ (kOnes * 0x7F)))
            break;
    }
    for (; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        if (b >= 0x80 || !plain[b])
            break;
    }
    return i - start;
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

char* PutCp932(char* at, std::string_view bytes, Escape escape, std::size_t& undecodable) {
    const Tables& t = GetTables();
    const auto& ascii = t.Ascii(escape);
    const auto& plain = t.Plain(escape);
    for (std::size_t i = 0, size = 1; i < bytes.size(); i += size) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            size = PlainAscii(bytes, i, escape, plain);
            if (size > 0) {
                std::memcpy(at, bytes.data() + i, size);
                at += size;
            } else {
                size = 1;
                at = Put(at, ascii[b]);
            }
            continue;
        }
        const Utf8Char& c = t.At(bytes, i);
        size = c.size;
        undecodable += c.length == 0 ? 1 : 0;
        at = Put(at, c.length == 0 ? kReplacementUtf8 : c);
    }
    return at;
}

std::size_t FirstUndecodable(std::string_view bytes) {
    const Tables& t = GetTables();
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            // ASCII always decodes: skipped a word at a time.
            for (++i; i + 8 <= n && !AnyHighOrBelow(WordAt(&bytes[i]), 0);)
                i += 8;
            continue;
        }
        if (cp932::IsLeadByte(b) && i + 1 < n) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (!t.PairDecodes(b, trail))
                return i;
            i += Cp932CharSize(bytes, i);
        } else if (t.single[b].length == 0) {
            return i;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

void AppendUtf8(std::string& out, std::string_view bytes, Escape escape) {
    const Tables& t = GetTables();
    std::string shown;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        const char32_t cp = utf8::Decode(bytes, i, length);
        i += length;
        if (cp == utf8::kInvalid)
            out.append(kReplacementUtf8.bytes, kReplacementUtf8.length);
        else if (cp < 0x80)
            out += t.Ascii(escape)[cp];
        else if (escape == Escape::None || !TerminalFormOf(cp, shown))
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
