#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavelo {

// Raised by a service when a platform operation the page asked for failed; the page sees it as a
// script exception at its call.
class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Reads a picture file's size; nothing when the file is not a loadable picture.
class IPictureProbe {
public:
    virtual ~IPictureProbe() = default;
    virtual std::optional<PixelSize> PictureSize(const std::string& path) = 0;
};

// The main window as the picture fitting sees it: its frame and its whole size.
class IWindowSizer {
public:
    virtual ~IWindowSizer() = default;
    // How much of the window's width and height its frame takes; the rest shows the page. A
    // window without a frame of its own gives all of it to the page.
    virtual PixelSize FrameShare() const { return {}; }
    // Resizes the whole window, frame included, keeping its top-left corner and its stacking.
    virtual void ResizeWindow(int width, int height) = 0;
};

// The picture folder: tpx in the working directory. Addresses from the page may be file paths,
// file URLs or the show's own addresses tavelo://app/TPX/<name>, the name's bytes percent-escaped.

// The largest picture the show keeps, reads or serves.
inline constexpr std::size_t kMaxPictureBytes = 32u << 20;
inline constexpr const char* kPictureAddressPrefix = "tavelo://app/TPX/";

// The smallest picture area the show keeps, so that its toolbar always fits; a smaller picture
// is centred in it.
inline constexpr int kMinShowWidth = 160;
inline constexpr int kMinShowHeight = 50;
// A small picture is enlarged to at most this many times its own size.
inline constexpr double kMaxPictureZoom = 2.0;

// The size the window takes to show a picture of the given size inside the window's initial
// size: the picture area is the window less the frame's share. A large picture is scaled down to
// fit the area, a small one scaled up to at most kMaxPictureZoom times its size; the area never
// gets smaller than kMinShowWidth x kMinShowHeight (nor larger than the initial one).
std::optional<PixelSize> FitPicture(PixelSize picture, double initWidth, double initHeight,
                                    PixelSize frame);

// Fits the window to the picture on show. Returns whether the window was resized: a picture
// without a size leaves the window alone.
bool PictureShowFitWindow(const std::string& address, double initWidth, double initHeight,
                          IPictureProbe& probe, IWindowSizer& sizer);

// Every entry of the picture folder as a list of file URLs, in name order (runs of digits by
// their value, letters regardless of case); "]" when there is none. Every byte of a name outside
// letters, digits and "-._~" is percent-escaped, so a name that is no UTF-8 text reaches the page,
// and comes back from it, exactly as it is. A picture folder that is a link lists nothing.
std::string PictureShowListPictures();

// The bytes of a picture in the picture folder, for the show. Throws ServiceError, saying why,
// for anything but a regular file of at most kMaxPictureBytes reached without a link.
std::string PictureShowReadPicture(const std::string& address);

// Copies a picture file of at most kMaxPictureBytes into the picture folder under its own name,
// replacing one of that name, and creates the folder when it is missing; a linked folder is
// refused. The path is chosen or typed by the user: a full path, "~/" for the home folder, or a
// file URL. An empty path adds nothing. Throws ServiceError, saying why, when nothing was added
// (no such file, a folder, no picture, too big, unreadable); a picture of that name is then kept
// as it was.
void PictureShowAddPicture(const std::string& path);

// Whether the bytes start like a picture the show can display (PNG, JPEG, GIF, BMP, WebP, ICO,
// AVIF or SVG).
bool LooksLikePicture(std::string_view bytes);

// Orders two file names as a person reads them: runs of digits by their value ("2" before
// "10"), ASCII letters regardless of case, and the raw bytes last so that the order is total.
bool NameBefore(std::string_view a, std::string_view b);

// Deletes the picture on show. Throws ServiceError, saying why, when the address names no file
// inside the picture folder or the file cannot be deleted.
void PictureShowDeletePicture(const std::string& address);

// Turns a file URL (file:///a/b%20c.jpg) or a show address into a path, without any query or
// fragment; any other text is taken as a path already. Nothing when the URL is malformed.
std::optional<std::string> PathFromAddress(const std::string& address);

}  // namespace tavelo
