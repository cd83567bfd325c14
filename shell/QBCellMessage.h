#pragma once
// A table row that shows a message and nothing else: the scheduler's note that the app
// has to stay open. The row cannot be tapped and grows with its text.

#include <string>

#include "kit/graphics/Geometry.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"

class QBCellMessage : public kit::TableViewCell {
 public:
  /// The reuse identifier: the class name.
  static constexpr const char* kReuseIdentifier = "QBCellMessage";

  QBCellMessage();
  std::string className() const override { return "QBCellMessage"; }

  /// The message (wired by the scene).
  kit::Outlet<kit::Label> label;

  /// Makes the row a read-only message: no selection look, no touches, as many lines as
  /// the text needs. The scene calls it once the outlet is wired.
  void awakeFromNib();

  /// The margins around the label inside the content view (set by the scene).
  kit::EdgeInsets labelInsets() const { return labelInsets_; }
  void setLabelInsets(kit::EdgeInsets insets);

  /// The label's wrapped height plus the margins, for the table's automatic row height.
  kit::Size sizeThatFits(kit::Size size) const override;
  void layoutSubviews() override;

 private:
  kit::EdgeInsets labelInsets_;
};
