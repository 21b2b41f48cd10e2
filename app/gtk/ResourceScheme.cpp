#include "app/gtk/ResourceScheme.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <string_view>

#include "app/gtk/DoubleDensityPicture.h"
#include "app/gtk/GHandles.h"
#include "services/PictureShow.h"
#include "storage/SafeFile.h"

namespace tavelo {

// Reads the whole body in 16 KiB chunks. A read error stops the loop and returns what came so far.
std::string ResourceScheme::ReadBody(WebKitURISchemeRequest* request) {
    std::string body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream == nullptr) {
        return body;
    }
    // Wrapping the stream releases it on every return path below.
    GObjectPtr<GInputStream> owned(stream);
    char buffer[16384];
    for (;;) {
        gsize read = 0;
        if (!g_input_stream_read_all(stream, buffer, sizeof buffer, &read, nullptr, nullptr)) {
            break;
        }
        body.append(buffer, read);
        // g_input_stream_read_all fills the buffer unless the stream ends, so a short read marks
        // the end. For example, a 20000-byte body reads 16384 and then 3616, and stops.
        if (read < sizeof buffer) {
            break;
        }
    }
    return body;
}

void ResourceScheme::Register(WebKitWebContext* context) {
    // The object is the callback data with no destroy function, which is why it must outlive the
    // context.
    webkit_web_context_register_uri_scheme(context, kScheme, &ResourceScheme::OnRequest, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Local lets pages show picture files from disk; secure and CORS-enabled let the page's
    // requests to the bridge go through like same-site requests.
    webkit_security_manager_register_uri_scheme_as_local(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

void ResourceScheme::OnRequest(WebKitURISchemeRequest* request, gpointer self) {
    // Static entry point: Register passed this as the user data.
    static_cast<ResourceScheme*>(self)->Serve(request);
}

void ResourceScheme::Serve(WebKitURISchemeRequest* request) {
    std::string_view uri = webkit_uri_scheme_request_get_uri(request);
    const std::string_view prefix = kAppPrefix;
    // A URI on another host of the scheme, or none at all, is not served.
    if (uri.substr(0, prefix.size()) != prefix) {
        FinishText(request, 404, "text/plain", "not found");
        return;
    }
    std::string path(uri.substr(prefix.size()));
    // Query and fragment are dropped, so HTML/a.htm?x#y looks up HTML/a.htm.
    if (const auto cut = path.find_first_of("?#"); cut != std::string::npos) {
        path.resize(cut);
    }
    const auto slash = path.find('/');
    // Both a type and a non-empty rest are required: "HTML", "/x" and "HTML/" are all refused.
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) {
        FinishText(request, 404, "text/plain", "not found");
        return;
    }
    const std::string type = path.substr(0, slash);
    const std::string rest = path.substr(slash + 1);
    if (type == "bridge") {
        ServeBridge(request, rest);
        return;
    }
    if (type == kIconType) {
        ServeIcon(request, rest);
        return;
    }
    if (type == kPictureType) {
        ServePicture(request, rest);
        return;
    }
    // Without a test handler, TEST is refused here rather than falling through to the resource
    // lookup.
    if (type == "TEST") {
        if (m_test) {
            m_test(request, rest);
        } else {
            FinishText(request, 404, "text/plain", "not found");
        }
        return;
    }
    // Every other type maps onto the embedded resources, so JS/a.js becomes /tavelo/JS/a.js; the
    // rest may itself hold further slashes.
    const std::string resource = "/tavelo/" + path;
    GBytesPtr data(
        g_resources_lookup_data(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
    if (!data) {
        FinishText(request, 404, "text/plain", "not found");
        return;
    }
    // On a scale-2 screen, a resource with a twice-size drawing is answered with the combined
    // picture instead.
    if (ServeDoubleDensity(request, resource, data.get())) {
        return;
    }
    Finish(request, 200, ContentTypeFor(type, data.get()), data.get());
}

bool ResourceScheme::ServeDoubleDensity(WebKitURISchemeRequest* request,
                                        const std::string& resource, GBytes* picture) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    // A request with no view, or a view below scale 2, keeps the ordinary bytes.
    if (view == nullptr || gtk_widget_get_scale_factor(GTK_WIDGET(view)) < 2) {
        return false;
    }
    // Only pictures have a twice-size drawing beside them.
    GBytesPtr drawing2x(g_resources_lookup_data((resource + "@2x").c_str(),
                                                G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
    if (!drawing2x) {
        return false;
    }
    // An empty result means the two could not be combined, so the plain resource is served.
    const std::string svg = DoubleDensityPicture::Svg(picture, drawing2x.get());
    if (svg.empty()) {
        return false;
    }
    FinishText(request, 200, "image/svg+xml", svg);
    return true;
}

void ResourceScheme::ServeIcon(WebKitURISchemeRequest* request, const std::string& id) {
    // Only a node id names an icon, so no other file of the working directory can be reached.
    if (id.empty() || id.size() > 10 ||
        !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        FinishText(request, 404, "text/plain", "not found");
        return;
    }
    // At most ten digits are allowed, so id 123 reads icons/icon123.png relative to the working
    // directory.
    std::string bytes;
    try {
        // Read on the window's thread, so a pipe or an endless device in the icon's place must
        // answer at once: both are refused before a byte is read.
        bytes = SafeFile::Read("icons/icon" + id + ".png", kMaxIconBytes);
    } catch (const SafeFile::Error&) {
        FinishText(request, 404, "text/plain", "not found");
        return;
    }
    // g_bytes_new copies the bytes, so the local string may go when this returns.
    GBytesPtr data(g_bytes_new(bytes.data(), bytes.size()));
    Finish(request, 200, "image/png", data.get());
}

void ResourceScheme::ServePicture(WebKitURISchemeRequest* request, const std::string& name) {
    std::string bytes;
    try {
        // The name is passed on just as it came in the URI, still percent-escaped, after the
        // picture address prefix.
        bytes = PictureShowReadPicture(kPictureAddressPrefix + name);
    } catch (const ServiceError&) {
        // The show passes over an entry it cannot load.
        FinishText(request, 404, "text/plain", "not found");
        return;
    }
    // The bytes are moved to the heap and handed to the GBytes with a deleter, so a large picture
    // is not copied again. The string is freed when the last reference to the GBytes goes.
    auto* held = new std::string(std::move(bytes));
    GBytesPtr data(g_bytes_new_with_free_func(held->data(), held->size(),
                                              [](gpointer p) { delete static_cast<std::string*>(p); },
                                              held));
    Finish(request, 200, ContentTypeFor(kPictureType, data.get()), data.get());
}

void ResourceScheme::ServeBridge(WebKitURISchemeRequest* request, const std::string& method) {
    // The Origin header stays empty when missing, and the handler receives it as it is.
    std::string origin;
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        if (const char* value = soup_message_headers_get_one(headers, "Origin")) {
            origin = value;
        }
    }
    const char* httpMethod = webkit_uri_scheme_request_get_http_method(request);
    // Only POST reaches the handler, and only when one is set; anything else gets 405 with a JSON
    // error.
    if (!m_bridge || httpMethod == nullptr || std::string_view(httpMethod) != "POST") {
        FinishText(request, 405, "application/json", R"({"error":"not a bridge request"})");
        return;
    }
    const BridgeReply reply = m_bridge(origin, method, ReadBody(request));
    // The handler's own status is passed through, so a 403 or 400 reaches the page as such.
    FinishText(request, reply.status, "application/json", reply.json);
}

std::string ResourceScheme::ContentTypeFor(const std::string& type, GBytes* data) {
    if (type == "HTML") {
        return "text/html; charset=utf-8";
    }
    if (type == "JS") {
        return "text/javascript; charset=utf-8";
    }
    if (type == "CSS") {
        return "text/css; charset=utf-8";
    }
    // Other types are sniffed from their bytes. GLib's guess is mapped to a MIME type, falling
    // back to octet-stream when it has none.
    gsize size = 0;
    const auto* bytes = static_cast<const guchar*>(g_bytes_get_data(data, &size));
    gboolean uncertain = FALSE;
    g_autofree gchar* guessed = g_content_type_guess(nullptr, bytes, size, &uncertain);
    g_autofree gchar* mime = g_content_type_get_mime_type(guessed);
    return mime != nullptr ? mime : "application/octet-stream";
}

void ResourceScheme::Finish(WebKitURISchemeRequest* request, int status,
                            const std::string& contentType, GBytes* body, const char* policy) {
    // The memory stream keeps its own reference to body, so a caller may drop its GBytes after
    // this returns.
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
    webkit_uri_scheme_response_set_content_type(response.get(), contentType.c_str());
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", policy);
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    // The response holds the stream; both local references are released on return.
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void ResourceScheme::FinishText(WebKitURISchemeRequest* request, int status,
                                const std::string& contentType, const std::string& body,
                                const char* policy) {
    GBytesPtr bytes(g_bytes_new(body.data(), body.size()));
    Finish(request, status, contentType, bytes.get(), policy);
}

}  // namespace tavelo
