/* The baseline for floatformats as a filter: each line of standard input
   through glibc strtold and a cast to double (on x86 the same two roundings),
   printed as the 64-character bit string. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void) {
    char line[4096];
    char bits[66];
    while (fgets(line, sizeof line, stdin) != NULL) {
        const double value = (double)strtold(line, NULL);
        uint64_t word;
        memcpy(&word, &value, sizeof word);
        for (int i = 0; i < 64; ++i)
            bits[i] = (char)('0' + ((word >> (63 - i)) & 1));
        bits[64] = '\n';
        bits[65] = '\0';
        fputs(bits, stdout);
    }
    return 0;
}
