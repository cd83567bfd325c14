/*
 * Tests the grapheme-aware editing model on its own, then a TextField placed in a fixture window
 * and driven through the window's text and key dispatch. The editing-model tests check byte ranges
 * for backspace and delete, the repair of invalid UTF-8, selections that snap to grapheme edges,
 * and autocapitalization of typed text. The window tests count the field's editingChanged actions
 * in `changes_`. They also record the keys and text that the window's listeners receive when no
 * responder claims them, so each test can check both the field's state and what leaked past it.
 * Every fixture starts by installing an empty clipboard provider, so no clipboard test inherits
 * another's provider.
 */
#include "kit/ui/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Clipboard.h"
#include "kit/ui/Responder.h"
#include "kit/ui/ViewRenderer.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::AutocapitalizationType;
using kit::Rect;
using kit::TextEditing;
using kit::TextRange;

// --- the editing model on its own

TEST(TextEditingTest, BackspaceAndDeleteRemoveOneGrapheme) {
  // `afterBackspace` is the prefix that must remain once the last grapheme is removed.
  struct Case {
    std::string text;
    std::string afterBackspace;
  };
  const std::vector<Case> cases = {
      {"abc", "ab"},
      {"caf\u00e9", "caf"},                                  // é, two bytes
      {"cafe\u0301", "caf"},                                 // e + combining acute: one grapheme
      {"hi\U0001F600", "hi"},                                // an emoji, four bytes
      {"ok\U0001F44D\U0001F3FD", "ok"},                      // thumbs up with a skin tone
      {"x\U0001F468\u200D\U0001F469\u200D\U0001F467", "x"},  // a family (ZWJ sequence)
      {"\U0001F1EB\U0001F1F7", ""},                          // a flag: two regional indicators
  };
  for (const auto& c : cases) {
    TextEditing editing;
    editing.setText(c.text);
    const TextRange back = editing.backspaceRange();
    EXPECT_EQ(c.text.substr(0, back.location), c.afterBackspace) << c.text;
    EXPECT_EQ(back.end(), c.text.size()) << c.text;
    // With the caret at 0, delete removes the first grapheme, whose length is the second boundary.
    // That is 1 for "abc" and 8 for the flag, whose two regional indicators take 4 bytes each.
    editing.moveToStart(kit::SelectionMode::move);
    const TextRange forward = editing.deleteRange();
    EXPECT_EQ(forward.location, 0u);
    EXPECT_EQ(forward.length, kit::TextEditing::graphemeBoundaries(c.text)[1]) << c.text;
  }
}

TEST(TextEditingTest, InvalidUtf8IsRepairedAndSelectionsSnapToGraphemes) {
  TextEditing editing;
  // The string is built by concatenation because a hex escape takes every following hex digit, so
  // "\xffb" would not end at ff. The lone 0xff byte becomes U+FFFD, which is 3 bytes long.
  editing.setText(std::string("a\xff") + "b");
  EXPECT_EQ(editing.text(), "a\uFFFDb");
  editing.setText("\U0001F600\U0001F600");
  // Bytes 1..3 lie inside the 4-byte emoji at 0..4, so both ends widen outward to the enclosing
  // grapheme.
  editing.setSelectedRange({1, 2});  // inside the first emoji
  EXPECT_EQ(editing.selectedRange(), (TextRange{0, 4}));
  // The start 2 snaps back to 0, and the end 102 is clamped to the text's 8 bytes.
  editing.setSelectedRange({2, 100});
  EXPECT_EQ(editing.selectedRange(), (TextRange{0, 8}));
}

TEST(TextEditingTest, AutocapitalizationOfTypedLetters) {
  struct Case {
    AutocapitalizationType type;
    std::string before;
    std::string typed;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {AutocapitalizationType::none, "", "john smith", "john smith"},
      {AutocapitalizationType::words, "", "john smith", "John Smith"},
      {AutocapitalizationType::words, "", "\u00e9mile zola", "\u00c9mile Zola"},
      {AutocapitalizationType::words, "mary", "ann", "ann"},  // inside a word
      {AutocapitalizationType::words, "", "mary-ann 2nd", "Mary-ann 2nd"},
      {AutocapitalizationType::sentences, "", "hi. there is\nmore", "Hi. There is\nMore"},
      {AutocapitalizationType::sentences, "Done!", " yes", " Yes"},
      {AutocapitalizationType::sentences, "e.g.", "x", "x"},  // no blank after the mark
  };
  for (const auto& c : cases) {
    // Passing before.size() as the position means the letters are typed at the end of `before`.
    // Only `typed` comes back, capitalized where the context makes a letter start a word or
    // sentence.
    EXPECT_EQ(TextEditing::autocapitalize(c.before, c.before.size(), c.typed, c.type), c.expected)
        << c.typed;
  }
}

// --- the field in a window

class TextFieldTest : public ui_test::WindowFixture {
 protected:
  // The frame is given in the root view's coordinates, so the field spans x 20..320 and y
  // 100..134; the later taps rely on these numbers.
  TextFieldTest() {
    field_ = kit::make<kit::TextField>(Rect::make(20, 100, 300, 34));
    field_->setName("field");
    window_->rootView().addSubview(field_);
    field_->addAction(kit::ControlEvent::editingChanged, [this](kit::Control&) { ++changes_; });
    // The window's listeners hear only the keys and text that no responder consumed.
    window_->setKeyListener([this](const std::string& key) { unclaimedKeys_.push_back(key); });
    window_->setTextListener([this](const std::string& text) { unclaimedText_.push_back(text); });
    kit::Clipboard::setProvider({});
  }

  // Each piece goes out as one text event, so a multi-character piece is one insertion and one
  // editingChanged.
  void type(const std::vector<std::string>& pieces) {
    for (const auto& piece : pieces) window_->dispatchText(piece);
  }
  void press(const std::vector<std::string>& keys) {
    for (const auto& key : keys) window_->dispatchKey(key);
  }
  void focus() { ASSERT_TRUE(field_->becomeFirstResponder()); }

  std::shared_ptr<kit::TextField> field_;
  int changes_ = 0;
  std::vector<std::string> unclaimedKeys_;
  std::vector<std::string> unclaimedText_;
};

TEST_F(TextFieldTest, TypingMultiByteAndEmojiThenBackspace) {
  focus();
  type({"h", "\u00e9", "\U0001F600", "\U0001F44D\U0001F3FD"});
  EXPECT_EQ(field_->text(), "h\u00e9\U0001F600\U0001F44D\U0001F3FD");
  EXPECT_EQ(changes_, 4);
  // The thumbs-up with its skin tone is one grapheme, so a single backspace removes all 8 of its
  // bytes.
  press({"backspace"});
  EXPECT_EQ(field_->text(), "h\u00e9\U0001F600");
  press({"backspace", "backspace"});
  EXPECT_EQ(field_->text(), "h");
  EXPECT_EQ(changes_, 7);
  // The second backspace finds nothing to remove and sends no editingChanged, so the count stays
  // at 8. It still counts as claimed: it does not reach the key listener.
  press({"backspace", "backspace"});  // the second one has nothing to remove
  EXPECT_EQ(field_->text(), "");
  EXPECT_EQ(changes_, 8);
  EXPECT_TRUE(unclaimedKeys_.empty());
  EXPECT_TRUE(unclaimedText_.empty());
}

TEST_F(TextFieldTest, CapitalizesWordsAsTheyAreTyped) {
  field_->setAutocapitalizationType(AutocapitalizationType::words);
  focus();
  // Each letter is a separate event, so each is capitalized from the text already in the field:
  // "j" at the start and "s" after the blank.
  for (const char* letter : {"j", "o", "h", "n", " ", "s", "m", "i", "t", "h"}) type({letter});
  EXPECT_EQ(field_->text(), "John Smith");
  field_->setText("x");  // setting the text is not typing
  field_->setText("anna lee");
  EXPECT_EQ(field_->text(), "anna lee");
}

TEST_F(TextFieldTest, DelegateSeesEachChangeAndMayRefuseIt) {
  struct Seen {
    TextRange range;
    std::string replacement;
  };
  std::vector<Seen> seen;
  // The delegate sees the proposed byte range and replacement before every edit, whether the edit
  // comes from typing or from deleting.
  field_->shouldChangeCharacters = [&](kit::TextField&, TextRange range, const std::string& with) {
    seen.push_back({range, with});
    return with.find('1') == std::string::npos;  // refuses digits
  };
  focus();
  type({"a", "1", "b"});
  // After "ab" the caret is at 2. Left moves it to 1, shift+left selects {0, 1}, and backspace
  // proposes removing that range with "", leaving "b".
  press({"left", "shift+left", "backspace"});
  EXPECT_EQ(field_->text(), "b");
  EXPECT_EQ(changes_, 3);  // "a", "b" and the deletion; the refused "1" sends nothing
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].range, (TextRange{1, 0}));
  EXPECT_EQ(seen[1].replacement, "1");
  EXPECT_EQ(seen[3].range, (TextRange{0, 1}));
  EXPECT_EQ(seen[3].replacement, "");
}

TEST_F(TextFieldTest, CaretMovementAndShiftSelection) {
  struct Case {
    std::vector<std::string> keys;
    TextRange expected;
  };
  // Text "ab\U0001F600cd": a=0, b=1, emoji 2..6, c=6, d=7, end 8.
  const std::vector<Case> cases = {
      {{}, {8, 0}},
      {{"left", "left"}, {6, 0}},
      {{"left", "left", "left"}, {2, 0}},
      {{"home"}, {0, 0}},
      {{"home", "right", "right", "right"}, {6, 0}},
      {{"shift+left", "shift+left", "shift+left"}, {2, 6}},
      {{"home", "shift+end"}, {0, 8}},
      {{"shift+home", "left"}, {0, 0}},  // left collapses a selection to its start
      {{"shift+home", "right"}, {8, 0}},
      {{"up"}, {0, 0}},
      {{"home", "shift+down"}, {0, 8}},
      {{"ctrl+a"}, {0, 8}},
  };
  focus();
  field_->setText("ab\U0001F600cd");
  for (const auto& c : cases) {
    // Each case starts from a caret at the end, byte 8, so no case depends on the one before.
    field_->setSelectedRange({8, 0});
    press(c.keys);
    EXPECT_EQ(field_->selectedRange(), c.expected) << testing::PrintToString(c.keys);
  }
  // Neither setText nor caret movement sends editingChanged.
  EXPECT_EQ(changes_, 0);
}

TEST_F(TextFieldTest, CopyCutAndPasteThroughTheClipboard) {
  focus();
  type({"hello"});
  // After select-all, copy puts "hello" on the clipboard. End collapses the selection at byte 5,
  // and paste inserts there.
  press({"select-all", "copy", "end", "paste"});
  EXPECT_EQ(field_->text(), "hellohello");
  EXPECT_EQ(kit::Clipboard::text(), "hello");

  // Two shift+left presses from byte 10 select {8, 2}, which is "lo".
  press({"shift+left", "shift+left", "cut"});
  EXPECT_EQ(field_->text(), "hellohel");
  EXPECT_EQ(kit::Clipboard::text(), "lo");

  // A refused cut leaves both the text and the clipboard alone.
  field_->shouldChangeCharacters = [](kit::TextField&, TextRange, const std::string&) {
    return false;
  };
  // The delegate refuses the cut, so the cut asks the delegate before writing to the clipboard.
  press({"select-all", "ctrl+x"});
  EXPECT_EQ(field_->text(), "hellohel");
  EXPECT_EQ(kit::Clipboard::text(), "lo");
  field_->shouldChangeCharacters = nullptr;

  // Pasted line breaks become blanks in a one-line field.
  kit::Clipboard::setText("two\nlines");
  // The select-all selection still covers the whole text, so the paste replaces all of it.
  press({"ctrl+v"});
  EXPECT_EQ(field_->text(), "two lines");
}

TEST_F(TextFieldTest, ClipboardGoesThroughAnInstalledProvider) {
  std::string system = "from the system";
  // The provider is a getter returning an optional string and a setter. Both capture the local
  // `system` by reference.
  kit::Clipboard::setProvider({[&] { return std::optional<std::string>(system); },
                               [&](const std::string& text) { system = text; }});
  focus();
  press({"paste"});
  EXPECT_EQ(field_->text(), "from the system");
  // Home plus four shift+right presses select bytes 0..4, "from". Copy sends them to the
  // provider's setter.
  press({"home", "shift+right", "shift+right", "shift+right", "shift+right", "copy"});
  EXPECT_EQ(system, "from");
  // This clears the provider before `system` goes out of scope, so no later clipboard call reaches
  // a dangling reference.
  kit::Clipboard::setProvider({});
}

TEST_F(TextFieldTest, MarkedTextIsReplacedByTheCommittedText) {
  std::vector<std::string> proposals;
  field_->shouldChangeCharacters = [&](kit::TextField&, TextRange, const std::string& with) {
    proposals.push_back(with);
    return true;
  };
  focus();
  type({"a"});
  // While text is marked, the field's text, the delegate's proposals and `changes_` stay as they
  // were. Only the committed text passes through the delegate.
  ASSERT_TRUE(kit::Responder::dispatchMarkedText(*window_, "ni"));
  EXPECT_EQ(field_->text(), "a");
  EXPECT_EQ(field_->markedText(), "ni");
  kit::Responder::dispatchMarkedText(*window_, "nih");
  press({"backspace", "left"});  // the input method owns the keys while composing
  EXPECT_EQ(field_->text(), "a");
  type({"\u4f60"});
  EXPECT_EQ(field_->text(), "a\u4f60");
  EXPECT_EQ(field_->markedText(), "");
  EXPECT_EQ(proposals, (std::vector<std::string>{"a", "\u4f60"}));
  EXPECT_EQ(changes_, 2);

  // An emptied composition leaves the text as it was.
  kit::Responder::dispatchMarkedText(*window_, "x");
  // A composition set to "" ends with no marked text and leaves the committed text unchanged.
  kit::Responder::dispatchMarkedText(*window_, "");
  EXPECT_EQ(field_->markedText(), "");
  EXPECT_EQ(field_->text(), "a\u4f60");
}

TEST_F(TextFieldTest, ReturnAsksShouldReturnThenRunsReturnPressed) {
  int returns = 0;
  bool allow = false;
  field_->returnPressed = [&](kit::TextField&) { ++returns; };
  field_->shouldReturn = [&](kit::TextField&) { return allow; };
  focus();
  // shouldReturn is asked first, and returnPressed runs only when it answers true. A refused
  // return is still consumed by the field.
  press({"return"});
  EXPECT_EQ(returns, 0);
  allow = true;
  press({"return"});
  EXPECT_EQ(returns, 1);
  EXPECT_TRUE(unclaimedKeys_.empty());
  press({"escape", "tab"});  // not editing keys: they reach the window's listener
  EXPECT_EQ(unclaimedKeys_, (std::vector<std::string>{"escape", "tab"}));
}

TEST_F(TextFieldTest, FocusFollowsTapsAndResigns) {
  int began = 0, ended = 0;
  field_->didBeginEditing = [&](kit::TextField&) { ++began; };
  field_->didEndEditing = [&](kit::TextField&) { ++ended; };
  // With no first responder, typed text goes straight to the window's text listener.
  type({"lost"});
  EXPECT_EQ(unclaimedText_, std::vector<std::string>{"lost"});

  // y 117 lies inside the field's span of 100..134, so the tap focuses it.
  tap({100, 117});
  EXPECT_TRUE(field_->isFirstResponder());
  EXPECT_EQ(kit::Responder::firstResponder(*window_), field_.get());
  tap({100, 400});  // elsewhere: the field keeps the focus
  EXPECT_TRUE(field_->isFirstResponder());
  type({"kept"});
  EXPECT_EQ(field_->text(), "kept");

  auto other = kit::make<kit::TextField>(Rect::make(20, 200, 300, 34));
  window_->rootView().addSubview(other);
  // Focus moves to the field under the tap. That ends the first field's editing, so `ended` counts
  // 1.
  tap({100, 217});
  EXPECT_FALSE(field_->isFirstResponder());
  EXPECT_TRUE(other->isFirstResponder());
  other->removeFromSuperview();  // leaving the window gives the focus up
  EXPECT_FALSE(other->isFirstResponder());
  EXPECT_EQ(kit::Responder::firstResponder(*window_), nullptr);
  EXPECT_EQ(began, 1);
  EXPECT_EQ(ended, 1);

  field_->setEnabled(false);
  // A disabled field, and a field that is in no window, both refuse to become first responder.
  EXPECT_FALSE(field_->becomeFirstResponder());
  auto detached = kit::make<kit::TextField>();
  EXPECT_FALSE(detached->becomeFirstResponder());
}

TEST_F(TextFieldTest, FocusObserverHearsEveryChange) {
  std::vector<bool> focused;
  // The observer gets the window and the new responder, or null when focus is given up.
  kit::Responder::setFocusObserver(
      [&](kit::Window&, kit::Responder* responder) { focused.push_back(responder != nullptr); });
  focus();
  field_->resignFirstResponder();
  // This clears the observer before `focused` goes out of scope, so later focus changes call
  // nothing that refers to it.
  kit::Responder::setFocusObserver({});
  EXPECT_EQ(focused, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTest, TapPutsTheCaretUnderTheFinger) {
  field_->setText("hello world");
  // x 21 is one point inside the field's left edge, so the caret goes to 0. x 310 is near the
  // right edge, so the caret goes to 11, the end of "hello world".
  tap({21, 117});
  EXPECT_EQ(field_->selectedRange(), (TextRange{0, 0}));
  tap({310, 117});
  EXPECT_EQ(field_->selectedRange(), (TextRange{11, 0}));
}

TEST_F(TextFieldTest, CaretBlinksWhileFocusedAndHoldsWhileTyping) {
  EXPECT_FALSE(field_->isCaretVisible());
  focus();
  EXPECT_TRUE(field_->isCaretVisible());
  advance(kit::TextField::kCaretBlinkInterval);
  EXPECT_FALSE(field_->isCaretVisible());
  advance(kit::TextField::kCaretBlinkInterval);
  EXPECT_TRUE(field_->isCaretVisible());
  // These checks hold only if the blink interval is over 0.4 s and at most 0.5 s. The caret is
  // still shown 0.4 s after typing and hidden 0.1 s later.
  advance(0.4);
  type({"a"});  // typing shows the caret and starts a new period
  advance(0.4);
  EXPECT_TRUE(field_->isCaretVisible());
  advance(0.1);
  EXPECT_FALSE(field_->isCaretVisible());
  field_->resignFirstResponder();
  // After resigning, the caret stays hidden however much time passes.
  advance(2);
  EXPECT_FALSE(field_->isCaretVisible());
}

TEST_F(TextFieldTest, LongTextScrollsToKeepTheCaretVisible) {
  field_->setFrame(Rect::make(20, 100, 80, 34));
  focus();
  type({"a rather long name that does not fit"});
  const Rect caret = field_->caretRect();
  EXPECT_GT(field_->horizontalScrollOffset(), 0);
  // The caret rect is read in the field's own coordinates, so scrolling must keep it inside the
  // 80-point width, with half a point of slack.
  EXPECT_LE(caret.maxX(), 80.5);
  EXPECT_GE(caret.minX(), 0);
  press({"home"});
  EXPECT_EQ(field_->horizontalScrollOffset(), 0);
  EXPECT_LT(field_->caretRect().minX(), 1);
}

TEST_F(TextFieldTest, ClearButtonEmptiesTheFieldThroughTheDelegate) {
  field_->setClearButtonMode(kit::TextFieldViewMode::always);
  field_->setText("Anna");
  int asked = 0;
  field_->shouldChangeCharacters = [&](kit::TextField&, TextRange range, const std::string& with) {
    ++asked;
    EXPECT_EQ(range, (TextRange{0, 4}));
    EXPECT_EQ(with, "");
    return true;
  };
  // The clear button rect is given in field coordinates, so its center is converted to window
  // coordinates before the tap.
  const Rect clear = field_->clearButtonRect();
  ASSERT_FALSE(clear.isEmpty());
  tap(field_->convertToWindow(clear.center()));
  EXPECT_EQ(field_->text(), "");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(changes_, 1);
  // With the text empty, the button's rect becomes empty even in `always` mode.
  EXPECT_TRUE(field_->clearButtonRect().isEmpty());  // nothing left to clear
}

TEST_F(TextFieldTest, DrawsPlaceholderGreyTextInItsColourAndTheCaretInTint) {
  field_->setPlaceholder("Name");
  field_->setBackgroundColor(kit::Color::whiteColor());
  // The lowest byte of each pixel is the blue channel, as the check at the end of this test reads
  // it. On a white background, its minimum over the snapshot measures how dark the darkest drawn
  // pixel is.
  auto darkest = [this] {
    auto image = kit::ViewRenderer::snapshot(*field_, 1);
    std::uint32_t minimum = 0xFF;
    for (int y = 0; y < image->heightPx(); ++y) {
      for (int x = 0; x < image->widthPx(); ++x) {
        minimum = std::min<std::uint32_t>(minimum, image->pixel(x, y) & 0xFF);
      }
    }
    return minimum;
  };
  const auto placeholder = darkest();
  EXPECT_LT(placeholder, 0xF0u);  // something is drawn
  EXPECT_GT(placeholder, 0x60u);  // but only in grey
  field_->setText("Name");
  EXPECT_LT(darkest(), 0x40u);  // black text
  focus();
  auto image = kit::ViewRenderer::snapshot(*field_, 1);
  const Rect caret = field_->caretRect();
  // The pixel at the caret's centre must come from the caret's tint rather than the text.
  const std::uint32_t pixel =
      image->pixel(static_cast<int>(caret.midX()), static_cast<int>(caret.midY()));
  EXPECT_EQ(pixel & 0xFF, 0xFFu);          // blue channel of the system blue
  EXPECT_LT((pixel >> 16) & 0xFF, 0x20u);  // little red
}

}  // namespace
