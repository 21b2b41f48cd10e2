#include <unistd.h>

#include <iostream>

#include "cli/SyncCommand.h"
#include "cli/Terminal.h"

// `tavelo sync`, apart from the other commands so that they need not load the network, TLS and
// keyring libraries it uses.
int main(int argc, char** argv) {
    return tavelo::Terminal::Run({argv + 1, argv + argc}, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1,
                                 isatty(STDERR_FILENO) == 1, &tavelo::SyncCommand::Run);
}
