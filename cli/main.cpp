// floatformats: the engine as a command-line tool and filter.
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
    for (const int fd : {0, 1, 2})
        _setmode(fd, _O_BINARY);
#endif
    floatformats_cli::LineInput in(0, "standard input");
    floatformats_cli::Output out(1, "standard output");
    floatformats_cli::Output err(2, "standard error");
    return floatformats_cli::RunCli(argc, argv, in, out, err);
}
