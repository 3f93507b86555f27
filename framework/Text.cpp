#include "Text.h"

#include "Cp932.h"
#include "LayerTexts.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Where the bytes that do not decode are shown: U+F700 + the byte. The code page's own
// user-defined area ends at U+E757, so decoding never yields these.
constexpr char32_t kRawByteBase = 0xF700;

bool DecodesAlone(unsigned char byte) {
    const char c = static_cast<char>(byte);
    std::size_t length = 0;
    return cp932::Decode(std::string_view(&c, 1), 0, length) != cp932::kInvalid;
}

// Appends the bytes of one character; false, and nothing appended, when it has none.
bool AppendBytes(char32_t cp, std::string& out) {
    if (cp == U'\n') {
        out += "\r\n";
        return true;
    }
    if (cp >= kRawByteBase + 0x80 && cp <= kRawByteBase + 0xFF &&
        !DecodesAlone(static_cast<unsigned char>(cp - kRawByteBase))) {
        out += static_cast<char>(cp - kRawByteBase);
        return true;
    }
    return cp932::Encode(cp, out);
}

} // namespace

QString QStringFromBytes(std::string_view bytes, std::span<std::size_t> positions) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t next = 0; // the first entry of `positions` not yet given its place
    for (std::size_t i = 0; i < bytes.size();) {
        for (; next < positions.size() && positions[next] <= i; ++next)
            positions[next] = static_cast<std::size_t>(out.size());
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r' || byte == '\n') {
            out += QChar(u'\n');
            i += byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        std::size_t length = 1;
        const char32_t cp = cp932::Decode(bytes, i, length);
        if (cp == cp932::kInvalid)
            out += QChar(static_cast<char16_t>(kRawByteBase + byte));
        else if (cp < 0x10000)
            out += QChar(static_cast<char16_t>(cp));
        else
            out += QString::fromUcs4(&cp, 1);
        i += length;
    }
    for (; next < positions.size(); ++next)
        positions[next] = static_cast<std::size_t>(out.size());
    return out;
}

namespace {

// A character takes at most two bytes, so these hold more characters than are shown; a character
// or CR LF cut at their end lies past the cut.
constexpr std::size_t kShownBytes = 2 * kShownCharacters + 2;

} // namespace

std::string_view ShownPart(std::string_view bytes) {
    return bytes.substr(0, kShownBytes);
}

ShownText ShownQStringFromBytes(std::string_view bytes, bool multiLine,
                                std::span<std::size_t> positions) {
    const std::string_view head = bytes.substr(0, kShownBytes);
    ShownText shown{QStringFromBytes(head, positions), false};
    if (head.size() == bytes.size() && shown.text.size() <= kShownCharacters)
        return shown;
    // Code page 932 has no character outside the BMP, so the cut never splits a surrogate pair.
    const qsizetype cut = kShownCharacters;
    shown.text.truncate(cut);
    // In front, where it is seen without scrolling through the text.
    const QString notice =
        LoadLayerText(LayerText::ShortenedNotice).arg(cut) + (multiLine ? u"\n"_s : u" "_s);
    for (std::size_t& position : positions)
        position = std::min(position, static_cast<std::size_t>(cut)) +
                   static_cast<std::size_t>(notice.size());
    shown.text.prepend(notice);
    shown.shortened = true;
    return shown;
}

std::string BytesFromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t cp : text.toUcs4())
        if (!AppendBytes(cp, out))
            out += '?';
    return out;
}

bool HasBytes(char32_t cp) {
    std::string bytes;
    return AppendBytes(cp, bytes);
}
