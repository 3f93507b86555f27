/*
 * Decides whether a question file is UTF-8 and where that first shows. SniffUtf8 cuts the bytes at
 * the first zero byte, and SniffUtf8InText then accepts a byte order mark, or a non-ASCII byte
 * with valid UTF-8 from there on.
 */
#include "Utf8Sniff.h"

#include "ByteWords.h"
#include "FileFormat.h"
#include "Records.h"
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Eight bytes at a time: most question files are long runs of ASCII.
std::size_t FirstNonAscii(std::string_view text) {
    using namespace byte_words;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8)
        if (const std::uint64_t high = At(text.data() + i) & kHighs; high != 0)
            return i + BytesBefore(high);
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) & 0x80)
            return i;
    return std::string_view::npos;
}

} // namespace

std::optional<Utf8Sniff> SniffUtf8(std::string_view fileBytes) {
    return SniffUtf8InText(ReadableText(fileBytes));
}

std::optional<Utf8Sniff> SniffUtf8InText(std::string_view text) {
    const bool marked = text.starts_with(kUtf8ByteOrderMark);
    const std::size_t at = marked ? 0 : FirstNonAscii(text);
    // The npos test must come first, because substr throws on such a position.
    if (!marked && (at == std::string_view::npos ||
                    FirstInvalidUtf8(text.substr(at)) != std::string_view::npos))
        return std::nullopt;
    // With a mark, at is 0, so nothing is counted and the line is 1.
    const auto lineFeeds =
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    return Utf8Sniff{marked, at, 1 + static_cast<std::size_t>(lineFeeds)};
}
