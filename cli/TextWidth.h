#pragma once

#include <string>

namespace tavelo {

// How many terminal columns UTF-8 text takes: Chinese characters and full-width forms two, the
// rest one.
class TextWidth {
public:
    static size_t Of(const std::string& text);

    // The text cut to at most `characters` characters, whole characters only.
    static std::string Cut(const std::string& text, size_t characters);
};

}  // namespace tavelo
