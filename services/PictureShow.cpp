#include "services/PictureShow.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "services/AnswerLiteral.h"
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
std::string SafeFileReason(const SafeFile::Error& e) {
    switch (e.fault()) {
        case SafeFile::Fault::Missing:
            return "图片已不在文件夹里";
        case SafeFile::Fault::Link:
            return "这是一个指向别处的链接，不是图片文件";
        case SafeFile::Fault::NotRegular:
            return "这不是图片文件";
        case SafeFile::Fault::TooBig:
            return "图片大于 " + std::to_string(kMaxPictureBytes >> 20) + " MB";
        case SafeFile::Fault::FolderLink:
            return "图片文件夹 tpx 是链接或文件，不是真正的文件夹，为安全起见不使用它";
        case SafeFile::Fault::Failed:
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

// The file a user chose or typed as a path: surrounding blanks and quotes dropped, "~/" for the
// home folder, a file URL decoded. Nothing for a malformed URL.
std::optional<std::string> SourcePath(const std::string& typed) {
    constexpr std::string_view kBlanks = " \t\r\n";
    std::string_view trimmed = typed;
    trimmed.remove_prefix(std::min(trimmed.find_first_not_of(kBlanks), trimmed.size()));
    trimmed = trimmed.substr(0, trimmed.find_last_not_of(kBlanks) + 1);
    // A path copied from a file manager may come quoted.
    if (trimmed.size() >= 2 && (trimmed.front() == '\'' || trimmed.front() == '"') &&
        trimmed.back() == trimmed.front()) {
        trimmed = trimmed.substr(1, trimmed.size() - 2);
    }
    std::string text(trimmed);
    if (text == "~" || text.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        text = std::string(home != nullptr ? home : "") + text.substr(1);
    }
    return PathFromAddress(text);
}

// Why a file the user chose or typed could not be read, in the user's words.
std::string SourceReason(const SafeFile::Error& e) {
    switch (e.fault()) {
        case SafeFile::Fault::Missing:
            return "找不到这个文件";
        case SafeFile::Fault::TooBig:
            return SafeFileReason(e) + "，不能添加";
        case SafeFile::Fault::Failed:
            if (e.code() == EACCES || e.code() == EPERM) {
                return "没有读取这个文件的权限";
            }
            if (e.code() == ENOENT || e.code() == ENOTDIR) {
                return "找不到这个文件";
            }
            break;
        default:
            break;
    }
    return "这个文件不是图片";
}

}  // namespace

std::optional<std::string> PathFromAddress(const std::string& address) {
    const std::string_view show = kPictureAddressPrefix;
    if (address.starts_with(show)) {
        // The page may add a query to load a picture replaced under the same name afresh.
        std::string_view escaped = std::string_view(address).substr(show.size());
        escaped = escaped.substr(0, escaped.find_first_of("?#"));
        std::optional<std::string> name = Unescape(escaped);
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
    if (picture.width <= 0 || picture.height <= 0 || areaWidth < 1 || areaHeight < 1) {
        return std::nullopt;
    }
    const double scale =
        std::min({areaWidth / picture.width, areaHeight / picture.height, kMaxPictureZoom});
    // Rounded rather than cut, so a side that fills the area is never a pixel short of it.
    const auto side = [](double length, double area, int least) {
        const double rounded = std::round(length);
        return static_cast<int>(
            std::clamp(rounded, std::min<double>(least, std::floor(area)), std::floor(area)));
    };
    return PixelSize{side(picture.width * scale, areaWidth, kMinShowWidth) + frame.width,
                     side(picture.height * scale, areaHeight, kMinShowHeight) + frame.height};
}

bool PictureShowFitWindow(const std::string& address, double initWidth, double initHeight,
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

std::string PictureShowListPictures() {
    ListBuilder list;
    const fs::path folder = PictureFolder();
    try {
        // A folder linked elsewhere is not looked into: none of it could be shown or deleted.
        SafeFile::CheckFolder(folder);
    } catch (const SafeFile::Error&) {
        return list.Finish();
    }
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name == "." || name == "..") {
            continue;
        }
        // The program's own unfinished copies are no pictures yet.
        if (name.starts_with('.') && name.ends_with(".part")) {
            continue;
        }
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), NameBefore);
    for (const std::string& name : names) {
        list.Append(TextItem(FileUrl((folder / name).string()), Backslashes::DoubledByPage));
    }
    return list.Finish();
}

std::string PictureShowReadPicture(const std::string& address) {
    try {
        return SafeFile::Read(PictureInFolder(address), kMaxPictureBytes);
    } catch (const SafeFile::Error& e) {
        throw ServiceError(SafeFileReason(e));
    }
}

void PictureShowAddPicture(const std::string& path) {
    const std::optional<std::string> source = SourcePath(path);
    if (!source) {
        throw ServiceError("图片地址无效");
    }
    if (source->empty()) {
        // Nothing was chosen.
        return;
    }
    if (source->front() != '/') {
        throw ServiceError("请填写图片的完整地址，以 / 或 ~/ 开头");
    }
    const fs::path name = fs::path(*source).filename();
    std::error_code ec;
    if (name.empty() || fs::is_directory(*source, ec)) {
        throw ServiceError("这是一个文件夹，不是图片");
    }
    std::string bytes;
    try {
        // The user chose the file, so a link there is followed; a pipe or device is not read.
        bytes = SafeFile::Read(*source, kMaxPictureBytes, SafeFile::Links::Follow);
    } catch (const SafeFile::Error& e) {
        throw ServiceError(SourceReason(e));
    }
    if (!LooksLikePicture(bytes)) {
        throw ServiceError("这个文件不是图片");
    }
    try {
        // Written whole under a temporary name and renamed over the target, so a picture of the
        // same name is never lost to a copy that failed half-way.
        SafeFile::Write(PictureFolder() / name, bytes);
    } catch (const SafeFile::Error& e) {
        throw ServiceError(e.fault() == SafeFile::Fault::NotRegular ? "图片文件夹里有同名的文件夹"
                                                                    : SafeFileReason(e));
    }
}

bool LooksLikePicture(std::string_view bytes) {
    const auto at = [bytes](size_t offset, std::string_view magic) {
        return bytes.size() >= offset + magic.size() && bytes.substr(offset, magic.size()) == magic;
    };
    using namespace std::string_view_literals;
    if (at(0, "\x89PNG\r\n\x1a\n"sv) || at(0, "\xff\xd8\xff"sv) || at(0, "GIF87a"sv) ||
        at(0, "GIF89a"sv) || at(0, "BM"sv) || (at(0, "RIFF"sv) && at(8, "WEBP"sv)) ||
        at(0, "\0\0\1\0"sv) || at(4, "ftypavif"sv) || at(4, "ftypavis"sv)) {
        return true;
    }
    // A drawing: XML text whose svg element starts near the beginning.
    const std::string_view head = bytes.substr(0, std::min<size_t>(bytes.size(), 1024));
    const size_t start = head.find_first_not_of(" \t\r\n\xef\xbb\xbf");
    return start != std::string_view::npos && head[start] == '<' &&
           head.find("<svg") != std::string_view::npos;
}

bool NameBefore(std::string_view a, std::string_view b) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Runs of digits compare by value: without leading zeros, the longer is larger.
            size_t ei = i;
            size_t ej = j;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            std::string_view da = a.substr(i, ei - i);
            std::string_view db = b.substr(j, ej - j);
            da.remove_prefix(std::min(da.find_first_not_of('0'), da.size()));
            db.remove_prefix(std::min(db.find_first_not_of('0'), db.size()));
            if (da.size() != db.size()) {
                return da.size() < db.size();
            }
            if (da != db) {
                return da < db;
            }
            i = ei;
            j = ej;
            continue;
        }
        const unsigned char ca = static_cast<unsigned char>(lower(a[i]));
        const unsigned char cb = static_cast<unsigned char>(lower(b[j]));
        if (ca != cb) {
            return ca < cb;
        }
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) {
        return j < b.size();
    }
    return a < b;
}

void PictureShowDeletePicture(const std::string& address) {
    try {
        SafeFile::Remove(PictureInFolder(address));
    } catch (const SafeFile::Error& e) {
        throw ServiceError(SafeFileReason(e));
    }
}

}  // namespace tavelo
