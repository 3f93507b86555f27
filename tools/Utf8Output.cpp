#include "Utf8Output.h"

#include "Cp932.h"
#include "Markup.h"

namespace {
constexpr char32_t kReplacement = U'\uFFFD';

// Bytes in the UTF-8 sequence that `lead` begins; 0 when it begins none.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::u32string FromCp932(std::string_view bytes, std::size_t* undecodable) {
    std::u32string out;
    out.reserve(bytes.size());
    std::size_t bad = 0;
    for (std::size_t i = 0, size = 0; i < bytes.size(); i += size) {
        size = Cp932CharSize(bytes, i);
        std::size_t decoded = 0;
        const char32_t cp = cp932::Decode(bytes, i, decoded);
        // A lead and trail byte that map to nothing stay one character, as the renderer counts.
        const bool ok = cp != cp932::kInvalid && decoded == size;
        out += ok ? cp : kReplacement;
        bad += ok ? 0 : 1;
    }
    if (undecodable != nullptr)
        *undecodable = bad;
    return out;
}

std::u32string FromUtf8(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = Utf8Length(lead);
        bool ok = length > 0 && i + length <= bytes.size();
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t j = 1; ok && j < length; ++j) {
            const auto next = static_cast<unsigned char>(bytes[i + j]);
            ok = (next & 0xC0) == 0x80;
            cp = cp << 6 | (next & 0x3F);
        }
        // Overlong forms and surrogates are no characters either.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= kSmallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        out += ok ? cp : kReplacement;
        i += ok ? length : 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
