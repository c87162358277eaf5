#pragma once
// Figures a benchmark program asks bench/run to print. They travel in the JSON report's
// context, so bench/run needs no knowledge of any one program.
//
// A ratio is always measured as a pair: both sides sampled alternately in one benchmark
// (A B, then B A, round after round), so that a change of machine load between the two
// halves of a run cannot pass for a change of speed. bench/run prints the median ratio of the
// rounds and its spread; an aim above 0 is judged.
// Call these in main after benchmark::Initialize and before the benchmarks run.
#include <chrono>
#include <functional>
#include <string>

namespace cr::bench {

// One timed sample of a side; returns its seconds. Setup done before the clock starts (or
// after it stops) is not counted.
using Sample = std::function<double()>;

struct Pair {
    std::string label;  // printed: "<label>: <median ratio> ..."
    std::string name;   // the benchmark's name in the report
    Sample numerator;
    Sample denominator;
    double aim = 0;  // 0: shown, not judged
    int rounds = 11;
};

// Registers the pair's benchmark and declares its figure.
void registerPair(Pair pair);

// Prints "<label>: <ms> ms" for one benchmark, with "<n> <itemNoun>/s" when it counts items.
// Shown, never judged: an absolute time belongs to the machine.
void declareTime(const std::string& label, const std::string& benchmark,
                 const std::string& itemNoun = "items");

// Prints "<label>: <value>" of one of a benchmark's counters (a count per frame, say).
void declareCounter(const std::string& label, const std::string& benchmark,
                    const std::string& counter);

// Prints "<label>: <value> <unit>" of one of a benchmark's counters (frames per second, MiB),
// with "aim >= <atLeast>: met" or "below aim" when `atLeast` is above 0. An absolute figure
// belongs to the machine, so its aim is reported and never fails the run.
void declareMeasure(const std::string& label, const std::string& benchmark,
                    const std::string& counter, const std::string& unit, double atLeast = 0);

// Seconds that `work` takes.
template <class F>
double secondsOf(F&& work) {
    auto begin = std::chrono::steady_clock::now();
    work();
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - begin).count();
}

}  // namespace cr::bench
