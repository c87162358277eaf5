#pragma once
// Figures a benchmark program asks bench/run to print and judge. They travel in the JSON
// report's context, so bench/run needs no knowledge of any one program: a ratio compares the
// real time of two benchmarks, a time figure reads one benchmark in milliseconds.
// Call these in main after benchmark::Initialize and before the benchmarks run.
#include <string>

namespace cr::bench {

// Prints "<label>: time(numerator) / time(denominator) (target <= limit)"; limit 0: no target.
void declareRatio(const std::string& label, const std::string& numerator,
                  const std::string& denominator, double limit);

// Prints "<label>: <ms> ms (target < limitMs)" and, when the benchmark sets items processed,
// "<n> <itemNoun>/s"; limitMs 0: no target.
void declareTime(const std::string& label, const std::string& benchmark, double limitMs,
                 const std::string& itemNoun = "items");

}  // namespace cr::bench
