#pragma once

#include <string>

#include "app/gtk/GHandles.h"

namespace tavelo {

// Registers the resources built into the program (pages, pictures, the bridge script) once.
void RegisterEmbeddedResources();

// The bytes of a built-in resource such as "/tavelo/BITMAP/131"; empty when there is none.
GBytesPtr LookupResource(const std::string& path);

}  // namespace tavelo
