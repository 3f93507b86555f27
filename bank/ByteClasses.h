#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The bytes that the record and field rules look at, found 64 at a time: bit i of a mask stands
// for byte i of the block.
struct ByteMasks {
    std::uint64_t quote = 0;    // '"'
    std::uint64_t comma = 0;    // ','
    std::uint64_t lineFeed = 0; // '\n'
    std::uint64_t plus = 0;     // '+'
    std::uint64_t zero = 0;     // '\0', where a question file ends
};

inline constexpr std::size_t kBlockSize = 64;

// How many bits of a mask are set. In a block of a question file mostly none or one of a kind,
// and those need no count: a processor without a counting instruction would pay a call.
inline std::size_t CountBits(std::uint64_t bits) {
    return (bits & (bits - 1)) == 0 ? (bits != 0 ? 1 : 0)
                                    : static_cast<std::size_t>(std::popcount(bits));
}

// Bit i set for every i below n; all 64 from n = 64 on.
inline std::uint64_t BitsBelow(std::size_t n) {
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// Bit i: whether an odd number of bits 0 to i of `bits` are set.
inline std::uint64_t PrefixParity(std::uint64_t bits) {
    bits ^= bits << 1;
    bits ^= bits << 2;
    bits ^= bits << 4;
    bits ^= bits << 8;
    bits ^= bits << 16;
    return bits ^ bits << 32;
}

namespace byte_classes {
// Each classifier takes a whole block. The one in use: the widest, chosen before main.
using Classify = ByteMasks (*)(const char* block);
extern Classify g_classify;
using ClassifyRun = void (*)(const char* blocks, std::size_t count, ByteMasks* masks);
extern ClassifyRun g_classifyRun;
ByteMasks ClassifyTail(const char* bytes, std::size_t size);
} // namespace byte_classes

// The classes of bytes[0] to bytes[size - 1]; only those are read, and for a size under a block the
// masks' bits from `size` on are 0.
inline ByteMasks ClassifyBytes(const char* bytes, std::size_t size) {
    return size >= kBlockSize ? byte_classes::g_classify(bytes)
                              : byte_classes::ClassifyTail(bytes, size);
}

// The classes of `count` whole blocks from `blocks` on, into masks[0] to masks[count - 1]: for a
// long text, many blocks at a time cost less than one call for each.
inline void ClassifyBlocks(const char* blocks, std::size_t count, ByteMasks* masks) {
    byte_classes::g_classifyRun(blocks, count, masks);
}

// The masks of a text's blocks, asked for in order, classified a run of blocks at a time; a last
// block shorter than a whole one on its own.
class BlockRuns {
public:
    explicit BlockRuns(std::string_view bytes) : m_bytes(bytes) {}

    // Of the block from `base` on, a multiple of kBlockSize below the text's size, and not before
    // the block asked for last.
    const ByteMasks& At(std::size_t base) {
        if (base - m_runBase >= m_runSize * kBlockSize) {
            const std::size_t left = m_bytes.size() - base;
            m_runBase = base;
            m_runSize = std::min(kRun, left / kBlockSize);
            if (m_runSize > 0) {
                ClassifyBlocks(m_bytes.data() + base, m_runSize, m_run);
            } else {
                m_run[0] = ClassifyBytes(m_bytes.data() + base, left);
                m_runSize = 1;
            }
        }
        return m_run[(base - m_runBase) / kBlockSize];
    }

private:
    static constexpr std::size_t kRun = 32; // blocks classified at a time

    std::string_view m_bytes;
    ByteMasks m_run[kRun];
    std::size_t m_runBase = 0, m_runSize = 0;
};

// The instructions that classify: by default the widest this processor has. Tests ask for each.
enum class ByteClassifier { Portable, Sse2, Avx2 };
// False, and nothing changed, when the processor (or the build) lacks it.
bool UseByteClassifier(ByteClassifier classifier);
ByteClassifier ActiveByteClassifier();
