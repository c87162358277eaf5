#pragma once
// The engine core benchmarks, registered by the program's main so that each group can also
// declare the figures bench/run prints for it.

namespace cr::bench {

// Frame updates of many components against a bare loop of the same virtual calls.
void registerUpdateBenchmarks();
// Scheduler passes with few or many calls pending.
void registerSchedulerBenchmarks();
// A large generated scene file through the loader.
void registerSceneLoadBenchmarks();

}  // namespace cr::bench
