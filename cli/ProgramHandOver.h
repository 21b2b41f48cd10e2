#pragma once

namespace tavelo {

// `tavelo` hands its process over to one of the two programs behind it: the window, or the
// terminal commands. Written against the C library alone, so the hand-over loads nothing that
// the chosen program does not need itself.
class ProgramHandOver {
public:
    // Replaces this process with `program` found beside this executable (in a build) or in the
    // install's libexec folder, with the same arguments; returns 1 after saying why only when it
    // could not be started.
    static int Exec(const char* program, char** argv);
};

}  // namespace tavelo
