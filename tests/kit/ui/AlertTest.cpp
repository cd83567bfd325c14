/*
 * Drives AlertController through a test window: presenting it, typing and tapping, then reading
 * back which buttons it laid out, how they look and when their handlers run. The fixture installs
 * a plain root view controller; show() presents an alert with animation and advances the clock one
 * second so that the appearance has finished. Buttons are found by their titles, and panels are
 * found by names such as "alertTitle" and "cancelPanel". A gallery subclass puts cards behind the
 * alert, saves snapshots at scale 2 and counts pixels of a given colour inside named views.
 */
#include "kit/ui/AlertController.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::AlertActionStyle;
using kit::AlertController;
using kit::AlertControllerStyle;

// Trims blanks and line breaks from both ends.
std::string trimmed(const std::string& text) {
  // g_strstrip trims in place, so it works on a g_strdup copy, which is read into a std::string
  // and then freed.
  gchar* copy = g_strstrip(g_strdup(text.c_str()));
  std::string result(copy);
  g_free(copy);
  return result;
}

class AlertTest : public ui_test::WindowFixture {
 protected:
  // The alert is presented from this controller, so it must be the window's root and laid out
  // before any test calls show().
  AlertTest() {
    root_ = std::make_shared<kit::ViewController>();
    kit::setRootViewController(*window_, root_);
    window_->layoutIfNeeded();
  }

  void show(const std::shared_ptr<AlertController>& alert) {
    // One second is enough to let the appear animation finish before the test taps or types.
    root_->present(alert, true);
    advance(1);
  }
  kit::Button* button(const std::string& title) {
    // Buttons are looked up by title; the cast yields null when the named view is missing or is
    // not a Button.
    return dynamic_cast<kit::Button*>(window_->rootView().findByName(title));
  }
  void tapView(const std::string& name) {
    kit::View* view = window_->rootView().findByName(name);
    ASSERT_NE(view, nullptr) << name;
    // Taps the view's centre, converted from its own coordinates to the window's.
    tap(view->convertToWindow(view->bounds().center()));
  }
  /// The titles of the buttons in `panel`, left to right, top to bottom.
  static std::vector<std::string> buttonTitles(kit::View& panel) {
    // Only direct subviews of the panel are searched.
    std::vector<std::pair<kit::Rect, std::string>> found;
    for (const auto& view : panel.subviews()) {
      if (auto* b = dynamic_cast<kit::Button*>(view.get()))
        found.emplace_back(b->frame(), b->title());
    }
    // Sorted by top edge and then by left edge, so side-by-side buttons come out left to right and
    // stacked ones top to bottom.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
      return a.first.minY() != b.first.minY() ? a.first.minY() < b.first.minY()
                                              : a.first.minX() < b.first.minX();
    });
    std::vector<std::string> titles;
    for (const auto& [frame, title] : found) titles.push_back(title);
    return titles;
  }

  std::shared_ptr<kit::ViewController> root_;
};

// The name prompt of the video message manager: Save follows the typed name.
TEST_F(AlertTest, SaveIsEnabledByTheTextFieldDelegateAsTheUserTypes) {
  auto alert = AlertController::make("Video message", "", AlertControllerStyle::alert);
  // The closures below capture this weak pointer rather than the alert itself; lock() gives null
  // once the alert is gone, and the handlers then do nothing.
  std::weak_ptr<AlertController> weakAlert = alert;
  std::string saved;
  alert->addAction("Cancel", AlertActionStyle::cancel);
  // The handler reads the first text field when it runs, which is after the user pressed Save.
  auto save = alert->addAction("Save", AlertActionStyle::defaultStyle, [&, weakAlert] {
    if (auto shown = weakAlert.lock()) saved = shown->textFields().front()->text();
  });
  alert->addTextField([&](kit::TextField& field) {
    field.setPlaceholder("Name");
    field.setAutocapitalizationType(kit::AutocapitalizationType::words);
    field.setReturnKeyType(kit::ReturnKeyType::done);
    // The delegate builds the text as it would be after the edit, by replacing `range` with
    // `with`, and enables Save only if that text has something other than blanks. It returns true
    // so that the edit always goes through.
    field.shouldChangeCharacters = [weakAlert](kit::TextField& f, kit::TextRange range,
                                               const std::string& with) {
      std::string next = f.text();
      next.replace(range.location, range.length, with);
      if (auto shown = weakAlert.lock()) {
        // Save is the last action added, so back() is Save.
        shown->actions().back()->setEnabled(!trimmed(next).empty());
      }
      return true;
    };
  });
  // The field starts empty, so Save starts disabled to match what the delegate would decide.
  save->setEnabled(false);
  show(alert);
  // Typed text and keys go to the first responder, so the field must hold focus when the alert
  // appears.
  ASSERT_TRUE(alert->textFields().front()->isFirstResponder());

  struct Step {
    std::string input;  // text, or a key in <>
    bool saveEnabled;
  };
  // Traced with word capitalisation: " " is blank (off); "p" gives " P" (on); backspace leaves " "
  // (off); backspace leaves "" (off); "p" gives "P" (on).
  const std::vector<Step> steps = {
      {" ", false}, {"p", true}, {"<backspace>", false}, {"<backspace>", false}, {"p", true},
  };
  for (const auto& step : steps) {
    if (step.input.front() == '<') {
      // Strips the angle brackets, so "<backspace>" is sent as the key "backspace".
      window_->dispatchKey(step.input.substr(1, step.input.size() - 2));
    } else {
      window_->dispatchText(step.input);
    }
    // Both the drawn button and the action object are checked, so they must stay in step.
    EXPECT_EQ(button("Save")->isEnabled(), step.saveEnabled) << step.input;
    EXPECT_EQ(save->isEnabled(), step.saveEnabled) << step.input;
  }
  EXPECT_EQ(alert->textFields().front()->text(), "P");

  for (const char* letter : {"a", "r", "t", "y"}) window_->dispatchText(letter);
  window_->dispatchKey("return");  // Save is the only default action: return runs it
  advance(1);
  EXPECT_EQ(saved, "Party");
  // Running Save also dismissed the alert.
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(AlertTest, ReturnDoesNothingWhileTheDefaultActionIsDisabled) {
  // A disabled default action must be ignored by both the return key and a tap.
  auto alert = AlertController::make("Name", "", AlertControllerStyle::alert);
  int saves = 0;
  alert->addAction("Cancel", AlertActionStyle::cancel);
  alert->addAction("Save", AlertActionStyle::defaultStyle, [&] { ++saves; })->setEnabled(false);
  alert->addTextField();
  show(alert);
  window_->dispatchKey("return");
  tapView("Save");
  advance(1);
  EXPECT_EQ(saves, 0);
  // The alert is still presented because neither path ran the action.
  EXPECT_EQ(root_->presentedViewController(), alert);
}

TEST_F(AlertTest, ActionsAreOrderedAndStyledByKind) {
  struct Case {
    AlertControllerStyle style;
    std::vector<std::pair<std::string, AlertActionStyle>> actions;
    std::vector<std::string> panel;        // in the main panel, in reading order
    std::vector<std::string> cancelPanel;  // apart (action sheets)
    bool sideBySide;
  };
  // Each case gives the actions in the order they are added and the order expected on screen. The
  // second case shows that a lone cancel moves to the left whatever its place, and the third that
  // with three actions the buttons stack with cancel last.
  const std::vector<Case> cases = {
      {AlertControllerStyle::alert,
       {{"Cancel", AlertActionStyle::cancel}, {"Save", AlertActionStyle::defaultStyle}},
       {"Cancel", "Save"},
       {},
       true},
      {AlertControllerStyle::alert,
       {{"Save", AlertActionStyle::defaultStyle}, {"Cancel", AlertActionStyle::cancel}},
       {"Cancel", "Save"},  // two actions: cancel on the left
       {},
       true},
      {AlertControllerStyle::alert,
       {{"Cancel", AlertActionStyle::cancel},
        {"Delete", AlertActionStyle::destructive},
        {"Keep", AlertActionStyle::defaultStyle}},
       {"Delete", "Keep", "Cancel"},  // stacked: cancel at the bottom
       {},
       false},
      {AlertControllerStyle::actionSheet,
       {{"Record", AlertActionStyle::defaultStyle},
        {"Cancel", AlertActionStyle::cancel},
        {"Import", AlertActionStyle::defaultStyle}},
       {"Record", "Import"},
       {"Cancel"},
       false},
  };
  for (const auto& c : cases) {
    auto alert = AlertController::make("Title", "Message", c.style);
    for (const auto& [title, style] : c.actions) alert->addAction(title, style);
    show(alert);
    // The main panel is found as the parent of the title label.
    kit::View& panel = *window_->rootView().findByName("alertTitle")->superview();
    EXPECT_EQ(buttonTitles(panel), c.panel);
    // Only action sheets have a separate cancel panel; for alerts the lookup gives null and the
    // expected list is empty.
    kit::View* cancelPanel = window_->rootView().findByName("cancelPanel");
    EXPECT_EQ(cancelPanel ? buttonTitles(*cancelPanel) : std::vector<std::string>{}, c.cancelPanel);
    if (cancelPanel) {
      // The cancel panel lies wholly below the main panel.
      EXPECT_GT(cancelPanel->frame().minY(), panel.frame().maxY());
    }
    const auto* first = button(c.panel[0]);
    const auto* second = button(c.panel[1]);
    // The first two buttons in reading order sit side by side exactly when their top edges are
    // equal.
    EXPECT_EQ(first->frame().minY() == second->frame().minY(), c.sideBySide);
    for (const auto& [title, style] : c.actions) {
      const kit::Button* b = button(title);
      ASSERT_NE(b, nullptr) << title;
      // Semibold marks cancel actions only, and red marks destructive actions only; every other
      // pairing must be false.
      EXPECT_EQ(b->font().weight == kit::FontWeight::semibold, style == AlertActionStyle::cancel)
          << title;
      EXPECT_EQ(b->titleColor() == kit::Color::systemRed(), style == AlertActionStyle::destructive)
          << title;
    }
    // Dismissed without animation so that the next case presents on a clean root.
    alert->dismiss(false);
  }
}

TEST_F(AlertTest, TappingAnActionDismissesThenRunsItsHandlerOnce) {
  auto sheet =
      AlertController::make("Voice message", "Greeting", AlertControllerStyle::actionSheet);
  std::vector<std::string> log;
  sheet->addAction("Play", AlertActionStyle::defaultStyle, [&] {
    // Records whether the sheet was still presented when the handler ran.
    log.push_back(root_->presentedViewController() ? "play while shown" : "play after");
  });
  sheet->addAction("Delete", AlertActionStyle::destructive, [&] { log.push_back("delete"); });
  sheet->addAction("Cancel", AlertActionStyle::cancel, [&] { log.push_back("cancel"); });
  show(sheet);
  tapView("Play");
  // A second tap while the sheet is closing must neither run Delete nor run Play again.
  tapView("Delete");  // the sheet is already closing
  // Handlers wait for the dismissal, so nothing has run straight after the taps.
  EXPECT_TRUE(log.empty());
  // Just past the disappear time, the dismissal is over and Play's handler has run once, with
  // nothing presented.
  advance(AlertController::kDisappearDuration + 0.1);
  EXPECT_EQ(log, std::vector<std::string>{"play after"});
  EXPECT_EQ(window_->rootView().findByName("Play"), nullptr);
  advance(2);
  // Two more seconds add no entry, so the handler runs exactly once.
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(AlertTest, TappingBesideAnActionSheetCancelsIt) {
  auto sheet = AlertController::make("", "", AlertControllerStyle::actionSheet);
  int cancels = 0, records = 0;
  sheet->addAction("Record", AlertActionStyle::defaultStyle, [&] { ++records; });
  sheet->addAction("Cancel", AlertActionStyle::cancel, [&] { ++cancels; });
  show(sheet);
  // This point lies outside the sheet's panels; the tap runs the cancel action's handler and not
  // Record's.
  tap({180, 120});
  advance(1);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(records, 0);
  EXPECT_EQ(root_->presentedViewController(), nullptr);

  // An alert ignores taps beside it.
  auto alert = AlertController::make("Error", "The file exists.", AlertControllerStyle::alert);
  alert->addAction("OK", AlertActionStyle::cancel);
  show(alert);
  // The same kind of tap beside an alert leaves it presented.
  tap({20, 120});
  advance(1);
  EXPECT_EQ(root_->presentedViewController(), alert);
}

TEST_F(AlertTest, AlertFadesInPlaceInsteadOfSlidingUp) {
  auto alert = AlertController::make("t_error", "Something failed", AlertControllerStyle::alert);
  alert->addAction("OK", AlertActionStyle::cancel);
  root_->present(alert, true);
  // Halfway through the appearance, the alert fades in with no transform and no slide.
  advance(AlertController::kAppearDuration / 2);
  EXPECT_EQ(alert->view().presentationTransform(), kit::AffineTransform::identity());
  kit::View* title = window_->rootView().findByName("alertTitle");
  ASSERT_NE(title, nullptr);
  // The panel's drawn alpha is strictly between the start and the end, so it is really animating.
  const double alpha = title->superview()->presentationAlpha();
  EXPECT_GT(alpha, 0.1);
  EXPECT_LT(alpha, 1.0);
  advance(1);
  EXPECT_EQ(title->superview()->presentationAlpha(), 1.0);
  // Once it is shown, the panel is centred in the 375-point-wide window.
  EXPECT_NEAR(title->superview()->frame().midX(), 375 / 2.0, 0.5);
}

// Pictures for review by eye (written next to the test program, in gallery/), with a
// check of the colours a reviewer would look for first.
class AlertGalleryTest : public AlertTest {
 protected:
  // A grey page with six white rounded cards, 48 points high and 60 apart from y 80, puts content
  // behind the alert in the snapshots.
  AlertGalleryTest() {
    kit::View& page = root_->view();
    page.setBackgroundColor(kit::Color::pageGray());
    for (int row = 0; row < 6; ++row) {
      auto card = kit::make<kit::Label>("Recording " + std::to_string(row + 1));
      card->setFrame(kit::Rect::make(16, 80 + row * 60.0, 343, 48));
      card->setBackgroundColor(kit::Color::whiteColor());
      card->layer().setCornerRadius(10);
      page.addSubview(card);
    }
  }

  kit::Image capture(const std::string& fileName) {
    // Taken at scale 2, so pixel coordinates are twice the window's points.
    kit::Image image = window_->snapshot(2);
    const auto folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    // An empty optional from writePng means the file was written.
    EXPECT_EQ(image.writePng(folder / fileName), std::nullopt);
    return image;
  }
  /// Counts pixels of the view named `name` whose colour is close to `color`.
  int pixelsLike(const kit::Image& image, const std::string& name, kit::Color color) {
    kit::View* view = window_->rootView().findByName(name);
    const kit::Rect frame = {view->convertToWindow({0, 0}), view->bounds().size};
    int count = 0;
    for (int y = static_cast<int>(frame.minY() * 2); y < static_cast<int>(frame.maxY() * 2); ++y) {
      for (int x = static_cast<int>(frame.minX() * 2); x < static_cast<int>(frame.maxX() * 2);
           ++x) {
        const std::uint32_t p = image.pixel(x, y);
        // The pixel holds red in bits 16–23, green in 8–15 and blue in 0–7.
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (std::abs(r - color.r * 255) < 40 && std::abs(g - color.g * 255) < 40 &&
            std::abs(b - color.b * 255) < 40) {
          ++count;
        }
      }
    }
    return count;
  }
};

TEST_F(AlertGalleryTest, AlertWithATextField) {
  auto alert = AlertController::make("Record name", "Give the new recording a name.",
                                     AlertControllerStyle::alert);
  alert->addTextField([](kit::TextField& field) { field.setPlaceholder("Name"); });
  alert->addAction("Cancel", AlertActionStyle::cancel);
  alert->addAction("Save", AlertActionStyle::defaultStyle);
  show(alert);
  // Typed text goes to the field, which holds focus once the alert is shown.
  window_->dispatchText("Greeting");
  const kit::Image image = capture("alert-text-field.png");
  // The Save title is drawn in system blue, and the field is mostly white.
  EXPECT_GT(pixelsLike(image, "Save", kit::Color::systemBlue()), 20);
  EXPECT_GT(pixelsLike(image, "alertTextField", kit::Color::whiteColor()), 1000);
}

TEST_F(AlertGalleryTest, ActionSheetWithDestructiveAndCancel) {
  auto sheet =
      AlertController::make("Voice message", "Greeting", AlertControllerStyle::actionSheet);
  for (const char* title : {"Select", "Play", "Rename", "Edit"}) {
    sheet->addAction(title, AlertActionStyle::defaultStyle);
  }
  sheet->addAction("Delete", AlertActionStyle::destructive);
  sheet->addAction("Cancel", AlertActionStyle::cancel);
  show(sheet);
  const kit::Image image = capture("action-sheet.png");
  // Only the destructive action is red; a default one such as Play has no red pixels, and Cancel
  // is blue.
  EXPECT_GT(pixelsLike(image, "Delete", kit::Color::systemRed()), 20);
  EXPECT_EQ(pixelsLike(image, "Play", kit::Color::systemRed()), 0);
  EXPECT_GT(pixelsLike(image, "Cancel", kit::Color::systemBlue()), 20);
}

}  // namespace
