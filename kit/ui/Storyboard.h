#pragma once
// A registry of scenes by identifier. A scene builds a controller with its views and
// wires the controller's outlets (weak references named like the outlets). Scenes live
// in their own files (storyboard/), apart from controller behaviour, and register
// themselves at start. Instantiating an unknown identifier is a packaging fault: it stops
// the app with a message naming the identifier.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "kit/ui/ViewController.h"

namespace kit {

class Storyboard {
 public:
  using SceneBuilder = std::function<std::shared_ptr<ViewController>(Storyboard&)>;

  /// The storyboard named `name` ("Main"), created on first use.
  static Storyboard& named(const std::string& name);

  /// Registers (or replaces) the scene `identifier`.
  void registerScene(const std::string& identifier, SceneBuilder builder);
  /// True when a scene `identifier` exists.
  bool hasScene(const std::string& identifier) const;
  /// Builds the scene's controller; an unknown identifier stops the app.
  std::shared_ptr<ViewController> instantiate(const std::string& identifier);
  /// Builds the scene's controller as T (stops the app when the type does not match).
  template <class T>
  std::shared_ptr<T> instantiate(const std::string& identifier) {
    auto controller = std::dynamic_pointer_cast<T>(instantiate(identifier));
    if (!controller) wrongType(identifier);
    return controller;
  }

  /// Registers segue `identifier` from scenes: how to show its destination scene.
  enum class SegueKind { push, presentModally };
  void registerSegue(const std::string& identifier, const std::string& destinationScene,
                     SegueKind kind);
  struct Segue {
    std::string destinationScene;
    SegueKind kind;
  };
  const Segue* segue(const std::string& identifier) const;
  /// Performs segue `identifier` from `source`: builds the destination, lets the source
  /// prepare it (prepareForSegue), then pushes it onto the source's navigation controller
  /// (presenting it when there is none) or presents it. An unknown segue stops the app.
  void perform(const std::string& identifier, ViewController& source);

  /// The scene shown first ("the initial view controller").
  void setInitialScene(const std::string& identifier) { initialScene_ = identifier; }
  const std::string& initialScene() const { return initialScene_; }
  /// Builds the initial scene (stops the app when none is set).
  std::shared_ptr<ViewController> instantiateInitial();
  const std::string& name() const { return name_; }

 private:
  [[noreturn]] void wrongType(const std::string& identifier) const;
  std::string name_;
  std::map<std::string, SceneBuilder> scenes_;
  std::map<std::string, Segue> segues_;
  std::string initialScene_;
};

}  // namespace kit
