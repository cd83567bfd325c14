#include "kit/ui/Storyboard.h"

#include "kit/foundation/Console.h"
#include "kit/ui/NavigationController.h"

namespace kit {

namespace {

// The builder set the storyboard of what it built; children it made along the way (a
// navigation controller's root) get it too, so they can instantiate and segue as well.
void adopt(ViewController& controller, Storyboard& storyboard) {
  if (!controller.storyboard()) controller.setStoryboard(&storyboard);
  for (auto& child : controller.children()) adopt(*child, storyboard);
}

}  // namespace

Storyboard& Storyboard::named(const std::string& name) {
  // Storyboards live for the whole run: controllers keep plain pointers to theirs.
  static std::map<std::string, std::unique_ptr<Storyboard>> storyboards;
  auto& storyboard = storyboards[name];
  if (!storyboard) {
    storyboard = std::make_unique<Storyboard>();
    storyboard->name_ = name;
  }
  return *storyboard;
}

void Storyboard::registerScene(const std::string& identifier, SceneBuilder builder) {
  scenes_[identifier] = std::move(builder);
}

bool Storyboard::hasScene(const std::string& identifier) const {
  return scenes_.contains(identifier);
}

std::shared_ptr<ViewController> Storyboard::instantiate(const std::string& identifier) {
  auto found = scenes_.find(identifier);
  if (found == scenes_.end()) {
    console::fatal("storyboard: no scene named “" + identifier + "” in “" + name_ + "”");
  }
  // A copy: the builder may register scenes itself.
  SceneBuilder builder = found->second;
  auto controller = builder(*this);
  if (!controller) {
    console::fatal("storyboard: the scene “" + identifier + "” in “" + name_ + "” built nothing");
  }
  adopt(*controller, *this);
  return controller;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitial() {
  if (initialScene_.empty()) console::fatal("storyboard: “" + name_ + "” has no initial scene");
  return instantiate(initialScene_);
}

void Storyboard::wrongType(const std::string& identifier) const {
  console::fatal("storyboard: the scene “" + identifier + "” in “" + name_ +
                 "” is not of the type asked for");
}

void Storyboard::registerSegue(const std::string& identifier, const std::string& destinationScene,
                               SegueKind kind) {
  segues_[identifier] = Segue{destinationScene, kind};
}

const Storyboard::Segue* Storyboard::segue(const std::string& identifier) const {
  auto found = segues_.find(identifier);
  return found == segues_.end() ? nullptr : &found->second;
}

void Storyboard::perform(const std::string& identifier, ViewController& source) {
  const Segue* found = segue(identifier);
  if (!found) {
    console::fatal("storyboard: no segue named “" + identifier + "” in “" + name_ + "”");
  }
  const Segue segue = *found;  // a copy: prepareForSegue may register segues
  auto destination = instantiate(segue.destinationScene);
  source.prepareForSegue(identifier, *destination);
  NavigationController* navigation = source.navigationController();
  if (auto* own = dynamic_cast<NavigationController*>(&source); own && !navigation) {
    navigation = own;
  }
  if (segue.kind == SegueKind::push && navigation) {
    navigation->pushViewController(std::move(destination), true);
  } else {
    source.present(std::move(destination), true);
  }
}

}  // namespace kit
