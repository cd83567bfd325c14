#pragma once
// A scrolling list of rows in sections, each with an optional header and footer text.
//
// The rows come from a data source and report to a delegate, both held weakly (a
// controller implements the interfaces and passes itself). Only the visible rows have
// cells, reused as in the collection view (CellScrollView: a row that scrolls out gives
// its cell back to a pool by reuse identifier, and dequeueReusableCell() hands it out
// again or makes one with the factory registered for that identifier). reloadRows()
// rebuilds just the named rows and cross-dissolves them; every other cell stays the same
// object.
//
// Row heights are fixed (rowHeight, or the delegate's heightForRow) or automatic
// (kAutomaticDimension: the cell's sizeThatFits at the row's width, measured when the row
// first shows; until then estimatedRowHeight stands in).
//
// Styles: plain (full-width rows, separators under the rows and, without a footer view,
// in the empty space below) and grouped, drawn the modern inset way: each section is a
// white card 16 points in from the sides with 10-point rounded corners, under a grey small
// uppercase header and over a grey multi-line footer.
//
// A tap on a row highlights it while the finger is down and selects it on lift (the
// delegate's didSelectRow); a finger that starts a scroll cancels the highlight instead.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/CellScrollView.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

namespace kit {

class TableView;

/// What a table shows. numberOfRows and cellForRow are required.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView& tableView);
  virtual int numberOfRows(TableView& tableView, int section) = 0;
  /// The cell for a row, usually from tableView.dequeueReusableCell().
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView& tableView,
                                                    const IndexPath& indexPath) = 0;
  /// The section's header text; nothing for no header.
  virtual std::optional<std::string> titleForHeader(TableView& tableView, int section);
  /// The section's footer text; nothing for no footer.
  virtual std::optional<std::string> titleForFooter(TableView& tableView, int section);
};

/// What a table tells and asks its controller besides the content.
class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  /// The row's height, or TableView::kAutomaticDimension; the table's rowHeight by default.
  virtual double heightForRow(TableView& tableView, const IndexPath& indexPath);
  /// The user tapped the row (it is now selected; deselect it with deselectRow).
  virtual void didSelectRow(TableView& tableView, const IndexPath& indexPath);
  /// The cell is about to show (last styling that depends on the position).
  virtual void willDisplayCell(TableView& tableView, TableViewCell& cell,
                               const IndexPath& indexPath);
};

enum class TableViewStyle { plain, grouped };
enum class TableViewRowAnimation { none, fade };

class TableView : public CellScrollView<TableViewCell> {
 public:
  /// A row height that asks the cell (sizeThatFits at the row's width).
  static constexpr double kAutomaticDimension = -1;
  /// How far grouped sections stand in from the sides.
  static constexpr double kGroupedInset = 16;
  /// The corner radius of a grouped section.
  static constexpr double kGroupedCornerRadius = 10;
  /// How long a reloaded row cross-dissolves.
  static constexpr double kReloadFadeDuration = 0.3;

  explicit TableView(TableViewStyle style = TableViewStyle::plain);
  TableView(const Rect& frame, TableViewStyle style);
  ~TableView() override;
  std::string className() const override { return "TableView"; }

  TableViewStyle style() const { return style_; }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  double rowHeight() const { return rowHeight_; }
  /// The height of rows the delegate does not size (44 by default; or kAutomaticDimension).
  void setRowHeight(double height);
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double height);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(Color color);
  /// A view above the first section (its frame's height is kept).
  void setTableHeaderView(std::shared_ptr<View> view);
  /// A view below the last section; an empty one removes the plain style's filler lines.
  void setTableFooterView(std::shared_ptr<View> view);

  // content
  /// Asks the data source for everything again; the visible rows get new cells.
  void reloadData();
  /// Rebuilds only the given rows (the others keep their cells), fading when asked.
  void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRows(int section) const;

  // geometry (content coordinates)
  Rect rectForRow(const IndexPath& indexPath) const;
  Rect rectForHeader(int section) const;
  Rect rectForFooter(int section) const;
  /// The row at a content point, if any.
  std::optional<IndexPath> indexPathForRow(Point point) const;
  /// Scrolls so that the row is fully visible.
  void scrollToRow(const IndexPath& indexPath, bool animated);

  // visible cells
  /// The cell showing the row, when it is visible.
  TableViewCell* cellForRow(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  /// The label showing a section's header or footer text, when visible.
  Label* headerLabel(int section) const;
  Label* footerLabel(int section) const;

  // selection
  std::optional<IndexPath> indexPathForSelectedRow() const { return selectedIndexPath(); }
  void selectRow(const IndexPath& indexPath, bool animated);
  /// Clears the selection of the row, fading its highlight out when animated.
  void deselectRow(const IndexPath& indexPath, bool animated);

  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& bounds) override;

 protected:
  void didScroll() override { setNeedsLayout(); }
  /// A default-style cell.
  std::shared_ptr<TableViewCell> makePlainCell(const std::string& identifier) const override;
  bool allowsPressing() const override { return allowsSelection_; }
  /// Tells the delegate (didSelectRow).
  void didTapItem(const IndexPath& indexPath) override;

 private:
  struct Section {
    std::optional<std::string> header;
    std::optional<std::string> footer;
    double top = 0;  // where the header begins
    double headerHeight = 0;
    double footerHeight = 0;
    std::vector<double> rowTops;
    std::vector<double> rowHeights;
    std::vector<bool> automatic;  // sized by the cell
    std::vector<bool> measured;   // automatic rows whose cell was asked
    double rowsBottom() const;
    double bottom() const { return rowsBottom() + footerHeight; }
  };

  void setUp();
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

  // model
  void rebuildModel();
  double queryRowHeight(const IndexPath& indexPath, bool& automatic);
  void measureTitles();
  /// Places the sections and rows one after the other and sets the content size.
  void computePositions();
  double rowX() const;
  double rowWidth() const;
  bool isValid(const IndexPath& indexPath) const;

  // cells
  std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
  /// Shows cells for exactly the visible rows; true when a measured height changed.
  bool updateVisibleCells();
  /// Measures an automatic row's cell; true when its height changed.
  bool measure(const IndexPath& indexPath, TableViewCell& cell);
  void placeCell(const IndexPath& indexPath, TableViewCell& cell);
  void styleCell(const IndexPath& indexPath, TableViewCell& cell);
  void updateTitleViews();
  void placeTitleView(std::map<int, std::shared_ptr<Label>>& views, int section, bool header,
                      const std::optional<std::string>& text, const Rect& area);
  void placeTableViews();

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = TableViewCell::kStandardHeight;
  double estimatedRowHeight_ = TableViewCell::kStandardHeight;
  bool allowsSelection_ = true;
  Color separatorColor_ = Color::separator();
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  std::vector<Section> sections_;
  double laidOutWidth_ = -1;
  std::map<int, std::shared_ptr<Label>> headerViews_;
  std::map<int, std::shared_ptr<Label>> footerViews_;
};

}  // namespace kit
