#include "core/big_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace core {

namespace {
constexpr size_t kBigPage = size_t(2) << 20;
constexpr size_t kBigMapped = size_t(4) << 20;  // from here on a request is mapped on its own
size_t bigRoundedUp(size_t bytes) { return (bytes + kBigPage - 1) / kBigPage * kBigPage; }
}  // namespace

void *bigMap(size_t bytes) {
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

void bigUnmap(void *p, size_t bytes) {
    if (p)
        munmap(p, bigRoundedUp(bytes));
}

void *bigAllocate(size_t bytes, size_t alignment) {
    if (bytes < kBigMapped)
        return ::operator new(bytes, std::align_val_t(std::max(alignment, alignof(std::max_align_t))));
    return bigMap(bytes);
}

void bigFree(void *p, size_t bytes, size_t alignment) {
    if (!p)
        return;
    if (bytes < kBigMapped) {
        ::operator delete(p, std::align_val_t(std::max(alignment, alignof(std::max_align_t))));
        return;
    }
    bigUnmap(p, bytes);
}

namespace {
constexpr const char *kTunables = "GLIBC_TUNABLES";
// Set only between the restart and the restarted copy's first step: the
// tunables as they were ("-" when there were none).
constexpr const char *kBefore = "TARVEL_TUNABLES_BEFORE";
constexpr const char *kWish = "glibc.malloc.hugetlb=1";
}  // namespace

LargePagesStart PlanLargePagesStart(const char *tunables, const char *before, const std::string &pageMode) {
    LargePagesStart plan;
    if (before) {
        plan.step = LargePagesStart::PutBack;
        plan.hadTunables = std::strcmp(before, "-") != 0;
        if (plan.hadTunables)
            plan.tunables = before;
        return plan;
    }
    // A setting of the user's own is kept; without large pages in the system
    // (or where it cannot be read) a restart would gain nothing.
    if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb"))
        return plan;
    if (pageMode.find("[always]") == std::string::npos && pageMode.find("[madvise]") == std::string::npos)
        return plan;
    plan.step = LargePagesStart::Restart;
    plan.tunables = tunables && *tunables ? std::string(tunables) + ':' + kWish : std::string(kWish);
    return plan;
}

void RestartWithLargePages(char **argv) {
#ifdef __GLIBC__
    // Once a process: a second call in the restarted copy would find the
    // environment put back and restart again.
    static bool asked = false;
    if (asked)
        return;
    asked = true;
    std::string pageMode;
    std::getline(std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"), pageMode);
    const char *tunables = std::getenv(kTunables);
    const LargePagesStart plan = PlanLargePagesStart(tunables, std::getenv(kBefore), pageMode);
    switch (plan.step) {
    case LargePagesStart::Nothing:
        return;
    case LargePagesStart::PutBack:
        if (plan.hadTunables)
            setenv(kTunables, plan.tunables.c_str(), 1);
        else
            unsetenv(kTunables);
        unsetenv(kBefore);
        return;
    case LargePagesStart::Restart: {
        const std::string before = tunables ? std::string(tunables) : std::string("-");
        setenv(kBefore, before.c_str(), 1);
        setenv(kTunables, plan.tunables.c_str(), 1);
        execv("/proc/self/exe", argv);
        // No restart: on as before, with the environment as it was.
        if (tunables)
            setenv(kTunables, before.c_str(), 1);
        else
            unsetenv(kTunables);
        unsetenv(kBefore);
        return;
    }
    }
#else
    (void)argv;
#endif
}

}  // namespace core
