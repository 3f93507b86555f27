#include "Blocks.h"

#include <sys/mman.h>

namespace {

// The size of a huge page on x86-64 and AArch64 with 4 KiB pages; below it, nothing gains.
constexpr std::size_t kLarge = std::size_t{2} << 20;

} // namespace

void* AllocateBlock(std::size_t size) {
    if (size < kLarge)
        return ::operator new(size);
    void* const block =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    madvise(block, size, MADV_HUGEPAGE); // only a hint: without huge pages the block works alike
#endif
    return block;
}

void FreeBlock(void* block, std::size_t size) noexcept {
    if (size < kLarge)
        ::operator delete(block);
    else
        munmap(block, size);
}
