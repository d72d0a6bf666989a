/* The baseline for floatformats --double as a filter: each line of standard
   input through glibc strtold and a cast to double (on x86 the same two
   roundings), printed in one of three shapes:
     hex   the pattern in hexadecimal, as floatformats --double --fields hex;
     text  the fields of floatformats --double's default record;
     json  the same as floatformats --double --json writes them.
   The exact value comes from printf with as many places as the value has
   binary fraction digits (glibc prints it exactly).
   Usage: strtold_filter hex|text|json < lines */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *class_of(uint64_t word) {
    const unsigned exponent = (unsigned)(word >> 52) & 0x7FF;
    const uint64_t fraction = word & ((UINT64_C(1) << 52) - 1);
    const int negative = (int)(word >> 63);
    if (exponent == 0x7FF)
        return fraction == 0 ? (negative ? "negative infinity" : "infinity")
                             : ((fraction >> 51) ? "quiet NaN" : "signaling NaN");
    if (exponent == 0)
        return fraction == 0 ? (negative ? "negative zero" : "zero") : "subnormal";
    return "normal";
}

/* The exact value: the places are the binary fraction digits of the value. */
static void print_value(double value, uint64_t word) {
    const unsigned exponent = (unsigned)(word >> 52) & 0x7FF;
    uint64_t m = word & ((UINT64_C(1) << 52) - 1);
    int k = -1074;
    if (exponent == 0x7FF) {
        fputs(m ? "nan" : ((word >> 63) ? "-inf" : "inf"), stdout);
        return;
    }
    if (exponent != 0) {
        m |= UINT64_C(1) << 52;
        k = (int)exponent - 1075;
    }
    while (m != 0 && (m & 1) == 0) {
        m >>= 1;
        ++k;
    }
    printf("%.*f", k < 0 ? -k : 0, value);
}

int main(int argc, char **argv) {
    const char *mode = argc > 1 ? argv[1] : "hex";
    const int text = strcmp(mode, "text") == 0;
    const int json = strcmp(mode, "json") == 0;
    char line[4096];
    char bits[65];
    unsigned long index = 0;
    while (fgets(line, sizeof line, stdin) != NULL) {
        ++index;
        line[strcspn(line, "\n")] = '\0';
        const double value = (double)strtold(line, NULL);
        uint64_t word;
        memcpy(&word, &value, sizeof word);
        if (!text && !json) {
            printf("0x%016llX\n", (unsigned long long)word);
            continue;
        }
        for (int i = 0; i < 64; ++i)
            bits[i] = (char)('0' + ((word >> (63 - i)) & 1));
        bits[64] = '\0';
        if (text) {
            printf("input:       %s\nformat:      double\nbits:        %s\nsign:        %.1s\n"
                   "exponent:    %.11s\ncoefficient: %s\nhex:         0x%016llX\n"
                   "class:       %s\nvalue:       ",
                   line, bits, bits, bits + 1, bits + 12, (unsigned long long)word,
                   class_of(word));
            print_value(value, word);
            fputs("\n\n", stdout);
        } else {
            printf("{\"index\":%lu,\"ok\":true,\"input\":\"%s\",\"format\":\"double\",\"bits\":\"%s\","
                   "\"sign\":\"%.1s\",\"exponent\":\"%.11s\",\"coefficient\":\"%s\","
                   "\"hex\":\"0x%016llX\",\"class\":\"%s\",\"payload\":null,\"value\":\"",
                   index, line, bits, bits, bits + 1, bits + 12, (unsigned long long)word,
                   class_of(word));
            print_value(value, word);
            fputs("\",\"direct\":null,\"failure\":null}\n", stdout);
        }
    }
    return 0;
}
