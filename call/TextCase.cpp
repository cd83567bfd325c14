#include "call/TextCase.h"

#include <glib.h>

#include <memory>

std::string lowercased(std::string_view text) {
  std::unique_ptr<gchar, decltype(&g_free)> lower(
      g_utf8_strdown(text.data(), static_cast<gssize>(text.size())), g_free);
  return lower ? std::string(lower.get()) : std::string(text);
}
