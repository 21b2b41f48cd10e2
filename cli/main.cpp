#include <unistd.h>

#include <iostream>

#include "cli/Terminal.h"
#include "cli/WindowProgram.h"

int main(int argc, char** argv) {
    if (argc > 1 && tavelo::Terminal::Handles(argv[1])) {
        return tavelo::Terminal::Run({argv + 1, argv + argc}, std::cout, std::cerr,
                                     isatty(STDOUT_FILENO) == 1);
    }
    return tavelo::WindowProgram::Exec(argv);
}
