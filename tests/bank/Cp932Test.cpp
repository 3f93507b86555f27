#include "Cp932.h"
#include "QuestionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DecodeCase {
    std::string bytes;
    std::vector<char32_t> chars; // kInvalid for a byte kept raw
};

// Decoded where texts live in the program, in a question list: the text is the last the list
// holds, so that a read past its end fails in the build with AddressSanitizer.
std::vector<char32_t> DecodeAll(const std::string& bytes) {
    CQuestionList list;
    list.Add(bytes, "", "", "", "", 0, "");
    const std::string_view text = list[0]->GetText();
    std::vector<char32_t> out;
    for (std::size_t i = 0, n = 0; i < text.size(); i += n)
        out.push_back(cp932::Decode(text, i, n));
    return out;
}

TEST(Cp932Test, Decodes) {
    const char32_t X = cp932::kInvalid;
    const std::vector<DecodeCase> cases = {
        {"A\\~", {U'A', U'\\', U'~'}},
        {"\x82\xA0", {U'あ'}},
        {"\x81\x5B", {U'ー'}},                // trail byte equal to '['
        {"\x81\x5D", {U'‐'}},                 // trail byte equal to ']'
        {"\xB1", {U'ｱ'}},                     // half-width katakana
        {"\x81\x60", {U'～'}},                // the wave dash as Windows reads it
        {"\x82", {X}},                        // lead byte at the very end
        {"\x82\x20x", {X, U' ', U'x'}},       // lead byte with a trail it cannot take
        {"\xFD\xA0", {X, X}},                 // bytes that begin no character
        {"\xED\x40\xFA\x5C", {U'纊', U'纊'}}, // the same character in two places
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeAll(c.bytes), c.chars) << c.bytes;
}

TEST(Cp932Test, Encodes) {
    const std::vector<std::pair<char32_t, std::string>> cases = {
        {U'A', "A"},         {U'あ', "\x82\xA0"}, {U'ｱ', "\xB1"},
        {U'～', "\x81\x60"}, {U'〜', "\x81\x60"}, // wave dash typed on Linux
        {U'纊', "\xFA\x5C"}, {U'“', "\x81\x67"},  {U'＋', "\x81\x7B"},
    };
    for (const auto& [cp, bytes] : cases) {
        std::string out = "x";
        EXPECT_TRUE(cp932::Encode(cp, out)) << static_cast<unsigned>(cp);
        EXPECT_EQ(out, "x" + bytes);
    }
    for (char32_t none : {U'😀', U'é', U'한'}) {
        std::string out = "x";
        EXPECT_FALSE(cp932::Encode(none, out));
        EXPECT_EQ(out, "x");
    }
}

TEST(Cp932Test, EveryDecodedCharacterEncodesToBytesThatDecodeToIt) {
    for (unsigned lead = 0; lead < 256; ++lead)
        for (unsigned trail = 0x40; trail < 256; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::size_t n = 0;
            const char32_t cp = cp932::Decode(bytes, 0, n);
            if (cp == cp932::kInvalid)
                continue;
            std::string back;
            ASSERT_TRUE(cp932::Encode(cp, back)) << lead << " " << trail;
            EXPECT_EQ(DecodeAll(back), std::vector<char32_t>{cp});
        }
}

} // namespace
