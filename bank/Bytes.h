#pragma once

#include <functional>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

// Leaves new elements uninitialised, so that a buffer a read is about to fill costs no pass of
// zeros first.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A file's bytes as read.
using FileBytes = std::vector<char, UninitialisedAllocator<char>>;

// Takes the next piece of some content; false when it cannot take more (a write failed).
using ByteSink = std::function<bool(std::string_view piece)>;
