#pragma once
// The fixture of the backend tests: a headless backend on a small screen with a content
// view holding a named button-like card that counts its taps.

#include <gtest/gtest.h>

#include <memory>

#include "kit/backend/HeadlessBackend.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "tests/support/TempDir.h"

namespace backend_test {

class BackendFixture : public testing::Test {
 protected:
  BackendFixture() {
    kit::Screen::main().configure({375, 667}, 2);
    backend_ = std::make_unique<kit::HeadlessBackend>();
    content_->setName("content");
    content_->setBackgroundColor(kit::Color::whiteColor());
    backend_->window().setContentView(content_);
    card_->setName("card");
    card_->setBackgroundColor(kit::Color::systemBlue());
    card_->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>(1, [this](auto&) { ++taps_; }));
    content_->addSubview(card_);
  }
  ~BackendFixture() override {
    backend_.reset();
    kit::Screen::main().configure({390, 844}, 3);
  }

  std::unique_ptr<kit::HeadlessBackend> backend_;
  std::shared_ptr<kit::View> content_ = kit::make<kit::View>();
  std::shared_ptr<kit::View> card_ = kit::make<kit::View>(kit::Rect::make(100, 200, 100, 60));
  int taps_ = 0;
  test_support::TempDir dir_{"quibo-backend"};
};

}  // namespace backend_test
