/*
 * Turns a data source's sections and rows into a `Section` model of header, row and footer heights
 * stacked into vertical positions. From that model it creates cells only for rows that meet the
 * visible bounds. `rebuildModel` queries counts and heights, `measureTitles` sizes header and
 * footer bands from their texts, and `computePositions` stacks everything and sets the content
 * size; that order must hold, since each step reads the previous one's results. On layout,
 * `layoutSubviews` re-measures titles and automatic rows after a width change. It then repeatedly
 * brings in visible cells, measures automatic ones and restacks until heights settle, and places
 * section texts as labels and the table's own header and footer views. Plain tables also draw
 * their header and footer bands and filler separator lines in `draw`.
 */
#include "kit/ui/TableView.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "kit/foundation/Console.h"
#include "kit/ui/Animation.h"
#include "kit/ui/AnimationEngine.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewRenderer.h"

namespace kit {

namespace {

// Horizontal inset of section texts within the row column; plain-style filler lines also start at
// this x.
constexpr double kTitleMargin = 16;
// Grouped sections: space above a header text, between it and the card, between the card
// and a footer text, and below a footer.
constexpr double kHeaderTopPadding = 17;
constexpr double kHeaderBottomPadding = 7;
constexpr double kFooterTopPadding = 7;
constexpr double kFooterBottomPadding = 17;
// Grouped sections without texts: the gap above the first card, and between cards (half
// from the footer, half from the next header).
constexpr double kFirstSectionGap = 35;
// With no texts, a section's footer gap plus the next section's header gap give 35, the same as
// the first gap.
constexpr double kSectionGapHalf = 17.5;
// Plain style: header and footer bands.
constexpr double kPlainBandMinimum = 28;
// A plain band is the text height plus this padding, but never under 28: 14 points of text gives
// 28, 30 gives 40.
constexpr double kPlainBandPadding = 10;

Color titleColor() {
  return Color::rgb(60, 60, 67, 0.6);
}

Color plainBandColor() {
  return Color::rgb(247, 247, 247);
}

Color groupedBackgroundColor() {
  return Color::rgb(242, 242, 247);
}

// Plain headers get 15-point semibold black; every other title gets 13-point grey. `measureTitles`
// and `placeTitleView` both use this style, so a label's frame fits the text that was measured.
TextStyle titleStyle(TableViewStyle style, bool header) {
  TextStyle text;
  const bool plainHeader = style == TableViewStyle::plain && header;
  text.font = plainHeader ? Font::system(15, FontWeight::semibold) : Font::system(13);
  text.color = plainHeader ? Color::black() : titleColor();
  text.numberOfLines = 0;
  return text;
}

std::string uppercased(const std::string& text) {
  // Unicode-aware upper-casing with GLib, given the byte length; the original text is used if GLib
  // returns null, and the GLib buffer must be freed with `g_free`.
  gchar* upper = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
  std::string result = upper ? upper : text;
  g_free(upper);
  return result;
}

double hairline() {
  // One device pixel in points, e.g. 1/3 on a 3x screen; scales below 1 are treated as 1, so the
  // line is never thicker than a point.
  return 1 / std::max(1.0, Screen::main().scale());
}

/// A finite, non-negative height (anything else counts as the standard height).
double sanitizedHeight(double height) {
  // NaN, infinities and negatives fall back to the standard height. `kAutomaticDimension` is -1,
  // so callers must check for it before sanitizing.
  return std::isfinite(height) && height >= 0 ? height : TableViewCell::kStandardHeight;
}

}  // namespace

// --- default behaviours of the interfaces

int TableViewDataSource::numberOfSections(TableView&) {
  return 1;
}

std::optional<std::string> TableViewDataSource::titleForHeader(TableView&, int) {
  return std::nullopt;
}

std::optional<std::string> TableViewDataSource::titleForFooter(TableView&, int) {
  return std::nullopt;
}

double TableViewDelegate::heightForRow(TableView& tableView, const IndexPath&) {
  // The default returns the table's `rowHeight`, which may itself be `kAutomaticDimension`.
  return tableView.rowHeight();
}

void TableViewDelegate::didSelectRow(TableView&, const IndexPath&) {}

void TableViewDelegate::willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}

double TableView::Section::rowsBottom() const {
  // A section without rows ends at the bottom of its header, so its footer follows the header
  // directly.
  if (rowTops.empty()) return top + headerHeight;
  return rowTops.back() + rowHeights.back();
}

// --- set-up

TableView::TableView(TableViewStyle style) : style_(style) {
  setUp();
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : CellScrollView(frame), style_(style) {
  setUp();
}

TableView::~TableView() = default;

void TableView::setUp() {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style_ == TableViewStyle::grouped ? groupedBackgroundColor()
                                                       : Color::whiteColor());
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // Setting either the data source or the delegate rebuilds everything at once.
  reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  reloadData();
}

void TableView::setRowHeight(double height) {
  if (height == rowHeight_) return;
  rowHeight_ = height;
  reloadData();
}

void TableView::setEstimatedRowHeight(double height) {
  // `!(height > 0)` rejects zero, negatives and NaN together.
  if (!(height > 0) || height == estimatedRowHeight_) return;
  estimatedRowHeight_ = height;
  reloadData();
}

void TableView::setSeparatorColor(Color color) {
  if (color == separatorColor_) return;
  separatorColor_ = color;
  // Visible cells are recoloured in place; a redraw is requested for the plain-style filler lines
  // drawn in `draw`.
  for (auto& [indexPath, cell] : visibleCells()) cell->setSeparatorColor(color);
  setNeedsDisplay();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  // The header view's frame height shifts every section, so positions are recomputed at once.
  computePositions();
  setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  computePositions();
  setNeedsLayout();
  // Also redraws, because filler lines are drawn only when there is no footer view.
  setNeedsDisplay();
}

// --- cells

std::shared_ptr<TableViewCell> TableView::makePlainCell(const std::string& identifier) const {
  return make<TableViewCell>(TableViewCellStyle::defaultStyle, identifier);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& indexPath) {
  auto source = dataSource();
  // With no data source or a null cell, a default cell is made and the problem logged, so the row
  // still occupies its space.
  std::shared_ptr<TableViewCell> cell = source ? source->cellForRow(*this, indexPath) : nullptr;
  if (!cell) {
    console::log("TableView: the data source gave no cell for row " +
                 std::to_string(indexPath.row) + " of section " +
                 std::to_string(indexPath.section));
    cell = make<TableViewCell>();
  }
  // A cell from the reuse pool may still be highlighted from its last row.
  cell->setHighlighted(false);
  styleCell(indexPath, *cell);
  placeCell(indexPath, *cell);
  // A reused cell of the same size keeps its old frames otherwise: the data source has
  // just changed its texts (a right-hand detail sized for the text it had before).
  cell->setNeedsLayout();
  insertSubview(cell, 0);  // under the section texts and the table's own header and footer
  return cell;
}

TableViewCell* TableView::cellForRow(const IndexPath& indexPath) const {
  return visibleCell(indexPath);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  return indexPathOfVisibleCell(cell);
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  return visibleIndexPaths();
}

Label* TableView::headerLabel(int section) const {
  auto found = headerViews_.find(section);
  return found == headerViews_.end() ? nullptr : found->second.get();
}

Label* TableView::footerLabel(int section) const {
  auto found = footerViews_.find(section);
  return found == footerViews_.end() ? nullptr : found->second.get();
}

// --- content

void TableView::reloadData() {
  // Ends any press, drops the selection and returns every cell to the pool before rebuilding; the
  // next layout then makes fresh cells for whatever is visible.
  clearPress();
  forgetSelection();
  recycleAllCells();
  rebuildModel();
  setNeedsLayout();
}

void TableView::rebuildModel() {
  sections_.clear();
  if (auto source = dataSource()) {
    // Negative counts from the data source are clamped to zero.
    const int sectionCount = std::max(0, source->numberOfSections(*this));
    for (int index = 0; index < sectionCount; ++index) {
      Section section;
      section.header = source->titleForHeader(*this, index);
      section.footer = source->titleForFooter(*this, index);
      const int rows = std::max(0, source->numberOfRows(*this, index));
      for (int row = 0; row < rows; ++row) {
        bool automatic = false;
        section.rowHeights.push_back(queryRowHeight({index, row}, automatic));
        section.automatic.push_back(automatic);
        section.measured.push_back(false);
      }
      // `rowTops` gets one slot per row here; `computePositions` fills them.
      section.rowTops.resize(section.rowHeights.size());
      sections_.push_back(std::move(section));
    }
  }
  // Recording the width here stops the next `layoutSubviews` from treating this width as new and
  // re-measuring.
  laidOutWidth_ = bounds().width();
  measureTitles();
  computePositions();
}

double TableView::queryRowHeight(const IndexPath& indexPath, bool& automatic) {
  auto del = delegate();
  const double height = del ? del->heightForRow(*this, indexPath) : rowHeight_;
  // Automatic rows start at the estimate until measured; fixed heights are sanitized. A delegate
  // returning -1 therefore gives `estimatedRowHeight` and `automatic` set to true.
  automatic = height == kAutomaticDimension;
  return automatic ? estimatedRowHeight_ : sanitizedHeight(height);
}

void TableView::reloadRows(const std::vector<IndexPath>& indexPaths,
                           TableViewRowAnimation animation) {
  std::vector<IndexPath> paths = indexPaths;
  // Sorting, removing duplicates and dropping invalid paths means each real row is reloaded once,
  // and `sections_` indexing below stays in range.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  std::erase_if(paths, [this](const IndexPath& path) { return !isValid(path); });
  for (const IndexPath& path : paths) {
    Section& section = sections_[static_cast<std::size_t>(path.section)];
    const auto row = static_cast<std::size_t>(path.row);
    bool automatic = false;
    const double height = queryRowHeight(path, automatic);
    // A row that stays automatic keeps its last measured height instead of jumping back to the
    // estimate; clearing `measured` makes the new cell be measured again.
    if (!automatic || !section.automatic[row]) section.rowHeights[row] = height;
    section.automatic[row] = automatic;
    section.measured[row] = false;
  }
  // Positions are recomputed before any cell is rebuilt, so new cells are placed at the updated
  // tops.
  computePositions();
  for (const IndexPath& path : paths) {
    // Rows with no visible cell only get their new heights; they receive cells when scrolled into
    // view.
    std::shared_ptr<TableViewCell> old = takeVisibleCell(path);
    if (!old) continue;
    std::optional<Image> before;
    if (animation == TableViewRowAnimation::fade) {
      // The old cell is snapshotted before it is recycled, and only when fading, so the dissolve
      // has the old pixels to start from.
      before = ViewRenderer::snapshot(*old, Screen::main().scale());
    }
    recycle(old);
    std::shared_ptr<TableViewCell> cell = makeCell(path);
    visibleCells()[path] = cell;
    // A measured height can move every later row, so positions are restacked before this cell is
    // placed.
    if (measure(path, *cell)) computePositions();
    placeCell(path, *cell);
    if (auto del = delegate()) del->willDisplayCell(*this, *cell, path);
    if (before) {
      AnimationEngine::startDissolve(*cell, std::move(*before), kReloadFadeDuration, {});
    }
  }
  setNeedsLayout();
}

int TableView::numberOfRows(int section) const {
  // Sections out of range report zero rows, which makes `isValid` reject any path in them.
  if (section < 0 || section >= numberOfSections()) return 0;
  return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowHeights.size());
}

bool TableView::isValid(const IndexPath& indexPath) const {
  return indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
}

// --- geometry

double TableView::rowX() const {
  // Grouped rows are inset on both sides: a width of 375 gives x 16 and a row width of 343.
  return style_ == TableViewStyle::grouped ? kGroupedInset : 0;
}

double TableView::rowWidth() const {
  return std::max(0.0, bounds().width() - 2 * rowX());
}

void TableView::measureTitles() {
  // The text width is kept at least 1 for measuring. A return of -1 marks an absent or empty text,
  // kept apart from a real height of 0.
  const double width = std::max(1.0, rowWidth() - 2 * kTitleMargin);
  auto textHeight = [&](const std::optional<std::string>& text, bool header) {
    if (!text || text->empty()) return -1.0;
    const std::string shown =
        header && style_ == TableViewStyle::grouped ? uppercased(*text) : *text;
    return std::ceil(Canvas::measureText(shown, titleStyle(style_, header), width).size.height);
  };
  for (std::size_t index = 0; index < sections_.size(); ++index) {
    Section& section = sections_[index];
    const double header = textHeight(section.header, true);
    const double footer = textHeight(section.footer, false);
    if (style_ == TableViewStyle::plain) {
      // Plain style: no text means no band at all.
      section.headerHeight =
          header < 0 ? 0 : std::max(kPlainBandMinimum, header + kPlainBandPadding);
      section.footerHeight =
          footer < 0 ? 0 : std::max(kPlainBandMinimum, footer + kPlainBandPadding);
      continue;
    }
    if (header >= 0) {
      section.headerHeight = kHeaderTopPadding + header + kHeaderBottomPadding;
    } else {
      // A grouped section without a header text still gets a gap: 35 above the first card, 17.5
      // elsewhere.
      section.headerHeight = index == 0 ? kFirstSectionGap : kSectionGapHalf;
    }
    section.footerHeight =
        footer >= 0 ? kFooterTopPadding + footer + kFooterBottomPadding : kSectionGapHalf;
  }
}

void TableView::computePositions() {
  // Sections start below the table header view, measured by its current frame height.
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (Section& section : sections_) {
    section.top = y;
    y += section.headerHeight;
    for (std::size_t row = 0; row < section.rowHeights.size(); ++row) {
      section.rowTops[row] = y;
      y += section.rowHeights[row];
    }
    y += section.footerHeight;
  }
  if (tableFooterView_) y += tableFooterView_->frame().height();
  // Content width follows the bounds, so the table never scrolls sideways.
  setContentSize({bounds().width(), y});
}

Rect TableView::rectForRow(const IndexPath& indexPath) const {
  if (!isValid(indexPath)) return {};
  const Section& section = sections_[static_cast<std::size_t>(indexPath.section)];
  const auto row = static_cast<std::size_t>(indexPath.row);
  return Rect::make(rowX(), section.rowTops[row], rowWidth(), section.rowHeights[row]);
}

Rect TableView::rectForHeader(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const Section& found = sections_[static_cast<std::size_t>(section)];
  return Rect::make(0, found.top, bounds().width(), found.headerHeight);
}

Rect TableView::rectForFooter(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const Section& found = sections_[static_cast<std::size_t>(section)];
  return Rect::make(0, found.rowsBottom(), bounds().width(), found.footerHeight);
}

std::optional<IndexPath> TableView::indexPathForRow(Point point) const {
  // Points in the grouped side margins belong to no row.
  if (point.x < rowX() || point.x >= rowX() + rowWidth()) return std::nullopt;
  for (std::size_t index = 0; index < sections_.size(); ++index) {
    const Section& section = sections_[index];
    // Sections without rows, and points above the first row or below the last, are skipped, so
    // header and footer areas give no row.
    if (section.rowTops.empty() || point.y < section.rowTops.front() ||
        point.y >= section.rowsBottom()) {
      continue;
    }
    auto after = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
    // `upper_bound` finds the first top past y; the row before it contains y. Tops of 35, 79 and
    // 123 with y 100 give row 1.
    const auto row = static_cast<int>(after - section.rowTops.begin()) - 1;
    return IndexPath{static_cast<int>(index), row};
  }
  return std::nullopt;
}

void TableView::scrollToRow(const IndexPath& indexPath, bool animated) {
  if (!isValid(indexPath)) return;
  const Rect row = rectForRow(indexPath);
  // Whatever sits over the insets (a bar, the home indicator) would hide the row.
  const EdgeInsets inset = contentInset();
  // `top` and `bottom` mark the part of the bounds left uncovered by the insets.
  const double top = bounds().minY() + inset.top;
  const double bottom = bounds().maxY() - inset.bottom;
  double y = bounds().minY();
  if (row.minY() < top) {
    y = row.minY() - inset.top;
  } else if (row.maxY() > bottom) {
    // A row ending below the uncovered area is scrolled just into it: bounds of 0–600, a bottom
    // inset of 34 and a row at 560–604 give y = 604 + 34 − 600 = 38.
    y = row.maxY() + inset.bottom - bounds().height();
  }
  // The target is clamped to the scrollable range, so rows near either end may stay partly under
  // the insets.
  y = std::clamp(y, minContentOffset().y, maxContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

// --- layout

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // A changed width rewraps texts, so titles and every automatic row are measured again.
  if (bounds().width() != laidOutWidth_) {
    // New width: texts wrap differently, so automatic rows are measured again.
    laidOutWidth_ = bounds().width();
    for (Section& section : sections_)
      std::fill(section.measured.begin(), section.measured.end(), false);
    measureTitles();
    computePositions();
  }
  // Measuring rows that came into view can move the rows after them: a few passes settle it.
  for (int pass = 0; pass < 4 && updateVisibleCells(); ++pass) computePositions();
  // Every visible cell is placed again at its final position after the last restack.
  for (auto& [indexPath, cell] : visibleCells()) placeCell(indexPath, *cell);
  updateTitleViews();
  placeTableViews();
}

bool TableView::updateVisibleCells() {
  const Rect shown = bounds();
  std::vector<IndexPath> wanted;
  for (std::size_t index = 0; index < sections_.size(); ++index) {
    const Section& section = sections_[index];
    if (section.rowTops.empty() || section.rowsBottom() <= shown.minY() ||
        section.rowTops.front() >= shown.maxY()) {
      continue;
    }
    // Starts from the row containing the top edge, or from row 0 when the edge lies above the
    // section's first row.
    auto after = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), shown.minY());
    auto row =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - section.rowTops.begin() - 1));
    for (; row < section.rowTops.size() && section.rowTops[row] < shown.maxY(); ++row) {
      // Rows that end exactly at or above the top edge are not visible.
      if (section.rowTops[row] + section.rowHeights[row] <= shown.minY()) continue;
      wanted.push_back({static_cast<int>(index), static_cast<int>(row)});
    }
  }
  // Cells leaving view go back to the pool first, so the new rows below can reuse them.
  recycleCellsOutside(wanted);
  auto del = delegate();
  for (const IndexPath& path : wanted) {
    if (visibleCells().contains(path)) continue;
    std::shared_ptr<TableViewCell> cell = makeCell(path);
    visibleCells()[path] = cell;
    if (del) del->willDisplayCell(*this, *cell, path);
  }
  bool changed = false;
  // `measure` is called before `||`, so short-circuiting never skips a cell.
  for (auto& [path, cell] : visibleCells()) changed = measure(path, *cell) || changed;
  return changed;
}

bool TableView::measure(const IndexPath& indexPath, TableViewCell& cell) {
  Section& section = sections_[static_cast<std::size_t>(indexPath.section)];
  const auto row = static_cast<std::size_t>(indexPath.row);
  // Fixed rows, and automatic rows measured once already, are left as they are.
  if (!section.automatic[row] || section.measured[row]) return false;
  section.measured[row] = true;
  placeCell(indexPath, cell);  // the cell measures at the row's width
  // Measured with a width and zero height, rounded up, then sanitized against odd results.
  const double height = sanitizedHeight(std::ceil(cell.sizeThatFits({rowWidth(), 0}).height));
  // Changes under half a point are ignored, so fractional sizes don't trigger another layout pass.
  if (std::abs(height - section.rowHeights[row]) < 0.5) return false;
  section.rowHeights[row] = height;
  return true;
}

void TableView::placeCell(const IndexPath& indexPath, TableViewCell& cell) {
  const Rect frame = rectForRow(indexPath);
  // Frames are set without animation, so rows jump to their places even inside an animation block.
  performWithoutAnimation([&] { cell.setFrame(frame); });
}

void TableView::styleCell(const IndexPath& indexPath, TableViewCell& cell) {
  const int rows = numberOfRows(indexPath.section);
  const bool first = indexPath.row == 0;
  const bool last = indexPath.row == rows - 1;
  // The last row of each section has no separator; a single-row section counts as both first and
  // last.
  cell.setSeparatorHidden(last);
  cell.setSeparatorColor(separatorColor_);
  cell.setSelected(selectedIndexPath() == indexPath);
  if (style_ != TableViewStyle::grouped) return;
  performWithoutAnimation(
      [&] { cell.layer().setCornerRadius(first || last ? kGroupedCornerRadius : 0); });
  cell.layer().setMaskedCorners({first, first, last, last});
  cell.setClipsToBounds(true);
}

void TableView::updateTitleViews() {
  const Rect shown = bounds();
  for (std::size_t index = 0; index < sections_.size(); ++index) {
    const Section& section = sections_[index];
    const auto number = static_cast<int>(index);
    const Rect header = rectForHeader(number);
    const Rect footer = rectForFooter(number);
    placeTitleView(headerViews_, number, true,
                   header.intersection(shown).isEmpty() ? std::nullopt : section.header, header);
    placeTitleView(footerViews_, number, false,
                   footer.intersection(shown).isEmpty() ? std::nullopt : section.footer, footer);
  }
  // Sections that no longer exist (after a reload with fewer of them).
  auto dropFrom = [this](std::map<int, std::shared_ptr<Label>>& views) {
    for (auto it = views.begin(); it != views.end();) {
      if (it->first < numberOfSections()) {
        ++it;
        continue;
      }
      it->second->removeFromSuperview();
      it = views.erase(it);
    }
  };
  dropFrom(headerViews_);
  dropFrom(footerViews_);
}

void TableView::placeTitleView(std::map<int, std::shared_ptr<Label>>& views, int section,
                               bool header, const std::optional<std::string>& text,
                               const Rect& area) {
  auto found = views.find(section);
  // An absent or empty text removes any existing label for that section.
  if (!text || text->empty()) {
    if (found != views.end()) {
      found->second->removeFromSuperview();
      views.erase(found);
    }
    return;
  }
  if (found == views.end()) {
    auto label = make<Label>();
    label->setUserInteractionEnabled(false);
    addSubview(label);
    found = views.emplace(section, std::move(label)).first;
  }
  Label& label = *found->second;
  const bool grouped = style_ == TableViewStyle::grouped;
  label.setTextStyle(titleStyle(style_, header));
  label.setText(header && grouped ? uppercased(*text) : *text);
  label.setName(header ? "header" + std::to_string(section) : "footer" + std::to_string(section));
  const double x = rowX() + kTitleMargin;
  const double width = std::max(0.0, rowWidth() - 2 * kTitleMargin);
  Rect frame = Rect::make(x, area.minY(), width, area.height());
  if (grouped) {
    const double top = header ? kHeaderTopPadding : kFooterTopPadding;
    const double bottom = header ? kHeaderBottomPadding : kFooterBottomPadding;
    // Grouped labels sit inside the paddings counted in `measureTitles`: a header area of 17 + 16
    // + 7 = 40 gives a label at minY + 17 that is 16 high. Plain labels fill the whole band.
    frame = Rect::make(x, area.minY() + top, width, std::max(0.0, area.height() - top - bottom));
  }
  performWithoutAnimation([&] { label.setFrame(frame); });
}

void TableView::placeTableViews() {
  performWithoutAnimation([&] {
    if (tableHeaderView_) {
      tableHeaderView_->setFrame(
          Rect::make(0, 0, bounds().width(), tableHeaderView_->frame().height()));
    }
    if (tableFooterView_) {
      // The footer view follows the last section's footer, or the header view when there are no
      // sections.
      const double top = sections_.empty()
                             ? (tableHeaderView_ ? tableHeaderView_->frame().height() : 0)
                             : sections_.back().bottom();
      tableFooterView_->setFrame(
          Rect::make(0, top, bounds().width(), tableFooterView_->frame().height()));
    }
  });
}

void TableView::draw(Canvas& canvas, const Rect& bounds) {
  // Only plain tables draw here: bands are filled where they meet the area being drawn.
  if (style_ != TableViewStyle::plain) return;
  for (std::size_t index = 0; index < sections_.size(); ++index) {
    const auto number = static_cast<int>(index);
    for (const Rect& band : {rectForHeader(number), rectForFooter(number)}) {
      if (!band.isEmpty() && !band.intersection(bounds).isEmpty()) {
        canvas.fillRect(band, plainBandColor());
      }
    }
  }
  if (tableFooterView_) return;
  // Without a footer view, lines continue below the last row as if empty rows followed.
  const double step = rowHeight_ > 0 ? rowHeight_ : TableViewCell::kStandardHeight;
  const double line = hairline();
  double y = sections_.empty() ? 0 : sections_.back().bottom();
  // When there are no sections, or the last has no rows, the first line comes one step lower, as
  // if an empty row preceded it.
  if (sections_.empty() || sections_.back().rowTops.empty()) y += step;
  for (; y <= bounds.maxY(); y += step) {
    if (y < bounds.minY()) continue;
    // Each line is one hairline thick and ends at y, indented by the title margin.
    canvas.fillRect(Rect::make(kTitleMargin, y - line, bounds.width() - kTitleMargin, line),
                    separatorColor_);
  }
}

// --- selection

void TableView::selectRow(const IndexPath& indexPath, bool animated) {
  // Invalid paths are ignored when selecting; deselecting passes the path through unchecked.
  if (isValid(indexPath)) selectItem(indexPath, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
  deselectItem(indexPath, animated);
}

void TableView::didTapItem(const IndexPath& indexPath) {
  // Called on a completed tap; without a delegate the tap only selects.
  if (auto del = delegate()) del->didSelectRow(*this, indexPath);
}

}  // namespace kit
