// Converts lines of "FORMAT DIRECTION TEXT" from standard input and prints
// "FAILURE STORED DIRECT DIRECT-OVERFLOWS" for each, and decodes lines of
// "decode FORMAT PATTERN" (the pattern in hexadecimal) into "EXACT STORED":
// the pattern's exact decimal, and what that text converts back to; for the
// exact rational model in rational_model.py to check.
#include <floatformats/Convert.h>
#include <floatformats/Explain.h>

#include <iostream>
#include <sstream>
#include <string>

int main() {
    namespace ff = floatformats;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::string name;
        int direction = 0;
        std::string text;
        fields >> name;
        ff::TFloatFormat format;
        if (name == "decode") {
            std::string hex;
            fields >> name >> hex;
            if (!ff::FormatByName(name, format)) {
                std::cerr << "bad line: " << line << '\n';
                return 2;
            }
            const ff::TPattern pattern(format, std::stoull(hex, nullptr, 16));
            const std::string exact = ff::ExactDecimal(pattern);
            const ff::TConversion back = ff::Convert(exact, format, {ff::rdNearest, ff::syC});
            std::cout << exact << ' ' << back.stored.hex() << '\n';
            continue;
        }
        fields >> direction >> text;
        if (!ff::FormatByName(name, format) || direction < 0 || direction > 3) {
            std::cerr << "bad line: " << line << '\n';
            return 2;
        }
        ff::TOptions options;
        options.rounding = static_cast<ff::TRounding>(direction);
        const ff::TConversion c = ff::Convert(text, format, options);
        std::string failure = c.failure == ff::fkNone ? "ok" : ff::FailureKindName(c.failure);
        for (char& ch : failure)
            ch = ch == ' ' ? '_' : ch;
        std::cout << failure << ' ' << c.stored.hex() << ' ' << c.direct.hex() << ' '
                  << (c.directOverflows ? 1 : 0) << '\n';
    }
}
