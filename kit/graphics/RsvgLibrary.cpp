/*
 * Opens librsvg at runtime and resolves each function listed in KIT_RSVG_FUNCTIONS into an
 * RsvgApi. It does this exactly once per process and caches the result, error text included.
 */
#include "kit/graphics/RsvgLibrary.h"

#include "kit/foundation/DynamicLibrary.h"

namespace kit {
namespace {

// librsvg 2's soname; its C interface has kept to it since 2.0.
constexpr const char* kSoname = "librsvg-2.so.2";

using Loaded = LoadedApi<RsvgApi>;

Loaded load() {
  Loaded loaded;
  auto library = DynamicLibrary::open(kSoname, loaded.error);
  if (!library) return loaded;
#define KIT_RSVG_RESOLVE(name) \
  if (!library->resolve(#name, loaded.api.name, loaded.error)) return loaded;
  // Each listed function expands to one resolve. The first failure returns with its error recorded
  // and complete left false.
  KIT_RSVG_FUNCTIONS(KIT_RSVG_RESOLVE)
#undef KIT_RSVG_RESOLVE
  loaded.complete = true;
  return loaded;
}

const Loaded& loadedLibrary() {
  // A function-local static, so the library is opened once even when threads race on the first
  // call.
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

const RsvgApi* RsvgLibrary::api() {
  return loadedLibrary().get();
}

std::string RsvgLibrary::loadError() {
  return loadedLibrary().error;
}

}  // namespace kit
