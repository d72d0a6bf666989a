// Converts one text the way the window does, through the installed headers.
#include <floatformats/BitFields.h>
#include <floatformats/Explain.h>
#include <iostream>

using namespace floatformats;

int main() {
    const TBitFields fields = DecomposeNumber("0.1", ffDouble);
    std::cout << fields.bin << ' ' << HexPattern(StoreInFormat(StrToFloat("0.1"), ffSingle))
              << '\n';
    try {
        DecomposeNumber("1e39", ffSingle);
    } catch (const EOverflow& e) {
        std::cout << FailureReason(e).substr(0, 26) << '\n';
    }
}
