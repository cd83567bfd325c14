#include "kit/backend/SdlBackend.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/SessionBus.h"
#include "kit/services/IdleInhibitor.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Clipboard.h"
#include "kit/ui/KeyNames.h"
#include "kit/ui/Responder.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

// The longest single wait; the loop simply waits again afterwards.
constexpr double kLongestWait = 3600;
// The window never opens larger than this share of the display.
constexpr double kLargestDisplayShare = 0.9;
// Touch ids of fingers start above the mouse's 0.
constexpr int kFirstFingerId = 1;

// The kit's name of a key the editors and screens use; "" for the others.
std::string_view baseKeyName(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_DELETE:
      return "delete";
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_TAB:
      return "tab";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_HOME:
      return "home";
    case SDLK_END:
      return "end";
    default:
      return "";
  }
}

// The name a key press travels under (KeyNames.h): "shift+left", "ctrl+home", "ctrl+c".
// Letters only matter with control (typed letters arrive as SDL_TEXTINPUT).
std::string keyName(const SDL_Keysym& keysym) {
  const KeyModifiers modifiers{(keysym.mod & KMOD_SHIFT) != 0, (keysym.mod & KMOD_CTRL) != 0};
  if (auto base = baseKeyName(keysym.sym); !base.empty()) {
    return KeyNames::compose(base, modifiers);
  }
  if (modifiers.control && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    return KeyNames::compose(std::string(1, static_cast<char>(keysym.sym)), modifiers);
  }
  return "";
}

int waitMilliseconds(double seconds) {
  const double ms = std::ceil(std::clamp(seconds, 0.0, kLongestWait) * 1000);
  return static_cast<int>(ms);
}

// Without a display SDL falls back to video drivers that show nothing ("offscreen",
// "dummy"): the app would run in a window nobody sees until it is killed. Such a driver is
// used only when SDL_VIDEODRIVER asks for it by name.
std::optional<std::string> invisibleDriverProblem() {
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  if (driver != "offscreen" && driver != "dummy") return std::nullopt;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && std::string_view(asked).find(driver) != std::string_view::npos) return std::nullopt;
  return "no display to open a window on (SDL found only its " + driver + " video driver)";
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::open(const SdlOptions& options, std::string* error) {
  auto backend = std::make_unique<SdlBackend>(PassKey{});
  if (auto failure = backend->create(options)) {
    console::log("sdl: " + *failure);
    if (error) *error = *failure;
    return nullptr;
  }
  return backend;
}

std::optional<std::string> SdlBackend::create(const SdlOptions& options) {
  // Every frame is drawn by Cairo in memory, so the window only needs the pixels copied
  // in. SDL's default, an OpenGL renderer and an OpenGL-backed window surface, loads the
  // GL driver stack (with Mesa, LLVM) first: about 200 ms before the first frame showed.
  // The software renderer over the window system's own framebuffer starts at once. Only
  // defaults: SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the environment win.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // On X11, SDL drops a click that comes within a few milliseconds of the window gaining
  // focus, taking it for the click that focused the window. A tap on a call screen that
  // was not focused must still answer it, as it does in the desktop's other apps.
  SDL_SetHintWithPriority(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return std::string("cannot start the display: ") + SDL_GetError();
  }
  if (auto problem = invisibleDriverProblem()) return problem;
  // The app's loop must run on real time; a virtual clock left by a test would stall it.
  if (dynamic_cast<const VirtualClock*>(&RunLoop::main().clock())) {
    RunLoop::main().reset(std::make_shared<SteadyClock>());
  }
  wakeEventType_ = SDL_RegisterEvents(1);
  if (wakeEventType_ == std::numeric_limits<std::uint32_t>::max()) {
    return std::string("no SDL user event left");
  }

  const Size points = Screen::main().bounds().size;
  double share = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    share = std::min({1.0, kLargestDisplayShare * usable.w / points.width,
                      kLargestDisplayShare * usable.h / points.height});
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdlWindow_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, static_cast<int>(points.width * share),
                                static_cast<int>(points.height * share), flags);
  if (!sdlWindow_) return std::string("cannot open a window: ") + SDL_GetError();
  renderer_ = SDL_CreateRenderer(sdlWindow_, -1, 0);
  if (!renderer_) return std::string("cannot draw into the window: ") + SDL_GetError();
  // The software renderer draws straight into the window's surface, which keeps its pixels
  // from one present to the next: a frame then copies only what it drew again. Other
  // renderers leave the back buffer undefined after a present, so they copy everything.
  SDL_RendererInfo info;
  keepsWindowPixels_ =
      SDL_GetRendererInfo(renderer_, &info) == 0 && std::string_view(info.name) == "software";

  window_ = std::make_unique<Window>();
  updateGeometry();
  installPlatformHooks();
  return std::nullopt;
}

void SdlBackend::installPlatformHooks() {
  Clipboard::setProvider({[this] { return clipboardText(); },
                          [this](const std::string& text) { setClipboardText(text); }});
  // SDL starts with text input on; it belongs only to a focused text field or text view,
  // so that an on-screen keyboard or an input method shows up only for them.
  SDL_StopTextInput();
  Responder::setFocusObserver([this](Window& window, Responder* responder) {
    if (&window == window_.get()) updateTextInput(responder);
  });
  // The desktop's services (haptics, file chooser) are the user's: on their session bus.
  SessionBus::setDesktop([] { return SessionBus::user(); });
  // SDL keeps the display awake for as long as its video runs; the app's own holds decide
  // instead (a call screen on show), so the display blanks as usual everywhere else. The
  // switch is told the current state at once, which turns SDL's blanket inhibition off.
  IdleInhibitor::setSwitch([](bool inhibited) {
    if (inhibited) {
      SDL_DisableScreenSaver();
    } else {
      SDL_EnableScreenSaver();
    }
  });
}

void SdlBackend::removePlatformHooks() {
  SessionBus::setDesktop({});
  IdleInhibitor::setSwitch({});
  Responder::setFocusObserver({});
  Clipboard::setProvider({});
  SDL_StopTextInput();
}

void SdlBackend::updateTextInput(Responder* responder) {
  if (!responder) {
    SDL_StopTextInput();
    return;
  }
  // The input method's candidates go next to the caret.
  const Rect caret = responder->caretRectInWindow();
  const Point topLeft = toWindowCoordinates(caret.origin);
  const Point bottomRight = toWindowCoordinates({caret.maxX(), caret.maxY()});
  SDL_Rect area{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
                static_cast<int>(std::ceil(bottomRight.x - topLeft.x)),
                static_cast<int>(std::ceil(bottomRight.y - topLeft.y))};
  SDL_SetTextInputRect(&area);
  SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
  RunLoop::main().setWakeHandler(nullptr);
  if (window_) removePlatformHooks();
  window_.reset();
  canvas_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
  // Only what we started: the audio device may still be playing.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// --- the loop

int SdlBackend::run() {
  const std::uint32_t wakeType = wakeEventType_;
  // SDL_PushEvent is safe from any thread: async() from a decoder wakes the wait below.
  RunLoop::main().setWakeHandler([wakeType] {
    SDL_Event wake{};
    wake.type = wakeType;
    SDL_PushEvent(&wake);
  });
  while (runOnce(kLongestWait)) {
  }
  RunLoop::main().setWakeHandler(nullptr);
  return exitStatus_;
}

void SdlBackend::quit(int status) {
  exitStatus_ = status;
  quit_ = true;
  SDL_Event wake{};
  wake.type = wakeEventType_;
  SDL_PushEvent(&wake);
}

bool SdlBackend::runOnce(double maxWait) {
  RunLoop& loop = RunLoop::main();
  loop.runDue();
  presentIfNeeded();
  if (quit_) return false;

  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, waitMilliseconds(nextWait(maxWait)))) {
    handleEvent(event);
    while (SDL_PollEvent(&event)) handleEvent(event);
  }
  loop.runDue();
  presentIfNeeded();
  return !quit_;
}

double SdlBackend::nextWait(double maxWait) const {
  double wait = maxWait;
  if (auto next = RunLoop::main().secondsUntilNextEntry()) wait = std::min(wait, *next);
  if (window_->needsDisplay() || needsPresent_) {
    // Pace animation frames; the first one goes at once.
    const double sinceFrame = RunLoop::main().now() - lastFrameTime_;
    wait = std::min(wait, std::max(0.0, frameInterval() - sinceFrame));
  }
  return std::max(0.0, wait);
}

double SdlBackend::frameInterval() {
  const double rate = animationFrameRate();
  return 1 / (rate > 0 ? std::min(rate, kFrameRate) : kFrameRate);
}

bool SdlBackend::frameDue() const {
  if (needsPresent_) return true;
  if (!window_->needsDisplay()) return false;
  // A frame drawn less than a frame interval ago (both ends of a turn of the loop) is
  // not followed by another one yet; a little early counts, timers are not exact.
  const double sinceFrame = RunLoop::main().now() - lastFrameTime_;
  return sinceFrame >= frameInterval() * kEarlyFrameShare;
}

// --- events

void SdlBackend::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit(0);
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      handleMouse(event);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      handleFinger(event);
      break;
    case SDL_KEYDOWN:
      handleKey(event);
      break;
    case SDL_TEXTINPUT:
      window_->dispatchText(event.text.text);
      break;
    case SDL_TEXTEDITING:
      Responder::dispatchMarkedText(*window_, event.edit.text);
      break;
    case SDL_DROPFILE:
      if (event.drop.file) {
        droppedFiles_.emplace_back(event.drop.file);
        SDL_free(event.drop.file);
      }
      break;
    case SDL_DROPCOMPLETE: {
      auto files = std::move(droppedFiles_);
      droppedFiles_.clear();
      if (!files.empty()) deliverDroppedFiles(files);
      break;
    }
    default:
      break;  // the wake event only ends the wait
  }
}

void SdlBackend::handleWindowEvent(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      updateGeometry();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      needsPresent_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A button released outside the window never arrives: end the touch now.
      if (mouseDown_) window_->cancelAllTouches();
      mouseDown_ = false;
      break;
    default:
      break;
  }
}

void SdlBackend::handleMouse(const SDL_Event& event) {
  // Touch screens also send synthesized mouse events; the finger events cover those.
  if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
    window_->dispatchTouch(TouchPhase::moved, toPoints(event.motion.x, event.motion.y), 0);
    return;
  }
  if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
  const Point location = toPoints(event.button.x, event.button.y);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    mouseDown_ = true;
    window_->dispatchTouch(TouchPhase::began, location, 0);
  } else if (mouseDown_) {
    mouseDown_ = false;
    window_->dispatchTouch(TouchPhase::ended, location, 0);
  }
}

void SdlBackend::handleFinger(const SDL_Event& event) {
  int width = 0, height = 0;
  SDL_GetWindowSize(sdlWindow_, &width, &height);
  const Point location = toPoints(event.tfinger.x * width, event.tfinger.y * height);
  const int id = kFirstFingerId + static_cast<int>(event.tfinger.fingerId % 1000);
  const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::began
                           : event.type == SDL_FINGERUP ? TouchPhase::ended
                                                        : TouchPhase::moved;
  window_->dispatchTouch(phase, location, id);
}

void SdlBackend::handleKey(const SDL_Event& event) {
  std::string name = keyName(event.key.keysym);
  if (!name.empty()) window_->dispatchKey(name);
}

Point SdlBackend::toPoints(double windowX, double windowY) const {
  int width = 0, height = 0;
  SDL_GetWindowSize(sdlWindow_, &width, &height);
  const double toPixelsX = width > 0 ? static_cast<double>(drawableWidth_) / width : 1;
  const double toPixelsY = height > 0 ? static_cast<double>(drawableHeight_) / height : 1;
  return {(windowX * toPixelsX - offsetX_) / pixelsPerPoint_,
          (windowY * toPixelsY - offsetY_) / pixelsPerPoint_};
}

Point SdlBackend::toWindowCoordinates(Point points) const {
  int width = 0, height = 0;
  SDL_GetWindowSize(sdlWindow_, &width, &height);
  const double toWindowX = drawableWidth_ > 0 ? static_cast<double>(width) / drawableWidth_ : 1;
  const double toWindowY = drawableHeight_ > 0 ? static_cast<double>(height) / drawableHeight_ : 1;
  return {(points.x * pixelsPerPoint_ + offsetX_) * toWindowX,
          (points.y * pixelsPerPoint_ + offsetY_) * toWindowY};
}

// --- frames

void SdlBackend::updateGeometry() {
  SDL_GetRendererOutputSize(renderer_, &drawableWidth_, &drawableHeight_);
  const Size points = Screen::main().bounds().size;
  pixelsPerPoint_ =
      std::max(0.01, std::min(drawableWidth_ / points.width, drawableHeight_ / points.height));
  const int frameWidth = std::max(1, static_cast<int>(std::lround(points.width * pixelsPerPoint_)));
  const int frameHeight =
      std::max(1, static_cast<int>(std::lround(points.height * pixelsPerPoint_)));
  offsetX_ = std::floor((drawableWidth_ - frameWidth) / 2.0);
  offsetY_ = std::floor((drawableHeight_ - frameHeight) / 2.0);

  canvas_ = std::make_unique<Canvas>(points, pixelsPerPoint_);
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               frameWidth, frameHeight);
  if (!texture_)
    console::log(std::string("sdl: cannot create the frame texture: ") + SDL_GetError());
  window_->setNeedsDisplay();
  needsPresent_ = true;
}

void SdlBackend::presentIfNeeded() {
  if (!frameDue()) return;
  const bool drew = window_->renderIfNeeded(*canvas_);
  if (!drew && !needsPresent_) return;
  if (drew && !uploadFrame()) return;
  if (drew && window_->lastDamage().empty() && !needsPresent_) {
    lastFrameTime_ = RunLoop::main().now();  // nothing changed on screen: nothing to show
    return;
  }
  const bool wholeFrame = needsPresent_ || !keepsWindowPixels_;
  if (wholeFrame) {
    copyWholeFrame();
  } else {
    copyDamage();
  }
  present(wholeFrame);
  needsPresent_ = false;
  lastFrameTime_ = RunLoop::main().now();
  ++framesPresented_;
}

void SdlBackend::copyWholeFrame() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int width = 0, height = 0;
  SDL_QueryTexture(texture_, nullptr, nullptr, &width, &height);
  const SDL_Rect target{static_cast<int>(offsetX_), static_cast<int>(offsetY_), width, height};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void SdlBackend::copyDamage() {
  for (const PixelRect& rect : window_->lastDamage()) {
    const SDL_Rect source{rect.x, rect.y, rect.width, rect.height};
    const SDL_Rect target{rect.x + static_cast<int>(offsetX_), rect.y + static_cast<int>(offsetY_),
                          rect.width, rect.height};
    SDL_RenderCopy(renderer_, texture_, &source, &target);
  }
}

void SdlBackend::present(bool wholeFrame) {
  if (wholeFrame) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // SDL_RenderPresent hands the whole window to the display server (under X11 a put of
  // every pixel). The software renderer draws into the window's surface, so once its
  // queued copies are flushed, showing only the damaged rectangles is enough.
  std::vector<SDL_Rect> rects;
  for (const PixelRect& rect : window_->lastDamage()) {
    rects.push_back({rect.x + static_cast<int>(offsetX_), rect.y + static_cast<int>(offsetY_),
                     rect.width, rect.height});
  }
  if (SDL_RenderFlush(renderer_) != 0 ||
      SDL_UpdateWindowSurfaceRects(sdlWindow_, rects.data(), static_cast<int>(rects.size())) != 0) {
    SDL_RenderPresent(renderer_);
  }
}

bool SdlBackend::uploadFrame() {
  if (!texture_) return false;
  cairo_surface_t* surface = cairo_get_target(canvas_->context());
  cairo_surface_flush(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  if (!pixels) return false;
  // Cairo's ARGB32 is SDL's ARGB8888 (native-endian 32-bit words); both premultiplied
  // here, and the frame is opaque, so no blending question arises.
  int textureWidth = 0, textureHeight = 0;
  SDL_QueryTexture(texture_, nullptr, nullptr, &textureWidth, &textureHeight);
  const int stride = cairo_image_surface_get_stride(surface);
  const PixelRect frame{0, 0, std::min(textureWidth, cairo_image_surface_get_width(surface)),
                        std::min(textureHeight, cairo_image_surface_get_height(surface))};
  // Only what the frame drew again goes into the texture.
  for (const PixelRect& damaged : window_->lastDamage()) {
    const PixelRect rect = damaged.intersection(frame);
    if (rect.isEmpty()) continue;
    const SDL_Rect area{rect.x, rect.y, rect.width, rect.height};
    const unsigned char* first = pixels + static_cast<std::ptrdiff_t>(rect.y) * stride + rect.x * 4;
    if (SDL_UpdateTexture(texture_, &area, first, stride) != 0) return false;
  }
  return true;
}

// --- clipboard

std::optional<std::string> SdlBackend::clipboardText() const {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string result(text);
  SDL_free(text);
  return result;
}

void SdlBackend::setClipboardText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    console::log(std::string("sdl: cannot set the clipboard: ") + SDL_GetError());
  }
}

}  // namespace kit
