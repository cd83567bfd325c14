#pragma once
// A system library opened while the program runs (dlopen) rather than linked: for large
// libraries that only some paths need, so they cost nothing at start-up.

#include <optional>
#include <string>

namespace kit {

class DynamicLibrary {
 public:
  /// Opens `soname` (e.g. "libavcodec.so.59") from the system's library path with every
  /// symbol bound at once. Never closed: the library's own state may outlive its users.
  /// Nothing when it cannot be opened; `error` then says why.
  static std::optional<DynamicLibrary> open(const std::string& soname, std::string& error);

  /// Points `function` at the library's `name`; false, with `error` set, when it has none.
  template <typename Function>
  bool resolve(const char* name, Function*& function, std::string& error) const {
    function = reinterpret_cast<Function*>(symbol(name));
    if (!function) error = soname_ + " has no " + name;
    return function != nullptr;
  }

 private:
  DynamicLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}
  void* symbol(const char* name) const;

  void* handle_;
  std::string soname_;
};

/// A table of functions filled from run-time libraries: usable once `complete`, else
/// `error` says what was missing.
template <typename Api>
struct LoadedApi {
  Api api;
  bool complete = false;
  std::string error;

  /// The table, or null while incomplete.
  const Api* get() const { return complete ? &api : nullptr; }
};

/// The table `load()` fills, made on the first call (from any thread) and never destroyed:
/// workers may still call through it while the program ends. Null while incomplete, with
/// the reason in `error`. One table per `Load` type, so give each a lambda of its own.
template <typename Api, typename Load>
const Api* loadOnce(Load load, std::string* error) {
  static const LoadedApi<Api>* const loaded = new LoadedApi<Api>(load());
  if (error) *error = loaded->error;
  return loaded->get();
}

}  // namespace kit
