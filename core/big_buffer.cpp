#include "core/big_buffer.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace core {

namespace {
constexpr size_t kBigPage = size_t(2) << 20;
constexpr size_t kBigMapped = size_t(4) << 20;  // from here on a request is mapped on its own
size_t bigRoundedUp(size_t bytes) { return (bytes + kBigPage - 1) / kBigPage * kBigPage; }
}  // namespace

void *bigAllocate(size_t bytes, size_t alignment) {
    if (bytes < kBigMapped)
        return ::operator new(bytes, std::align_val_t(std::max(alignment, alignof(std::max_align_t))));
    const size_t size = bigRoundedUp(bytes);
    // One large page more, so that the block can start on a large page's edge;
    // the parts outside it are given back at once.
    void *const mapped = mmap(nullptr, size + kBigPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kBigPage - 1) / kBigPage * kBigPage;
    if (aligned > start)
        munmap(mapped, aligned - start);
    const uintptr_t end = start + size + kBigPage;
    if (end > aligned + size)
        munmap(reinterpret_cast<void *>(aligned + size), end - (aligned + size));
    // Only a wish: without large pages the block works as any other.
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void bigFree(void *p, size_t bytes, size_t alignment) {
    if (!p)
        return;
    if (bytes < kBigMapped) {
        ::operator delete(p, std::align_val_t(std::max(alignment, alignof(std::max_align_t))));
        return;
    }
    munmap(p, bigRoundedUp(bytes));
}

}  // namespace core
