#include "kit/graphics/ExifData.h"

#include <cstring>
#include <optional>

namespace kit {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kThumbnailOffsetTag = 0x0201;
constexpr std::uint16_t kThumbnailLengthTag = 0x0202;
constexpr std::size_t kEntryBytes = 12;
// A real IFD holds a few dozen entries; more is damage, and bounds the walk.
constexpr std::uint16_t kMostEntries = 512;

// The TIFF structure inside the block, read in its own byte order.
class TiffReader {
 public:
  explicit TiffReader(std::span<const std::uint8_t> tiff) : tiff_(tiff) {}

  bool readByteOrder() {
    if (tiff_.size() < 8) return false;
    if (tiff_[0] == 'I' && tiff_[1] == 'I') {
      littleEndian_ = true;
    } else if (tiff_[0] != 'M' || tiff_[1] != 'M') {
      return false;
    }
    return u16(2) == 42;
  }

  std::optional<std::uint16_t> u16(std::size_t at) const {
    if (at > tiff_.size() || tiff_.size() - at < 2) return std::nullopt;
    const std::uint16_t a = tiff_[at], b = tiff_[at + 1];
    return static_cast<std::uint16_t>(littleEndian_ ? a | b << 8 : a << 8 | b);
  }

  std::optional<std::uint32_t> u32(std::size_t at) const {
    auto low = u16(at + (littleEndian_ ? 0 : 2));
    auto high = u16(at + (littleEndian_ ? 2 : 0));
    if (!low || !high) return std::nullopt;
    return static_cast<std::uint32_t>(*high) << 16 | *low;
  }

  // An entry's single SHORT or LONG value (both tags here are one of the two).
  std::optional<std::uint32_t> value(std::size_t entry) const {
    const auto type = u16(entry + 2);
    if (type == 3) return u16(entry + 8);
    if (type == 4) return u32(entry + 8);
    return std::nullopt;
  }

  std::span<const std::uint8_t> bytes() const { return tiff_; }

 private:
  std::span<const std::uint8_t> tiff_;
  bool littleEndian_ = false;
};

// Calls `visit(tag, entryOffset)` for every entry of the IFD at `offset`; returns the offset of
// the next IFD (0 when there is none or the IFD is damaged).
template <typename Visit>
std::uint32_t walkIfd(const TiffReader& tiff, std::uint32_t offset, Visit visit) {
  const auto count = tiff.u16(offset);
  if (!count || *count > kMostEntries) return 0;
  const std::size_t first = std::size_t{offset} + 2;
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t entry = first + i * kEntryBytes;
    const auto tag = tiff.u16(entry);
    if (!tag) return 0;
    visit(*tag, entry);
  }
  return tiff.u32(first + *count * kEntryBytes).value_or(0);
}

}  // namespace

ExifData ExifData::parse(std::span<const std::uint8_t> app1) {
  ExifData exif;
  static constexpr std::uint8_t kHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  if (app1.size() < sizeof kHeader || std::memcmp(app1.data(), kHeader, sizeof kHeader) != 0) {
    return exif;
  }
  TiffReader tiff(app1.subspan(sizeof kHeader));
  if (!tiff.readByteOrder()) return exif;
  const std::uint32_t ifd0 = tiff.u32(4).value_or(0);
  if (ifd0 < 8) return exif;
  const std::uint32_t ifd1 = walkIfd(tiff, ifd0, [&](std::uint16_t tag, std::size_t entry) {
    if (tag != kOrientationTag) return;
    const auto value = tiff.value(entry);
    if (value && *value >= 1 && *value <= 8) exif.orientation = static_cast<int>(*value);
  });
  // IFD1 describes the thumbnail; a loop back to IFD0 or before it is damage.
  if (ifd1 <= ifd0) return exif;
  std::uint32_t offset = 0, length = 0;
  walkIfd(tiff, ifd1, [&](std::uint16_t tag, std::size_t entry) {
    if (tag == kThumbnailOffsetTag) offset = tiff.value(entry).value_or(0);
    if (tag == kThumbnailLengthTag) length = tiff.value(entry).value_or(0);
  });
  const auto bytes = tiff.bytes();
  if (offset >= 8 && length > 0 && offset <= bytes.size() && length <= bytes.size() - offset) {
    exif.thumbnail = bytes.subspan(offset, length);
  }
  return exif;
}

}  // namespace kit
