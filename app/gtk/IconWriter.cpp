#include "app/gtk/IconWriter.h"

#include <algorithm>

#include "app/gtk/TargetOpener.h"
#include "storage/SafeFile.h"

namespace tavelo {

namespace {

GObjectPtr<GIcon> ThemedIcon(std::initializer_list<const char*> names) {
    const std::vector<const char*> list(names);
    return GObjectPtr<GIcon>(
        g_themed_icon_new_from_names(const_cast<char**>(list.data()), static_cast<int>(list.size())));
}

// The icon for a target, from its text only: no call here touches the file system.
GObjectPtr<GIcon> IconFor(const std::string& target) {
    const std::string uri = TargetOpener::TargetUri(target);
    g_autofree gchar* scheme = g_uri_parse_scheme(uri.c_str());
    if (scheme == nullptr || g_strcmp0(scheme, "file") != 0) {
        return ThemedIcon({"web-browser", "applications-internet", "text-html"});
    }
    if (target.back() == '/') {
        return ThemedIcon({"folder", "inode-directory"});
    }
    // Guessed from the name alone, without data: the file is not read.
    g_autofree gchar* type = g_content_type_guess(target.c_str(), nullptr, 0, nullptr);
    return GObjectPtr<GIcon>(g_content_type_get_icon(type));
}

}  // namespace

IconWriter::IconWriter(GtkIconTheme* theme)
    : m_theme(GTK_ICON_THEME(g_object_ref(theme != nullptr ? theme : gtk_icon_theme_get_default()))) {}

void IconWriter::SaveFileIconAsPng(const std::string& target, const std::string& pngPath) {
    GObjectPtr<GIcon> icon = IconFor(target);
    GObjectPtr<GtkIconInfo> info(gtk_icon_theme_lookup_by_gicon(m_theme.get(), icon.get(),
                                                                kIconSize,
                                                                GTK_ICON_LOOKUP_FORCE_SIZE));
    GObjectPtr<GdkPixbuf> picture(info ? gtk_icon_info_load_icon(info.get(), nullptr) : nullptr);

    // The page shows the picture as it is, so its transparent parts are flattened onto white.
    GObjectPtr<GdkPixbuf> canvas(
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kIconSize, kIconSize));
    gdk_pixbuf_fill(canvas.get(), 0xffffffff);
    if (picture) {
        const int w = std::min(kIconSize, gdk_pixbuf_get_width(picture.get()));
        const int h = std::min(kIconSize, gdk_pixbuf_get_height(picture.get()));
        gdk_pixbuf_composite(picture.get(), canvas.get(), 0, 0, w, h, 0, 0, 1, 1,
                             GDK_INTERP_BILINEAR, 255);
    }
    gchar* buffer = nullptr;
    gsize size = 0;
    if (!gdk_pixbuf_save_to_buffer(canvas.get(), &buffer, &size, "png", nullptr, nullptr)) {
        return;
    }
    g_autofree gchar* png = buffer;
    try {
        // Whatever stands at the icon's name, a link included, is replaced, never written through.
        SafeFile::Write(pngPath, std::string_view(png, size));
    } catch (const SafeFile::Error&) {
        // The quick-launch board shows a missing icon as an empty square.
    }
}

}  // namespace tavelo
