/*
 * Turns each declared figure into a custom context entry of Google Benchmark, keyed by the
 * figure's kind and label, with its fields joined by a separator. The time, counter and measure
 * declarations write just that entry, so the benchmark they name has to be registered elsewhere
 * under the same name. A pair also registers its own benchmark, which runs one untimed sample of
 * each side and then timed rounds whose ratios end up as counters.
 */
#include "bench/Figures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace cr::bench {

namespace {
// A field separator that benchmark names never contain.
constexpr char kSep = '|';

// Takes a copy, so sorting leaves the caller's samples in round order. `values` must not be empty.
// {3, 1, 2} gives 2 and {4, 1, 2, 3} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
}  // namespace

void registerPair(Pair pair) {
    // The registered lambda runs after this call has returned, so it shares ownership of the pair.
    auto shared = std::make_shared<Pair>(std::move(pair));
    benchmark::AddCustomContext("cr.pair." + shared->label,
                                shared->name + kSep + std::to_string(shared->aim));
    benchmark::RegisterBenchmark(
        shared->name.c_str(),
        [shared](benchmark::State& state) {
            const Pair& p = *shared;
            for (auto _ : state) {
                // One untimed sample of each side first: caches, allocators and lazy set-up.
                p.numerator();
                p.denominator();
                std::vector<double> ratios, tops, bottoms;
                double total = 0;
                for (int round = 0; round < p.rounds; ++round) {
                    double top = 0;
                    double bottom = 0;
                    if (round % 2 == 0) {
                        top = p.numerator();
                        bottom = p.denominator();
                    } else {
                        bottom = p.denominator();
                        top = p.numerator();
                    }
                    // Written as a negation so that NaN is refused along with zero and negative
                    // times.
                    if (!(bottom > 0)) {
                        state.SkipWithError("the denominator took no measurable time");
                        return;
                    }
                    ratios.push_back(top / bottom);
                    tops.push_back(top);
                    bottoms.push_back(bottom);
                    total += top + bottom;
                }
                state.SetIterationTime(total);
                // The median of the per-round ratios can differ from numerator_s / denominator_s:
                // rounds of 2/1, 3/3 and 8/2 give 2 here, but the medians give 3/2.
                state.counters["ratio"] = median(ratios);
                state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
                state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
                state.counters["numerator_s"] = median(tops);
                state.counters["denominator_s"] = median(bottoms);
                state.counters["rounds"] = p.rounds;
            }
        })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void declareTime(const std::string& label, const std::string& benchmark,
                 const std::string& itemNoun) {
    benchmark::AddCustomContext("cr.time." + label, benchmark + kSep + itemNoun);
}

void declareCounter(const std::string& label, const std::string& benchmark,
                    const std::string& counter) {
    benchmark::AddCustomContext("cr.counter." + label, benchmark + kSep + counter);
}

void declareMeasure(const std::string& label, const std::string& benchmark,
                    const std::string& counter, const std::string& unit, double atLeast) {
    benchmark::AddCustomContext("cr.measure." + label, benchmark + kSep + counter + kSep + unit +
                                                           kSep + std::to_string(atLeast));
}

}  // namespace cr::bench
