#include "ByteClasses.h"

#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVA_X86 1
#endif

namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kLineFeed = '\n';
constexpr char kPlus = '+';

// Each classifier takes a whole block.
using Classify = ByteMasks (*)(const char* block);

ByteMasks ClassifyPortable(const char* block) {
    ByteMasks masks;
    for (std::size_t i = 0; i < kBlockSize; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        switch (block[i]) {
        case kQuote:
            masks.quote |= bit;
            break;
        case kComma:
            masks.comma |= bit;
            break;
        case kLineFeed:
            masks.lineFeed |= bit;
            break;
        case kPlus:
            masks.plus |= bit;
            break;
        default:
            break;
        }
    }
    return masks;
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
    }
    return masks;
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
    }
    return masks;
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

Classify Of(ByteClassifier classifier) {
    switch (classifier) {
#if defined(MORVA_X86)
    case ByteClassifier::Sse2:
        return ClassifySse2;
    case ByteClassifier::Avx2:
        return ClassifyAvx2;
#endif
    default:
        return ClassifyPortable;
    }
}

ByteClassifier Widest() {
    for (const ByteClassifier c : {ByteClassifier::Avx2, ByteClassifier::Sse2})
        if (Has(c))
            return c;
    return ByteClassifier::Portable;
}

struct Active {
    ByteClassifier name = Widest();
    Classify classify = Of(name);
};

Active& TheActive() {
    static Active active;
    return active;
}

} // namespace

ByteMasks ClassifyBytes(const char* bytes, std::size_t size) {
    const Classify classify = TheActive().classify;
    if (size >= kBlockSize)
        return classify(bytes);
    // The last bytes of a text: a block of zeros, which belong to no class, holds them.
    char block[kBlockSize] = {};
    if (size > 0)
        std::memcpy(block, bytes, size);
    return classify(block);
}

bool UseByteClassifier(ByteClassifier classifier) {
    if (!Has(classifier))
        return false;
    TheActive() = {classifier, Of(classifier)};
    return true;
}

ByteClassifier ActiveByteClassifier() {
    return TheActive().name;
}
