#include "Blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// A block in huge pages starts on one, and every byte of it is its own: blocks taken one after
// the other do not overlap, and each can be written whole while the others keep their bytes.
TEST(BlocksTest, HugePageBlocksStartOnAHugePageAndAreWholeAndApart) {
    constexpr std::size_t kSizes[] = {kHugePage, 2 * kHugePage, kHugePage};
    char* blocks[std::size(kSizes)];
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        blocks[i] = static_cast<char*>(AllocateHugePageBlock(kSizes[i]));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % kHugePage, 0u) << i;
        std::memset(blocks[i], static_cast<int>('a' + i), kSizes[i]);
    }
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
        EXPECT_EQ(blocks[i][0], static_cast<char>('a' + i)) << i;
        EXPECT_EQ(blocks[i][kSizes[i] - 1], static_cast<char>('a' + i)) << i;
        FreeBlock(blocks[i], kSizes[i]);
    }
}

} // namespace
