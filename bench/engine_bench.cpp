// DecomposeNumber against glibc strtold plus a cast, on short texts and on a
// text of a million digits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BitFields.h"

namespace {

const std::vector<std::string>& ShortTexts() {
    static const std::vector<std::string> texts = {
        "1",
        "-2",
        "0.1",
        "3.14159",
        "100",
        "2.5e3",
        "1e-45",
        "3.4028235e38",
        "9007199254740993.0000001",
        "-0.000123456789",
    };
    return texts;
}

const std::string& MillionDigits() {
    static const std::string text = [] {
        std::string digits;
        digits.reserve(1000001);
        for (int i = 0; digits.size() < 1000000; ++i)
            digits += static_cast<char>('0' + (i * 7 + 3) % 10);
        return "0." + digits;
    }();
    return text;
}

void BM_DecomposeShort(benchmark::State& state) {
    const auto format = static_cast<TFloatFormat>(state.range(0));
    for (auto _ : state) {
        for (const std::string& text : ShortTexts()) {
            benchmark::DoNotOptimize(DecomposeNumber(text, format));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ShortTexts().size()));
}
BENCHMARK(BM_DecomposeShort)->Arg(ffSingle)->Arg(ffDouble);

void BM_StrtoldShort(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : ShortTexts()) {
            benchmark::DoNotOptimize(static_cast<double>(std::strtold(text.c_str(), nullptr)));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ShortTexts().size()));
}
BENCHMARK(BM_StrtoldShort);

void BM_DecomposeMillionDigits(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(DecomposeNumber(MillionDigits(), ffDouble));
}
BENCHMARK(BM_DecomposeMillionDigits)->Unit(benchmark::kMillisecond);

void BM_StrtoldMillionDigits(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            static_cast<double>(std::strtold(MillionDigits().c_str(), nullptr)));
    }
}
BENCHMARK(BM_StrtoldMillionDigits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
