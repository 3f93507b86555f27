#include "Text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Case {
    std::string bytes;
    QString shown;
    std::string back; // what the shown text turns into again
};

// "\x82\xA0" is あ, "\x83\x41" ア, "\xB1" half-width ｱ, "\x81\x60" the wave dash.
const Case kCases[] = {
    {"plain text", u"plain text"_s, "plain text"},
    {"\x82\xA0\x83\x41\xB1", u"あアｱ"_s, "\x82\xA0\x83\x41\xB1"},
    {"a\r\nb", u"a\nb"_s, "a\r\nb"},
    {"a\rb\nc", u"a\nb\nc"_s, "a\r\nb\r\nc"},
    {"\r\n\r\n", u"\n\n"_s, "\r\n\r\n"},
    {"\n\r", u"\n\n"_s, "\r\n\r\n"},
    // Bytes that begin no character are kept: a lone lead byte, a lead byte before a byte that
    // cannot follow it, bytes that are nothing on their own.
    {"x\x82", u"x\uF782"_s, "x\x82"},
    {"\x82 a", u"\uF782 a"_s, "\x82 a"},
    {"\x80\xA0\xFD\xFE\xFF", u"\uF780\uF7A0\uF7FD\uF7FE\uF7FF"_s, "\x80\xA0\xFD\xFE\xFF"},
    {std::string("a\0b", 3), QString(u"a\0b"_s), std::string("a\0b", 3)},
};

TEST(Text, ShowsAndTakesBack) {
    for (const Case& c : kCases) {
        EXPECT_EQ(QStringFromBytes(c.bytes), c.shown) << c.bytes;
        EXPECT_EQ(BytesFromQString(c.shown), c.back) << c.bytes;
    }
}

TEST(Text, TypedCharactersOutsideTheCodePage) {
    EXPECT_EQ(BytesFromQString(u"a\u301Cb"_s), "a\x81\x60"
                                               "b"); // wave dash: its usual form
    EXPECT_EQ(BytesFromQString(u"é😀"_s), "??");
    // A private-use character that stands for no kept byte is not turned into one.
    EXPECT_EQ(BytesFromQString(u"\uF741\uF7B1"_s), "??");
}

TEST(Text, ByteOffsetsBecomePositions) {
    const std::string bytes = " \x82\xA0[x]\r\ny"; // " あ[x]" CR LF "y"
    std::vector<std::size_t> offsets = {0, 1, 2, 3, 6, 7, 8, 9, 20};
    const QString shown = QStringFromBytes(bytes, offsets);
    EXPECT_EQ(shown, u" あ[x]\ny"_s);
    // Inside あ and inside CR LF an offset goes to the next character; past the end, to the end.
    EXPECT_EQ(offsets, (std::vector<std::size_t>{0, 1, 2, 2, 5, 6, 6, 7, 7}));
}

// A control shows at most kShownCharacters characters, then says that it shows only the start.
TEST(Text, ALongTextIsShownShortenedAndSaysSo) {
    constexpr auto kMax = static_cast<std::size_t>(kShownCharacters);
    const QString notice = u"［長すぎるため、先頭の 20000 文字だけを表示しています］"_s;
    const std::string kana = "\x82\xA0"; // あ
    struct LongCase {
        const char* what;
        std::string bytes;
        QString shown; // without the notice
        bool shortened;
    };
    const LongCase cases[] = {
        {"as many as are shown", std::string(kMax, 'x'), QString(kMax, u'x'), false},
        {"one more", std::string(kMax + 1, 'x'), QString(kMax, u'x'), true},
        {"double-byte",
         [&] {
             std::string t;
             for (std::size_t i = 0; i <= kMax; ++i)
                 t += kana;
             return t;
         }(),
         QString(kMax, u'あ'), true},
        {"CR LF cut where the bytes are read",
         std::string(kMax - 1, 'x') + "\r\n" + std::string(kMax + 1, '\r') + "\n",
         QString(kMax - 1, u'x') + u"\n"_s, true},
        {"50 MB", std::string(50'000'000, 'y'), QString(kMax, u'y'), true},
    };
    for (const LongCase& c : cases) {
        for (const bool multiLine : {false, true}) {
            const ShownText shown = ShownQStringFromBytes(c.bytes, multiLine);
            EXPECT_EQ(shown.shortened, c.shortened) << c.what;
            const QString expected =
                c.shortened ? notice + (multiLine ? u"\n"_s : u" "_s) + c.shown : c.shown;
            EXPECT_EQ(shown.text, expected) << c.what;
        }
    }
    // Positions past the cut go to the cut; all move on by the notice and its line break.
    std::vector<std::size_t> offsets = {1, kMax - 1, kMax + 5, 100 * kMax};
    ShownQStringFromBytes(std::string(2 * kMax, 'z'), true, offsets);
    const std::size_t n = static_cast<std::size_t>(notice.size()) + 1;
    EXPECT_EQ(offsets, (std::vector<std::size_t>{n + 1, n + kMax - 1, n + kMax, n + kMax}));
}

// Whatever the bytes, what is shown comes back unchanged from a round trip through the bytes.
TEST(Text, RoundTripKeepsWhatIsShown) {
    std::mt19937 random(932);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 40);
    for (int n = 0; n < 2000; ++n) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& b : bytes)
            b = static_cast<char>(byte(random));
        const QString shown = QStringFromBytes(bytes);
        ASSERT_EQ(QStringFromBytes(BytesFromQString(shown)), shown);
    }
}

} // namespace
