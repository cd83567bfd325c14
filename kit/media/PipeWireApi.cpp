/*
 * Opens libpipewire-0.3.so.0 at run time and fills the PipeWireApi table by resolving each
 * function named in KIT_PIPEWIRE_FUNCTIONS; pipeWireApi passes the loading to loadOnce.
 */
#include "kit/media/PipeWireApi.h"

#include "kit/foundation/DynamicLibrary.h"

namespace kit::media {
namespace {

using Loaded = LoadedApi<PipeWireApi>;

Loaded loadLibrary() {
  Loaded loaded;
  auto library = DynamicLibrary::open("libpipewire-0.3.so.0", loaded.error);
  if (!library) return loaded;
// Any name that fails to resolve returns with complete still false and the reason in loaded.error,
// so pw_init is never called on a partial table.
#define KIT_PIPEWIRE_RESOLVE(name) \
  if (!library->resolve(#name, loaded.api.name, loaded.error)) return loaded;
  KIT_PIPEWIRE_FUNCTIONS(KIT_PIPEWIRE_RESOLVE)
#undef KIT_PIPEWIRE_RESOLVE
  loaded.api.pw_init(nullptr, nullptr);
  loaded.complete = true;
  return loaded;
}

}  // namespace

const PipeWireApi* pipeWireApi(std::string* error) {
  return loadOnce<PipeWireApi>([] { return loadLibrary(); }, error);
}

}  // namespace kit::media
