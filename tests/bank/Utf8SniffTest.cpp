/*
 * Checks the test for UTF-8 as against code page 932, and the offset and line where UTF-8 first
 * shows. Each case runs SniffUtf8 on its bytes; an unset offset stands for no result, otherwise
 * offset, line and byte order mark are compared.
 */
#include "Utf8Sniff.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

TEST(SniffUtf8, TellsUtf8FromCodePage932AndSaysWhereItShows) {
    const std::string line = "\"q\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n";
    // The same two characters in both encodings; the quote before them puts the first non-ASCII
    // byte at offset 1.
    const std::string utf8 = "\"\xE6\x98\x8E\xE6\x97\xA5\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n";
    const std::string sjis = "\"\x96\xBE\x93\xFA\",\"a\",\"b\",\"c\",\"d\",0,\"k\"\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::size_t> offset, line;
        bool byteOrderMark = false;
    };
    // Lines count from 1. Bytes that are no UTF-8 undo the UTF-8 before them, but not a byte order
    // mark. 4099 is 8 * 512 + 3, so the first non-ASCII byte falls inside a group of eight.
    const Case cases[] = {
        {"UTF-8 on the third line", line + line + utf8 + line, 2 * line.size() + 1, 3},
        {"UTF-8 at the start", utf8, 1, 1},
        {"a byte order mark, then ASCII", "\xEF\xBB\xBF" + line, 0, 1, true},
        {"a byte order mark before code page 932", "\xEF\xBB\xBF" + sjis, 0, 1, true},
        {"code page 932", line + sjis, std::nullopt, std::nullopt},
        {"UTF-8, then a byte that is none", utf8 + "\x82\xA0", std::nullopt, std::nullopt},
        {"ASCII alone", line + line, std::nullopt, std::nullopt},
        {"nothing", "", std::nullopt, std::nullopt},
        // Past the first zero byte nothing is read, so nothing there counts.
        {"UTF-8 after a zero byte", line + "\0"s + utf8, std::nullopt, std::nullopt},
        {"code page 932 after a zero byte", utf8 + "\0"s + sjis, 1, 1},
        // Long runs of ASCII, read eight bytes at a time, up to the first non-ASCII byte.
        {"after 4099 ASCII bytes", std::string(4099, 'x') + "\xC3\xA9", 4099, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Utf8Sniff> sniff = SniffUtf8(c.bytes);
        // A mismatch ends the test here, so c.offset is set wherever it is read below.
        ASSERT_EQ(sniff.has_value(), c.offset.has_value());
        if (!sniff)
            continue;
        EXPECT_EQ(sniff->offset, *c.offset);
        EXPECT_EQ(sniff->line, *c.line);
        EXPECT_EQ(sniff->byteOrderMark, c.byteOrderMark);
    }
}

} // namespace
