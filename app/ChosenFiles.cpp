/*
 * Maps the fake path a web page reports for a file field back to the full path the user chose.
 * Remember keeps a newest-first list of paths without duplicates. PageValue builds the fake value
 * from a path's base name. Resolve returns the first remembered path whose base name matches.
 */
#include "app/ChosenFiles.h"

#include <algorithm>
#include <string_view>

namespace tavelo {

namespace {

// The last component of a path; a folder chosen as "/a/b/" is named b.
std::string_view BaseName(std::string_view path) {
    // Trailing slashes are dropped but a lone "/" is kept, so "/srv/music/" is named music.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ChosenFiles::Remember(std::vector<std::string> paths) {
    // Walking the choice backwards and inserting each path at the front keeps the choice's own
    // order and puts it ahead of older paths; the erase first drops an earlier copy, so each path
    // is listed once.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        if (it->empty()) {
            continue;
        }
        std::erase(m_paths, *it);
        m_paths.insert(m_paths.begin(), std::move(*it));
    }
}

std::string ChosenFiles::PageValue(const std::string& path) {
    return kFakePath + std::string(BaseName(path));
}

std::string ChosenFiles::Resolve(const std::string& pageValue) const {
    const std::string_view prefix = kFakePath;
    if (!pageValue.starts_with(prefix)) {
        return pageValue;
    }
    const std::string_view name = std::string_view(pageValue).substr(prefix.size());
    const auto found = std::find_if(m_paths.begin(), m_paths.end(), [name](const std::string& p) {
        return BaseName(p) == name;
    });
    // A match returns the newest path with that name; no match returns the page value as given.
    return found != m_paths.end() ? *found : pageValue;
}

}  // namespace tavelo
