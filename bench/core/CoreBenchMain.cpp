/*
 * Runs the engine core benchmarks: the library takes its own options first, then three groups
 * register their benchmarks and figures, and only then does anything run.
 */
#include <benchmark/benchmark.h>

#include "bench/core/CoreBenchmarks.h"
#include "platform/core/MemoryPolicy.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    cr::keepFreedMemory();  // as the game runs
    cr::bench::registerUpdateBenchmarks();
    cr::bench::registerSchedulerBenchmarks();
    cr::bench::registerSceneLoadBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
