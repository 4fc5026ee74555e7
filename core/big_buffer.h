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
#include <string>
#include <vector>

namespace core {

// The whole heap in 2 MiB pages: SQLite's page caches, texts and rows are
// first touched page by page, and on a virtual machine those faults were a
// third of a report's processor time. The C library takes the wish only from
// the environment at the program's start, so the program starts itself once
// more with it (`RestartWithLargePages`, first thing in main); the restarted
// copy puts the environment back as it was, so programs it starts do not
// inherit the wish. What to do is decided apart from doing it:
struct LargePagesStart {
    enum Step { Nothing, Restart, PutBack } step = Nothing;
    std::string tunables;  // Restart: the wish added; PutBack: the value before
    bool hadTunables = false;  // PutBack: whether there was one
};
// `tunables` and `before` are the environment's values (null when unset),
// `pageMode` the system's transparent large page setting as read from
// /sys/kernel/mm/transparent_hugepage/enabled (empty when unreadable).
LargePagesStart PlanLargePagesStart(const char *tunables, const char *before, const std::string &pageMode);
// Returns only in the restarted copy, or where no restart is wanted or
// possible (the program then runs as before).
void RestartWithLargePages(char **argv);

// Throws std::bad_alloc when there is no room.
void *bigAllocate(size_t bytes, size_t alignment);
void bigFree(void *p, size_t bytes, size_t alignment);
// Whole 2 MiB pages (bytes rounded up) mapped on their own on a large
// page's edge, whatever the size; throws std::bad_alloc when there is no room.
void *bigMap(size_t bytes);
void bigUnmap(void *p, size_t bytes);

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
