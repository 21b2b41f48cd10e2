#include <string.h>
#include <unistd.h>

#include <iostream>

#include "cli/ProgramHandOver.h"
#include "cli/Terminal.h"

// The terminal commands, started by `tavelo` when its first argument is one; `sync` has a
// program of its own.
int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "sync") == 0) {
        return tavelo::ProgramHandOver::Exec("tavelo-sync", argv);
    }
    return tavelo::Terminal::Run({argv + 1, argv + argc}, std::cout, std::cerr,
                                 isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1);
}
