// The large-page restart's decisions and the big arrays' allocator.
#include "core/big_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace {

struct StartCase {
    const char *name;
    const char *tunables;  // null: unset
    const char *before;    // null: not a restarted copy
    const char *pageMode;
    core::LargePagesStart::Step step;
    const char *value;  // the tunables to set (Restart) or put back (PutBack)
    bool hadTunables;
};

const StartCase kStartCases[] = {
    {"plain start, madvise", nullptr, nullptr, "always [madvise] never", core::LargePagesStart::Restart,
     "glibc.malloc.hugetlb=1", false},
    {"plain start, always", nullptr, nullptr, "[always] madvise never", core::LargePagesStart::Restart,
     "glibc.malloc.hugetlb=1", false},
    {"user's other tunables kept", "glibc.malloc.arena_max=2", nullptr, "always [madvise] never",
     core::LargePagesStart::Restart, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", false},
    {"empty tunables", "", nullptr, "always [madvise] never", core::LargePagesStart::Restart,
     "glibc.malloc.hugetlb=1", false},
    {"user's own large page choice", "glibc.malloc.hugetlb=0", nullptr, "always [madvise] never",
     core::LargePagesStart::Nothing, "", false},
    {"no large pages in the system", nullptr, nullptr, "always madvise [never]", core::LargePagesStart::Nothing, "",
     false},
    {"system setting unreadable", nullptr, nullptr, "", core::LargePagesStart::Nothing, "", false},
    {"restarted, had none", "glibc.malloc.hugetlb=1", "-", "always [madvise] never",
     core::LargePagesStart::PutBack, "", false},
    {"restarted, had some", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "glibc.malloc.arena_max=2",
     "always [madvise] never", core::LargePagesStart::PutBack, "glibc.malloc.arena_max=2", true},
    {"restarted, had an empty one", "glibc.malloc.hugetlb=1", "", "always [madvise] never",
     core::LargePagesStart::PutBack, "", true},
};

TEST(LargePagesStart, RestartsOnceAndPutsTheEnvironmentBack) {
    for (const StartCase &c : kStartCases) {
        SCOPED_TRACE(c.name);
        const core::LargePagesStart plan = core::PlanLargePagesStart(c.tunables, c.before, c.pageMode);
        EXPECT_EQ(plan.step, c.step);
        EXPECT_EQ(plan.tunables, c.value);
        EXPECT_EQ(plan.hadTunables, c.hadTunables);
        // What a restart sets is never restarted again: the copy finds its marker.
        if (plan.step == core::LargePagesStart::Restart)
            EXPECT_EQ(core::PlanLargePagesStart(plan.tunables.c_str(), c.tunables ? c.tunables : "-", c.pageMode).step,
                      core::LargePagesStart::PutBack);
    }
}

TEST(BigVector, SmallAndMappedBlocksHoldTheirValuesThroughGrowth) {
    core::BigVector<std::uint64_t> v;
    // 8 MB: past the mapped size, grown through several reallocations.
    for (std::uint64_t i = 0; i < (std::uint64_t(1) << 20); ++i) v.push_back(i * 3);
    EXPECT_EQ(std::accumulate(v.begin(), v.end(), std::uint64_t(0)), 3 * ((std::uint64_t(1) << 20) - 1) * (std::uint64_t(1) << 19));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % (std::uintptr_t(2) << 20), 0u);
    v.resize(10);
    v.shrink_to_fit();
    EXPECT_EQ(v.back(), 27u);
}

}  // namespace
