// The large-page restart's decisions and the big arrays' allocator.
#include "core/big_buffer.h"

#include <gtest/gtest.h>

#include <QtGlobal>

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

// Big arrays are mapped on their own above a few megabytes
// and come from the heap below: values survive growth across the limit
// both ways, copies and a shrink, and a mapped array starts on a 2 MiB
// boundary (the large page it asks for).
TEST(BigVector, KeepsItsValuesAcrossTheMappedLimit) {
    core::BigVector<quint64> v;
    for (quint64 i = 0; i < 100'000; ++i)  // 0.8 MB: the heap
        v.push_back(i * 3 + 1);
    for (quint64 i = 100'000; i < 1'500'000; ++i)  // 12 MB: mapped, grown twice
        v.push_back(i * 3 + 1);
    EXPECT_EQ(reinterpret_cast<quintptr>(v.data()) % (quintptr(2) << 20), 0u);
    const core::BigVector<quint64> copy = v;
    v.resize(10);
    v.shrink_to_fit();  // back to the heap
    ASSERT_EQ(copy.size(), 1'500'000u);
    bool same = true;
    for (quint64 i = 0; i < copy.size(); ++i)
        same = same && copy[i] == i * 3 + 1;
    EXPECT_TRUE(same);
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v[9], 28u);
    core::BigVector<quint32> empty;
    empty.shrink_to_fit();
    EXPECT_TRUE(empty.empty());
}

}  // namespace
