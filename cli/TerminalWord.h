#pragma once

namespace tavelo {

// Whether a first argument asks for the terminal face rather than the window: a command word
// (anything that is not an option, so a misspelt command is told its usage) or a request for help
// or the version.
// Options such as those of the toolkit go to the window.
constexpr bool IsTerminalWord(const char* word) {
    const auto same = [](const char* a, const char* b) {
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        return *a == *b;
    };
    return word[0] != '-' || same(word, "--help") || same(word, "-h") || same(word, "--version") ||
           same(word, "-V");
}

}  // namespace tavelo
