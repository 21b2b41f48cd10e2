/*
 * Turns the --db word or the environment into the database file's absolute path, then moves the
 * process into that file's folder. DatabaseOf has to run before Enter changes the working
 * directory, because a relative --db is resolved against the directory the command was started in.
 */
#include "cli/DataFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "cli/UsageError.h"
#include "storage/Database.h"

namespace tavelo {

namespace fs = std::filesystem;

fs::path DataFolder::DatabaseOf(const std::optional<std::string>& given) {
    std::error_code ec;
    if (given) {
        fs::path path = fs::absolute(*given, ec);
        if (ec) {
            throw std::runtime_error("无法读取路径 " + *given + "：" + ec.message());
        }
        // A folder given to --db gets the database's own name joined on; any other path must
        // already end in that name.
        if (fs::is_directory(path, ec)) {
            return path / kDatabaseFile;
        }
        if (path.filename() != kDatabaseFile) {
            throw UsageError(std::string("--db 应是名为 ") + kDatabaseFile +
                             " 的文件或存放它的文件夹：" + *given);
        }
        return path;
    }
    // An unset or empty XDG_DATA_HOME falls back to HOME/.local/share, and the database sits in a
    // tavelo folder under either one.
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path folder;
    if (data != nullptr && *data != '\0') {
        folder = data;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0') {
            throw std::runtime_error(
                "没有设置 HOME，找不到数据文件夹；请用 --db 指明 taveloDB.db。");
        }
        folder = fs::path(home) / ".local" / "share";
    }
    return fs::absolute(folder / "tavelo" / kDatabaseFile, ec);
}

void DataFolder::Enter(const fs::path& database, bool create) {
    const fs::path folder = database.parent_path();
    std::error_code ec;
    // Only the folder is created here; the database file itself is not made by this method.
    if (create) {
        fs::create_directories(folder, ec);
        if (ec) {
            throw std::runtime_error("无法创建数据文件夹 " + folder.string() + "：" + ec.message());
        }
    }
    fs::current_path(folder, ec);
    if (ec) {
        throw std::runtime_error("无法进入数据文件夹 " + folder.string() + "：" + ec.message());
    }
}

}  // namespace tavelo
