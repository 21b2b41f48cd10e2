#pragma once

namespace tavelo {

// The program that shows the window, kept apart from the terminal face so that a command never
// loads the toolkit or the web engine: `tavelo` with no command hands its process over to it.
class WindowProgram {
public:
    // Replaces this process with the window program found beside this executable (in a build)
    // or in the install's libexec folder, with the same arguments; returns 1 after saying why
    // only when it could not be started.
    static int Exec(char** argv);
};

}  // namespace tavelo
