/*
 * Turns script addresses of the form "row SECTION ROW" into table rows and tap points. parse reads
 * the two indexes, and topMostTable lays out the window and picks the visible table drawn last.
 * problem explains why a row cannot be tapped, and reveal scrolls to the row and returns the
 * centre of its visible cell. problem and reveal each look up the table again, and reveal does not
 * check the indexes against the table itself; only problem does.
 */
#include "kit/backend/TableRowLocator.h"

#include <charconv>

#include "kit/backend/ViewTreeDump.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// Accepts only a whole non-negative decimal number that spans all of the text. "12" gives 12,
// while "", "-1", "3x", " 4", "+4" and values too large for int give nothing, since from_chars
// takes no sign or spaces here.
std::optional<int> parseIndex(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [last, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || last != end || value < 0) return std::nullopt;
  return value;
}

// Depth first in drawing order, so the last table found is drawn over the earlier ones.
void findLastVisibleTable(View& view, TableView*& found) {
  // A hidden or invisible view prunes its whole subtree, so a table inside it is never considered.
  if (view.isHidden() || !ViewTreeDump::isVisible(view)) return;
  // Each later visible table overwrites found, including tables nested in an earlier one, so the
  // result is the last table in pre-order.
  if (auto* table = dynamic_cast<TableView*>(&view)) found = table;
  for (const auto& child : view.subviews()) findLastVisibleTable(*child, found);
}

std::string describe(const IndexPath& row) {
  return "row " + std::to_string(row.section) + " " + std::to_string(row.row);
}

}  // namespace

std::optional<IndexPath> TableRowLocator::parse(std::string_view address) {
  if (!address.starts_with(kPrefix)) return std::nullopt;
  address.remove_prefix(kPrefix.size());
  // Splits at the first space: "row 2 5" leaves "2 5", giving section "2" and row "5". In "row 2 5
  // 6" the row part is "5 6", which parseIndex rejects.
  const auto space = address.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  auto section = parseIndex(address.substr(0, space));
  auto row = parseIndex(address.substr(space + 1));
  if (!section || !row) return std::nullopt;
  return IndexPath{*section, *row};
}

TableView* TableRowLocator::topMostTable(Window& window) {
  // Layout comes first so that hidden flags, alpha and frames reflect pending changes before the
  // search.
  window.layoutIfNeeded();
  TableView* found = nullptr;
  findLastVisibleTable(window.rootView(), found);
  return found;
}

std::optional<std::string> TableRowLocator::problem(Window& window, const IndexPath& row) {
  TableView* table = topMostTable(window);
  if (!table) return "no visible table view for " + describe(row);
  // Only upper bounds are checked; parse never yields a negative index.
  if (row.section >= table->numberOfSections()) {
    return "no " + describe(row) + ": the table has " + std::to_string(table->numberOfSections()) +
           " section(s)";
  }
  if (row.row >= table->numberOfRows(row.section)) {
    return "no " + describe(row) + ": section " + std::to_string(row.section) + " has " +
           std::to_string(table->numberOfRows(row.section)) + " row(s)";
  }
  return std::nullopt;
}

std::optional<Point> TableRowLocator::reveal(Window& window, const IndexPath& row) {
  TableView* table = topMostTable(window);
  if (!table) return std::nullopt;
  // The scroll has no animation, and the second layout brings the row's cell and its frame up to
  // date before cellForRow reads them.
  table->scrollToRow(row, false);
  window.layoutIfNeeded();
  TableViewCell* cell = table->cellForRow(row);
  if (!cell) return std::nullopt;
  // The cell's window frame is clipped to the table's, so a cell only partly scrolled in gives the
  // centre of the part inside the table. For example, cell y 90 to 130 in a table ending at 100
  // gives the centre at y 95.
  const Rect shown = ViewTreeDump::frameInWindow(*cell).intersection(
      ViewTreeDump::frameInWindow(*table));
  if (shown.width() <= 0 || shown.height() <= 0) return std::nullopt;
  return shown.center();
}

}  // namespace kit
