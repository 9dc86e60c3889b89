#include "os/Memory.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

namespace os {
namespace {

long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A block of the size of a large configuration's, each page written.
char* Touched(size_t size) {
    char* block = static_cast<char*>(std::malloc(size));
    for (size_t i = 0; i < size; i += 4096) block[i] = 1;
    asm volatile("" : : "r"(block) : "memory");  // the block is used
    return block;
}

// As an editor replacing one large file by another: two blocks held at once, both freed, then
// two again. The second pair lies in the pages the first left, not in fresh ones.
TEST(MemoryTest, FreedMemoryIsReusedWithoutFreshPages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by its own rules";
#endif
    KeepFreedMemoryForReuse();
    constexpr size_t kSize = 24 << 20;
    char* first = Touched(kSize);
    char* second = Touched(kSize);
    std::free(first);
    std::free(second);
    const long before = PageFaults();
    char* third = Touched(kSize);
    char* fourth = Touched(kSize);
    const long faults = PageFaults() - before;
    std::free(third);
    std::free(fourth);
    EXPECT_LT(faults, 100) << "a fault for each of " << 2 * kSize / 4096 << " pages would be "
                           << 2 * kSize / 4096;
}

}  // namespace
}  // namespace os
