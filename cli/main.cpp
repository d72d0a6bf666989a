// floatformats: the engine as a command-line tool and filter.
#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Cli.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Windows opens the standard streams in text mode, which writes each "\n"
    // as "\r\n" and ends input at a Ctrl-Z byte: in binary mode the tool
    // reads and writes the same bytes as everywhere else.
    for (std::FILE* stream : {stdin, stdout, stderr})
        _setmode(_fileno(stream), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);  // reading a line need not flush the output first
    return floatformats_cli::RunCli(argc, argv, std::cin, std::cout, std::cerr);
}
