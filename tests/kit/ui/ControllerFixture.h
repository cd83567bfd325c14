#pragma once
// The fixture of the controller tests: the window fixture (375 x 667 points, a 20-point
// status bar, virtual time) plus controllers that write every lifecycle call into one
// shared log, so a test can assert the exact order across push, pop, present and dismiss.

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/ViewController.h"
#include "tests/kit/ui/WindowFixture.h"

namespace ui_test {

using CallLog = std::vector<std::string>;

/// A controller that records its lifecycle calls as "<name> <call>" and states the chrome
/// preferences a test gives it.
class RecordingController : public kit::ViewController {
 public:
  RecordingController(std::string name, std::shared_ptr<CallLog> log)
      : name_(std::move(name)), log_(std::move(log)) {}
  std::string className() const override { return "Recording"; }
  const std::string& name() const { return name_; }

  void viewDidLoad() override { record("didLoad"); }
  void viewWillAppear(bool) override { record("willAppear"); }
  void viewDidAppear(bool) override { record("didAppear"); }
  void viewWillDisappear(bool) override { record("willDisappear"); }
  void viewDidDisappear(bool) override { record("didDisappear"); }

  bool prefersStatusBarHidden() const override { return statusBarHidden; }
  kit::StatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle; }
  bool prefersHomeIndicatorAutoHidden() const override { return homeIndicatorHidden; }

  bool statusBarHidden = false;
  kit::StatusBarStyle statusBarStyle = kit::StatusBarStyle::darkContent;
  bool homeIndicatorHidden = false;

 private:
  void record(const std::string& call) { log_->push_back(name_ + " " + call); }
  std::string name_;
  std::shared_ptr<CallLog> log_;
};

class ControllerFixture : public WindowFixture {
 protected:
  /// A recording controller writing into the fixture's log.
  std::shared_ptr<RecordingController> recorder(const std::string& name) {
    return std::make_shared<RecordingController>(name, log_);
  }
  /// Installs `root` as the window's root controller and forgets the calls that made it
  /// appear.
  void showRoot(std::shared_ptr<kit::ViewController> root) {
    kit::setRootViewController(*window_, std::move(root));
    window_->layoutIfNeeded();
    log_->clear();
  }
  /// The calls recorded since the last clear, then clears them.
  CallLog takeLog() {
    CallLog calls = *log_;
    log_->clear();
    return calls;
  }
  /// Where `view` is drawn now, in window points (following the animations; the
  /// transitions only translate, so translations are all this adds up).
  static kit::Rect onScreen(const kit::View& view) {
    auto placed = [](const kit::View& v) {
      const kit::AffineTransform t = v.presentationTransform();
      return v.presentationFrame().offset(t.tx, t.ty);
    };
    kit::Rect frame = placed(view);
    for (const kit::View* parent = view.superview(); parent; parent = parent->superview()) {
      frame = frame.offset(placed(*parent).minX(), placed(*parent).minY());
    }
    return frame;
  }

  std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
};

}  // namespace ui_test
