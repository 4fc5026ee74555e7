// The process's processor seconds so far (user and system, every thread):
// on a machine busy with other work the wall time of a run says more about
// the others than about the run, its processor time little.
#pragma once

#include <ctime>

namespace bench {

inline double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace bench
