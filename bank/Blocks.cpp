#include "Blocks.h"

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
    if (size < kLarge)
        ::operator delete(block);
    else
        munmap(block, size);
}
