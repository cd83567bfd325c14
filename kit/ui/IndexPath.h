#pragma once
// The address of a row in a table or an item in a collection: a section and a position in
// it. Ordered by section, then row, so it can key maps and sort reloads.

#include <compare>

namespace kit {

struct IndexPath {
  int section = 0;
  int row = 0;

  /// The position in the section under its collection name.
  int item() const { return row; }
  /// A path for a collection item.
  static IndexPath forItem(int item, int section) { return {section, item}; }

  auto operator<=>(const IndexPath&) const = default;
};

}  // namespace kit
