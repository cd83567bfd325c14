/*
 * Tests a TextView in a fixture window: typing several lines with sentence capitalization, moving
 * up and down between lines, scrolling read-only text by drag, scrolling automatically to follow
 * the caret, and delegate refusal with committed marked text. The view is 375 by 120 points at y
 * 100. The taps at y 160 land inside it, and the scroll checks rely on its 120-point height.
 */
#include "kit/ui/TextView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Responder.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::Rect;
using kit::TextRange;

class TextViewTest : public ui_test::WindowFixture {
 protected:
  TextViewTest() {
    textView_ = kit::make<kit::TextView>(Rect::make(0, 100, 375, 120));
    textView_->setTextContainerInset({20, 12, 20, 12});
    window_->rootView().addSubview(textView_);
  }

  // The whole string goes out as one text event.
  void type(const std::string& text) { window_->dispatchText(text); }
  void press(const std::vector<std::string>& keys) {
    for (const auto& key : keys) window_->dispatchKey(key);
  }

  std::shared_ptr<kit::TextView> textView_;
};

TEST_F(TextViewTest, TypesSeveralLinesWithReturnAndCapitalizesSentences) {
  int changes = 0;
  textView_->didChange = [&](kit::TextView&) { ++changes; };
  tap({100, 160});
  ASSERT_TRUE(textView_->isFirstResponder());
  // "h" is capitalized at the start of the text, and "s" after ". ". After the return, "n" also
  // starts a sentence and becomes "N".
  for (const char* piece : {"h", "i", ".", " ", "s", "o"}) type(piece);
  press({"return"});
  type("n");
  type("\u00e9");
  type("\U0001F600");
  EXPECT_EQ(textView_->text(), "Hi. So\nN\u00e9\U0001F600");
  press({"backspace"});
  EXPECT_EQ(textView_->text(), "Hi. So\nN\u00e9");
  // 6 pieces, the return, 3 more pieces and the backspace make 11 edits, each sending didChange
  // once.
  EXPECT_EQ(changes, 11);
}

TEST_F(TextViewTest, UpAndDownMoveBetweenLines) {
  textView_->setText("first\nsecond\nthird");
  ASSERT_TRUE(textView_->becomeFirstResponder());
  textView_->setSelectedRange({2, 0});  // "fi|rst"
  // "first" spans 0..5, "second" 6..12 and "third" 13..18, so any offset strictly between 6 and 12
  // is on the second line.
  press({"down"});
  const std::size_t onSecond = textView_->selectedRange().location;
  EXPECT_GT(onSecond, 6u);
  EXPECT_LT(onSecond, 12u);
  press({"down", "down"});
  EXPECT_EQ(textView_->selectedRange(), (TextRange{18, 0}));  // past the last line: the end
  press({"up", "up", "up"});
  EXPECT_EQ(textView_->selectedRange(), (TextRange{0, 0}));
  press({"shift+down"});
  EXPECT_EQ(textView_->selectedRange().location, 0u);
  EXPECT_GT(textView_->selectedRange().length, 0u);
  // Length 6 is the length of "second", not of "first" (5). So the caret was on the second line
  // after shift+down.
  press({"home", "shift+end"});  // home and end work on the caret's line
  EXPECT_EQ(textView_->selectedRange().length, 6u);
}

TEST_F(TextViewTest, ReadOnlyTextScrollsByDragButTakesNoFocus) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "A line of the disclaimer that wraps across the width.\n";
  textView_->setText(text);
  textView_->setEditable(false);
  EXPECT_GT(textView_->contentSize().height, 1000);

  tap({100, 160});
  EXPECT_FALSE(textView_->isFirstResponder());
  // Dragging the content up by 80 points scrolls it down by the same 80.
  drag({100, 200}, {100, 120}, 0.2);
  EXPECT_NEAR(textView_->contentOffset().y, 80, 1);
  drag({100, 120}, {100, 210}, 0.2);  // past the top: held at 0
  EXPECT_EQ(textView_->contentOffset().y, 0);
  // The offset is clamped to the content height less the view's 120-point height.
  textView_->setContentOffset({0, 1e6});
  EXPECT_NEAR(textView_->contentOffset().y, textView_->contentSize().height - 120, 0.5);

  type("ignored");
  EXPECT_EQ(textView_->text(), text);
}

TEST_F(TextViewTest, TypingAtTheBottomScrollsTheCaretIntoView) {
  ASSERT_TRUE(textView_->becomeFirstResponder());
  for (int i = 0; i < 10; ++i) {
    type("line");
    press({"return"});
  }
  // The caret must lie within the view's 120 points less 20.
  const Rect caret = textView_->caretRect();
  EXPECT_GT(textView_->contentOffset().y, 0);
  EXPECT_LE(caret.maxY(), 120 - 20 + 0.5);
  EXPECT_GE(caret.minY(), 0);
}

TEST_F(TextViewTest, DelegateMayRefuseAndMarkedTextIsCommitted) {
  textView_->shouldChangeText = [](kit::TextView&, TextRange, const std::string& with) {
    // Refusing "\n" makes return a no-op, so the marked text and its commit append to "Note" on
    // the same line.
    return with != "\n";  // a one-paragraph note
  };
  ASSERT_TRUE(textView_->becomeFirstResponder());
  type("note");
  press({"return"});
  kit::Responder::dispatchMarkedText(*window_, "ka");
  EXPECT_EQ(textView_->markedText(), "ka");
  type("\u304b");
  EXPECT_EQ(textView_->text(), "Note\u304b");
  EXPECT_EQ(textView_->markedText(), "");
}

}  // namespace
