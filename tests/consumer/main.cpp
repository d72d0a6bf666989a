// A C++17 program of someone else's: it has its own ffSingle in the global
// namespace, and converts through the installed headers.
#include <floatformats/BitFields.h>
#include <floatformats/Convert.h>
#include <floatformats/DesignCalls.h>
#include <floatformats/Explain.h>
#include <cstdio>
#include <iostream>
#include <string>

enum Mode { ffSingle, ffDouble };

namespace ff = floatformats;

int main() {
    const ff::TBitFields fields = ff::DecomposeNumber("0.1", ff::ffDouble);
    std::cout << fields.bin << '\n';

    const std::string text = "0.1 and more";
    float single = 0;
    const auto [end, ec] = ff::FromChars(text.data(), text.data() + text.size(), single);
    std::printf("%a %zu %d\n", static_cast<double>(single),
                static_cast<std::size_t>(end - text.data()), ec == std::errc() ? 1 : 0);
    double value = 0;
    ff::FromChars(text.data(), text.data() + 3, value);
    std::printf("%a\n", value);
    // Rounded once, as std::from_chars rounds: the tie past 2^53 goes up.
    const std::string tie = "9007199254740993.0000001";
    ff::FromChars(tie.data(), tie.data() + tie.size(), value,
                  ff::TOptions{}.withPath(ff::paDirect));
    std::printf("%a\n", value);
    const ff::TFromCharsResult half =
        ff::FromChars(text.data(), text.data() + 3, ff::ffHalf, {ff::rdTowardZero});
    std::cout << half.pattern.hex() << '\n';

    // Out of range, and the failure's kind says why.
    const std::string huge = "1e4950";
    ff::TFailure failure = ff::fkNone;
    const auto tooLarge = ff::FromChars(huge.data(), huge.data() + huge.size(), single, failure);
    std::cout << (tooLarge.ec == std::errc::result_out_of_range) << ' '
              << ff::FailureKindName(failure) << '\n';

    const Mode mode = ffSingle;  // the program's own name, untouched
    try {
        ff::DecomposeNumber("1e39", mode == ffSingle ? ff::ffSingle : ff::ffDouble);
    } catch (const ff::EOverflow& e) {
        std::cout << std::string(e.what()).substr(0, 26) << '\n';
    }
}
