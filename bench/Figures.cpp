#include "bench/Figures.h"

#include <benchmark/benchmark.h>

namespace cr::bench {

namespace {
// A field separator that benchmark names never contain.
constexpr char kSep = '|';
}  // namespace

void declareRatio(const std::string& label, const std::string& numerator,
                  const std::string& denominator, double limit) {
    benchmark::AddCustomContext("cr.ratio." + label,
                                numerator + kSep + denominator + kSep + std::to_string(limit));
}

void declareTime(const std::string& label, const std::string& benchmark, double limitMs,
                 const std::string& itemNoun) {
    benchmark::AddCustomContext("cr.time." + label,
                                benchmark + kSep + std::to_string(limitMs) + kSep + itemNoun);
}

}  // namespace cr::bench
