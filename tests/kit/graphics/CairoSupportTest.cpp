/*
 * Tests that kit::cairo_support can attach a number to a Cairo surface under a string key and give
 * it back only while the surface's pixels cannot have changed. Each case makes a new surface,
 * checks that nothing is recalled yet, remembers 42, applies one action and then checks whether 42
 * is still recalled.
 */
#include "kit/graphics/CairoSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using kit::cairo_support::adoptSurface;
using kit::cairo_support::recallWhileUnchanged;
using kit::cairo_support::rememberWhileUnchanged;

// Paints source over the whole target, or paints plain red when source is null, using a
// short-lived context; either way the target is drawn into.
void paintWith(cairo_surface_t* target, cairo_surface_t* source) {
  cairo_t* cr = cairo_create(target);
  if (source) {
    cairo_set_source_surface(cr, source, 0, 0);
  } else {
    cairo_set_source_rgb(cr, 1, 0, 0);
  }
  cairo_paint(cr);
  cairo_destroy(cr);
}

struct ChangeCase {
  const char* name;
  std::function<void(cairo_surface_t*)> action;
  // Whether the remembered value should survive the action.
  bool kept;
};

// The caches trust a remembered value only while the pixels cannot have changed.
TEST(CairoSupportTest, RememberedValuesLastUntilThePixelsChange) {
  // A separate target, so that reading the tested surface as a source draws only into this one.
  auto other = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
  const ChangeCase cases[] = {
      {"drawn into", [](cairo_surface_t* s) { paintWith(s, nullptr); }, false},
      // Direct pixel access flushes first (Cairo's rule), which already drops the value.
      {"flushed for direct access", [](cairo_surface_t* s) { cairo_surface_flush(s); }, false},
      {"read as a source", [&](cairo_surface_t* s) { paintWith(other.get(), s); }, true},
      {"another value remembered",
       [](cairo_surface_t* s) { rememberWhileUnchanged(s, "application/x-other", 7); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new surface for each case, so no remembered value carries over from the case before.
    auto surface = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4));
    EXPECT_FALSE(recallWhileUnchanged(surface.get(), "application/x-test"));
    rememberWhileUnchanged(surface.get(), "application/x-test", 42);
    c.action(surface.get());
    auto recalled = recallWhileUnchanged(surface.get(), "application/x-test");
    EXPECT_EQ(recalled.has_value(), c.kept);
    if (recalled) {
      EXPECT_EQ(*recalled, 42u);
    }
  }
}

}  // namespace
