// floatformats: the engine as a command-line tool and filter.
#include "Cli.h"

int main(int argc, char** argv) {
    floatformats_cli::LineInput in(0, "standard input");
    floatformats_cli::Output out(1, "standard output");
    floatformats_cli::Output err(2, "standard error");
    return floatformats_cli::RunCli(argc, argv, in, out, err);
}
