#include "ByteClasses.h"

#include "FileFormat.h"

#include <bit>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVA_X86 1
#endif

namespace {

using byte_classes::Classify;

// Bit k of the result: whether byte k of the eight in `word` (byte 0 the lowest) is `c`.
std::uint64_t EightMatches(std::uint64_t word, char c) {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
    const std::uint64_t differ = word ^ (0x0101010101010101 * static_cast<unsigned char>(c));
    // 0x80 in each byte that is 0 in `differ`, and nothing else: no carry crosses a byte.
    const std::uint64_t same = ~(((differ & kLow7) + kLow7) | differ | kLow7);
    return (same >> 7) * 0x0102040810204080 >> 56; // gathers each byte's bit into the top byte
}

// Eight bytes at a time in a 64-bit word, for processors without a classifier of their own.
ByteMasks ClassifyPortable(const char* block) {
    ByteMasks masks;
    for (std::size_t at = 0; at < kBlockSize; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, block + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        masks.quote |= EightMatches(word, kQuote) << at;
        masks.comma |= EightMatches(word, kComma) << at;
        masks.lineFeed |= EightMatches(word, kLineFeed) << at;
        masks.plus |= EightMatches(word, kPlus) << at;
        masks.zero |= EightMatches(word, '\0') << at;
    }
    return masks;
}

void RunPortable(const char* blocks, std::size_t count, ByteMasks* masks) {
    for (std::size_t i = 0; i < count; ++i)
        masks[i] = ClassifyPortable(blocks + i * kBlockSize);
}

#if defined(MORVA_X86)
#if defined(__GNUC__)
#define MORVA_TARGET(isa) __attribute__((target(isa)))
#else
#define MORVA_TARGET(isa)
#endif

// The bits of the bytes of `bytes` that equal `c`, from bit `at` on.
MORVA_TARGET("sse2") std::uint64_t Sse2Bits(const __m128i& bytes, char c, std::size_t at) {
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    return std::uint64_t{static_cast<std::uint16_t>(found)} << at;
}

// 16 bytes at a time; SSE2 is part of every x86-64 processor.
MORVA_TARGET("sse2") ByteMasks ClassifySse2(const char* block) {
    ByteMasks masks;
    for (std::size_t at = 0; at < kBlockSize; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
        masks.quote |= Sse2Bits(bytes, kQuote, at);
        masks.comma |= Sse2Bits(bytes, kComma, at);
        masks.lineFeed |= Sse2Bits(bytes, kLineFeed, at);
        masks.plus |= Sse2Bits(bytes, kPlus, at);
        masks.zero |= Sse2Bits(bytes, '\0', at);
    }
    return masks;
}

MORVA_TARGET("sse2") void RunSse2(const char* blocks, std::size_t count, ByteMasks* masks) {
    for (std::size_t i = 0; i < count; ++i)
        masks[i] = ClassifySse2(blocks + i * kBlockSize);
}

// The bits of the bytes of `bytes` that equal `c`, from bit `at` on.
MORVA_TARGET("avx2") std::uint64_t Avx2Bits(const __m256i& bytes, char c, std::size_t at) {
    const int found = _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c)));
    return std::uint64_t{static_cast<std::uint32_t>(found)} << at;
}

// 32 bytes at a time, where the processor has AVX2.
MORVA_TARGET("avx2") ByteMasks ClassifyAvx2(const char* block) {
    ByteMasks masks;
    for (std::size_t at = 0; at < kBlockSize; at += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + at));
        masks.quote |= Avx2Bits(bytes, kQuote, at);
        masks.comma |= Avx2Bits(bytes, kComma, at);
        masks.lineFeed |= Avx2Bits(bytes, kLineFeed, at);
        masks.plus |= Avx2Bits(bytes, kPlus, at);
        masks.zero |= Avx2Bits(bytes, '\0', at);
    }
    return masks;
}

MORVA_TARGET("avx2") void RunAvx2(const char* blocks, std::size_t count, ByteMasks* masks) {
    for (std::size_t i = 0; i < count; ++i)
        masks[i] = ClassifyAvx2(blocks + i * kBlockSize);
}

bool Has(ByteClassifier classifier) {
    switch (classifier) {
    case ByteClassifier::Portable:
        return true;
    case ByteClassifier::Sse2:
        return __builtin_cpu_supports("sse2");
    case ByteClassifier::Avx2:
        return __builtin_cpu_supports("avx2");
    }
    return false;
}
#else
bool Has(ByteClassifier classifier) {
    return classifier == ByteClassifier::Portable;
}
#endif

struct Classifiers {
    Classify one;
    byte_classes::ClassifyRun run;
};

Classifiers Of(ByteClassifier classifier) {
    switch (classifier) {
#if defined(MORVA_X86)
    case ByteClassifier::Sse2:
        return {ClassifySse2, RunSse2};
    case ByteClassifier::Avx2:
        return {ClassifyAvx2, RunAvx2};
#endif
    default:
        return {ClassifyPortable, RunPortable};
    }
}

ByteClassifier Widest() {
    for (const ByteClassifier c : {ByteClassifier::Avx2, ByteClassifier::Sse2})
        if (Has(c))
            return c;
    return ByteClassifier::Portable;
}

ByteClassifier g_active = ByteClassifier::Portable;

// Chosen before main; until then the portable classifier serves.
const bool g_chosen = UseByteClassifier(Widest());

} // namespace

namespace byte_classes {

Classify g_classify = ClassifyPortable;
ClassifyRun g_classifyRun = RunPortable;

ByteMasks ClassifyTail(const char* bytes, std::size_t size) {
    // The last bytes of a text: a block of zeros holds them, and its zeros past them are none of
    // the text's.
    char block[kBlockSize] = {};
    if (size > 0)
        std::memcpy(block, bytes, size);
    ByteMasks masks = g_classify(block);
    masks.zero &= (std::uint64_t{1} << size) - 1; // size < kBlockSize
    return masks;
}

} // namespace byte_classes

bool UseByteClassifier(ByteClassifier classifier) {
    if (!Has(classifier))
        return false;
    g_active = classifier;
    const Classifiers chosen = Of(classifier);
    byte_classes::g_classify = chosen.one;
    byte_classes::g_classifyRun = chosen.run;
    return true;
}

ByteClassifier ActiveByteClassifier() {
    return g_active;
}
