#pragma once
// Alerts and action sheets, presented like any controller (present(alert, true)) over the
// screen with a dimmed backdrop.
//
// - Alert: a centred rounded panel (title named "alertTitle", message, text fields added
//   with a configuration closure, then the actions). Two actions stand side by side (the
//   cancel one on the left), more are stacked (the cancel one at the bottom). It fades
//   and shrinks into place.
// - Action sheet: slides up from the bottom: a rounded panel with the title, the message
//   and the actions in order, and the cancel action apart in its own panel below. A tap
//   on the backdrop counts as the cancel action.
//
// Cancel actions are drawn bold, destructive ones red. An action can be disabled and
// enabled again while the alert is shown. Tapping an action closes the alert and runs the
// action's handler once the alert is gone. Return in a text field runs the preferred
// action (or the only default action when there is no preferred one) if it is enabled.
// Action buttons are named by their titles, so automation can tap them by name.
//
// Handlers belong to the actions the alert owns: a handler that needs the alert (to read
// its text fields) holds it weakly.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/ViewController.h"

namespace kit {

class Button;
class Label;
class TextField;

enum class AlertControllerStyle { alert, actionSheet };
enum class AlertActionStyle { defaultStyle, cancel, destructive };

class AlertController : public ViewController {
 public:
  /// One button of an alert.
  class Action {
   public:
    Action(std::string title, AlertActionStyle style, std::function<void()> handler);
    /// A shared action (the alert and its caller both keep it).
    static std::shared_ptr<Action> make(std::string title, AlertActionStyle style,
                                        std::function<void()> handler = {});
    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    /// Enables or disables the action; a shown button follows at once.
    void setEnabled(bool enabled);

   private:
    friend class AlertController;
    std::string title_;
    AlertActionStyle style_;
    std::function<void()> handler_;
    bool enabled_ = true;
    std::weak_ptr<Button> button_;  // while the alert is shown
  };

  AlertController(std::string title, std::string message, AlertControllerStyle style);
  /// A new alert or action sheet (presented over full screen).
  static std::shared_ptr<AlertController> make(std::string title, std::string message,
                                               AlertControllerStyle style);
  std::string className() const override { return "AlertController"; }

  static constexpr double kAppearDuration = 0.3;
  static constexpr double kDisappearDuration = 0.25;

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  AlertControllerStyle preferredStyle() const { return style_; }

  /// Adds an action (buttons are built in the order added).
  void addAction(std::shared_ptr<Action> action);
  /// Adds a new action and returns it.
  std::shared_ptr<Action> addAction(std::string title, AlertActionStyle style,
                                    std::function<void()> handler = {});
  const std::vector<std::shared_ptr<Action>>& actions() const { return actions_; }
  /// The action return runs; it is drawn bold.
  void setPreferredAction(std::shared_ptr<Action> action);
  std::shared_ptr<Action> preferredAction() const { return preferred_; }

  /// Adds a text field (alerts only), configured by `configure` before it is shown.
  void addTextField(const std::function<void(TextField&)>& configure = {});
  const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

  /// Closes the alert as if `action` was tapped (nothing when it is disabled or the alert
  /// is already closing).
  void selectAction(const std::shared_ptr<Action>& action);

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void buildAlertPanel();
  void buildSheetPanels();
  /// The title (in `titleFont`) and the 13-point message at the top of the panel.
  void addHeaderLabels(Font titleFont, Color color);
  std::shared_ptr<Button> makeButton(const std::shared_ptr<Action>& action, double fontSize);
  /// The panel's buttons in display order, each with a separator line.
  void addPanelButtons(double fontSize);
  /// The actions in the order they are shown (cancel moved as the style asks).
  std::vector<std::shared_ptr<Action>> orderedActions() const;
  std::shared_ptr<Action> cancelAction() const;
  /// What return runs: the preferred action, else the only default-style action.
  std::shared_ptr<Action> returnAction() const;
  void layout(View& root);
  void layoutAlert(const Rect& area);
  void layoutSheet(const Rect& area);
  /// Lays the panel's buttons out from `top`; returns the bottom.
  double layoutButtons(double panelWidth, double top, double rowHeight, bool sideBySide);
  void animateIn();
  void animateOut(std::function<void()> done);

  std::string title_;
  std::string message_;
  AlertControllerStyle style_;
  std::vector<std::shared_ptr<Action>> actions_;
  std::shared_ptr<Action> preferred_;
  std::vector<std::shared_ptr<TextField>> textFields_;
  bool closing_ = false;
  // views (owned by the root view)
  std::shared_ptr<View> backdrop_;
  std::shared_ptr<View> panel_;        // the alert, or the sheet's group of actions
  std::shared_ptr<View> cancelPanel_;  // the sheet's cancel action
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  std::vector<std::shared_ptr<Button>> panelButtons_;
  std::vector<std::shared_ptr<View>> separators_;
};

}  // namespace kit
