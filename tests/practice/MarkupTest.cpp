#include "Markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Tests are written in UTF-8 for reading; these are the code page 932 bytes of the few characters
// they use. "◆" stands for a lead byte with no trail byte after it.
std::string Sjis(std::string_view utf8) {
    static const std::pair<std::string_view, std::string_view> kChars[] = {
        {"あ", "\x82\xA0"}, {"い", "\x82\xA2"}, {"う", "\x82\xA4"},
        {"え", "\x82\xA6"}, {"ー", "\x81\x5B"}, // long vowel mark: trail byte is "["
        {"‐", "\x81\x5D"},                      // hyphen: trail byte is "]"
        {"ｱ", "\xB1"},                          // half-width katakana: one byte
        {"ム", "\x83\x80"},                     // the lowest trail byte above "~"
        {"◯", "\x81\xFC"},                      // the highest trail byte
        {"◆", "\x82"},
    };
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        bool mapped = false;
        for (const auto& [from, to] : kChars) {
            if (utf8.substr(i, from.size()) == from) {
                out += to;
                i += from.size();
                mapped = true;
                break;
            }
        }
        if (!mapped)
            out += utf8[i++];
    }
    return out;
}

struct Case {
    std::string_view question;
    std::string_view shown; // displayed text without its leading space
    std::vector<MarkupRange> ranges;
};

const Case kCases[] = {
    {"She #go to school every day.", "She (a)go to school every day.", {{5, 10}}},
    {"[Although] the weather was bad, [we] decided [to go] hiking [yesterday].",
     "(a)Although the weather was bad, (b)we decided (c)to go hiking (d)yesterday.",
     {{1, 12}, {34, 39}, {48, 56}, {64, 76}}},
    {"#I #am #a #good [student].",
     "(a)I (b)am (c)a (d)good [student].",
     {{1, 5}, {6, 11}, {12, 16}, {17, 24}}},
    {"What is #?", "What is (a)?", {{9, 13}}},
    {"There is no marker here.", "There is no marker here.", {}},
    {"", "", {}},
    {"# x", "(a) x", {{1, 4}}},
    {"x#y z", "x(a)y z", {{2, 6}}},
    {"He #said, then left.", "He (a)said, then left.", {{4, 12}}},
    {"end #", "end (a)", {{5, 8}}},
    {"[]", "(a)", {{1, 4}}},
    {"[a][b]", "(a)a(b)b", {{1, 5}, {5, 9}}},
    {"[a [b] c]", "(a)a [b c]", {{1, 8}}},
    {"#[x] y", "(a)[x] y", {{1, 7}}},
    {"[a #b] #c", "(a)a #b (b)c", {{1, 8}, {9, 13}}},
    {"x]y [z", "x]y (a)z", {{5, 9}}},
    {"[open to the end", "(a)open to the end", {{1, 19}}},
    // Five markers: the fifth is shown as typed, whatever the mix.
    {"#a #b #c #d #e", "(a)a (b)b (c)c (d)d #e", {{1, 5}, {6, 10}, {11, 15}, {16, 20}}},
    {"#a #b #c #d [e]", "(a)a (b)b (c)c (d)d [e]", {{1, 5}, {6, 10}, {11, 15}, {16, 20}}},
    {"[a][b][c][d][e]", "(a)a(b)b(c)c(d)d[e]", {{1, 5}, {5, 9}, {9, 13}, {13, 17}}},
    {"[a] #b [c] #d [e] #f", "(a)a (b)b (c)c (d)d [e] #f", {{1, 5}, {6, 10}, {11, 15}, {16, 20}}},
    // Only markers.
    {"#[]#", "(a)[]#", {{1, 7}}},
    {"[#] [", "(a)# (b)", {{1, 5}, {6, 9}}},
    {"]]", "]]", {}},
    {"# # # # #", "(a) (b) (c) (d) #", {{1, 4}, {5, 8}, {9, 12}, {13, 16}}},
    // Double-byte characters count as one position each, before, inside and after parts.
    {"あい#う え", "あい(a)う え", {{3, 7}}},
    {"[あいう]え", "(a)あいうえ", {{1, 7}}},
    {"あ[い] [う]", "あ(a)い (b)う", {{2, 6}, {7, 11}}},
    {"#ｱｱ x", "(a)ｱｱ x", {{1, 6}}},
    // A trail byte equal to "[" or "]" is never a marker or a closer.
    {"ーー", "ーー", {}},
    {"ー[x]", "ー(a)x", {{2, 6}}},
    {"[あーい]", "(a)あーい", {{1, 7}}},
    {"[x‐y]z", "(a)x‐yz", {{1, 7}}},
    {"x‐[y]", "x‐(a)y", {{3, 7}}},
    // Trail bytes from 0x80 to 0xFC make one character with their lead byte.
    {"[ム]ム", "(a)ムム", {{1, 5}}},
    {"ム#x y", "ム(a)x y", {{2, 6}}},
    {"[◯]◯ #x", "(a)◯◯ (b)x", {{1, 5}, {7, 11}}},
    // A lead byte at the end, or before a byte that is no trail byte, is one character.
    {"#x◆", "(a)x◆", {{1, 6}}},
    {"[x◆", "(a)x◆", {{1, 6}}},
    {"x◆#y z", "x◆(a)y z", {{3, 7}}},
    {"#x◆ y", "(a)x◆ y", {{1, 6}}},
};

TEST(MarkupTest, RendersEveryCase) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.question));
        const RenderedMarkup r = RenderMarkup(" " + Sjis(c.question));
        EXPECT_EQ(r.text, " " + Sjis(c.shown));
        EXPECT_EQ(std::vector<MarkupRange>(r.ranges.begin(), r.ranges.begin() + r.rangeCount),
                  c.ranges);
    }
}

// The box and the terminal draw by bytes: a double-byte character is two of them.
TEST(MarkupTest, ByteRangesCountBytes) {
    const std::pair<std::string_view, std::vector<MarkupRange>> kBytes[] = {
        {"あ[い] [う]", {{3, 8}, {9, 14}}},
        {"[ム]ム", {{1, 6}}},
        {"ｱ#ｱｱ x", {{2, 7}}},
        {"#x◆ y", {{1, 6}}},
        {"No marker", {}},
    };
    for (const auto& [question, bytes] : kBytes) {
        SCOPED_TRACE(std::string(question));
        const RenderedMarkup r = RenderMarkup(" " + Sjis(question));
        const std::array<MarkupRange, 4> ranges = ByteRanges(r);
        EXPECT_EQ(std::vector<MarkupRange>(ranges.begin(), ranges.begin() + r.rangeCount), bytes);
        for (std::size_t i = r.rangeCount; i < ranges.size(); ++i)
            EXPECT_EQ(ranges[i], MarkupRange{}) << i;
    }
}

// The characters of a text, each as its bytes.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < text.size(); i += chars.back().size())
        chars.push_back(text.substr(i, Cp932CharSize(text, i)));
    return chars;
}

TEST(MarkupTest, RandomTextsKeepTheRangeProperties) {
    const std::string_view alphabet[] = {"#",        "[",        "]",        " ",    "a",   "(",
                                         "\x81\x5B", "\x81\x5D", "\x82\xA0", "\xB1", "\x82"};
    std::mt19937 rng(20240);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(0, 30);
    const std::string_view labels[] = {"(a)", "(b)", "(c)", "(d)"};

    for (int round = 0; round < 20000; ++round) {
        std::string display = " ";
        for (int n = length(rng); n > 0; --n)
            display += alphabet[pick(rng)];
        SCOPED_TRACE(display);
        const RenderedMarkup r = RenderMarkup(display);
        const auto shown = Characters(r.text);

        ASSERT_LE(r.rangeCount, 4u);
        std::size_t previousEnd = 0;
        std::vector<bool> isLabel(shown.size());
        for (std::size_t j = 0; j < r.rangeCount; ++j) {
            const MarkupRange range = r.ranges[j];
            ASSERT_GE(range.first, previousEnd);
            ASSERT_GE(range.end, range.first + 3);
            ASSERT_LE(range.end, shown.size());
            EXPECT_EQ(std::string(shown[range.first]) + std::string(shown[range.first + 1]) +
                          std::string(shown[range.first + 2]),
                      labels[j]);
            isLabel[range.first] = isLabel[range.first + 1] = isLabel[range.first + 2] = true;
            previousEnd = range.end;
        }

        // Without its labels the displayed text is the display text less one marker per range
        // and at most one "]" per range, and nothing else.
        const auto typed = Characters(display);
        std::size_t dropped = 0, t = 0;
        for (std::size_t s = 0; s < shown.size(); ++s) {
            if (isLabel[s])
                continue;
            while (t < typed.size() && typed[t] != shown[s]) {
                ASSERT_TRUE(typed[t] == "#" || typed[t] == "[" || typed[t] == "]");
                ++dropped;
                ++t;
            }
            ASSERT_LT(t, typed.size());
            ++t;
        }
        for (; t < typed.size(); ++t, ++dropped)
            ASSERT_TRUE(typed[t] == "#" || typed[t] == "[" || typed[t] == "]");
        EXPECT_GE(dropped, r.rangeCount);
        EXPECT_LE(dropped, 2 * r.rangeCount);
    }
}

} // namespace
