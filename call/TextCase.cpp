/*
 * Lowers text with glib's UTF-8 case mapping, either whole or only its first character.
 */
#include "call/TextCase.h"

#include <glib.h>

#include <memory>

std::string lowercased(std::string_view text) {
  std::unique_ptr<gchar, decltype(&g_free)> lower(
      g_utf8_strdown(text.data(), static_cast<gssize>(text.size())), g_free);
  // If glib returns null the text comes back unchanged.
  return lower ? std::string(lower.get()) : std::string(text);
}

std::string lowercasedFirst(std::string_view text) {
  if (text.empty()) return {};
  const char* start = text.data();
  // Null means the end came before a second character, so the whole text is the first character
  // and is lowered.
  const char* next = g_utf8_find_next_char(start, start + text.size());
  const auto firstLength = next ? static_cast<std::size_t>(next - start) : text.size();
  return lowercased(text.substr(0, firstLength)) + std::string(text.substr(firstLength));
}
