// The one test with a real window: it runs under a private X server started by
// scripts/xvfb-test.sh (CTest: SdlWindowUnderXvfb), which sets QUIBO_SDL_TEST; xdotool
// clicks into the window and the click must arrive as a tap at the right point.
#include "kit/backend/SdlBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/services/IdleInhibitor.h"
#include "kit/ui/Clipboard.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "tests/support/RealPointer.h"

namespace {

using test_support::kNeedsPrivateXServer;
using test_support::underPrivateXServer;

// The same title opens the window and lets `waitUntilShown` find it through xdotool.
constexpr const char* kTitle = "Quibo SDL click test";

TEST(SdlBackendTest, OpensARealWindowAndAnswersAClick) {
  if (!underPrivateXServer()) GTEST_SKIP() << kNeedsPrivateXServer;
  // The shared main screen is set to 375×667 at scale 2 for this test and put back to 390×844 at
  // scale 3 at the end.
  kit::Screen::main().configure({375, 667}, 2);
  std::string error;
  auto backend = kit::SdlBackend::open({kTitle, false}, &error);
  ASSERT_TRUE(backend) << error;

  std::optional<kit::Point> tappedAt;
  auto content = kit::make<kit::View>();
  content->setBackgroundColor(kit::Color::systemGreen());
  content->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>(1, [&](kit::GestureRecognizer& tap) {
        tappedAt = tap.locationIn(*tap.view());
        backend->quit(0);
      }));
  backend->window().setContentView(content);

  int width = 0, height = 0;
  SDL_GetWindowSize(backend->sdlWindow(), &width, &height);
  // The click goes to a quarter of the width and three quarters of the height in window pixels;
  // `toPoints` gives the point where the tap should arrive.
  const int clickX = width / 4, clickY = height * 3 / 4;
  const kit::Point expected = backend->toPoints(clickX, clickY);
  // One 30-second deadline covers both waiting for the window and waiting for the tap.
  const auto deadline = test_support::secondsFromNow(30);
  ASSERT_TRUE(test_support::waitUntilShown(*backend, kTitle, deadline)) << "xdotool failed";
  const auto click =
      test_support::chain({test_support::moveTo(*backend, clickX, clickY), {"click", "1"}});
  EXPECT_TRUE(test_support::xdotool(*backend, click, deadline, [&] {
    return tappedAt.has_value();
  })) << "xdotool failed";

  EXPECT_GT(backend->framesPresented(), 0);
  ASSERT_TRUE(tappedAt) << "the click never arrived";
  EXPECT_NEAR(tappedAt->x, expected.x, 2);
  EXPECT_NEAR(tappedAt->y, expected.y, 2);
  // 375 / 4 is 93.75, so an expected x near it shows that the window maps the full 375-point
  // screen across its width.
  EXPECT_NEAR(expected.x, 375.0 / 4, 3) << "the window shows the whole screen";
  backend.reset();
  kit::Screen::main().configure({390, 844}, 3);
}

/// Queues an event as the platform would send it and lets the backend handle it.
void deliver(kit::SdlBackend& backend, SDL_Event event) {
  // Events get the current tick count as their timestamp; `SDL_PushEvent` returns 1 when the event
  // was queued.
  event.common.timestamp = SDL_GetTicks();
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  backend.runOnce(0);
}

void pressKey(kit::SdlBackend& backend, SDL_Keycode key, Uint16 modifiers) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  // The window id lets the backend match the key event to its own window.
  event.key.windowID = SDL_GetWindowID(backend.sdlWindow());
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  deliver(backend, event);
}

void sendText(kit::SdlBackend& backend, Uint32 type, const std::string& text) {
  SDL_Event event{};
  event.type = type;
  // Composition and committed text use different union members; copying at most size − 1 bytes
  // into a zero-initialized event keeps the string terminated.
  char* target = type == SDL_TEXTEDITING ? event.edit.text : event.text.text;
  text.copy(target, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
  deliver(backend, event);
}

// Keys, the input method and the clipboard as the platform delivers them (events pushed
// into SDL's own queue).
TEST(SdlBackendTest, WiresKeysTextInputCompositionAndTheClipboard) {
  if (!underPrivateXServer()) GTEST_SKIP() << kNeedsPrivateXServer;
  kit::Screen::main().configure({375, 667}, 2);
  std::string error;
  auto backend = kit::SdlBackend::open({kTitle, false}, &error);
  ASSERT_TRUE(backend) << error;
  auto content = kit::make<kit::View>();
  auto field = kit::make<kit::TextField>(kit::Rect::make(20, 100, 300, 40));
  content->addSubview(field);
  backend->window().setContentView(content);
  std::vector<std::string> keys;
  backend->window().setKeyListener([&](const std::string& key) { keys.push_back(key); });

  struct KeyCase {
    SDL_Keycode key;
    Uint16 modifiers;
  };
  // Plain `c` and F1 produce no key name: plain `c` arrives as typed text and F1 has no name.
  // Keypad enter maps to "return", and left or right variants of a modifier both read as "shift"
  // or "ctrl".
  const KeyCase presses[] = {
      {SDLK_HOME, KMOD_NONE}, {SDLK_END, KMOD_LSHIFT}, {SDLK_DELETE, KMOD_NONE},
      {SDLK_TAB, KMOD_NONE},  {SDLK_LEFT, KMOD_RCTRL}, {SDLK_RIGHT, KMOD_SHIFT | KMOD_CTRL},
      {SDLK_UP, KMOD_NONE},   {SDLK_DOWN, KMOD_NONE},  {SDLK_KP_ENTER, KMOD_NONE},
      {SDLK_c, KMOD_LCTRL},   {SDLK_c, KMOD_NONE},     {SDLK_F1, KMOD_NONE},
  };
  for (const KeyCase& press : presses) pressKey(*backend, press.key, press.modifiers);
  EXPECT_EQ(keys, (std::vector<std::string>{"home", "shift+end", "delete", "tab", "ctrl+left",
                                            "shift+ctrl+right", "up", "down", "return", "ctrl+c"}))
      << "typed letters come as text; keys without a name are left out";

  // Text input is turned on only while an editor is first responder.
  EXPECT_FALSE(SDL_IsTextInputActive()) << "no text input without a focused editor";
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(SDL_IsTextInputActive());
  // The composition "ni" shows as marked text until the committed character replaces it and clears
  // the marked text.
  sendText(*backend, SDL_TEXTEDITING, "ni");
  EXPECT_EQ(field->markedText(), "ni");
  sendText(*backend, SDL_TEXTINPUT, "\u4f60");
  EXPECT_EQ(field->text(), "\u4f60");
  EXPECT_EQ(field->markedText(), "");
  pressKey(*backend, SDLK_HOME, KMOD_LSHIFT);
  // The character is three bytes in UTF-8, so a length of 3 for the whole text shows the range
  // counts bytes.
  EXPECT_EQ(field->selectedRange().length, 3u) << "the editor took shift+home";
  field->resignFirstResponder();
  EXPECT_FALSE(SDL_IsTextInputActive());

  // While the backend is open, the clipboard goes through SDL in both directions; after `reset` it
  // holds text in memory again.
  kit::Clipboard::setText("from the app");
  char* system = SDL_GetClipboardText();
  EXPECT_STREQ(system, "from the app");
  SDL_free(system);
  ASSERT_EQ(SDL_SetClipboardText("from the desktop"), 0);
  EXPECT_EQ(kit::Clipboard::text(), "from the desktop");

  backend.reset();
  kit::Clipboard::setText("in memory again");
  EXPECT_EQ(kit::Clipboard::text(), "in memory again");
  kit::Screen::main().configure({390, 844}, 3);
}

TEST(SdlBackendTest, DisplayMayBlankUnlessTheAppHoldsItAwake) {
  if (!underPrivateXServer()) GTEST_SKIP() << kNeedsPrivateXServer;
  kit::Screen::main().configure({375, 667}, 2);
  std::string error;
  auto backend = kit::SdlBackend::open({kTitle, false}, &error);
  ASSERT_TRUE(backend) << error;
  // SDL's own default keeps the display awake for as long as the window is open.
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "an open window alone keeps nothing awake";
  {
    // The display is held awake only while `hold` lives, and leaving the block releases it.
    auto hold = kit::IdleInhibitor::hold();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  }
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  backend.reset();
}

}  // namespace
