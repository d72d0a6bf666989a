// DecomposeNumber against glibc strtold plus a cast, side by side: on the
// short texts most input has, on a mix of shapes, on a text of a million
// digits, and on hard texts of 10 and 100 MB (a tie of the extended format,
// a long run of zeros, and a final 1), with their peak memory.
//
// Then the quick first rounding (FastExtended, after the engine's own scan)
// next to the library's FromChars (the x87 way and rounded once),
// DecomposeNumber, strtold plus a cast, the same and the
// four strings, and std::from_chars, on real data (canada.txt and mesh.txt
// from ../shared/bench-data beside the source tree, or from the folder
// FPE_BENCH_DATA names), on long texts (canada's values printed exactly with
// 20 to 40 significant digits, and the four kinds of LongTextsOfKind) and on
// the short texts; Convert with the stored pattern alone (the command line's
// call) besides; each repeated, with the minimum and median per text and
// their ratios to FastExtended printed at the end.
//
// Then the explanations of extended and binary128 values (the shortest
// decimal, the error in units in the last place, the shortened exact value),
// each beside the plain way it stands in for.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>
#include <floatformats/DesignCalls.h>
#include <floatformats/Explain.h>

#include "../engine/ExplainDigits.h"
#include "../engine/FastPath.h"
#include "../engine/Scan.h"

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
    const TFloatFormat format = state.range(0) == 0 ? ffSingle : ffDouble;
    for (auto _ : state) {
        for (const std::string& text : MixedTexts())
            benchmark::DoNotOptimize(DecomposeNumber(text, format));
    }
    Texts(state, MixedTexts());
}
BENCHMARK(BM_DecomposeMixed)->Arg(0)->Arg(1);  // single, double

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

// ------------------------------------------------------------ FastExtended

// A decimal as FastExtended takes it, read by the engine's own scanner (sign,
// digits, one '.', an optional exponent). Nothing when the text is not a
// whole decimal text.
std::optional<detail::TScan> ReadDecimal(const std::string& text) {
    const detail::TScan scan = detail::ScanWhole(text, TOptions{});
    if (scan.failure != fkNone || scan.kind != detail::TKind::Decimal)
        return std::nullopt;
    return scan;
}

std::optional<TExtended> FastText(const std::string& text, TRounding rounding = rdNearest) {
    const std::optional<detail::TScan> d = ReadDecimal(text);
    TExtended result;
    if (!d || !detail::FastExtended(*d, rounding, result))
        return std::nullopt;
    return result;
}

// Each value of canada printed exactly, with 20 to 40 significant digits in
// turn: texts that the first 19 digits do not decide.
std::vector<std::string> LongTexts(const std::vector<std::string>& lines) {
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    int digits = 20;
    for (const std::string& line : lines) {
        double value = 0;
        if (std::from_chars(line.data(), line.data() + line.size(), value).ec != std::errc())
            continue;
        char buffer[64];
        const std::to_chars_result printed = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                           std::chars_format::general, digits);
        texts.emplace_back(buffer, printed.ptr);
        digits = digits == 40 ? 20 : digits + 1;
    }
    return texts;
}

// The kinds of long text that the x87 way once left to the exact path for
// its first inexact flag, 20 to 40 significant digits each: integers times
// 10^50 and more (up to 10^290 in all) ending in an even or an odd digit, and
// fractions ending in 5 or in another digit.
enum class LongKind { EvenInteger, OddInteger, FractionEndingIn5, OtherFraction };

std::vector<std::string> LongTextsOfKind(LongKind kind, std::size_t count) {
    std::mt19937_64 rng(20270104 + static_cast<int>(kind));
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    std::vector<std::string> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int length = pick(20, 40);
        std::string digits(1, static_cast<char>('0' + pick(1, 9)));
        for (int d = 2; d < length; ++d)
            digits += static_cast<char>('0' + pick(0, 9));
        switch (kind) {
            case LongKind::EvenInteger:
                digits += static_cast<char>('0' + 2 * pick(1, 4));
                texts.push_back(digits + "e" + std::to_string(pick(50, 290 - length)));
                break;
            case LongKind::OddInteger:
                digits += static_cast<char>('0' + 2 * pick(0, 4) + 1);
                texts.push_back(digits + "e" + std::to_string(pick(50, 290 - length)));
                break;
            case LongKind::FractionEndingIn5:
            case LongKind::OtherFraction: {
                const int other = pick(1, 8);
                digits += kind == LongKind::FractionEndingIn5
                              ? '5'
                              : static_cast<char>('0' + other + (other >= 5));
                const auto point = static_cast<std::size_t>(pick(1, length - 1));
                texts.push_back(digits.substr(0, point) + "." + digits.substr(point));
                break;
            }
        }
    }
    return texts;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Texts per benchmark, by name, for the per-text figures.
std::map<std::string, std::size_t>& TextCounts() {
    static std::map<std::string, std::size_t> counts;
    return counts;
}

void FastExtendedRun(benchmark::State& state, const std::vector<std::string>* texts) {
    for (auto _ : state) {
        for (const std::string& text : *texts)
            benchmark::DoNotOptimize(FastText(text));
    }
    Texts(state, *texts);
}

// FastExtended alone, on decimals read beforehand.
void FastExtendedParsedRun(benchmark::State& state, const std::vector<std::string>* texts) {
    std::vector<detail::TScan> decimals;
    for (const std::string& text : *texts) {
        if (auto d = ReadDecimal(text); d && d->leading != 0)
            decimals.push_back(*d);
    }
    for (auto _ : state) {
        for (const detail::TScan& d : decimals) {
            TExtended result;
            benchmark::DoNotOptimize(detail::FastExtended(d, rdNearest, result));
            benchmark::DoNotOptimize(result);
        }
    }
    Texts(state, *texts);
}

// The library call into a double or a float, in the manner of
// std::from_chars: the x87 way, or rounded once (as std::from_chars rounds).
template <typename T, TPath kPath>
void EngineFromCharsRun(benchmark::State& state, const std::vector<std::string>* texts) {
    TOptions options;
    options.path = kPath;
    for (auto _ : state) {
        for (const std::string& text : *texts) {
            T value = 0;
            floatformats::FromChars(text.data(), text.data() + text.size(), value, options);
            benchmark::DoNotOptimize(value);
        }
    }
    Texts(state, *texts);
}

void StrtoldSingleRun(benchmark::State& state, const std::vector<std::string>* texts) {
    for (auto _ : state) {
        for (const std::string& text : *texts)
            benchmark::DoNotOptimize(static_cast<float>(std::strtold(text.c_str(), nullptr)));
    }
    Texts(state, *texts);
}

void DecomposeRun(benchmark::State& state, const std::vector<std::string>* texts) {
    for (auto _ : state) {
        for (const std::string& text : *texts)
            benchmark::DoNotOptimize(DecomposeNumber(text, ffDouble));
    }
    Texts(state, *texts);
}

void StrtoldRun(benchmark::State& state, const std::vector<std::string>* texts) {
    for (auto _ : state) {
        for (const std::string& text : *texts)
            benchmark::DoNotOptimize(static_cast<double>(std::strtold(text.c_str(), nullptr)));
    }
    Texts(state, *texts);
}

void StrtoldAndStringsRun(benchmark::State& state, const std::vector<std::string>* texts) {
    for (auto _ : state) {
        for (const std::string& text : *texts)
            benchmark::DoNotOptimize(
                StringsOf(static_cast<double>(std::strtold(text.c_str(), nullptr))));
    }
    Texts(state, *texts);
}

void FromCharsRun(benchmark::State& state, const std::vector<std::string>* texts) {
    for (auto _ : state) {
        for (const std::string& text : *texts) {
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
    Texts(state, *texts);
}

// Convert with the stored pattern alone, as the command line's pattern-only
// records call it: the x87 way with its flags, or rounded once.
template <TPath kPath>
void ConvertStoredRun(benchmark::State& state, const std::vector<std::string>* texts) {
    const TOptions options = TOptions{}.withPath(kPath);
    for (auto _ : state) {
        for (const std::string& text : *texts)
            benchmark::DoNotOptimize(Convert(text, ffDouble, options, ptStoredOnly).stored.low());
    }
    Texts(state, *texts);
}

struct Method {
    const char* name;
    void (*run)(benchmark::State&, const std::vector<std::string>*);
};

constexpr Method kMethods[] = {
    {"FastExtended", FastExtendedRun},
    {"FromChars(double)", EngineFromCharsRun<double, paX87>},
    {"FromChars(double, once)", EngineFromCharsRun<double, paDirect>},
    {"FromChars(float)", EngineFromCharsRun<float, paX87>},
    {"Convert(double, stored)", ConvertStoredRun<paX87>},
    {"Convert(double, stored, once)", ConvertStoredRun<paDirect>},
    {"strtold+cast(float)", StrtoldSingleRun},
    {"FastExtended(read before)", FastExtendedParsedRun},
    {"DecomposeNumber", DecomposeRun},
    {"strtold+cast", StrtoldRun},
    {"strtold+cast+strings", StrtoldAndStringsRun},
    {"from_chars", FromCharsRun},
};

constexpr int kRepetitions = 7;

// ------------------------------------------------------------ Explanations

// The stored values and decimals of random texts of 1 to 20 digits with
// exponents across a wide format's range: what the explanations of the web
// page's every key take.
std::vector<TConversion> WideConversions(TFloatFormat format) {
    std::mt19937_64 rng(20270105);
    std::vector<TConversion> conversions;
    while (conversions.size() < 400) {
        const auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(rng);
        };
        std::string text;
        if (pick(0, 3) == 0)
            text += '-';
        text += static_cast<char>('0' + pick(1, 9));
        text += '.';
        for (int d = pick(1, 20); d > 1; --d)
            text += static_cast<char>('0' + pick(0, 9));
        text += 'e';
        text += std::to_string(pick(-4950, 4931));
        TConversion c = Convert(text, format);
        if (c.failure == fkNone)
            conversions.push_back(std::move(c));
    }
    return conversions;
}

template <typename Call>
void ExplainRun(benchmark::State& state, const std::vector<TConversion>* conversions, Call call) {
    for (auto _ : state) {
        for (const TConversion& c : *conversions)
            benchmark::DoNotOptimize(call(c));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(conversions->size()));
}

// Each explanation's quick way beside the plain way it stands in for.
void RegisterExplanations(const std::string& set, const std::vector<TConversion>* conversions) {
    const auto add = [&](const char* name, auto call) {
        const std::string full = set + "/" + name;
        TextCounts()[full] = conversions->size();
        benchmark::RegisterBenchmark(
            full.c_str(),
            [conversions, call](benchmark::State& state) { ExplainRun(state, conversions, call); })
            ->Repetitions(kRepetitions)
            ->ComputeStatistics(
                "min",
                [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
            ->ReportAggregatesOnly(true);
    };
    add("ShortestDecimal", [](const TConversion& c) { return ShortestDecimal(c.stored); });
    add("ShortestDigitsBySearch",
        [](const TConversion& c) { return detail::ShortestDigitsBySearch(c.stored); });
    add("ErrorInUlps", [](const TConversion& c) { return ErrorInUlps(c.decimal, c.stored); });
    add("ErrorInUlpsByFraction",
        [](const TConversion& c) { return detail::ErrorInUlpsByFraction(c.decimal, c.stored); });
    add("ShortenedExactDecimal",
        [](const TConversion& c) { return ShortenedExactDecimal(c.stored); });
    add("ShortenedDecimal(ExactDecimal)",
        [](const TConversion& c) { return ShortenedDecimal(ExactDecimal(c.stored)); });
}

void RegisterSideBySide(const std::string& set, const std::vector<std::string>* texts) {
    for (const Method& method : kMethods) {
        const std::string name = set + "/" + method.name;
        TextCounts()[name] = texts->size();
        benchmark::RegisterBenchmark(name.c_str(), method.run, texts)
            ->Repetitions(kRepetitions)
            ->ComputeStatistics(
                "min",
                [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
            ->ReportAggregatesOnly(true);
    }
}

// How often FastExtended leaves a text to the exact path, in each direction;
// and, to nearest, whether each answer is the engine's own (StrToFloat).
void PrintFallbacks(const std::string& set, const std::vector<std::string>& texts) {
    const TRounding roundings[] = {rdNearest, rdTowardZero, rdDown, rdUp};
    std::size_t unread = 0;
    std::size_t differ = 0;
    for (const std::string& text : texts) {
        const std::optional<detail::TScan> d = ReadDecimal(text);
        unread += d && d->isShort() ? 0 : 1;
        const std::optional<TExtended> fast = FastText(text);
        differ += fast && *fast != StrToFloat(text) ? 1 : 0;
    }
    std::printf("%s: %zu texts, %zu of more than 19 digits, %zu differing from StrToFloat;\n ",
                set.c_str(), texts.size(), unread, differ);
    for (TRounding rounding : roundings) {
        std::size_t left = 0;
        for (const std::string& text : texts)
            left += FastText(text, rounding) ? 0 : 1;
        std::printf(" %zu left to the exact path (%.4f%%)%s", left,
                    100.0 * static_cast<double>(left) / static_cast<double>(texts.size()),
                    rounding == rdUp ? "\n" : ",");
    }
}

// The console output, and at the end a table of CPU nanoseconds per text (the
// minimum and the median of the repetitions; CPU time, so that other work on
// a shared machine counts less) with their ratio to FastExtended.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate)
                continue;
            const auto count = TextCounts().find(run.run_name.function_name);
            if (count == TextCounts().end() || count->second == 0)
                continue;
            const double ns = run.GetAdjustedCPUTime() /
                              benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9 /
                              static_cast<double>(count->second);
            if (run.aggregate_name == "min")
                figures_[run.run_name.function_name].min = ns;
            if (run.aggregate_name == "median")
                figures_[run.run_name.function_name].median = ns;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (figures_.empty())
            return;
        std::printf("\n%-40s %10s %10s %8s %8s\n", "ns per text", "min", "median", "x min",
                    "x median");
        for (const auto& [name, figure] : figures_) {
            const std::string set = name.substr(0, name.find('/'));
            const auto base = figures_.find(set + "/FastExtended");
            const Figure reference = base != figures_.end() ? base->second : figure;
            std::printf("%-40s %10.2f %10.2f %8.2f %8.2f\n", name.c_str(), figure.min,
                        figure.median, figure.min / reference.min,
                        figure.median / reference.median);
        }
        // The goals, each a ratio of two rows of the same set and run.
        // Long texts: the x87 way at most half of strtold and a cast, rounding
        // once at most twice std::from_chars.
        static const char* const kGoals[][4] = {
            {"FromChars(double)", "strtold+cast", "1.0", "0.5"},
            {"FromChars(float)", "strtold+cast(float)", "1.0", "1.0"},
            {"DecomposeNumber", "strtold+cast+strings", "1.0", "1.0"},
            {"FromChars(double)", "from_chars", "-", "-"},
            {"FromChars(double, once)", "from_chars", "1.5", "2.0"},
            {"Convert(double, stored)", "Convert(double, stored, once)", "-", "1.0"},
            {"Convert(double, stored)", "strtold+cast", "-", "1.0"},
            {"ShortestDecimal", "ShortestDigitsBySearch", "-", "-"},
            {"ErrorInUlps", "ErrorInUlpsByFraction", "-", "-"},
            {"ShortenedExactDecimal", "ShortenedDecimal(ExactDecimal)", "-", "-"},
        };
        std::printf("\n%-50s %8s %8s %6s\n", "goal: ratio of", "x min", "x median", "goal");
        for (const char* set : {"long", "long-even", "long-odd", "long-5", "long-other", "canada",
                                "mesh", "short", "explain-extended", "explain-binary128"}) {
            const bool isLong = std::string(set).rfind("long", 0) == 0;
            for (const auto& goal : kGoals) {
                const auto a = figures_.find(std::string(set) + "/" + goal[0]);
                const auto b = figures_.find(std::string(set) + "/" + goal[1]);
                if (a == figures_.end() || b == figures_.end())
                    continue;
                const std::string what = std::string(set) + ": " + goal[0] + " / " + goal[1];
                std::printf("%-50s %8.2f %8.2f %6s\n", what.c_str(), a->second.min / b->second.min,
                            a->second.median / b->second.median, goal[isLong ? 3 : 2]);
            }
        }
    }

private:
    struct Figure {
        double min = 0;
        double median = 0;
    };
    std::map<std::string, Figure> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    // The rows' repetitions run interleaved in random order, unless asked
    // otherwise: a burst of other load on a shared machine then spreads over
    // all rows instead of falling on one, and the ratios hold.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    const bool chosen = std::any_of(args.begin(), args.end(), [](const char* arg) {
        return std::string(arg).find("benchmark_enable_random_interleaving") != std::string::npos;
    });
    if (!chosen)
        args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    // The shared data lies beside the source tree, in ../shared/bench-data,
    // unless FPE_BENCH_DATA names its folder.
    const char* const dataFolder = std::getenv("FPE_BENCH_DATA");
    const std::string dataDir = dataFolder != nullptr && *dataFolder != '\0'
                                    ? std::string(dataFolder) + "/"
                                    : std::string(FPE_SOURCE_DIR) + "/../shared/bench-data/";
    static std::vector<std::string> canada, mesh, longTexts;
    static const std::vector<std::string> shortTexts = ShortTexts();
    if (auto lines = ReadLines(dataDir + "canada.txt"))
        canada = std::move(*lines);
    if (auto lines = ReadLines(dataDir + "mesh.txt"))
        mesh = std::move(*lines);
    if (canada.empty() || mesh.empty()) {
        std::printf("%s: canada.txt or mesh.txt not found; their rows are skipped\n",
                    dataDir.c_str());
    }
    if (!canada.empty()) {
        longTexts = LongTexts(canada);
        PrintFallbacks("long", longTexts);
        RegisterSideBySide("long", &longTexts);
        PrintFallbacks("canada", canada);
        RegisterSideBySide("canada", &canada);
    }
    if (!mesh.empty()) {
        PrintFallbacks("mesh", mesh);
        RegisterSideBySide("mesh", &mesh);
    }
    static const std::pair<const char*, LongKind> kLongKinds[] = {
        {"long-even", LongKind::EvenInteger},
        {"long-odd", LongKind::OddInteger},
        {"long-5", LongKind::FractionEndingIn5},
        {"long-other", LongKind::OtherFraction},
    };
    static std::vector<std::string> longKinds[std::size(kLongKinds)];
    for (std::size_t k = 0; k < std::size(kLongKinds); ++k) {
        longKinds[k] = LongTextsOfKind(kLongKinds[k].second, 10000);
        PrintFallbacks(kLongKinds[k].first, longKinds[k]);
        RegisterSideBySide(kLongKinds[k].first, &longKinds[k]);
    }
    RegisterSideBySide("short", &shortTexts);
    static const std::vector<TConversion> extended = WideConversions(ffExtended);
    static const std::vector<TConversion> binary128 = WideConversions(ffBinary128);
    RegisterExplanations("explain-extended", &extended);
    RegisterExplanations("explain-binary128", &binary128);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
