/*
 * Turns typed text into a URI and opens it with the desktop's default handler. OpenTarget first
 * builds the URI with TargetUri, then checks it with Problem, so most failures come back as words
 * straight away. Only after that is the launch started without waiting. Its callback reports a
 * late failure through a weak handle to the shared LateFailure.
 */
#include "app/gtk/TargetOpener.h"

#include <gio/gio.h>

#include <algorithm>
#include <string_view>

#include "app/gtk/GHandles.h"

namespace tavelo {

namespace {

// A label is non-empty and holds only ASCII letters, digits and hyphens. So "a..b" fails on its
// empty middle label, and "exa_mple" fails on the underscore.
bool IsHostLabel(std::string_view label) {
    return !label.empty() && std::all_of(label.begin(), label.end(), [](char c) {
        return g_ascii_isalnum(c) || c == '-';
    });
}

}  // namespace

bool TargetOpener::IsWebAddress(const std::string& target) {
    if (target.empty() || std::string_view("/.~\\").find(target.front()) != std::string::npos) {
        return false;
    }
    const std::string_view text = target;
    // The host ends at the first "/", "?" or "#", or else it runs to the end of the text.
    const size_t hostEnd = std::min(text.find_first_of("/?#"), text.size());
    std::string_view host = text.substr(0, hostEnd);
    const bool hasPath = hostEnd < text.size();
    bool hasPort = false;
    if (const size_t colon = host.find(':'); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        // An empty or non-digit port, as in "host:" or "host:x", means the target is not a web
        // address.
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

std::string TargetOpener::TargetUri(const std::string& target) {
    if (target.empty()) {
        return {};
    }
    // This is checked before the scheme, because g_uri_parse_scheme would read "example.org:8080"
    // or "localhost:8080" as having a scheme.
    if (IsWebAddress(target)) {
        return "http://" + target;
    }
    g_autofree gchar* scheme = g_uri_parse_scheme(target.c_str());
    // A one-letter scheme is a drive letter of a path written the Windows way, not a URI.
    if (scheme != nullptr && std::string(scheme).size() > 1) {
        return target;
    }
    // A relative path is resolved against the working directory; a null URI turns into empty,
    // which Problem reports as kNothing.
    GObjectPtr<GFile> file(g_file_new_for_commandline_arg(target.c_str()));
    g_autofree gchar* uri = g_file_get_uri(file.get());
    return uri != nullptr ? uri : std::string();
}

std::string TargetOpener::Problem(const std::string& uri) {
    if (uri.empty()) {
        return kNothing;
    }
    // A path's spaces are escaped in its file URI, so a space left is one typed into an address.
    const bool blank = std::any_of(uri.begin(), uri.end(),
                                   [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    g_autoptr(GUri) parsed = blank ? nullptr : g_uri_parse(uri.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (parsed == nullptr) {
        return kBadAddress;
    }
    const std::string scheme = g_uri_get_scheme(parsed);
    if (scheme == "file") {
        GObjectPtr<GFile> file(g_file_new_for_uri(uri.c_str()));
        if (!g_file_query_exists(file.get(), nullptr)) {
            return kMissing;
        }
        GObjectPtr<GAppInfo> handler(g_file_query_default_handler(file.get(), nullptr, nullptr));
        return handler ? std::string() : kNoHandler;
    }
    const char* host = g_uri_get_host(parsed);
    if ((scheme == "http" || scheme == "https" || scheme == "ftp") &&
        (host == nullptr || *host == '\0')) {
        return kBadAddress;
    }
    GObjectPtr<GAppInfo> handler(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
    return handler ? std::string() : kNoHandler;
}

std::string TargetOpener::OpenTarget(const std::string& target) {
    const std::string uri = TargetUri(target);
    if (std::string problem = Problem(uri); !problem.empty()) {
        return problem;
    }
    struct Launch {
        std::string target;
        std::weak_ptr<LateFailure> report;
    };
    // The handler is started without waiting for it; should it fail to start, that is told
    // once the launch has ended.
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), nullptr, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
            // Owns the Launch allocated below, so it is freed on each path out of the callback.
            std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
            g_autoptr(GError) error = nullptr;
            if (g_app_info_launch_default_for_uri_finish(result, &error)) {
                return;
            }
            // The lock fails once the opener is gone, and an empty function means no sink was set;
            // in both cases nobody is told.
            const std::shared_ptr<LateFailure> report = launch->report.lock();
            if (report && *report) {
                (*report)(launch->target, g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)
                                              ? kMissing
                                          : g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)
                                              ? kNoHandler
                                              : "打开它的程序未能启动");
            }
        },
        new Launch{target, m_lateFailure});
    return {};
}

}  // namespace tavelo
