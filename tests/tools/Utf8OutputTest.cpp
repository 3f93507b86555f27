#include "Utf8Output.h"

#include "Markup.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

std::string Cp932(std::string_view bytes, Escape escape, std::size_t* undecodable = nullptr) {
    std::string out = "<"; // what was there stays
    const std::size_t bad = AppendCp932(out, bytes, escape);
    if (undecodable != nullptr)
        *undecodable = bad;
    return out;
}

TEST(Utf8OutputTest, DecodesCodePage932OneCodePointPerCharacter) {
    const struct {
        std::string bytes;
        std::string text;
        std::size_t undecodable;
    } cases[] = {
        {"A\\~", "<A\\~", 0},
        {"\x82\xA0\x81\x5B\x81\x5D", "<あー‐", 0},
        {"\xB1", "<ｱ", 0},
        {"\x85\x40x", "<\uFFFDx", 1}, // unassigned pair: still one character
        {"x\x82", "<x\uFFFD", 1},     // lead byte at the end
        {"\x82 #", "<\uFFFD #", 1},   // lead byte before a byte that cannot follow it
        {"\x80\xA0\xFD", "<\uFFFD\uFFFD\uFFFD", 3},
        // 0x80 is a trail byte (ム, ÷), 0x7F none: the lead byte before it stands alone.
        {"\x83\x80\x81\x80", "<ム÷", 0},
        {"\x83\x7F", "<\uFFFD␡", 1},
        {"\x83\xFC\x83\xFD", "<\uFFFD\uFFFD\uFFFD", 3}, // 0xFC trails, unassigned here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::size_t undecodable = 99;
        EXPECT_EQ(Cp932(c.bytes, Escape::Terminal, &undecodable), c.text);
        EXPECT_EQ(undecodable, c.undecodable);
        EXPECT_EQ(FirstUndecodable(c.bytes) == std::string_view::npos, c.undecodable == 0);
    }
    EXPECT_EQ(FirstUndecodable("ab\x82\xA0\x85\x40x\xFD"), 4u);
}

// File data is no terminal command, and no end of a JSON string.
TEST(Utf8OutputTest, EscapesForTerminalAndJson) {
    const std::string bytes = "a\"\\\r\n\t\x1b[31m\x7F\x82\xA0";
    EXPECT_EQ(Cp932(bytes, Escape::Terminal), "<a\"\\␍␊␉␛[31m␡あ");
    EXPECT_EQ(Cp932(bytes, Escape::Json), "<a\\\"\\\\\\r\\n\\t\\u001b[31m\x7F"
                                          "あ");
}

// Underline positions index the decoded display text only if both count alike.
TEST(Utf8OutputTest, DecodedLengthIsTheRenderersCharacterCount) {
    std::mt19937 rng(3);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        for (int n = static_cast<int>(rng() % 20); n > 0; --n)
            bytes += static_cast<char>(rng());
        std::size_t characters = 0;
        for (std::size_t i = 0; i < bytes.size(); i += Cp932CharSize(bytes, i))
            ++characters;
        std::string out;
        AppendCp932(out, bytes, Escape::Terminal);
        std::size_t codePoints = 0;
        for (const char c : out)
            codePoints += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_EQ(codePoints, characters);
    }
}

TEST(Utf8OutputTest, ShowsUtf8AndReplacesWhatIsNone) {
    const struct {
        std::string bytes;
        std::string terminal, json;
        std::size_t firstInvalid;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "aé€😀", "aé€😀", std::string::npos},
        {"\xC0\xAF", "\uFFFD\uFFFD", "\uFFFD\uFFFD", 0},                    // overlong
        {"x\xED\xA0\x80", "x\uFFFD\uFFFD\uFFFD", "x\uFFFD\uFFFD\uFFFD", 1}, // surrogate
        {"\xE2\x82", "\uFFFD\uFFFD", "\uFFFD\uFFFD", 0},                    // cut short
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD\uFFFD", 0},
        {"\x82\xA0", "\uFFFD\uFFFD", "\uFFFD\uFFFD", 0}, // code page 932, not UTF-8
        // Control characters in a name: C0 as pictures or escapes, and C1 (U+009B is a CSI to
        // some terminals) replaced or escaped.
        {"a\x1b]0;x\x07\n\"", "a␛]0;x␇␊\"", "a\\u001b]0;x\\u0007\\n\\\"", std::string::npos},
        {"\xC2\x9B"
         "31m",
         "\uFFFD31m", "\\u009b31m", std::string::npos},
        // Both ends of C1, and the first character after it, which is shown.
        {"\xC2\x80|\xC2\x9F|\xC2\xA0", "\uFFFD|\uFFFD|\u00A0", "\\u0080|\\u009f|\u00A0",
         std::string::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ForTerminal(c.bytes), c.terminal);
        std::string json;
        AppendUtf8(json, c.bytes, Escape::Json);
        EXPECT_EQ(json, c.json);
        EXPECT_EQ(FirstInvalidUtf8(c.bytes), c.firstInvalid);
    }
}

} // namespace
