#include "Blocks.h"

#include <algorithm>

#include <sys/mman.h>

namespace {

// From this size on a block comes straight from the system.
constexpr std::size_t kLarge = std::size_t{2} << 20;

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

void FreeBlock(void* block, std::size_t size) noexcept {
    MarkUsed(block, size); // memory that the system may hand out again, as new
    if (size < kLarge)
        ::operator delete(block);
    else
        munmap(block, size);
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
