#pragma once

#include <gtk/gtk.h>

#include "app/PageHost.h"
#include "app/gtk/GHandles.h"

namespace tavelo {

// Writes the icon the icon theme shows for a file, folder or web address as a 32x32 opaque PNG
// on white. The icon is chosen from the target's text alone: the target is never opened, read
// or looked at, so a stalled network folder cannot hold up the window.
class IconWriter : public IIconWriter {
public:
    static constexpr int kIconSize = 32;

    // Draws from the given theme, or from the user's icon theme when none is given.
    explicit IconWriter(GtkIconTheme* theme = nullptr);

    // A target ending in "/" is a folder; one that names a web address gets the web browser's
    // icon; a file gets the icon of the type its name suggests. No icon gives a white square.
    // The picture's folder is created when missing; a picture that cannot be written, or whose
    // folder is a link, is skipped. The picture is written under a temporary name and renamed
    // into place, so a link standing at its name is replaced, never written through.
    void SaveFileIconAsPng(const std::string& target, const std::string& pngPath) override;

private:
    GObjectPtr<GtkIconTheme> m_theme;
};

}  // namespace tavelo
