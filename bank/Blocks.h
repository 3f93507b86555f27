#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <utility>

// Memory for large data (a file's bytes, the blocks its questions live in). A large block comes
// straight from the system, so that freeing it gives it back at once. It is not asked for in huge
// pages: they make a first Open faster, but an Open over an open list, or one after other programs
// have churned memory, waits for the system to compact memory, two to three times as long and
// unpredictably. Smaller requests go to the heap as usual.
void* AllocateBlock(std::size_t size); // throws std::bad_alloc
void FreeBlock(void* block, std::size_t size) noexcept;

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
