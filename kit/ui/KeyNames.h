#pragma once
// The names keys travel under, from a backend (or a script) to Window::dispatchKey: a base
// key, optionally after "shift+" and then "ctrl+" ("shift+ctrl+home"), or a control
// shortcut on a letter ("ctrl+c"). docs/text-input.md lists what the editors do with them.

#include <string>
#include <string_view>

namespace kit {

struct KeyModifiers {
  bool shift = false;
  bool control = false;
};

class KeyNames {
 public:
  /// The base keys, comma separated, for messages ("return, backspace, ...").
  static std::string_view baseList();
  /// True for "return", "backspace", "delete", "escape", "tab", the arrows, "home", "end".
  static bool isBase(std::string_view name);
  /// The name of `base` pressed with `modifiers` (shift goes first, as the editors expect).
  static std::string compose(std::string_view base, KeyModifiers modifiers);
  /// True for any name compose() can give, including "ctrl+" with one letter a-z.
  static bool isKnown(std::string_view name);
};

}  // namespace kit
