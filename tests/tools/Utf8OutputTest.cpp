#include "Utf8Output.h"

#include "Markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

TEST(Utf8OutputTest, DecodesCodePage932OneCodePointPerCharacter) {
    const struct {
        std::string bytes;
        std::u32string text;
        std::size_t undecodable;
    } cases[] = {
        {"A\\~", U"A\\~", 0},
        {"\x82\xA0\x81\x5B\x81\x5D", U"あー‐", 0},
        {"\xB1", U"ｱ", 0},
        {"\x85\x40x", U"\uFFFDx", 1}, // unassigned pair: still one character
        {"x\x82", U"x\uFFFD", 1},     // lead byte at the end
        {"\x82 #", U"\uFFFD #", 1},   // lead byte before a byte that cannot follow it
        {"\x80\xA0\xFD", U"\uFFFD\uFFFD\uFFFD", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::size_t undecodable = 99;
        EXPECT_EQ(FromCp932(c.bytes, &undecodable), c.text);
        EXPECT_EQ(undecodable, c.undecodable);
    }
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
        EXPECT_EQ(FromCp932(bytes).size(), characters);
    }
}

TEST(Utf8OutputTest, DecodesUtf8AndReplacesWhatIsNone) {
    const struct {
        std::string bytes;
        std::u32string text;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"aé€😀"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // surrogate
        {"\xE2\x82", U"\uFFFD\uFFFD"},                     // cut short
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\x82\xA0", U"\uFFFD\uFFFD"},                     // code page 932, not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromUtf8(c.bytes), c.text) << c.bytes;
}

TEST(Utf8OutputTest, EncodesUtf8) {
    std::string out;
    for (const char32_t c : std::u32string_view(U"aé€😀"))
        AppendUtf8(out, c);
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

} // namespace
