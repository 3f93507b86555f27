#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A sequence decodes exactly when it is what Append writes for the code point it gives: every
// code point comes back from its bytes, and of all three-byte sequences (the Japanese characters
// of a sheet, decoded on a path of their own) no more are taken than there are such code points.
TEST(Utf8Test, DecodesExactlyWhatAppendWrites) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::string bytes;
        utf8::Append(bytes, cp);
        std::size_t length = 0;
        ASSERT_EQ(utf8::Decode(bytes, 0, length), cp);
        ASSERT_EQ(length, bytes.size());
        // Cut short, it is no character.
        if (bytes.size() > 1) {
            ASSERT_EQ(utf8::Decode(std::string_view(bytes).substr(0, bytes.size() - 1), 0, length),
                      utf8::kInvalid)
                << static_cast<unsigned>(cp);
        }
    }
    std::size_t taken = 0;
    for (unsigned lead = 0xE0; lead <= 0xEF; ++lead)
        for (unsigned second = 0; second < 256; ++second)
            for (unsigned third = 0; third < 256; ++third) {
                const char bytes[] = {static_cast<char>(lead), static_cast<char>(second),
                                      static_cast<char>(third)};
                std::size_t length = 0;
                const char32_t cp = utf8::Decode(std::string_view(bytes, 3), 0, length);
                if (cp == utf8::kInvalid) {
                    ASSERT_EQ(length, 1u);
                    continue;
                }
                std::string written;
                utf8::Append(written, cp);
                ASSERT_EQ(written, std::string(bytes, 3));
                ASSERT_EQ(length, 3u);
                ++taken;
            }
    EXPECT_EQ(taken, 0x10000u - 0x800 - 0x800); // U+0800 to U+FFFF, less the surrogates
}

} // namespace
