// DecomposeNumber against glibc strtold plus a cast, side by side: on the
// short texts most input has, on a mix of shapes, on a text of a million
// digits, and on hard texts of 10 and 100 MB (a tie of the extended format,
// a long run of zeros, and a final 1), with their peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <floatformats/BitFields.h>

using namespace floatformats;

namespace {

const std::vector<std::string>& ShortTexts() {
    static const std::vector<std::string> texts = {"0.1", "3.14159"};
    return texts;
}

const std::vector<std::string>& MixedTexts() {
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

// What the window shows, built from a double the plain way: the bit string
// and its three fields.
TBitFields StringsOf(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    TBitFields fields;
    fields.bin.assign(64, '0');
    for (std::size_t i = 0; i < 64; ++i) {
        if ((bits >> (63 - i)) & 1)
            fields.bin[i] = '1';
    }
    fields.sign = fields.bin.substr(0, 1);
    fields.exponent = fields.bin.substr(1, 11);
    fields.coef = fields.bin.substr(12);
    return fields;
}

void Texts(benchmark::State& state, const std::vector<std::string>& texts) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

void BM_DecomposeShort(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : ShortTexts())
            benchmark::DoNotOptimize(DecomposeNumber(text, ffDouble));
    }
    Texts(state, ShortTexts());
}
BENCHMARK(BM_DecomposeShort);

void BM_StrtoldShort(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : ShortTexts())
            benchmark::DoNotOptimize(static_cast<double>(std::strtold(text.c_str(), nullptr)));
    }
    Texts(state, ShortTexts());
}
BENCHMARK(BM_StrtoldShort);

void BM_StrtoldAndStringsShort(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : ShortTexts())
            benchmark::DoNotOptimize(
                StringsOf(static_cast<double>(std::strtold(text.c_str(), nullptr))));
    }
    Texts(state, ShortTexts());
}
BENCHMARK(BM_StrtoldAndStringsShort);

void BM_DecomposeMixed(benchmark::State& state) {
    const auto format = static_cast<TFloatFormat>(state.range(0));
    for (auto _ : state) {
        for (const std::string& text : MixedTexts())
            benchmark::DoNotOptimize(DecomposeNumber(text, format));
    }
    Texts(state, MixedTexts());
}
BENCHMARK(BM_DecomposeMixed)->Arg(ffSingle)->Arg(ffDouble);

void BM_StrtoldMixed(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& text : MixedTexts())
            benchmark::DoNotOptimize(static_cast<double>(std::strtold(text.c_str(), nullptr)));
    }
    Texts(state, MixedTexts());
}
BENCHMARK(BM_StrtoldMixed);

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

// The peak resident memory of the process so far, in MB.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 2^64 + 1 is a tie of the extended format; a 1 after the zeros breaks it.
void BM_DecomposeHardText(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    std::string text = "18446744073709551617.";
    text.append(megabytes * 1000000 - text.size() - 1, '0');
    text += '1';
    for (auto _ : state)
        benchmark::DoNotOptimize(DecomposeNumber(text, ffDouble));
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_DecomposeHardText)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
