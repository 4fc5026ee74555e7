// Room for a year's rows. A request of several MiB is mapped on its own and
// asked for 2 MiB pages, so that filling it costs a few dozen page faults
// instead of thousands (each dear on a virtual machine); smaller ones come
// from the heap.
#pragma once

#include <cstddef>
#include <vector>

namespace trade::engineorder {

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

}  // namespace trade::engineorder
