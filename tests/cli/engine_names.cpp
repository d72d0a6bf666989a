// Prints the names the engine's tables give, as one JSON object, for the
// command-line test to hold the record's schema to: the named formats, the
// failure kinds of a conversion and the exception flags in their order.
#include <iostream>

#include <nlohmann/json.hpp>

#include <floatformats/Convert.h>
#include <floatformats/FloatFormat.h>

using namespace floatformats;

int main() {
    nlohmann::json names = {{"formats", nlohmann::json::array()},
                            {"failures", nlohmann::json::array()},
                            {"flags", nlohmann::json::array()}};
    for (const TFormatLayout& layout : FormatTable)
        names["formats"].push_back(layout.name);
    for (int kind = fkNone + 1; kind <= fkOverflow; ++kind)
        names["failures"].push_back(FailureKindName(static_cast<TFailure>(kind)));
    for (const TFlagName& flag : FlagTable)
        names["flags"].push_back(flag.name);
    std::cout << names.dump() << '\n';
    return 0;
}
