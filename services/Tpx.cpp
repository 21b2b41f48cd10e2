#include "services/Tpx.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "services/Payload.h"

namespace tavelo {
namespace fs = std::filesystem;
namespace {

fs::path PictureFolder() {
    std::error_code ec;
    return fs::current_path(ec) / "tpx";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Why a change of the picture folder failed, in the user's words.
std::string FileReason(const std::error_code& ec) {
    if (ec == std::errc::no_space_on_device) {
        return "磁盘已满";
    }
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system) {
        return "图片文件夹是只读的";
    }
    if (ec == std::errc::no_such_file_or_directory) {
        return "图片已不在文件夹里";
    }
    if (ec == std::errc::is_a_directory || ec == std::errc::not_a_directory ||
        ec == std::errc::file_exists) {
        return "图片文件夹里有同名的文件夹";
    }
    return ec.message();
}

}  // namespace

std::optional<std::string> PathFromAddress(const std::string& address) {
    constexpr std::string_view kScheme = "file://";
    if (address.rfind(kScheme, 0) != 0) {
        return address;
    }
    std::string rest = address.substr(kScheme.size());
    // Only local files: the host part must be empty or "localhost".
    if (rest.rfind("localhost/", 0) == 0) {
        rest.erase(0, 9);
    }
    if (rest.empty() || rest[0] != '/') {
        return std::nullopt;
    }
    const size_t end = rest.find_first_of("?#");
    if (end != std::string::npos) {
        rest.resize(end);
    }
    std::string path;
    path.reserve(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        if (i + 2 >= rest.size()) {
            return std::nullopt;
        }
        const int hi = HexValue(rest[i + 1]);
        const int lo = HexValue(rest[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        const char decoded = static_cast<char>(hi * 16 + lo);
        if (decoded == '\0') {
            return std::nullopt;
        }
        path.push_back(decoded);
        i += 2;
    }
    return path;
}

std::optional<PixelSize> FitPicture(PixelSize picture, double initWidth, double initHeight,
                                    PixelSize frame) {
    const double areaWidth = initWidth - frame.width;
    const double areaHeight = initHeight - frame.height;
    if (picture.width <= 0 || picture.height <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        return std::nullopt;
    }
    const double r = static_cast<double>(picture.height) / picture.width;
    const double q = areaHeight / areaWidth;
    double w = 0;
    double h = 0;
    if (q <= r) {
        h = areaHeight;
        w = areaHeight / r;
    } else {
        w = areaWidth;
        h = r * areaWidth;
    }
    return PixelSize{static_cast<int>(std::trunc(w)) + frame.width,
                     static_cast<int>(std::trunc(h)) + frame.height};
}

bool TpxFitWindow(const std::string& address, double initWidth, double initHeight,
                  IPictureProbe& probe, IWindowSizer& sizer) {
    const std::optional<std::string> path = PathFromAddress(address);
    if (!path) {
        return false;
    }
    const std::optional<PixelSize> picture = probe.PictureSize(*path);
    if (!picture) {
        return false;
    }
    const std::optional<PixelSize> window =
        FitPicture(*picture, initWidth, initHeight, sizer.FrameShare());
    if (!window) {
        return false;
    }
    sizer.ResizeWindow(window->width, window->height);
    return true;
}

std::string TpxListPictures() {
    CListBuilder list;
    const fs::path folder = PictureFolder();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name == "." || name == "..") {
            continue;
        }
        list.Append(TextItem((folder / name).string(), Backslashes::DoubledByPage));
    }
    return list.Finish();
}

void TpxAddPicture(const std::string& path) {
    const std::optional<std::string> source = PathFromAddress(path);
    if (!source) {
        throw ServiceError("图片地址无效");
    }
    const fs::path name = fs::path(*source).filename();
    if (name.empty()) {
        // Nothing was chosen.
        return;
    }
    if (!std::ifstream(*source, std::ios::binary)) {
        throw ServiceError("图片文件无法读取");
    }
    std::error_code ec;
    const fs::path folder = PictureFolder();
    fs::create_directories(folder, ec);
    if (ec) {
        throw ServiceError(FileReason(ec));
    }
    // The copy is made beside the target and renamed over it only when whole, so a picture of the
    // same name is never lost to a copy that failed half-way.
    const fs::path part = folder / ("." + name.string() + ".part");
    fs::copy_file(*source, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        fs::rename(part, folder / name, ec);
    }
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        throw ServiceError(FileReason(ec));
    }
}

void TpxDeletePicture(const std::string& address) {
    const std::optional<std::string> path = PathFromAddress(address);
    if (!path || path->empty()) {
        throw ServiceError("这个文件不在图片文件夹里");
    }
    std::error_code ec;
    // Only an entry directly inside the picture folder may be deleted; ".." and links elsewhere
    // resolve outside it and are refused.
    const fs::path folder = fs::weakly_canonical(PictureFolder(), ec);
    const fs::path target = fs::path(*path);
    const fs::path parent = fs::weakly_canonical(target.parent_path(), ec);
    if (ec || parent != folder || target.filename().empty() || target.filename() == "." ||
        target.filename() == "..") {
        throw ServiceError("这个文件不在图片文件夹里");
    }
    if (!fs::remove(folder / target.filename(), ec) || ec) {
        throw ServiceError(ec ? FileReason(ec) : "图片已不在文件夹里");
    }
}

}  // namespace tavelo
