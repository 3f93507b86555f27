#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MORVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(MORVA_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

// Memory for large data (a file's bytes, the blocks its questions live in). A large block comes
// straight from the system, so that freeing it gives it back at once. It is not asked for in huge
// pages: for a file's bytes they make a first Open faster, but an Open over an open list, or one
// after other programs have churned memory, waits for the system to compact memory, two to three
// times as long and unpredictably. Smaller requests go to the heap as usual. The few blocks that
// do ask for huge pages come from AllocateHugePageBlock.
void* AllocateBlock(std::size_t size); // throws std::bad_alloc
void FreeBlock(void* block, std::size_t size) noexcept;
// The size of a huge page, where the system has them.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
// A block of `size` bytes, a multiple of kHugePage, that starts on a huge page and asks for huge
// pages; freed with FreeBlock. Only for a block that is filled whole and soon, and that is not
// too large (the question list's chunks, 20 for a million questions): the system makes a huge
// page present far faster than as many small ones, and for so few of them no Open was measured
// to wait longer, also while another program churned memory.
void* AllocateHugePageBlock(std::size_t size); // throws std::bad_alloc
// Makes the memory of bytes[0] to bytes[size - 1], in a block of `blockSize` bytes from
// AllocateBlock, present before it is written: for a large block, one request for many pages
// costs less than a fault on each. Only a hint; without it the writes bring the pages in.
void PrepareBlockForWriting(const void* block, std::size_t blockSize, const char* bytes,
                            std::size_t size) noexcept;
// Gives the memory of a block of `blockSize` bytes from AllocateBlock, from `from` on, back to the
// system: those bytes hold nothing any more. The block stays whole; its bytes there read as zeros
// if they are touched again. Only for a large block, whose pages are its own.
void ReleaseBlockTail(const void* block, std::size_t blockSize, const char* from) noexcept;

// Bytes of a block that hold nothing (yet), and bytes handed out from them. Only a build with
// AddressSanitizer marks them: there a read past the end of a text into them fails at once, where
// elsewhere it would see whatever the system left there. FreeBlock makes a block whole again.
inline void MarkUnused([[maybe_unused]] const void* bytes, [[maybe_unused]] std::size_t size) {
#if defined(MORVA_ADDRESS_SANITIZER)
    ASAN_POISON_MEMORY_REGION(bytes, size);
#endif
}
inline void MarkUsed([[maybe_unused]] const void* bytes, [[maybe_unused]] std::size_t size) {
#if defined(MORVA_ADDRESS_SANITIZER)
    ASAN_UNPOISON_MEMORY_REGION(bytes, size);
#endif
}

// Storage handed out in pieces, one right after the other, and given back only as a whole. Blocks
// start at `firstBlock` bytes and double up to kLargestBlock; a larger piece gets a block of its
// own size.
class Arena {
public:
    static constexpr std::size_t kLargestBlock = std::size_t{8} << 20;

    explicit Arena(std::size_t firstBlock) : m_firstBlock(firstBlock) {}
    ~Arena() { Release(); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    // The arena moved from is left without storage.
    Arena(Arena&& other) noexcept : m_firstBlock(other.m_firstBlock) { *this = std::move(other); }
    Arena& operator=(Arena&& other) noexcept;

    // `size` bytes of their own, never moved until Release; throws std::bad_alloc.
    char* Take(std::size_t size) {
        if (m_blocks.empty() || m_blocks.back().size - m_used < size)
            NewBlock(size);
        char* const piece = m_blocks.back().memory + m_used;
        m_used += size;
        MarkUsed(piece, size);
        return piece;
    }

    bool HasStorage() const { return m_blocks.capacity() != 0; }
    // Frees every block.
    void Release() noexcept;

private:
    struct Block {
        char* memory;
        std::size_t size;
    };
    void NewBlock(std::size_t atLeast);

    std::size_t m_firstBlock;
    std::vector<Block> m_blocks;
    std::size_t m_used = 0; // of the last block
};

// An allocator over those blocks. It leaves new elements uninitialised, so that a buffer that a
// read is about to fill costs no pass of zeros first.
template <typename T> struct BlockAllocator {
    using value_type = T;

    BlockAllocator() = default;
    template <typename U> BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(AllocateBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeBlock(p, n * sizeof(T)); }

    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};
