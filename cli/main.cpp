// floatformats: the engine as a command-line tool and filter.
#include <iostream>

#include "Cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);  // reading a line need not flush the output first
    return floatformats_cli::RunCli(argc, argv, std::cin, std::cout, std::cerr);
}
