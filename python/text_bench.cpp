// The library's FromChars per text, for make bench-python's comparison with
// encode on the same texts: reads one text a line from a file, converts them
// all several times to the named format, and prints the least time per text
// in nanoseconds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <floatformats/Convert.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: python_text_bench TEXTS-FILE FORMAT\n");
        return 2;
    }
    namespace ff = floatformats;
    ff::TFloatFormat format;
    if (!ff::FormatByName(argv[2], format)) {
        std::fprintf(stderr, "no format is named %s\n", argv[2]);
        return 2;
    }
    std::ifstream file(argv[1]);
    std::vector<std::string> texts;
    for (std::string line; std::getline(file, line);)
        texts.push_back(line);
    if (texts.empty()) {
        std::fprintf(stderr, "no texts in %s\n", argv[1]);
        return 2;
    }
    const ff::TOptions options = ff::TOptions{}.withSyntax(ff::syC);
    double best = 1e300;
    std::uint64_t sum = 0;  // keeps the results alive
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& text : texts) {
            const ff::TFromCharsResult r =
                ff::FromChars(text.data(), text.data() + text.size(), format, options);
            sum += r.pattern.low() + r.flags;
        }
        const std::chrono::duration<double, std::nano> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / static_cast<double>(texts.size()));
    }
    std::printf("%.3f %llu\n", best, static_cast<unsigned long long>(sum & 1));
    return 0;
}
