#include <unistd.h>

#include <iostream>

#include "cli/Terminal.h"

// The terminal commands, started by `tavelo` when its first argument is one.
int main(int argc, char** argv) {
    return tavelo::Terminal::Run({argv + 1, argv + argc}, std::cout, std::cerr,
                                 isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1);
}
