#include <string.h>

#include "cli/ProgramHandOver.h"
#include "cli/TerminalWord.h"

// `tavelo`: a command goes to the terminal program (`sync` to its own), anything else opens the
// window.
int main(int argc, char** argv) {
    const bool command = argc > 1 && tavelo::IsTerminalWord(argv[1]);
    const bool sync = command && strcmp(argv[1], "sync") == 0;
    return tavelo::ProgramHandOver::Exec(sync ? "tavelo-sync" : command ? "tavelo-terminal" : "tavelo-window", argv);
}
