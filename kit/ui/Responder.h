#pragma once
// Keyboard focus. Each window has at most one first responder, the view that receives
// its keys and typed text; the window offers every key and text to it before its own
// listeners (which get what no responder took). A view becomes first responder by
// asking (text fields do when tapped) and stays it until it resigns, another view takes
// the focus, or it leaves the window. Tapping elsewhere does not take the focus away.
//
// A responder is a view that also derives from Responder (class TextField : public
// Control, public Responder). The backend learns of focus changes through the focus
// observer, to start or stop the platform's text input and to place the input method's
// candidate window next to the caret.

#include <functional>
#include <string>

#include "kit/graphics/Geometry.h"

namespace kit {

class View;
class Window;

class Responder {
 public:
  virtual ~Responder();

  /// Takes the keyboard focus of the view's window; false when the view is in no
  /// window or cannot take the focus.
  bool becomeFirstResponder();
  /// Gives the focus up; true when this responder no longer has it.
  bool resignFirstResponder();
  /// True while this responder has its window's focus.
  bool isFirstResponder() const;
  /// False for responders that never take the focus (a read-only text view).
  virtual bool canBecomeFirstResponder() const { return true; }

  /// A key pressed while focused; true when the responder used it.
  virtual bool keyPressed(const std::string& keyName) = 0;
  /// Text typed or committed by the input method while focused.
  virtual void insertText(const std::string& utf8) = 0;
  /// The input method's composition, shown underlined until committed; "" ends it.
  virtual void setMarkedText(const std::string& text) = 0;
  /// Drops the composition without committing it.
  virtual void unmarkText() = 0;
  /// Where the caret is, in window points (the input method's candidates go there).
  virtual Rect caretRectInWindow() const = 0;

  /// The first responder of `window`, if any.
  static Responder* firstResponder(const Window& window);
  /// Offers a key to `window`'s first responder; true when it was used.
  static bool dispatchKey(const Window& window, const std::string& keyName);
  /// Gives typed text to `window`'s first responder; false when there is none.
  static bool dispatchText(const Window& window, const std::string& utf8);
  /// Gives a composition to `window`'s first responder; false when there is none.
  static bool dispatchMarkedText(const Window& window, const std::string& text);
  /// Called after every focus change with the window and its new responder (or null).
  static void setFocusObserver(std::function<void(Window&, Responder*)> observer);

 protected:
  /// The view this responder is.
  virtual View& responderView() = 0;
  const View& responderView() const { return const_cast<Responder*>(this)->responderView(); }
  /// Hooks run after the focus arrived or left (start and stop the caret here).
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}
  /// Call from didMoveToWindow(): a responder that leaves its window resigns.
  void responderWindowDidChange();

 private:
  Window* focusWindow_ = nullptr;  // the window whose focus this responder holds
};

}  // namespace kit
