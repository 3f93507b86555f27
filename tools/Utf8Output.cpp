#include "Utf8Output.h"

#include "Cp932.h"
#include "Markup.h"
#include "Utf8.h"

#include <array>
#include <cstdint>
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

// A JSON string's escape for a control character.
std::string ControlEscape(char32_t c) {
    static constexpr char kHex[] = "0123456789abcdef";
    return {'\\', 'u', '0', '0', kHex[c >> 4 & 0xF], kHex[c & 0xF]};
}

// The bank's codec, asked once for every character and kept as UTF-8, so that turning a text into
// UTF-8 costs a lookup per character; and what each ASCII character becomes under each escape.
class Tables {
public:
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
                }
        for (char32_t c = 0; c < 0x80; ++c) {
            const auto ascii = static_cast<char>(c);
            terminal[c] = c < 0x20    ? Encoded(U'\u2400' + c)
                          : c == 0x7F ? Encoded(U'\u2421')
                                      : std::string(1, ascii);
            json[c] = JsonEscape(c);
            terminalPlain[c] = terminal[c].size() == 1;
            jsonPlain[c] = json[c].size() == 1;
        }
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
    std::array<std::string, 0x80> terminal, json;
    std::array<bool, 0x80> terminalPlain, jsonPlain; // shown as the byte itself

private:
    // A lead and trail byte that map to nothing stay one character, as the renderer counts them.
    static Utf8Char Decoded(std::string_view character) {
        std::size_t length = 0;
        const char32_t cp = cp932::Decode(character, 0, length);
        Utf8Char c = cp == cp932::kInvalid || length != character.size() ? Utf8Char{} : Utf8Of(cp);
        c.size = static_cast<std::uint8_t>(character.size());
        return c;
    }

    static std::string Encoded(char32_t cp) {
        const Utf8Char c = Utf8Of(cp);
        return std::string(c.bytes, c.length);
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
            return c < 0x20 ? ControlEscape(c) : std::string(1, static_cast<char>(c));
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

// Room for the longest form a byte can take: a JSON escape of six.
constexpr std::size_t kMostPerByte = 6;

} // namespace

std::size_t AppendCp932(std::string& out, std::string_view bytes, Escape escape) {
    const Tables& t = GetTables();
    const auto& ascii = escape == Escape::Json ? t.json : t.terminal;
    const auto& plain = escape == Escape::Json ? t.jsonPlain : t.terminalPlain;
    // Written in a buffer of the longest length it can take and appended from there: sizing `out`
    // itself would fill it with zeros first, and appending character by character costs more.
    thread_local std::string buffer;
    if (buffer.size() < bytes.size() * kMostPerByte)
        buffer.resize(bytes.size() * kMostPerByte);
    char* const start = buffer.data();
    char* at = start;
    std::size_t undecodable = 0;
    for (std::size_t i = 0, size = 1; i < bytes.size(); i += size) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            size = 1;
            if (plain[b])
                *at++ = static_cast<char>(b);
            else
                at = Put(at, ascii[b]);
            continue;
        }
        const Utf8Char& c = t.At(bytes, i);
        size = c.size;
        undecodable += c.length == 0 ? 1 : 0;
        at = Put(at, c.length == 0 ? kReplacementUtf8 : c);
    }
    out.append(start, static_cast<std::size_t>(at - start));
    return undecodable;
}

std::size_t FirstUndecodable(std::string_view bytes) {
    const Tables& t = GetTables();
    for (std::size_t i = 0, size = 1; i < bytes.size(); i += size) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            size = 1;
            continue;
        }
        const Utf8Char& c = t.At(bytes, i);
        if (c.length == 0)
            return i;
        size = c.size;
    }
    return std::string_view::npos;
}

void AppendUtf8(std::string& out, std::string_view bytes, Escape escape) {
    const Tables& t = GetTables();
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        const char32_t cp = utf8::Decode(bytes, i, length);
        i += length;
        if (cp == utf8::kInvalid || (cp >= 0x80 && cp < 0xA0 && escape == Escape::Terminal))
            out.append(kReplacementUtf8.bytes, kReplacementUtf8.length);
        else if (cp < 0x80)
            out += (escape == Escape::Json ? t.json : t.terminal)[cp];
        else if (cp < 0xA0)
            out += ControlEscape(cp);
        else
            out.append(bytes.substr(i - length, length));
    }
}

std::string ForTerminal(std::string_view bytes) {
    std::string out;
    AppendUtf8(out, bytes, Escape::Terminal);
    return out;
}
