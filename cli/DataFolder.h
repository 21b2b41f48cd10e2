#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tavelo {

// Where a terminal command finds taveloDB.db: the file --db names (or the folder holding it),
// else the data folder the launcher uses. The storage layer addresses the file by its bare name,
// so a command works inside the file's folder.
class DataFolder {
public:
    // The database file, as an absolute path. Throws UsageError when --db names a file of another
    // name, and std::runtime_error when there is no home folder to find the default in.
    static std::filesystem::path DatabaseOf(const std::optional<std::string>& given);

    // Makes the file's folder the working directory; the default data folder is created first
    // when `create` is set. Throws std::runtime_error saying why it could not.
    static void Enter(const std::filesystem::path& database, bool create);
};

}  // namespace tavelo
