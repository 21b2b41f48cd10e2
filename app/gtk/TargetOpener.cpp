#include "app/gtk/TargetOpener.h"

#include <gio/gio.h>

#include <algorithm>
#include <string_view>

#include "app/gtk/GHandles.h"

namespace tavelo {

namespace {

bool IsHostLabel(std::string_view label) {
    return !label.empty() && std::all_of(label.begin(), label.end(), [](char c) {
        return g_ascii_isalnum(c) || c == '-';
    });
}

}  // namespace

bool CTargetOpener::IsWebAddress(const std::string& target) {
    if (target.empty() || std::string_view("/.~\\").find(target.front()) != std::string::npos) {
        return false;
    }
    const std::string_view text = target;
    const size_t hostEnd = std::min(text.find_first_of("/?#"), text.size());
    std::string_view host = text.substr(0, hostEnd);
    const bool hasPath = hostEnd < text.size();
    bool hasPort = false;
    if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty() || !std::all_of(port.begin(), port.end(), [](char c) { return g_ascii_isdigit(c); })) {
            return false;
        }
        host = host.substr(0, colon);
        hasPort = true;
    }
    size_t labels = 0;
    std::string_view last;
    for (std::string_view rest = host;;) {
        const size_t dot = rest.find('.');
        last = rest.substr(0, dot);
        if (!IsHostLabel(last)) {
            return false;
        }
        ++labels;
        if (dot == std::string_view::npos) {
            break;
        }
        rest = rest.substr(dot + 1);
    }
    if (g_ascii_strncasecmp(target.c_str(), "www.", 4) == 0) {
        return labels >= 2;
    }
    // A bare "name.ext" is a file in the working directory, as the shell would take it.
    const bool topLevel = last.size() >= 2 && std::all_of(last.begin(), last.end(), [](char c) { return g_ascii_isalpha(c); });
    return (labels >= 2 && topLevel && (hasPath || hasPort)) || (host == "localhost" && hasPort);
}

std::string CTargetOpener::TargetUri(const std::string& target) {
    if (target.empty()) {
        return {};
    }
    if (IsWebAddress(target)) {
        return "http://" + target;
    }
    g_autofree gchar* scheme = g_uri_parse_scheme(target.c_str());
    // A one-letter scheme is a drive letter of a path written the Windows way, not a URI.
    if (scheme != nullptr && std::string(scheme).size() > 1) {
        return target;
    }
    GObjectPtr<GFile> file(g_file_new_for_commandline_arg(target.c_str()));
    g_autofree gchar* uri = g_file_get_uri(file.get());
    return uri != nullptr ? uri : std::string();
}

void CTargetOpener::OpenTarget(const std::string& target) {
    const std::string uri = TargetUri(target);
    if (uri.empty()) {
        return;
    }
    // The result is not examined: a target without a handler, or one that no longer exists,
    // simply opens nothing.
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tavelo
