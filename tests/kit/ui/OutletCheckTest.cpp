/*
 * Tests OutletCheck, which takes a scene name, gathers the outlets a controller declares as
 * required or optional, and reports the required ones left unset. A small controller declares its
 * outlets by chaining require calls and then one optional call. The tests read the failure text,
 * the missing list and the optional list from the check. They then call checkOutlets, which ends
 * the process with code 1 when an outlet is missing and otherwise returns.
 */
#include "kit/ui/OutletCheck.h"

#include <gtest/gtest.h>

#include <memory>

#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

namespace {

/// A controller with two required outlets and an optional one, like a call screen.
class TwoOutlets : public kit::ViewController {
 public:
  kit::Outlet<kit::Label> labelCaller;
  kit::Outlet<kit::View> viewPad;
  kit::Outlet<kit::View> viewExtra;

  void declareOutlets(kit::OutletCheck& check) const {
    // require returns the check itself, so calls chain; the order of declaration sets the order of
    // names in the failure text.
    check.require("labelCaller", labelCaller).require("viewPad", viewPad);
    check.optional("viewExtra", viewExtra);
  }
};

TEST(OutletCheckTest, NamesTheSceneAndEveryMissingRequiredOutlet) {
  auto caller = kit::make<kit::Label>();
  auto pad = kit::make<kit::View>();
  struct Case {
    const char* name;
    bool wireCaller;
    bool wirePad;
    const char* failure;
  };
  // An empty failure means nothing is missing; one missing name takes the singular "outlet", while
  // two take "outlets" with the names joined by a comma.
  const Case cases[] = {
      {"all wired", true, true, ""},
      {"one missing", true, false, "scene Call lacks the outlet viewPad"},
      {"both missing", false, false, "scene Call lacks the outlets labelCaller, viewPad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TwoOutlets controller;
    if (c.wireCaller) controller.labelCaller = caller;
    if (c.wirePad) controller.viewPad = pad;
    kit::OutletCheck check("Call");
    controller.declareOutlets(check);
    EXPECT_EQ(check.failure(), c.failure);
    // Optional outlets are listed whether wired or not, and an unwired one never makes the check
    // fail.
    EXPECT_EQ(check.optionalOutlets(), std::vector<std::string>{"viewExtra"});
  }
}

TEST(OutletCheckTest, AnOutletWhoseViewIsGoneCountsAsMissing) {
  TwoOutlets controller;
  auto pad = kit::make<kit::View>();
  controller.viewPad = pad;
  {
    auto caller = kit::make<kit::Label>();
    controller.labelCaller = caller;
  }
  kit::OutletCheck check("Call");
  controller.declareOutlets(check);
  EXPECT_EQ(check.missing(), std::vector<std::string>{"labelCaller"});
}

TEST(OutletCheckDeathTest, AMissingRequiredOutletStopsTheAppNamingIt) {
  TwoOutlets controller;
  auto caller = kit::make<kit::Label>();
  controller.labelCaller = caller;
  EXPECT_EXIT(kit::checkOutlets(controller, "QBCallVC"), testing::ExitedWithCode(1),
              "scene QBCallVC lacks the outlet viewPad");
  // A Label is a View, so the same label can fill viewPad, and with both outlets set the check
  // returns normally.
  controller.viewPad = caller;
  kit::checkOutlets(controller, "QBCallVC");  // returns: nothing missing
}

}  // namespace
