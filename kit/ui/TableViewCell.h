#pragma once
// One row of a table view: a white row with a content view, a standard layout of labels
// and an icon (by style), an accessory on the right, a separator line at the bottom and a
// grey highlight while pressed or selected.
//
// Styles: default (the text label alone), value1 (a grey detail text on the right),
// subtitle (the detail under the title), custom (a scene builds its views in contentView()
// and lays them out itself). The standard labels and the icon are made on first use, so a
// custom cell carries none of them.
//
// Cells are reused: the table keeps cells that scrolled out of view by reuse identifier and
// hands them back from dequeueReusableCell(), after prepareForReuse().

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace kit {

enum class TableViewCellStyle { defaultStyle, value1, subtitle, custom };
enum class TableViewCellAccessory { none, checkmark, disclosureIndicator };
enum class TableViewCellSelectionStyle { none, defaultStyle };

class TableViewCell : public View {
 public:
  /// The colour of a pressed or selected row.
  static Color highlightColor() { return Color::rgb(209, 209, 214); }
  /// The height of a one-line row.
  static constexpr double kStandardHeight = 44;
  /// How long a deselection fades.
  static constexpr double kDeselectDuration = 0.3;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::defaultStyle,
                         std::string reuseIdentifier = "");
  std::string className() const override { return "TableViewCell"; }

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

  /// Where the row's content goes (custom cells add their views here).
  View& contentView() { return *contentView_; }
  /// The title (17 points, black); made on first use.
  Label& textLabel();
  /// The grey detail (value1: right, subtitle: below the title); made on first use.
  Label& detailTextLabel();
  /// The icon at the left; made on first use, shown when it has an image.
  ImageView& imageView();
  /// The title and detail labels if they were made (reading them makes nothing).
  const Label* textLabelIfMade() const { return textLabel_.get(); }
  const Label* detailTextLabelIfMade() const { return detailTextLabel_.get(); }

  TableViewCellAccessory accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessory type);
  /// A view shown instead of the accessory glyph (a switch), sized by its sizeThatFits.
  View* accessoryView() const { return accessoryView_.get(); }
  void setAccessoryView(std::shared_ptr<View> view);

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style);
  bool isHighlighted() const { return highlighted_; }
  /// Shows or hides the pressed look (faded when animated).
  void setHighlighted(bool highlighted, bool animated = false);
  bool isSelected() const { return selected_; }
  /// Shows or hides the selected look (faded when animated).
  void setSelected(bool selected, bool animated = false);

  /// The separator's inset from the left edge (the text's left edge by default).
  double separatorInset() const { return separatorInset_; }
  void setSeparatorInset(double inset);
  bool isSeparatorHidden() const { return separatorHidden_; }
  /// The table hides the separator under the last row of a section.
  void setSeparatorHidden(bool hidden);
  void setSeparatorColor(Color color);

  /// Called before the table hands a recycled cell out again: clears the selection look.
  virtual void prepareForReuse();

  /// The standard styles' height for `size.width`: at least kStandardHeight, taller for
  /// wrapped text. Custom cells override this for automatic row heights.
  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 private:
  void updateHighlightView(bool animated);
  void updateAccessory();
  /// The width the accessory takes at the right edge, margins included (0 without one).
  double accessoryWidth() const;
  void layoutStandardContent(const Rect& area);
  /// The left edge of the labels (after the icon when there is one).
  double textLeft() const;

  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> highlightView_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<View> accessoryGlyph_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<View> separator_;
  TableViewCellAccessory accessoryType_ = TableViewCellAccessory::none;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::defaultStyle;
  bool highlighted_ = false;
  bool selected_ = false;
  bool separatorHidden_ = false;
  double separatorInset_ = 16;
  bool customSeparatorInset_ = false;
};

}  // namespace kit
