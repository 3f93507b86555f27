#include "Cp932.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <vector>

namespace cp932 {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// The mapping comes from the C library's own converter, asked once for every possible character
// and kept in tables, so that converting a text costs a lookup per character.
class Decoding {
public:
    Decoding() {
        single.fill(kInvalid);
        for (auto& row : pairs)
            row.fill(kInvalid);
        // Without both converters only ASCII is known; the rest is kept as raw bytes. The one to
        // code page 932 is only looked for here: the encoding table is made when it is needed.
        iconv_t toUnicode = iconv_open("UTF-32LE", "CP932");
        iconv_t fromUnicode = iconv_open("CP932", "UTF-32LE");
        if (fromUnicode != kNoConverter)
            iconv_close(fromUnicode);
        if (toUnicode == kNoConverter || fromUnicode == kNoConverter) {
            if (toUnicode != kNoConverter)
                iconv_close(toUnicode);
            return;
        }
        for (unsigned b = 0; b < 256; ++b) {
            if (IsLeadByte(static_cast<unsigned char>(b)))
                continue;
            const char in[1] = {static_cast<char>(b)};
            single[b] = Convert(toUnicode, in, 1);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pairs[LeadIndex(static_cast<unsigned char>(lead))][trail] =
                    Convert(toUnicode, in, 2);
            }
        }
        iconv_close(toUnicode);
    }

    std::array<char32_t, 256> single;
    std::array<std::array<char32_t, 256>, kLeadBytes> pairs;

private:
    // The code point that `in` converts to, or kInvalid unless it is exactly one character.
    static char32_t Convert(iconv_t cd, const char* in, std::size_t inLength) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        unsigned char out[8];
        char* dst = reinterpret_cast<char*>(out);
        std::size_t srcLeft = inLength, dstLeft = sizeof out;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) ||
            srcLeft != 0 || sizeof out - dstLeft != 4)
            return kInvalid;
        return static_cast<char32_t>(std::uint32_t{out[0]} | std::uint32_t{out[1]} << 8 |
                                     std::uint32_t{out[2]} << 16 | std::uint32_t{out[3]} << 24);
    }
};

const Decoding& GetDecoding() {
    static const Decoding decoding;
    return decoding;
}

// Code point -> 1 or 2 bytes, high first; 0 for none: the converter's own form of every character
// that decoding gives. Made only when something is encoded (reading and checking never do), as
// asking the converter for each character takes a while.
class Encoding {
public:
    Encoding() {
        iconv_t fromUnicode = iconv_open("CP932", "UTF-32LE");
        if (fromUnicode == kNoConverter)
            return;
        const Decoding& decoding = GetDecoding();
        for (const char32_t cp : decoding.single)
            Add(fromUnicode, cp);
        for (const auto& row : decoding.pairs)
            for (const char32_t cp : row)
                Add(fromUnicode, cp);
        // Not a character of its own in the table, but what Japanese input methods type for 0x8160.
        Add(fromUnicode, U'\u301C');
        iconv_close(fromUnicode);
    }

    // Code page 932 has characters of the Basic Multilingual Plane alone: a lookup in place, where
    // a hash table took one per character of a sheet's import.
    std::vector<std::uint16_t> table = std::vector<std::uint16_t>(0x10000);

private:
    // Records the converter's preferred bytes for `cp`: where several byte pairs decode to the same
    // character, writing uses the one the converter itself chooses.
    void Add(iconv_t cd, char32_t cp) {
        if (cp >= table.size() || table[cp] != 0)
            return;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8),
                               static_cast<unsigned char>(cp >> 16),
                               static_cast<unsigned char>(cp >> 24)};
        char* src = reinterpret_cast<char*>(in);
        unsigned char out[4];
        char* dst = reinterpret_cast<char*>(out);
        std::size_t srcLeft = sizeof in, dstLeft = sizeof out;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1))
            return;
        std::size_t n = sizeof out - dstLeft;
        if (n == 1)
            table[cp] = out[0];
        else if (n == 2)
            table[cp] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    }
};

} // namespace

char32_t Decode(std::string_view bytes, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    length = 1;
    if (b < 0x80)
        return b;
    const Decoding& t = GetDecoding();
    if (!IsLeadByte(b))
        return t.single[b];
    if (i + 1 >= bytes.size())
        return kInvalid;
    const char32_t cp = t.pairs[LeadIndex(b)][static_cast<unsigned char>(bytes[i + 1])];
    if (cp != kInvalid)
        length = 2;
    return cp;
}

std::span<const std::uint16_t> EncodingTable() {
    static const Encoding encoding;
    return encoding.table;
}

std::size_t EncodeInto(char32_t cp, char* out) {
    if (cp < 0x80) {
        *out = static_cast<char>(cp);
        return 1;
    }
    const std::span<const std::uint16_t> table = EncodingTable();
    return PutEncoded(cp < table.size() ? table[cp] : 0, out);
}

bool Encode(char32_t cp, std::string& out) {
    char bytes[2];
    const std::size_t length = EncodeInto(cp, bytes);
    out.append(bytes, length);
    return length > 0;
}

} // namespace cp932
