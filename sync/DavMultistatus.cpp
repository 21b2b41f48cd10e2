/*
 * Reads a WebDAV multistatus document with libxml2 into one `Response` per `response` element. The
 * root must be a DAV: `multistatus` or the parse fails. Among the root's children, `sync-token`
 * sets the result's token, and each `response` yields its href, its own status, and the properties
 * from every `propstat` whose status is 2xx or missing. Elements are matched by namespace URI and
 * local name, so the prefixes a server picks do not matter.
 */
#include "sync/DavMultistatus.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <memory>
#include <string_view>

#include "sync/SyncError.h"

namespace tavelo {
namespace {

constexpr std::string_view kDav = "DAV:";

struct DocCloser {
    void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
struct XmlTextCloser {
    void operator()(xmlChar* text) const noexcept { xmlFree(text); }
};

// Compares the namespace URI rather than the prefix; an element with no namespace never matches.
bool Is(const xmlNode* node, std::string_view ns, std::string_view name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
           ns == reinterpret_cast<const char*>(node->ns->href) &&
           name == reinterpret_cast<const char*>(node->name);
}

// `xmlNodeGetContent` joins the text of all descendants; a null result gives an empty string.
std::string TextOf(const xmlNode* node) {
    const std::unique_ptr<xmlChar, XmlTextCloser> text(xmlNodeGetContent(node));
    return text ? std::string(reinterpret_cast<const char*>(text.get())) : std::string();
}

// For example, " \r\n 200 \n" becomes "200"; an all-blank text becomes empty.
std::string Trimmed(std::string text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Looks only at direct children and returns the first match.
const xmlNode* Child(const xmlNode* node, std::string_view ns, std::string_view name) {
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if (Is(c, ns, name)) {
            return c;
        }
    }
    return nullptr;
}

// "HTTP/1.1 404 Not Found" -> 404.
int StatusOf(const xmlNode* status) {
    const std::string text = Trimmed(TextOf(status));
    const size_t space = text.find(' ');
    int code = 0;
    if (space != std::string::npos) {
        // `from_chars` reads the leading digits after the first space and ignores the reason
        // phrase; text with no space, or no digits there, leaves the code at 0.
        std::from_chars(text.data() + space + 1, text.data() + text.size(), code);
    }
    return code;
}

void ReadProperties(const xmlNode* prop, DavMultistatus::Response& response) {
    for (const xmlNode* p = prop->children; p != nullptr; p = p->next) {
        if (p->type != XML_ELEMENT_NODE) {
            continue;
        }
        // Properties are keyed by local name whatever their namespace, and a name found twice
        // keeps its last value.
        const std::string name = reinterpret_cast<const char*>(p->name);
        if (name == "resourcetype") {
            for (const xmlNode* t = p->children; t != nullptr; t = t->next) {
                if (t->type == XML_ELEMENT_NODE) {
                    response.resourceTypes.emplace_back(reinterpret_cast<const char*>(t->name));
                }
            }
        } else if (name == "supported-calendar-component-set") {
            for (const xmlNode* t = p->children; t != nullptr; t = t->next) {
                if (t->type != XML_ELEMENT_NODE) {
                    continue;
                }
                const std::unique_ptr<xmlChar, XmlTextCloser> comp(xmlGetProp(t, BAD_CAST "name"));
                if (comp) {
                    response.components.emplace_back(reinterpret_cast<const char*>(comp.get()));
                }
            }
        }
        // `resourcetype` and the component set are also stored as text properties, so `Has` finds
        // them as well.
        const xmlNode* href = Child(p, kDav, "href");
        // Calendar data keeps its exact text; everything else is a token or an href.
        response.properties[name] = href != nullptr ? Trimmed(TextOf(href))
                                    : name == "calendar-data" ? TextOf(p)
                                                              : Trimmed(TextOf(p));
    }
}

}  // namespace

DavMultistatus DavMultistatus::Parse(const std::string& xml) {
    const std::unique_ptr<xmlDoc, DocCloser> doc(
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!Is(root, kDav, "multistatus")) {
        throw SyncError(SyncError::Kind::Refused, "服务器的回答不是 WebDAV 的格式");
    }
    DavMultistatus result;
    for (const xmlNode* r = root->children; r != nullptr; r = r->next) {
        if (Is(r, kDav, "sync-token")) {
            result.syncToken = Trimmed(TextOf(r));
        }
        if (!Is(r, kDav, "response")) {
            continue;
        }
        Response response;
        if (const xmlNode* href = Child(r, kDav, "href")) {
            response.href = Trimmed(TextOf(href));
        }
        if (const xmlNode* status = Child(r, kDav, "status")) {
            // A response with no `status` element keeps the default 200.
            response.status = StatusOf(status);
        }
        for (const xmlNode* ps = r->children; ps != nullptr; ps = ps->next) {
            if (!Is(ps, kDav, "propstat")) {
                continue;
            }
            const xmlNode* status = Child(ps, kDav, "status");
            const xmlNode* prop = Child(ps, kDav, "prop");
            // A propstat for properties the server lacks (for example 404) is skipped, so those
            // properties stay absent and `Has` is false for them.
            if (prop != nullptr && (status == nullptr || StatusOf(status) / 100 == 2)) {
                ReadProperties(prop, response);
            }
        }
        // A response without an href cannot be tied to an item and is dropped.
        if (!response.href.empty()) {
            result.responses.push_back(std::move(response));
        }
    }
    return result;
}

}  // namespace tavelo
