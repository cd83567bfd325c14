/*
 * Keeps pre-scaled copies of Cairo image surfaces, keyed by the source surface pointer, under a
 * global byte budget. lookup either returns the picture itself, an existing copy, a new copy made
 * by resample, or the nearest larger copy to resample from. A copy is added only when there is
 * none yet or the same size was asked for twice in a row. entryFor registers a destroy callback on
 * each picture, so forget drops its entry when the surface dies. A marker under kUnchangedKey,
 * checked on every lookup, decides when copies and the opacity flag must be rebuilt.
 */
#include "kit/graphics/ScaledImageCache.h"

#include "kit/graphics/PixelMemory.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kit {

namespace {

constexpr int kCopiesPerPicture = 2;

// The cache that surface destroy notifications report to; null once it is gone, so that
// pictures outliving it at process exit do not reach a destroyed map.
ScaledImageCache* liveCache = nullptr;

// Cairo tells user data apart by this key's address; its value is never read.
const cairo_user_data_key_t kRegisteredKey{};
constexpr const char* kUnchangedKey = "application/x-quibo-scaled-copies";

// Four bytes per pixel, the ARGB32 size of a copy: a 1170 x 2532 copy counts 11,849,760 bytes.
std::size_t bytesOf(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// Read without a flush: image surfaces are drawn synchronously, and a flush would drop
// the marker that says the picture is unchanged.
bool isOpaque(cairo_surface_t* picture) {
  // RGB24 is opaque by format. Formats other than ARGB32 are treated as not opaque without being
  // scanned.
  if (cairo_image_surface_get_format(picture) == CAIRO_FORMAT_RGB24) return true;
  if (cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32) return false;
  const unsigned char* data = cairo_image_surface_get_data(picture);
  if (!data) return false;
  int width = cairo_image_surface_get_width(picture);
  int height = cairo_image_surface_get_height(picture);
  int stride = cairo_image_surface_get_stride(picture);
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // ANDing every pixel in a row keeps the top byte at 0xFF only if every alpha in that row is
    // 0xFF.
    std::uint32_t all = 0xFF000000u;
    for (int x = 0; x < width; ++x) all &= row[x];
    if ((all >> 24) != 0xFF) return false;
  }
  return true;
}

cairo_support::SurfaceRef resample(cairo_surface_t* picture, int widthPx, int heightPx) {
  auto copy = cairo_support::adoptSurface(
      pixel_memory::createImageSurface(CAIRO_FORMAT_ARGB32, widthPx, heightPx));
  cairo_t* cr = cairo_create(copy.get());
  // The scale maps the picture onto the copy: 1000 px wide drawn into 500 px gives 0.5.
  cairo_scale(cr, static_cast<double>(widthPx) / cairo_image_surface_get_width(picture),
              static_cast<double>(heightPx) / cairo_image_surface_get_height(picture));
  cairo_set_source_surface(cr, picture, 0, 0);
  // GOOD filters with a proper box kernel when shrinking, so fine detail does not alias.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // PAD repeats the edge pixels, so sampling just past the border does not blend in transparency
  // at the copy's edges.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  // SOURCE replaces the copy's pixels instead of blending over them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

}  // namespace

ScaledImageCache& ScaledImageCache::shared() {
  static ScaledImageCache cache;
  return cache;
}

ScaledImageCache::~ScaledImageCache() {
  // Pictures that outlive the cache still call forget; clearing the pointer makes those calls
  // return early.
  if (liveCache == this) liveCache = nullptr;
}

ScaledImageCache::Source ScaledImageCache::lookup(cairo_surface_t* picture, int widthPx,
                                                  int heightPx) {
  if (!picture || widthPx <= 0 || heightPx <= 0) return {};
  Entry& entry = entryFor(picture);
  // At its own size the picture is used directly and no copy is kept.
  if (cairo_image_surface_get_width(picture) == widthPx &&
      cairo_image_surface_get_height(picture) == heightPx) {
    return {cairo_support::shareSurface(picture), true, entry.opaque};
  }
  // A copy larger than half the budget would push out everything else; resample instead.
  if (bytesOf(widthPx, heightPx) > kByteBudget / 2) {
    return {cairo_support::shareSurface(picture), false, entry.opaque};
  }
  // A hit bumps the copy's use time for eviction and records this size as the last one asked for.
  for (auto& copy : entry.copies) {
    if (copy.width == widthPx && copy.height == heightPx) {
      copy.lastUse = ++clock_;
      entry.lastWidth = widthPx;
      entry.lastHeight = heightPx;
      return {copy.surface, true, entry.opaque};
    }
  }
  // For example, with a copy at 100 px, a request for 120 misses and is resampled from the nearest
  // larger copy; a second 120 in a row holds still and adds a 120 copy.
  bool holdsStill = entry.lastWidth == widthPx && entry.lastHeight == heightPx;
  entry.lastWidth = widthPx;
  entry.lastHeight = heightPx;
  // The first copy of a picture is made at once, without waiting for the size to repeat.
  if (entry.copies.empty() || holdsStill) {
    addCopy(picture, entry, widthPx, heightPx);
    return {entry.copies.back().surface, true, entry.opaque};
  }
  // Changing size: resample from the smallest copy that is still at least as large.
  const Copy* nearest = nullptr;
  // Picks the narrowest copy that covers the wanted size in both directions; if none does, the
  // picture itself is returned.
  for (const auto& copy : entry.copies) {
    if (copy.width >= widthPx && copy.height >= heightPx &&
        (!nearest || copy.width < nearest->width)) {
      nearest = &copy;
    }
  }
  return {nearest ? nearest->surface : cairo_support::shareSurface(picture), false, entry.opaque};
}

void ScaledImageCache::clear() {
  // Entries are kept, so their destroy callbacks still find them and the opacity flags stay valid.
  for (auto& [picture, entry] : entries_) {
    entry.copies.clear();
    entry.lastWidth = entry.lastHeight = 0;
  }
  bytes_ = 0;
}

ScaledImageCache::Entry& ScaledImageCache::entryFor(cairo_surface_t* picture) {
  // Marks this instance as the one that forget reports to.
  liveCache = this;
  auto [it, inserted] = entries_.try_emplace(picture);
  // Registers the destroy callback only for a new entry on a picture that does not already carry
  // it.
  if (inserted && !cairo_surface_get_user_data(picture, &kRegisteredKey)) {
    cairo_surface_set_user_data(picture, &kRegisteredKey, picture, &ScaledImageCache::forget);
  }
  Entry& entry = it->second;
  // A missing marker means a new entry or changed pixels, so the old copies go, opacity is
  // measured again, and the marker is set.
  if (!cairo_support::recallWhileUnchanged(picture, kUnchangedKey)) {
    dropCopies(entry);
    entry.opaque = isOpaque(picture);
    cairo_support::rememberWhileUnchanged(picture, kUnchangedKey, 1);
  }
  return entry;
}

void ScaledImageCache::dropCopies(Entry& entry) {
  for (const auto& copy : entry.copies) bytes_ -= bytesOf(copy.width, copy.height);
  entry.copies.clear();
}

void ScaledImageCache::addCopy(cairo_surface_t* picture, Entry& entry, int widthPx, int heightPx) {
  // With two copies already, the least recently used one of this picture is dropped first.
  if (entry.copies.size() >= kCopiesPerPicture) {
    auto oldest =
        std::min_element(entry.copies.begin(), entry.copies.end(),
                         [](const Copy& a, const Copy& b) { return a.lastUse < b.lastUse; });
    bytes_ -= bytesOf(oldest->width, oldest->height);
    entry.copies.erase(oldest);
  }
  // The min keeps the subtraction from wrapping; a 10 MiB copy evicts down to 86 MiB before it is
  // added, so the total stays within 96 MiB.
  evictDownTo(kByteBudget - std::min(kByteBudget, bytesOf(widthPx, heightPx)));
  entry.copies.push_back({resample(picture, widthPx, heightPx), widthPx, heightPx, ++clock_});
  bytes_ += bytesOf(widthPx, heightPx);
}

// Each round scans every copy of every entry for the oldest one and removes it.
void ScaledImageCache::evictDownTo(std::size_t budget) {
  while (bytes_ > budget) {
    Entry* owner = nullptr;
    std::size_t oldestIndex = 0;
    std::size_t oldestUse = std::numeric_limits<std::size_t>::max();
    for (auto& [picture, entry] : entries_) {
      for (std::size_t i = 0; i < entry.copies.size(); ++i) {
        if (entry.copies[i].lastUse < oldestUse) {
          oldestUse = entry.copies[i].lastUse;
          owner = &entry;
          oldestIndex = i;
        }
      }
    }
    // With no copies left the loop stops, even if bytes_ is still over the budget.
    if (!owner) return;
    const Copy& victim = owner->copies[oldestIndex];
    bytes_ -= bytesOf(victim.width, victim.height);
    owner->copies.erase(owner->copies.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
  }
}

// Cairo's destroy callback for a registered picture: removes the picture's entry and subtracts the
// bytes its copies held.
void ScaledImageCache::forget(void* picture) {
  if (!liveCache) return;
  auto found = liveCache->entries_.find(static_cast<cairo_surface_t*>(picture));
  if (found == liveCache->entries_.end()) return;
  for (const auto& copy : found->second.copies)
    liveCache->bytes_ -= bytesOf(copy.width, copy.height);
  liveCache->entries_.erase(found);
}

}  // namespace kit
