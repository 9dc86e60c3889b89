#include "grid/formula/EngineArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <vector>

namespace formula {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnRegions = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnRegions = false;
#else
constexpr bool kOwnRegions = true;
#endif
#else
constexpr bool kOwnRegions = true;
#endif

constexpr size_t kGrain = 8;                   // every size is a multiple, every address too
constexpr size_t kHugePage = size_t{2} << 20;  // the region size and alignment
// Larger requests than this go to the general heap: a region is carved by small records only.
constexpr size_t kLargest = 64 * 1024;

size_t Rounded(size_t bytes) {
    return (bytes + kGrain - 1) / kGrain * kGrain;
}

struct Arena {
    char* next = nullptr;  // the uncarved rest of the present region
    char* end = nullptr;
    // Freed pieces by size (index = size / kGrain), each the head of a list linked through the
    // pieces themselves.
    std::vector<void*> freed = std::vector<void*>(kLargest / kGrain + 1, nullptr);
    size_t inUse = 0;

    // A region of kHugePage bytes on a kHugePage boundary, so that all of it can be huge pages;
    // null when the system gives none.
    static char* NewRegion() {
        void* at = mmap(nullptr, 2 * kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                        -1, 0);
        if (at == MAP_FAILED) {
            return nullptr;
        }
        auto first = reinterpret_cast<uintptr_t>(at);
        uintptr_t aligned = (first + kHugePage - 1) & ~(kHugePage - 1);
        // Give back what lies outside the aligned region.
        if (aligned > first) {
            munmap(at, aligned - first);
        }
        uintptr_t last = first + 2 * kHugePage;
        if (last > aligned + kHugePage) {
            munmap(reinterpret_cast<void*>(aligned + kHugePage), last - (aligned + kHugePage));
        }
#ifdef MADV_HUGEPAGE
        madvise(reinterpret_cast<void*>(aligned), kHugePage, MADV_HUGEPAGE);
#endif
        return reinterpret_cast<char*>(aligned);
    }

    void* Allocate(size_t size) {
        inUse += size;
        void*& head = freed[size / kGrain];
        if (head != nullptr) {
            void* piece = head;
            head = *static_cast<void**>(piece);
            return piece;
        }
        if (static_cast<size_t>(end - next) < size) {
            // The rest of the old region stays unused: pieces of other sizes are not split.
            char* region = NewRegion();
            if (region == nullptr) {
                inUse -= size;
                throw std::bad_alloc();
            }
            next = region;
            end = region + kHugePage;
        }
        void* piece = next;
        next += size;
        return piece;
    }

    void Free(void* at, size_t size) {
        inUse -= size;
        void*& head = freed[size / kGrain];
        *static_cast<void**>(at) = head;
        head = at;
    }
};

Arena& TheArena() {
    static Arena* arena = new Arena();  // outlives every static that frees into it
    return *arena;
}

}  // namespace

void* GXArenaAllocate(size_t bytes) {
    size_t size = Rounded(bytes);
    if (!kOwnRegions || size > kLargest) {
        return ::operator new(bytes);
    }
    return TheArena().Allocate(size);
}

void GXArenaFree(void* at, size_t bytes) {
    if (at == nullptr) {
        return;
    }
    size_t size = Rounded(bytes);
    if (!kOwnRegions || size > kLargest) {
        ::operator delete(at);
        return;
    }
    TheArena().Free(at, size);
}

}  // namespace formula

namespace formula {

size_t GXArenaBytesInUse() {
    return kOwnRegions ? TheArena().inUse : 0;
}

}  // namespace formula
