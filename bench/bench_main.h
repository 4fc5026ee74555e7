// main() of the benchmarks that need Qt Core only.
#pragma once

#include "core/big_buffer.h"
#include "platform/db/engine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace bench {

// Runs the registered benchmarks, then lets the engine go of its folders.
inline int RunCoreBenchmarks(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::shutdown();
    return 0;
}

}  // namespace bench
