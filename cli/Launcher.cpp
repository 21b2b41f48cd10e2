#include "cli/ProgramHandOver.h"
#include "cli/TerminalWord.h"

// `tavelo`: a command goes to the terminal program, anything else opens the window.
int main(int argc, char** argv) {
    const bool command = argc > 1 && tavelo::IsTerminalWord(argv[1]);
    return tavelo::ProgramHandOver::Exec(command ? "tavelo-terminal" : "tavelo-window", argv);
}
