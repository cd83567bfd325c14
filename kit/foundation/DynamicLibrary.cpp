/*
 * Loads a library through dlopen and looks up its symbols through dlsym, turning a failed load
 * into text.
 */
#include "kit/foundation/DynamicLibrary.h"

#include <dlfcn.h>

namespace kit {

std::optional<DynamicLibrary> DynamicLibrary::open(const std::string& soname, std::string& error) {
  void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    // dlerror may return null, so a reason is appended only when one exists.
    error = "cannot load " + soname + (reason ? std::string(": ") + reason : std::string());
    return std::nullopt;
  }
  return DynamicLibrary(handle, soname);
}

void* DynamicLibrary::symbol(const char* name) const {
  return dlsym(handle_, name);
}

}  // namespace kit
