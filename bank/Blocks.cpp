#include "Blocks.h"

#include <algorithm>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// From this size on a block comes straight from the system.
constexpr std::size_t kLarge = std::size_t{2} << 20;
static_assert(kHugePage >= kLarge, "a block of huge pages is freed as one from the system");

} // namespace

void* AllocateBlock(std::size_t size) {
    if (size < kLarge)
        return ::operator new(size);
    void* const block =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    return block;
}

void* AllocateHugePageBlock(std::size_t size) {
    // Room for the block from wherever a huge page starts in it; the rest is given back. The room
    // starts on a page, so one page less than a huge page more is enough.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t roomSize = size + kHugePage - page;
    char* const room = static_cast<char*>(AllocateBlock(roomSize));
    const auto offset =
        (kHugePage - reinterpret_cast<std::uintptr_t>(room) % kHugePage) % kHugePage;
    char* const block = room + offset;
    if (offset != 0)
        munmap(room, offset);
    if (const std::size_t tail = roomSize - offset - size; tail != 0)
        munmap(block + size, tail);
#if defined(MADV_HUGEPAGE)
    madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}

void FreeBlock(void* block, std::size_t size) noexcept {
    MarkUsed(block, size); // memory that the system may hand out again, as new
    if (size < kLarge)
        ::operator delete(block);
    else
        munmap(block, size);
}

void PrepareBlockForWriting([[maybe_unused]] const void* block, std::size_t blockSize,
                            [[maybe_unused]] const char* bytes,
                            [[maybe_unused]] std::size_t size) noexcept {
#if defined(MADV_POPULATE_WRITE)
    if (blockSize < kLarge || size == 0)
        return; // heap memory, whose pages may be shared with other data
    // The block's own pages: it starts on a page and the system gave it whole pages.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + size + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE); // NOLINT
#else
    (void)blockSize;
#endif
}

void ReleaseBlockTail(const void* block, std::size_t blockSize, const char* from) noexcept {
    if (blockSize < kLarge)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + blockSize + page - 1) & ~(page - 1);
    if (start < end)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED); // NOLINT
}

Arena& Arena::operator=(Arena&& other) noexcept {
    if (this != &other) {
        Release();
        m_firstBlock = other.m_firstBlock;
        m_blocks = std::exchange(other.m_blocks, {});
        m_used = std::exchange(other.m_used, 0);
    }
    return *this;
}

void Arena::NewBlock(std::size_t atLeast) {
    const std::size_t size =
        std::max(atLeast, m_blocks.empty() ? m_firstBlock
                                           : std::min(2 * m_blocks.back().size, kLargestBlock));
    m_blocks.reserve(m_blocks.size() + 1); // so that the block cannot be lost
    m_blocks.push_back({static_cast<char*>(AllocateBlock(size)), size});
    m_used = 0;
    MarkUnused(m_blocks.back().memory, size);
}

void Arena::Release() noexcept {
    for (const Block& block : m_blocks)
        FreeBlock(block.memory, block.size);
    // Swapping with an empty vector is the one way that surely gives the storage back.
    std::vector<Block>().swap(m_blocks);
    m_used = 0;
}
