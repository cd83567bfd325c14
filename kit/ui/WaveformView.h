#pragma once
// A sound's waveform (one bar a column, mirrored around the middle) with a selection
// between two trim handles. Dragging a handle moves it (the start never passes the end,
// and the selection keeps at least `minimumSelection` seconds); a drag that begins away
// from both handles moves the nearer one. `onSelectionChange` runs after every move.
//
// Times are in seconds of the sound; until peaks and a duration are set the view shows an
// empty track and the handles stay at 0.

#include <functional>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/ui/View.h"

namespace kit {

class WaveformView : public View {
 public:
  using View::View;
  static constexpr double kHandleWidth = 12;
  static constexpr double kMinimumSelection = 0.1;

  std::string className() const override { return "WaveformView"; }

  /// Shows `peaks` (0..1, one a column) of a sound `duration` seconds long and selects
  /// the whole of it.
  void setWaveform(std::vector<float> peaks, double duration);
  double duration() const { return duration_; }
  const std::vector<float>& peaks() const { return peaks_; }
  double selectionStart() const { return start_; }
  double selectionEnd() const { return end_; }
  /// Sets the selection, kept within the sound and at least kMinimumSelection long.
  void setSelection(double start, double end);
  void setTintColor(const Color& color);
  /// Where the selection's start and end handles are drawn (tests and automation).
  Rect startHandleFrame() const;
  Rect endHandleFrame() const;
  std::function<void()> onSelectionChange;

  void draw(Canvas& canvas, const Rect& bounds) override;
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 private:
  enum class Handle { none, start, end };
  /// The x of `seconds` within the track between the handles' outer edges.
  double xFor(double seconds) const;
  double secondsAt(double x) const;
  Rect track() const;
  void moveHandle(double x);

  std::vector<float> peaks_;
  double duration_ = 0;
  double start_ = 0;
  double end_ = 0;
  Handle dragging_ = Handle::none;
  Color tint_ = Color::rgb(34, 201, 114);
};

}  // namespace kit
