// quibo-home-gallery: renders the home screen and the editors it opens (the caller
// editor, its permission prompt and source sheet, the photo grid, the crop step, the text
// editor, the contact picker, the privacy page, the import steps, the video message manager
// with its prompts, the call style picker, the ringtone picker and its sheet, the presets
// screen with its prompt, actions and missing-part alert) and the settings' "More" section
// with the extras screen it opens, at three
// common phone sizes to PNG files, headless and in virtual time, for review by eye.
//
//   quibo-home-gallery --out DIR
//
// Writes DIR/<screen>/<shot>.png for 390x844, 375x667 and 360x720. Every shot starts from a fresh
// temporary data folder, so the user's own settings are never read or changed.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editors/QBAudioCropperVC.h"
#include "editors/QBAudioRecorderVC.h"
#include "editors/QBCallerTVC.h"
#include "editors/QBPresetsTVC.h"
#include "editors/QBRingtoneTVC.h"
#include "editors/QBThemesCVC.h"
#include "editors/QBVideoMessageCVC.h"
#include "editors/QBVoiceMessageTVC.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AudioFileWriter.h"
#include "kit/media/TestMicrophone.h"
#include "kit/services/ContactStore.h"
#include "kit/services/Permissions.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/systemui/PermissionPrompt.h"
#include "kit/systemui/PhotoGridVC.h"
#include "kit/systemui/PrivacySettingsVC.h"
#include "kit/systemui/SquareCropVC.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressOverlay.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TabBarController.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBPresetStore.h"
#include "model/QBRingTimeout.h"
#include "model/QBTheme.h"
#include "model/QBUglyUI.h"
#include "model/QBVideoMessage.h"
#include "model/QBVoiceMessage.h"
#include "shell/QBSettingsTVC.h"
#include "storyboard/MainStoryboard.h"
#include "storyboard/QBTabBarControllerScene.h"
#include "tools/GalleryEnvironment.h"

namespace {

namespace fs = std::filesystem;

/// A caller photo drawn here: a simple head-and-shoulders figure on a sky blue.
void writeCallerPhoto() {
  // The photo goes into the wallpapers folder as contact.png, at 120×120 points and scale 2. A
  // failed write is printed to stderr and does not count as a failure.
  const fs::path file = fs::path(ICFileManager::shared().wallpapersDirectory()) / "contact.png";
  std::error_code ignored;
  fs::create_directories(file.parent_path(), ignored);
  kit::Canvas canvas({120, 120}, 2);
  canvas.fillRect(kit::Rect::make(0, 0, 120, 120), kit::Color::hex(0x9FC5E8));
  canvas.fillEllipse(kit::Rect::make(14, 80, 92, 80), kit::Color::hex(0x3D5A80));
  canvas.fillEllipse(kit::Rect::make(34, 16, 52, 52), kit::Color::hex(0x4A3222));
  canvas.fillEllipse(kit::Rect::make(38, 26, 44, 50), kit::Color::hex(0xE8B48A));
  if (auto error = canvas.snapshot().writePng(file)) std::fprintf(stderr, "%s\n", error->c_str());
}

/// A few pictures of the user's own, drawn here, in the Pictures folder.
void writeLibrary() {
  const auto folder = kit::paths::picturesDirectory() / "Camera";
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  // Only the low 24 bits of each value are passed to Color::hex.
  const std::uint32_t colours[] = {0xFF9FC5E8, 0xFFE8B48A, 0xFF3D5A80, 0xFF22C972, 0xFFF6D365,
                                   0xFFEE6C4D, 0xFF98C1D9, 0xFF6D597A, 0xFFB5838D};
  // The index both names the files (IMG_0 to IMG_8) and moves the white circle right by 5 points
  // per picture: from x = 60 for the first to x = 100 for the ninth.
  int index = 0;
  for (auto colour : colours) {
    kit::Canvas canvas({200, 150}, 1);
    canvas.fillRect(kit::Rect::make(0, 0, 200, 150), kit::Color::hex(colour & 0xFFFFFF));
    canvas.fillEllipse(kit::Rect::make(60 + index * 5, 30, 80, 80), kit::Color::whiteColor());
    // The result of writePng is discarded, so a picture that fails to write just drops out of the
    // grid.
    const auto file = folder / ("IMG_" + std::to_string(index) + ".png");
    (void)canvas.snapshot().writePng(file);
    // One hour apart, so the newest-first order is the same on every run.
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(++index),
                        ignored);
  }
}

// Three vCards go into the contact store's own folder: two with structured N names and one with
// only a FN name. Write errors are ignored.
void writeContacts() {
  const auto file = kit::ContactStore::ownFolder() / "people.vcf";
  (void)kit::fs::createParentFolders(file);
  (void)kit::fs::writeAtomically(
      file,
      std::string_view("BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna;;;\nTEL;TYPE=CELL:+46 70 1\n"
                       "END:VCARD\nBEGIN:VCARD\nVERSION:3.0\nN:Cole;Ben;;;\nTEL;TYPE=WORK:+1 2\n"
                       "END:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:Dentist\nTEL:+1 3\n"
                       "END:VCARD\n"));
}

// The home screen is the navigation stack in the first tab. The reference cast throws
// std::bad_cast if that tab is not a NavigationController.
kit::NavigationController& homeStack(kit::HeadlessBackend& backend) {
  auto* tabs = dynamic_cast<kit::TabBarController*>(kit::rootViewController(backend.window()));
  return dynamic_cast<kit::NavigationController&>(*tabs->viewControllers()[0]);
}

/// Opens the caller editor from the home screen's caller tile.
void openCallerEditor(kit::HeadlessBackend& backend) {
  auto& board = kit::Storyboard::named("Main");
  homeStack(backend).pushViewController(board.instantiate("QBCallerTVC"), false);
  backend.advance(0.5);
}

// Selects every action on the top-most alert whose title matches. If the top is no alert, it
// returns without moving time.
void selectAction(kit::HeadlessBackend& backend, const std::string& title) {
  auto* alert = dynamic_cast<kit::AlertController*>(kit::topMostViewController());
  if (!alert) return;
  for (const auto& action : alert->actions()) {
    if (action->title() == title) alert->selectAction(action);
  }
  backend.advance(0.6);
}

// Calls the caller editor's row-selection handler directly, as a tap would. The shots use (0,0)
// for the photo, (1,0) for the name and (2,0) for contacts.
void tapEditorRow(kit::HeadlessBackend& backend, int section, int row) {
  auto* editor = dynamic_cast<QBCallerTVC*>(homeStack(backend).topViewController());
  if (!editor) return;
  editor->didSelectRow(*editor->tableView.lock(), {section, row});
  backend.advance(0.6);
}

// With the photo library already authorized, the photo row brings up the source sheet rather than
// a permission prompt (compare shots 05 and 06). The library action is then chosen by its
// localized title, so this works in whatever language Strings loaded.
void openPhotoGrid(kit::HeadlessBackend& backend) {
  (void)kit::Permissions::setStatus(kit::Permission::photoLibrary,
                                    kit::AuthorizationStatus::authorized);
  openCallerEditor(backend);
  tapEditorRow(backend, 0, 0);
  selectAction(backend, kit::L("t_photo_library"));
  auto* picker = dynamic_cast<kit::ImagePickerController*>(kit::topMostViewController());
  if (auto* grid =
          picker ? dynamic_cast<kit::PhotoGridVC*>(picker->topViewController()) : nullptr) {
    // The grid's thumbnails are made asynchronously, so the wait makes sure they are present in
    // the picture.
    grid->thumbnails().waitUntilIdle();
  }
  backend.advance(0.5);
}

/// Added video messages: the built-in pictures under the user's names, a long name, and a
/// file that is no video; "Party" is the current one.
void writeVideoMessages() {
  QBTheme::setCurrent(QBTheme::faceTime);
  const fs::path folder = ICFileManager::shared().videoMessagesDirectory();
  std::error_code ignored;
  // copy_file errors are ignored. Each shot has a fresh folder, so no target exists beforehand.
  fs::copy_file(QBVideoRecord::builtIn(1).url(), folder / "Party.mp4", ignored);
  fs::copy_file(QBVideoRecord::builtIn(0).url(), folder / "Birthday Greeting From Grandma Rose.mov",
                ignored);
  (void)kit::fs::writeAtomically(folder / "Glitch.mp4", std::string_view("not a video"));
  // The current message is set by path to the imported copy, not to the built-in source.
  QBVideoMessage::setCurrent(QBVideoRecord::imported((folder / "Party.mp4").string()));
}

/// Opens the video message manager from the home screen's message tile.
QBVideoMessageCVC* openVideoMessages(kit::HeadlessBackend& backend) {
  // The style is set here too, so that shot 13, which writes no messages, also opens in this
  // style.
  QBTheme::setCurrent(QBTheme::faceTime);
  homeStack(backend).pushViewController(
      kit::Storyboard::named("Main").instantiate("QBVideoMessageCVC"), false);
  backend.advance(0.5);
  auto* manager = dynamic_cast<QBVideoMessageCVC*>(homeStack(backend).topViewController());
  // The cards' first frames are made on workers: the pictures show them arrived.
  if (manager) {
    manager->thumbnails().waitUntilIdle();
    // Zero seconds: anything queued by the workers is handled without moving virtual time.
    backend.advance(0);
  }
  return manager;
}

/// The video message manager with `step` done on it.
std::function<void(kit::HeadlessBackend&)> onVideoMessages(
    std::function<void(QBVideoMessageCVC&, kit::HeadlessBackend&)> step) {
  // `step` is captured by copy, so the returned function outlives the argument. If the manager
  // cannot be found, the step is skipped and the shot is still written.
  return [step](kit::HeadlessBackend& backend) {
    auto* manager = openVideoMessages(backend);
    if (!manager) return;
    step(*manager, backend);
    backend.window().layoutIfNeeded();
    // Cards the step brought into view ask for their frames now.
    manager->thumbnails().waitUntilIdle();
    backend.advance(0.6);
  };
}

/// Pushes the scene `identifier` over the home screen.
void openScreen(kit::HeadlessBackend& backend, const std::string& identifier) {
  homeStack(backend).pushViewController(kit::Storyboard::named("Main").instantiate(identifier),
                                        false);
  backend.advance(0.5);
}

/// Two imported ringtones (short silent WAV files), one sharing the default's name.
void writeRingtones() {
  const fs::path folder = ICFileManager::shared().ringtonesDirectory();
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  // A 44-byte WAV header of an empty 8 kHz mono sound: listed by name like any import.
  const std::string header(
      "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0"
      "\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0",
      44);
  for (const char* name : {"Birdsong.wav", "Opening.wav"}) {
    (void)kit::fs::writeAtomically(folder / name, std::string_view(header));
  }
}

/// Scrolls the style grid so that the card of `theme` is in view.
void showStyleCard(kit::HeadlessBackend& backend, QBTheme theme) {
  // Does nothing unless the style picker is on top. The layout pass first gives the grid its
  // bounds and content size.
  auto* picker = dynamic_cast<QBThemesCVC*>(homeStack(backend).topViewController());
  if (!picker) return;
  backend.window().layoutIfNeeded();
  auto grid = picker->collectionView.lock();
  // Assumes two cards per row. For example, raw value 5 gives row 2; with cards 200 high the step
  // is 212, so the offset is 424. It is clamped to the last possible offset when the content ends
  // sooner, and never goes below 0.
  const auto row = theme.rawValue() / 2;
  const double step = QBThemesCVC::cardSize(grid->bounds().width()).height + 12;
  const double end = std::max(0.0, grid->contentSize().height - grid->bounds().height());
  grid->setContentOffset({0, std::min(end, row * step)}, false);
  backend.advance(0.2);
}

// Voice messages

/// Recordings of the test voice in the voice messages folder; the second one selected.
void writeRecordings() {
  const fs::path folder = ICFileManager::shared().voiceMessagesDirectory();
  const struct {
    const char* name;
    double seconds;
  } recordings[] = {{"Greeting", 4}, {"Boss calling", 9}, {"Mum", 2}};
  for (const auto& recording : recordings) {
    // 48000 samples per second: "Greeting" at 4 s gives 192000 samples.
    std::vector<float> samples(static_cast<std::size_t>(recording.seconds * 48000));
    kit::media::TestMicrophone::synthesize(0, samples);
    auto created =
        kit::media::AudioFileWriter::create(folder / (std::string(recording.name) + ".m4a"));
    // create returns a variant; when it does not hold a writer, that recording is skipped without
    // a message.
    if (auto* writer = std::get_if<std::unique_ptr<kit::media::AudioFileWriter>>(&created)) {
      (void)(*writer)->write(samples);
      (void)(*writer)->finish();
    }
  }
  // Selects the second recording by its full path.
  QBVoiceMessage::setCurrentPath((folder / "Boss calling.m4a").string());
}

QBVoiceMessageTVC* openVoiceMessages(kit::HeadlessBackend& backend) {
  homeStack(backend).pushViewController(
      kit::Storyboard::named("Main").instantiate("QBVoiceMessageTVC"), false);
  backend.advance(0.5);
  return dynamic_cast<QBVoiceMessageTVC*>(homeStack(backend).topViewController());
}

// The microphone permission is granted first, so startRecording does not stop at a prompt. The
// recorder is then started by toggleRecording.
void openRecorder(kit::HeadlessBackend& backend) {
  (void)kit::Permissions::setStatus(kit::Permission::microphone,
                                    kit::AuthorizationStatus::authorized);
  auto* screen = openVoiceMessages(backend);
  if (!screen) return;
  screen->startRecording();
  backend.advance(0.6);
  if (auto* recorder = dynamic_cast<QBAudioRecorderVC*>(kit::topMostViewController())) {
    recorder->toggleRecording();
    backend.advance(2.43);  // inside a syllable: the meter shows the voice
  }
}

void openCropper(kit::HeadlessBackend& backend) {
  auto* screen = openVoiceMessages(backend);
  if (!screen || screen->records.empty()) return;
  for (const auto& record : screen->records) {
    // Opens the cropper for each record titled "Boss calling"; the list holds one.
    if (record.title() == "Boss calling") screen->openCropper(record);
  }
  backend.advance(0.6);
  auto* cropper = dynamic_cast<QBAudioCropperVC*>(kit::topMostViewController());
  // The waveform is loaded in real time: up to 200 steps of 0.05 s, about 10 s, until it reports a
  // duration. Only then is the selection set, 1.2 s to 6.4 s of the 9 s recording.
  for (int wait = 0; cropper && cropper->waveform().duration() <= 0 && wait < 200; ++wait) {
    backend.advanceWithRealTime(0.05);
  }
  if (cropper) cropper->waveform().setSelection(1.2, 6.4);
  backend.advance(0.1);
}

// end Voice messages

// Presets

/// Three presets: Boss (Telegram video, with a voice message and the photo), Mum and a
/// long-named one in the default style.
void writePresets() {
  // Each save stores the settings current at that moment, so the order matters. The later presets
  // change only the name and style; the label, voice path and photo set for "Boss calling" are
  // still in place when they are saved.
  auto& preferences = kit::Preferences::standard();
  const fs::path voice = fs::path(ICFileManager::shared().voiceMessagesDirectory()) / "Boss.m4a";
  (void)kit::fs::writeAtomically(voice, std::string_view("not played in a picture"));
  preferences.setString(QBKeys::contactName, "Boss");
  preferences.setString(QBKeys::contactLabel, "work");
  QBVoiceMessage::setCurrentPath(voice.string());
  QBTheme::setCurrent(QBTheme::telegramVideo);
  writeCallerPhoto();
  (void)QBPresetStore::save("Boss calling");
  preferences.setString(QBKeys::contactName, "Mum");
  QBTheme::setCurrent(QBTheme::whatsAppAudio);
  (void)QBPresetStore::save("Mum");
  preferences.setString(QBKeys::contactName, "Dr. Eleanor Fitzgerald-Whitmore");
  QBTheme::setCurrent(QBTheme::default_);
  (void)QBPresetStore::save("Rescue from a very long meeting");
}

QBPresetsTVC* openPresets(kit::HeadlessBackend& backend) {
  openScreen(backend, "QBPresetsTVC");
  return dynamic_cast<QBPresetsTVC*>(homeStack(backend).topViewController());
}

// end Presets

// The extras

/// Shows the settings tab, scrolled to its end where the "More" section is.
kit::NavigationController& openSettings(kit::HeadlessBackend& backend) {
  // Tab 1 is the settings tab; its stack is cast to a NavigationController reference in the same
  // way as homeStack.
  auto* tabs = dynamic_cast<kit::TabBarController*>(kit::rootViewController(backend.window()));
  tabs->setSelectedIndex(1);
  backend.advance(0.5);
  return dynamic_cast<kit::NavigationController&>(*tabs->viewControllers()[1]);
}

void openSettingsMore(kit::HeadlessBackend& backend) {
  auto& stack = openSettings(backend);
  auto* settings = dynamic_cast<QBSettingsTVC*>(stack.topViewController());
  if (!settings) return;
  // Rows get their frames in a layout pass, which has to happen before scrolling to section 3.
  backend.window().layoutIfNeeded();
  settings->tableView.lock()->scrollToRow({3, 0}, false);
  backend.advance(0.1);
}

void openMoreScreen(kit::HeadlessBackend& backend) {
  auto& stack = openSettings(backend);
  if (auto* settings = dynamic_cast<QBSettingsTVC*>(stack.topViewController())) {
    // Selects the same row that openSettingsMore scrolls to, as a tap would.
    settings->didSelectRow(*settings->tableView.lock(), {3, 0});
  }
  backend.advance(0.6);
}

// end The extras

struct Shot {
  std::string name;
  // Runs inside the fresh Environment and before the backend and tabs exist, so it can write files
  // and preferences that the screens read at launch.
  std::function<void()> stage;                       // before launch
  // May be empty; then the picture shows the home screen as launched.
  std::function<void(kit::HeadlessBackend&)> drive;  // after the home screen is up
};

// Returns the number of failed writes, but returns 1 at once if an Environment cannot be prepared,
// and the rest of that size's shots are then not drawn.
int renderScreen(const fs::path& out, const std::string& screen) {
  const fs::path folder = out / screen;
  std::error_code error;
  fs::create_directories(folder, error);
  const std::vector<Shot> shots = {
      {"01-home-fresh", [] {}, {}},
      {"02-home-customised",
       [] {
         auto& preferences = kit::Preferences::standard();
         preferences.setString(QBKeys::contactName, "Alexandra Whitmore");
         preferences.setString(QBKeys::toneName, "Reflection");
         preferences.setInteger(QBKeys::behaviorCallEnd, 1);
         QBTheme::setCurrent(QBTheme::whatsAppVideo);
         writeCallerPhoto();
       },
       {}},
      {"03-caller-editor", [] {}, openCallerEditor},
      {"04-caller-editor-with-photo", writeCallerPhoto, openCallerEditor},
      {"05-photo-permission-prompt", [] {},
       [](kit::HeadlessBackend& backend) {
         openCallerEditor(backend);
         tapEditorRow(backend, 0, 0);
       }},
      {"06-photo-source-sheet", [] {},
       [](kit::HeadlessBackend& backend) {
         (void)kit::Permissions::setStatus(kit::Permission::photoLibrary,
                                           kit::AuthorizationStatus::authorized);
         openCallerEditor(backend);
         tapEditorRow(backend, 0, 0);
       }},
      {"07-photo-grid", writeLibrary, openPhotoGrid},
      {"08-crop", writeLibrary,
       [](kit::HeadlessBackend& backend) {
         openPhotoGrid(backend);
         auto* picker = dynamic_cast<kit::ImagePickerController*>(kit::topMostViewController());
         auto* grid =
             picker ? dynamic_cast<kit::PhotoGridVC*>(picker->topViewController()) : nullptr;
         if (grid) grid->didSelectItem(grid->collectionView(), {0, 0});
         backend.advance(0.6);
       }},
      {"09-name-editor", [] {},
       [](kit::HeadlessBackend& backend) {
         openCallerEditor(backend);
         tapEditorRow(backend, 1, 0);
       }},
      {"10-contact-picker", writeContacts,
       [](kit::HeadlessBackend& backend) {
         (void)kit::Permissions::setStatus(kit::Permission::contacts,
                                           kit::AuthorizationStatus::authorized);
         openCallerEditor(backend);
         tapEditorRow(backend, 2, 0);
       }},
      {"11-privacy-page", [] {},
       [](kit::HeadlessBackend& backend) {
         (void)kit::Permissions::setStatus(kit::Permission::contacts,
                                           kit::AuthorizationStatus::denied);
         openCallerEditor(backend);
         tapEditorRow(backend, 2, 0);
       }},
      {"12-import-steps", [] {},
       [](kit::HeadlessBackend& backend) {
         homeStack(backend).pushViewController(
             kit::Storyboard::named("Main").instantiate("QBImportTVC"), false);
         backend.advance(0.5);
       }},
      {"13-video-messages-fresh", [] {}, onVideoMessages([](auto&, auto&) {})},
      {"14-video-messages-added", writeVideoMessages, onVideoMessages([](auto&, auto&) {})},
      {"15-video-messages-scrolled", writeVideoMessages,
       onVideoMessages([](QBVideoMessageCVC& manager, kit::HeadlessBackend& backend) {
         auto grid = manager.collectionView.lock();
         backend.window().layoutIfNeeded();
         grid->setContentOffset({0, grid->contentSize().height - grid->bounds().height()}, false);
       })},
      {"16-video-name-prompt", writeVideoMessages,
       onVideoMessages([](QBVideoMessageCVC& manager, kit::HeadlessBackend& backend) {
         manager.openNamePrompt(QBVideoRecord::builtIn(0).url());
         backend.advance(0.6);
         backend.window().dispatchText("Summer Party");
       })},
      {"17-video-saving", writeVideoMessages,
       onVideoMessages([](QBVideoMessageCVC&, kit::HeadlessBackend& backend) {
         kit::ProgressOverlay::show(backend.window(), kit::L("t_saving_video") + " 42%");
       })},
      {"18-video-name-taken", writeVideoMessages,
       onVideoMessages([](QBVideoMessageCVC& manager, kit::HeadlessBackend&) {
         manager.showError(
             "\u201cParty.mp4\u201d couldn\u2019t be saved because an item with the same name "
             "already exists.");
       })},
      {"19-video-delete-sheet", writeVideoMessages,
       onVideoMessages(
           [](QBVideoMessageCVC& manager, kit::HeadlessBackend&) { manager.confirmDelete(0); })},
      {"25-style-picker", [] {},
       [](kit::HeadlessBackend& backend) { openScreen(backend, "QBThemesCVC"); }},
      {"26-style-picker-telegram", [] { QBTheme::setCurrent(QBTheme::telegramAudio); },
       [](kit::HeadlessBackend& backend) {
         openScreen(backend, "QBThemesCVC");
         showStyleCard(backend, QBTheme::telegramAudio);
       }},
      {"27-style-picker-plain-look",
       [] { kit::date::setOverride(QBUglyUI::cutOverInstant - 3600); },
       [](kit::HeadlessBackend& backend) {
         openScreen(backend, "QBThemesCVC");
         // The cards read the look when they are laid out.
         backend.window().layoutIfNeeded();
         // Cleared so the override does not carry over into later shots.
         kit::date::setOverride(std::nullopt);
       }},
      {"28-ringtone-picker",
       [] {
         writeRingtones();
         // The ringtone settings are set before launch, so the picker opens with "Opening" and
         // vibration already chosen.
         kit::Preferences::standard().setBoolean(QBKeys::toneVibro, true);
         kit::Preferences::standard().setString(QBKeys::toneName, "Opening");
       },
       [](kit::HeadlessBackend& backend) { openScreen(backend, "QBRingtoneTVC"); }},
      {"29-ringtone-sheet", writeRingtones,
       [](kit::HeadlessBackend& backend) {
         openScreen(backend, "QBRingtoneTVC");
         auto* picker = dynamic_cast<QBRingtoneTVC*>(homeStack(backend).topViewController());
         // Row (2,0) of the ringtone list is the one that opens the sheet in shot 29.
         if (picker) picker->didSelectRow(*picker->tableView.lock(), {2, 0});
         backend.advance(0.6);
       }},
      // Voice messages
      {"20-voice-messages", writeRecordings,
       [](kit::HeadlessBackend& backend) { openVoiceMessages(backend); }},
      {"21-voice-recording-actions", writeRecordings,
       [](kit::HeadlessBackend& backend) {
         if (auto* list = openVoiceMessages(backend); list && !list->records.empty()) {
           list->showActions(list->records.front());
           backend.advance(0.6);
         }
       }},
      {"22-voice-recorder", [] {}, openRecorder},
      // The take's name carries the time it was made: a fixed one keeps the picture the same.
      {"23-voice-name-prompt", [] { kit::date::setOverride(1'765'000'000.0); },
       [](kit::HeadlessBackend& backend) {
         openRecorder(backend);
         if (auto* recorder = dynamic_cast<QBAudioRecorderVC*>(kit::topMostViewController())) {
           recorder->done();
           backend.advance(1);
         }
         // Cleared here so later shots do not keep the fixed time.
         kit::date::setOverride(std::nullopt);
       }},
      {"24-voice-cropper", writeRecordings, openCropper},
      // end Voice messages
      // Presets
      {"30-presets-empty", [] {}, [](kit::HeadlessBackend& backend) { openPresets(backend); }},
      {"31-presets-list", writePresets,
       [](kit::HeadlessBackend& backend) { openPresets(backend); }},
      {"32-preset-name-prompt", writePresets,
       [](kit::HeadlessBackend& backend) {
         if (auto* list = openPresets(backend)) {
           list->onAdd();
           backend.advance(0.6);
           backend.window().dispatchText("Dentist");
         }
       }},
      {"33-preset-actions", writePresets,
       [](kit::HeadlessBackend& backend) {
         if (auto* list = openPresets(backend)) {
           list->showActions("Boss calling");
           backend.advance(0.6);
         }
       }},
      {"34-presets-missing-part",
       [] {
         writePresets();
         std::error_code ignored;
         fs::remove(fs::path(ICFileManager::shared().voiceMessagesDirectory()) / "Boss.m4a",
                    ignored);
       },
       [](kit::HeadlessBackend& backend) {
         if (auto* list = openPresets(backend)) {
           // With Boss.m4a removed in the stage, applying "Boss calling" finds a part missing.
           list->applyPreset("Boss calling");
           backend.advance(0.6);
         }
       }},
      // end Presets

      // The extras
      {"35-settings-more", [] {}, openSettingsMore},
      {"36-more-stop-ringing", [] { QBRingTimeout::setSeconds(30); }, openMoreScreen},
      // end The extras
  };
  int failures = 0;
  for (const auto& shot : shots) {
    // A fresh install for every shot.
    gallery::Environment environment("quibo-home-gallery", screen);
    if (!environment.ok()) return 1;
    shot.stage();
    kit::HeadlessBackend backend;
    // Permissions are reset for every shot, and shots that need a grant set it inside drive, after
    // this reset.
    kit::Permissions::reset();
    kit::PermissionPrompt::install();
    kit::PrivacySettingsVC::install();
    auto tabs = QBTabBarControllerScene::build(kit::Storyboard::named("Main"));
    kit::setRootViewController(backend.window(), tabs);
    // One second of virtual time lets the launch finish before drive runs or the picture is taken.
    backend.advance(1);
    if (shot.drive) shot.drive(backend);
    if (!gallery::writeShot(backend, folder / (shot.name + ".png"))) ++failures;
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly `--out DIR` is accepted; anything else prints the usage and exits with 2.
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: quibo-home-gallery --out DIR\n");
    return 2;
  }
  // Registered once, before any shot instantiates scenes from "Main".
  registerMainStoryboard();
  int failures = 0;
  // Failure counts are summed over the three sizes; main exits with 1 if any write failed or any
  // Environment could not be prepared.
  for (const char* screen : {"390x844", "375x667", "360x720"})
    failures += renderScreen(argv[2], screen);
  return failures == 0 ? 0 : 1;
}
