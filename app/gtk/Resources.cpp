/*
 * Registers both generated resource bundles with GIO once per process, under call_once so
 * concurrent first callers cannot register twice, and does each lookup only after that.
 */
#include "app/gtk/Resources.h"

#include <gio/gio.h>

#include <mutex>

// The generated resource headers are plain C.
extern "C" {
#include "tavelo_app_resources.h"
#include "tavelo_pages_resources.h"
}

namespace tavelo {

void RegisterEmbeddedResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        tavelo_pages_register_resource();
        tavelo_app_register_resource();
    });
}

GBytesPtr LookupResource(const std::string& path) {
    RegisterEmbeddedResources();
    return GBytesPtr(g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
}

}  // namespace tavelo
