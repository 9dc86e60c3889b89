// Memory for the records a recalculation pass walks: cell blocks and compiled formulas.
#pragma once

#include <cstddef>

namespace formula {

// Bytes from the engine's arena: large regions that the system may back with huge pages, carved
// in allocation order and reused by size once freed. A pass over a large sheet walks its cell
// blocks and formulas in the order they were made; from the general heap they lie on small
// pages, and at a million formulas the walk spent a fifth of its time on address translation.
// The regions live until the process ends. The engine runs on one thread; so does its arena.
// Built with the address sanitizer, every request goes to the general heap, where the
// sanitizer sees each one.
void* GXArenaAllocate(size_t bytes);
// Takes back what GXArenaAllocate gave for the same size.
void GXArenaFree(void* at, size_t bytes);
// The bytes the arena's regions hold for the engine now (the general heap's share not counted).
size_t GXArenaBytesInUse();

// The allocator interface over the arena, for the lists of cell blocks.
template <typename T>
struct GXArenaAllocator {
    using value_type = T;
    GXArenaAllocator() = default;
    template <typename U>
    GXArenaAllocator(const GXArenaAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(GXArenaAllocate(n * sizeof(T))); }
    void deallocate(T* at, size_t n) { GXArenaFree(at, n * sizeof(T)); }
    template <typename U>
    bool operator==(const GXArenaAllocator<U>&) const {
        return true;
    }
};

}  // namespace formula
