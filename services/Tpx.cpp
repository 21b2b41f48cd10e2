#include "services/Tpx.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "services/Payload.h"
#include "storage/SafeFile.h"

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

// Why a picture could not be read, copied or deleted, in the user's words.
std::string SafeFileReason(const CSafeFile::Error& e) {
    switch (e.fault()) {
    case CSafeFile::Fault::Missing:
        return "图片已不在文件夹里";
    case CSafeFile::Fault::Link:
        return "这是一个指向别处的链接，不是图片文件";
    case CSafeFile::Fault::NotRegular:
        return "这不是图片文件";
    case CSafeFile::Fault::TooBig:
        return "图片大于 " + std::to_string(kMaxPictureBytes >> 20) + " MB";
    case CSafeFile::Fault::FolderLink:
        return "图片文件夹 tpx 是链接或文件，不是真正的文件夹，为安全起见不使用它";
    case CSafeFile::Fault::Failed:
        break;
    }
    return FileReason(std::error_code(e.code(), std::generic_category()));
}

// Percent-decodes every escape into its byte; nothing for a malformed escape or a NUL byte.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int hi = HexValue(text[i + 1]);
        const int lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0 || hi * 16 + lo == 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

// A path as a file URL with every byte but letters, digits, "-._~" and "/" escaped.
std::string FileUrl(const std::string& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) != 0 && c < 0x80) {
            url.push_back(static_cast<char>(c));
        } else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(digits[c >> 4]);
            url.push_back(digits[c & 15]);
        }
    }
    return url;
}

// The picture an address names directly inside the picture folder; ".." and links elsewhere
// resolve outside it and are refused.
fs::path PictureInFolder(const std::string& address) {
    const std::optional<std::string> path = PathFromAddress(address);
    if (!path || path->empty()) {
        throw ServiceError("这个文件不在图片文件夹里");
    }
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(PictureFolder(), ec);
    const fs::path target = fs::path(*path);
    const fs::path parent = fs::weakly_canonical(target.parent_path(), ec);
    if (ec || parent != folder || target.filename().empty() || target.filename() == "." ||
        target.filename() == "..") {
        throw ServiceError("这个文件不在图片文件夹里");
    }
    return PictureFolder() / target.filename();
}

}  // namespace

std::optional<std::string> PathFromAddress(const std::string& address) {
    const std::string_view show = kPictureAddressPrefix;
    if (address.starts_with(show)) {
        std::optional<std::string> name = Unescape(std::string_view(address).substr(show.size()));
        if (!name || name->empty() || name->find('/') != std::string::npos) {
            return std::nullopt;
        }
        return (PictureFolder() / *name).string();
    }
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
    return Unescape(rest);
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
    try {
        // A folder linked elsewhere is not looked into: none of it could be shown or deleted.
        CSafeFile::CheckFolder(folder);
    } catch (const CSafeFile::Error&) {
        return list.Finish();
    }
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name == "." || name == "..") {
            continue;
        }
        // The program's own unfinished copies are no pictures yet.
        if (name.starts_with('.') && name.ends_with(".part")) {
            continue;
        }
        list.Append(TextItem(FileUrl((folder / name).string()), Backslashes::DoubledByPage));
    }
    return list.Finish();
}

std::string TpxReadPicture(const std::string& address) {
    try {
        return CSafeFile::Read(PictureInFolder(address), kMaxPictureBytes);
    } catch (const CSafeFile::Error& e) {
        throw ServiceError(SafeFileReason(e));
    }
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
    std::string bytes;
    try {
        // The user chose the file, so a link there is followed; a pipe or device is not read.
        bytes = CSafeFile::Read(*source, kMaxPictureBytes, CSafeFile::Links::Follow);
    } catch (const CSafeFile::Error& e) {
        if (e.fault() == CSafeFile::Fault::TooBig) {
            throw ServiceError(SafeFileReason(e) + "，不能添加");
        }
        throw ServiceError("图片文件无法读取");
    }
    try {
        // Written whole under a temporary name and renamed over the target, so a picture of the
        // same name is never lost to a copy that failed half-way.
        CSafeFile::Write(PictureFolder() / name, bytes);
    } catch (const CSafeFile::Error& e) {
        throw ServiceError(e.fault() == CSafeFile::Fault::NotRegular ? "图片文件夹里有同名的文件夹"
                                                                     : SafeFileReason(e));
    }
}

void TpxDeletePicture(const std::string& address) {
    try {
        CSafeFile::Remove(PictureInFolder(address));
    } catch (const CSafeFile::Error& e) {
        throw ServiceError(SafeFileReason(e));
    }
}

}  // namespace tavelo
