#pragma once

#include <string>
#include <vector>

namespace tavelo {

// The files the user picked in the native file dialog for a page's file field. A web page only
// ever sees "C:\fakepath\<name>" as such a field's value; this gives the routing back the full
// path the user chose.
class ChosenFiles {
public:
    // Remembers the absolute paths of one choice; a later choice wins over an earlier one.
    void Remember(std::vector<std::string> paths);

    // The remembered full path when pageValue is "C:\fakepath\" followed by the base name of a
    // remembered path, otherwise pageValue unchanged.
    std::string Resolve(const std::string& pageValue) const;

    // The value a page's file field reports for a path: "C:\fakepath\" and its base name.
    static std::string PageValue(const std::string& path);

    static constexpr const char* kFakePath = "C:\\fakepath\\";

private:
    // Newest choice first.
    std::vector<std::string> m_paths;
};

}  // namespace tavelo
