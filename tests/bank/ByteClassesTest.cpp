/*
 * Checks ClassifyBytes, which turns a block of bytes into one bit mask per kind of byte, against
 * masks built one byte at a time. The classifier in use is state shared by the whole process:
 * UseByteClassifier switches it and ActiveByteClassifier reads it. Each test therefore notes the
 * active one first and sets it again later, so that the next test starts from the default.
 */
#include "ByteClasses.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace std::string_literals;

namespace {

// Every classifier gives the masks that a look at each byte gives, for any bytes and any size up
// to a block.
TEST(ByteClassesTest, EveryClassifierMarksExactlyItsBytes) {
    const ByteClassifier before = ActiveByteClassifier();
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(5);
    // The s suffix keeps the final zero byte, which a plain C string would lose.
    const std::string alphabet = "\",\n+\r\x82\x22\xfc a\0"s;
    for (const ByteClassifier classifier :
         {ByteClassifier::Portable, ByteClassifier::Sse2, ByteClassifier::Avx2}) {
        // A classifier that cannot be switched to here is passed over.
        if (!UseByteClassifier(classifier))
            continue;
        for (int round = 0; round < 2000; ++round) {
            std::string bytes(kBlockSize, ' ');
            for (char& c : bytes)
                c = alphabet[random() % alphabet.size()];
            // Every third round is short, possibly empty. The buffer stays full, so with size 3 a
            // quote at index 5 must not be marked.
            const std::size_t size = round % 3 == 0 ? random() % kBlockSize : kBlockSize;
            ByteMasks expected;
            for (std::size_t i = 0; i < size; ++i) {
                // Byte i owns bit i: the bytes ",+ give quote 1, comma 2 and plus 4.
                const std::uint64_t bit = std::uint64_t{1} << i;
                expected.quote |= bytes[i] == '"' ? bit : 0;
                expected.comma |= bytes[i] == ',' ? bit : 0;
                expected.lineFeed |= bytes[i] == '\n' ? bit : 0;
                expected.plus |= bytes[i] == '+' ? bit : 0;
                expected.zero |= bytes[i] == '\0' ? bit : 0;
            }
            const ByteMasks got = ClassifyBytes(bytes.data(), size);
            ASSERT_EQ(got.quote, expected.quote) << static_cast<int>(classifier) << " " << bytes;
            ASSERT_EQ(got.comma, expected.comma) << static_cast<int>(classifier) << " " << bytes;
            ASSERT_EQ(got.lineFeed, expected.lineFeed) << static_cast<int>(classifier);
            ASSERT_EQ(got.plus, expected.plus) << static_cast<int>(classifier);
            ASSERT_EQ(got.zero, expected.zero) << static_cast<int>(classifier);
        }
    }
    UseByteClassifier(before);
}

TEST(ByteClassesTest, PortableIsAlwaysThereAndTheWidestIsTheDefault) {
    const ByteClassifier widest = ActiveByteClassifier();
    EXPECT_TRUE(UseByteClassifier(ByteClassifier::Portable));
    EXPECT_EQ(ActiveByteClassifier(), ByteClassifier::Portable);
    EXPECT_TRUE(UseByteClassifier(widest));
#if defined(__x86_64__)
    // SSE2 belongs to every x86-64 processor, so the default there must be a wider one.
    EXPECT_NE(widest, ByteClassifier::Portable);
#endif
}

} // namespace
