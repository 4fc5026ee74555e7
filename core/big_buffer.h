// Room for a report's large arrays (a year's lines, their order, its rows).
// Each fresh 4 KiB page of memory costs a page fault, and on a virtual
// machine a fault is dear: 48 MB touched for the first time took 0.2 s,
// about as long as reading a line table. A request of 4 MiB or more is
// therefore mapped on its own on a 2 MiB boundary and asked for 2 MiB pages
// (a few dozen faults instead of thousands, where the system gives them);
// smaller ones come from the heap. Freeing a mapped block gives its memory
// back at once.
#pragma once

#include <cstddef>
#include <vector>

namespace core {

// Throws std::bad_alloc when there is no room.
void *bigAllocate(size_t bytes, size_t alignment);
void bigFree(void *p, size_t bytes, size_t alignment);

template <class T>
struct BigAllocator {
    using value_type = T;
    BigAllocator() = default;
    template <class U>
    BigAllocator(const BigAllocator<U> &) {}
    T *allocate(size_t n) { return static_cast<T *>(bigAllocate(n * sizeof(T), alignof(T))); }
    void deallocate(T *p, size_t n) { bigFree(p, n * sizeof(T), alignof(T)); }
    template <class U>
    bool operator==(const BigAllocator<U> &) const {
        return true;
    }
};
template <class T>
using BigVector = std::vector<T, BigAllocator<T>>;

}  // namespace core
