#include "app/gtk/PictureProbe.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

#include "app/gtk/GHandles.h"
#include "storage/SafeFile.h"

namespace tavelo {
namespace {

void OnSizePrepared(GdkPixbufLoader*, gint width, gint height, gpointer out) {
    *static_cast<PixelSize*>(out) = PixelSize{width, height};
}

}  // namespace

std::optional<PixelSize> PictureProbe::PictureSize(const std::string& path) {
    std::string bytes;
    try {
        // Never through a link, and never from a pipe or device, which could block the window or
        // feed it without end.
        bytes = SafeFile::Read(path, kMaxPictureBytes);
    } catch (const SafeFile::Error&) {
        return std::nullopt;
    }
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    PixelSize size;
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(OnSizePrepared), &size);
    // The header gives the size: the picture is fed only until the loader has read it.
    constexpr size_t kChunk = 64 << 10;
    for (size_t at = 0; at < bytes.size() && size.width <= 0; at += kChunk) {
        const size_t length = std::min(kChunk, bytes.size() - at);
        if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data() + at),
                                     length, nullptr)) {
            break;
        }
    }
    gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (size.width <= 0 || size.height <= 0) {
        return std::nullopt;
    }
    return PixelSize{size.width, size.height};
}

}  // namespace tavelo
