#pragma once
// One item of a collection view: a content view where a scene builds the item's look.
// Cells do not clip, so a card's shadow shows around it. Subclasses show the pressed and
// selected states by overriding setHighlighted / setSelected.

#include <memory>
#include <string>

#include "kit/ui/View.h"

namespace kit {

class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(std::string reuseIdentifier = "");
  std::string className() const override { return "CollectionViewCell"; }

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
  /// Where the item's views go; it fills the cell.
  View& contentView() { return *contentView_; }

  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected) { selected_ = selected; }

  /// Called before the collection view hands a recycled cell out again.
  virtual void prepareForReuse();

 private:
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  bool highlighted_ = false;
  bool selected_ = false;
};

}  // namespace kit
