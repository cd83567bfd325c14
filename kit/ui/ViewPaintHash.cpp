/*
 * Folds every paint input of a view other than its geometry into one DrawingHash. The dissolve
 * snapshot enters by its address, so a different image object changes the hash.
 */
#include "kit/ui/ViewPaintHash.h"

#include "kit/ui/AnimationEngine.h"
#include "kit/ui/View.h"

namespace kit {

DrawingHash& addOwnPaint(DrawingHash& hash, const View& view) {
  const Layer& layer = view.layer();
  DissolveOverlay dissolve = AnimationEngine::dissolveOverlay(view);
  return hash.add(view.presentationBackgroundColor())
      .add(layer.borderWidth())
      .add(layer.borderColor())
      .add(layer.shadowOpacity())
      .add(layer.shadowColor())
      .add(layer.shadowRadius())
      .add(layer.shadowOffset().width)
      .add(layer.shadowOffset().height)
      .add(view.contentStamp())
      .add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(dissolve.image)))
      .add(dissolve.opacity)
      .add(view.drawsBackdrop());
}

}  // namespace kit
