#include "Utf8Output.h"

#include "Markup.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Cp932(std::string_view bytes, Escape escape, std::size_t* undecodable = nullptr) {
    std::string out = "<"; // what was there stays
    const std::size_t bad = AppendCp932(out, bytes, escape);
    if (undecodable != nullptr)
        *undecodable = bad;
    return out;
}

// `bytes` decoded one character at a time, as the renderer counts them: what each comes to alone,
// how many did not decode, and where the first of those stands.
struct Alone {
    std::string text;
    std::size_t undecodable = 0, first = std::string_view::npos;
};

Alone CharacterByCharacter(std::string_view bytes, Escape escape) {
    Alone alone;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::string_view character = bytes.substr(i, Cp932CharSize(bytes, i));
        if (AppendCp932(alone.text, character, escape) > 0 && ++alone.undecodable == 1)
            alone.first = i;
        i += character.size();
    }
    return alone;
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

// Runs of plain ASCII are copied a word of eight bytes at a time: a byte that must be escaped or
// decoded, anywhere in or around a word, comes out as it does alone.
TEST(Utf8OutputTest, RunsComeOutAsTheirCharactersAlone) {
    std::vector<std::string> odd; // every ASCII byte, and what surrounds double-byte characters
    for (int b = 0; b < 0x80; ++b)
        odd.emplace_back(1, static_cast<char>(b));
    for (const char* bytes : {"\x80", "\xA0", "\xFD", "\xB1", "\x82\xA0", "\x82\x80", "\x82\x7F",
                              "\x81\x5C", "\x82 ", "\x85\x40", "\x82"})
        odd.emplace_back(bytes);
    for (const std::string& inserted : odd)
        for (std::size_t length = 0; length <= 26; ++length)
            for (std::size_t at = 0; at <= length; ++at) {
                std::string bytes(length, 'a');
                bytes.insert(at, inserted);
                SCOPED_TRACE(testing::PrintToString(bytes));
                for (const Escape escape : {Escape::Terminal, Escape::Json, Escape::None}) {
                    std::string alone;
                    std::size_t undecodable = 0, first = std::string_view::npos;
                    for (std::size_t i = 0; i < bytes.size();) {
                        const std::string_view character =
                            std::string_view(bytes).substr(i, Cp932CharSize(bytes, i));
                        if (AppendCp932(alone, character, escape) > 0 && ++undecodable == 1)
                            first = i;
                        i += character.size();
                    }
                    std::string whole;
                    EXPECT_EQ(AppendCp932(whole, bytes, escape), undecodable);
                    EXPECT_EQ(whole, alone);
                    EXPECT_EQ(FirstUndecodable(bytes), first);
                }
            }
}

// Long texts are looked through many bytes at a time: they come out as their characters alone,
// and the first character that does not decode is the one that a walk character by character
// finds, wherever it stands, in text of any kind: runs of lead bytes of either length, characters
// that straddle two blocks, lead bytes before bytes that cannot follow them, lone bytes that do or
// do not decode, bytes to escape, alone or as the second byte of a character.
TEST(Utf8OutputTest, LongTextsComeOutAsTheirCharactersAlone) {
    const std::string pieces[] = {
        "a",        "ab cd ",   "\x82\xA0", "\x89\x40", "\x82\x82", "\x82", "\xE0",
        "\xFC",     "\x81\x7F", "\x85\x40", "\xB1",     "\xA0",     "\x80", "\xFD",
        "\x83\xFC", "\x82\x40", "\x9F\xFC", "\xE0\x80", "\r\n",     "\"+,", "\x1b[",
        "\x7F",     "\\",       "\x81\x5C", "\x83\x7F", "\x81\x22"};
    std::mt19937 rng(21);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        const std::size_t length = rng() % 300;
        // Texts of one kind, mostly: few pieces that do not decode, in some of them none.
        const std::size_t kinds = 1 + rng() % std::size(pieces);
        while (bytes.size() < length)
            bytes += pieces[rng() % kinds];
        const Escape escape = static_cast<Escape>(round % 3);
        const Alone alone = CharacterByCharacter(bytes, escape);
        std::string whole;
        ASSERT_EQ(AppendCp932(whole, bytes, escape), alone.undecodable)
            << testing::PrintToString(bytes);
        ASSERT_EQ(whole, alone.text) << testing::PrintToString(bytes);
        ASSERT_EQ(FirstUndecodable(bytes), alone.first) << testing::PrintToString(bytes);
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
        // What turns the text around it, or breaks its line: as its number on a terminal, as
        // an escape in JSON.
        {"a\u202Egpj.csv\u2066\u2028", "a<U+202E>gpj.csv<U+2066><U+2028>",
         "a\\u202egpj.csv\\u2066\\u2028", std::string::npos},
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

// Every character that changes the direction or the lines of the text around it, whatever the
// text: in a file name, or decoded from any character of code page 932.
TEST(Utf8OutputTest, NoDirectionOrLineControlReachesATerminal) {
    const char32_t controls[] = {0x061C, 0x200E, 0x200F, 0x2028, 0x2029, 0x202A, 0x202B,
                                 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069};
    std::string all;
    for (const char32_t c : controls) {
        std::string name = "x";
        utf8::Append(name, c);
        char number[16];
        std::snprintf(number, sizeof number, "x<U+%04X>", static_cast<unsigned>(c));
        EXPECT_EQ(ForTerminal(name), number);
        utf8::Append(all, c);
    }
    std::string cp932;
    for (unsigned lead = 0; lead < 256; ++lead)
        for (unsigned trail = 0; trail < 256; ++trail)
            cp932 += {static_cast<char>(lead), static_cast<char>(trail), ' ', ' '};
    std::string decoded;
    AppendCp932(decoded, cp932, Escape::Terminal);
    for (std::size_t i = 0, length = 0; i < decoded.size(); i += length) {
        std::string c;
        utf8::Append(c, utf8::Decode(decoded, i, length));
        EXPECT_EQ(all.find(c), std::string::npos) << "at " << i;
    }
}

} // namespace
