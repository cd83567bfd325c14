/*
 * Keeps presets as folders under the data directory and moves set-ups between those folders and
 * the preferences, wallpapers and recordings. Every public operation reads the disk again through
 * storedPresets, which parses each visible folder's preset.json, drops unreadable ones and sorts
 * by name. save snapshots current() into a hidden staging folder and renames it into place. rename
 * rewrites only the JSON, and remove hides the folder before deleting it. apply writes a preset
 * back and collects the parts whose files are gone. kPictures links each picture file to its
 * QBPreset flag and MissingPart kind for all three picture loops.
 */
#include "model/QBPresetStore.h"

#include <fcntl.h>  // AT_FDCWD
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>  // renameat2
#include <system_error>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "model/ICFileManager.h"
#include "model/QBContact.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBRingtone.h"
#include "model/QBTheme.h"
#include "model/QBVideoMessage.h"
#include "model/QBVoiceMessage.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolder = "presets";
constexpr const char* kPresetFile = "preset.json";
// folderNameFor stops adding characters once the name reaches this many bytes; trailing dashes are
// trimmed afterwards, so the result can be shorter.
constexpr std::size_t kMaxFolderName = 40;

// The user's pictures a preset keeps a copy of, by the part they belong to.
struct Picture {
  const char* file;
  // Pointer to the QBPreset flag that says whether this picture belongs to the preset, used as
  // preset.*has.
  bool QBPreset::*has;
  QBPresetStore::MissingPart::Kind kind;
};
constexpr std::array<Picture, 3> kPictures = {{
    {"contact.png", &QBPreset::hasPhoto, QBPresetStore::MissingPart::photo},
    {"call.png", &QBPreset::hasCallWallpaper, QBPresetStore::MissingPart::callWallpaper},
    {"hang.png", &QBPreset::hasHangWallpaper, QBPresetStore::MissingPart::hangWallpaper},
}};

struct StoredPreset {
  QBPreset preset;
  fs::path folder;
};

fs::path wallpaperFile(const char* name) {
  return fs::path(ICFileManager::shared().wallpapersDirectory()) / name;
}

bool fileExists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Null without a log line when preset.json cannot be read. A parse failure, a fromJson failure or
// a name that checkName refuses is logged with its reason and skipped.
std::optional<StoredPreset> readPreset(const fs::path& folder) {
  const auto text = kit::fs::readText(folder / kPresetFile);
  if (!text) return std::nullopt;  // a folder being built or taken apart
  // With no callback and exceptions off, bad text gives a discarded value instead of throwing.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  std::string error = "not JSON";
  auto preset = json.is_discarded() ? std::nullopt : QBPreset::fromJson(json, &error);
  if (preset && QBPresetStore::checkName(preset->name)) {
    error = "its name is not one a preset can have";
    preset.reset();
  }
  if (!preset) {
    kit::console::log("Presets: skipped " + (folder / kPresetFile).string() + ": " + error);
    return std::nullopt;
  }
  return StoredPreset{std::move(*preset), folder};
}

std::vector<StoredPreset> storedPresets() {
  std::vector<StoredPreset> presets;
  std::error_code error;
  // If the presets folder is missing, the error_code form gives an empty iteration, so the list is
  // simply empty.
  for (const auto& entry : fs::directory_iterator(QBPresetStore::directory(), error)) {
    // Hidden folders are presets being built or deleted.
    if (entry.path().filename().string().starts_with(".")) continue;
    // Entries that are not folders fail to read preset.json and drop out silently.
    if (auto stored = readPreset(entry.path())) presets.push_back(std::move(*stored));
  }
  // Compares with ASCII lower-casing and breaks ties byte by byte, so "ABC" sorts before "abc"
  // (0x41 < 0x61) and the order does not depend on the listing.
  std::sort(presets.begin(), presets.end(), [](const auto& a, const auto& b) {
    const auto left = lowered(a.preset.name), right = lowered(b.preset.name);
    return left != right ? left < right : a.preset.name < b.preset.name;
  });
  return presets;
}

// Rereads the whole folder on every call and matches the name byte for byte, without trimming.
std::optional<StoredPreset> storedNamed(std::string_view name) {
  for (auto& stored : storedPresets()) {
    if (stored.preset.name == name) return std::move(stored);
  }
  return std::nullopt;
}

// Indented JSON; the result is the error text, or null when the write succeeded.
std::optional<std::string> writeJson(const fs::path& folder, const QBPreset& preset) {
  return kit::fs::writeAtomically(folder / kPresetFile, std::string_view(preset.toJson().dump(2)));
}

// Reads the whole source into memory and writes it atomically; an unreadable source gives its own
// error text.
std::optional<std::string> copyFile(const fs::path& from, const fs::path& to) {
  const auto bytes = kit::fs::readBytes(from);
  if (!bytes) return "cannot read " + from.string();
  return kit::fs::writeAtomically(to, std::span<const std::uint8_t>(*bytes));
}

// A folder below the presets folder that no preset uses yet.
fs::path freeFolderFor(std::string_view name) {
  const std::string base = QBPresetStore::folderNameFor(name);
  fs::path folder = QBPresetStore::directory() / base;
  for (int number = 2; fileExists(folder); ++number) {
    folder = QBPresetStore::directory() / (base + "-" + std::to_string(number));
  }
  return folder;
}

// For example ".new-my-call-1234": the leading dot keeps storedPresets from listing it, and the
// process id keeps two processes from sharing a staging folder.
fs::path hiddenFolder(const char* purpose, const fs::path& folder) {
  return folder.parent_path() / ("." + std::string(purpose) + "-" + folder.filename().string() +
                                 "-" + std::to_string(::getpid()));
}

// except lets rename keep its own name. It is compared with the trimmed new name, so renaming
// "Work" to " Work " is not reported as taken.
std::optional<std::string> nameProblem(std::string_view name, std::string_view except = {}) {
  if (auto refused = QBPresetStore::checkName(name)) return refused;
  const std::string trimmed = QBPresetStore::trimmedName(name);
  if (trimmed != except && storedNamed(trimmed)) {
    return kit::L("msg_preset_exists") + " \u201c" + trimmed + "\u201d";
  }
  return std::nullopt;
}

void notifyChange() {
  kit::NotificationCenter::defaultCenter().post(QBPresetStore::didChangeNotification());
}

// --- applying, part by part

using Missing = std::vector<QBPresetStore::MissingPart>;

// Imported ringtones are searched before built-ins. An asset without a name never equals name.
bool ringtoneExists(const std::string& name) {
  for (const auto& list : {QBRingtone::imported(), QBRingtone::builtIn()}) {
    for (const auto& asset : list) {
      if (asset.name == name) return true;
    }
  }
  return false;
}

// All values go in one setObjects call, and the removals follow it. An absent caller name or label
// removes the key, so the defaults show again.
void applyPreferences(const QBPreset& preset, Missing& missing) {
  auto& store = kit::Preferences::standard();
  std::vector<std::pair<std::string, kit::Preferences::Value>> values = {
      {QBKeys::toneVibro, preset.vibrate},
      {QBKeys::toneMute, preset.mute},
      {QBKeys::behaviorCallEnd, preset.callEndBehavior},
      {QBKeys::behaviorVideoEnd, preset.videoEndBehavior},
  };
  std::vector<std::string> removed;
  const auto setOrRemove = [&](const char* key, const std::optional<std::string>& value) {
    if (value)
      values.emplace_back(key, *value);
    else
      removed.emplace_back(key);
  };
  setOrRemove(QBKeys::contactName, preset.callerName);
  setOrRemove(QBKeys::contactLabel, preset.callerLabel);
  // A ringtone that no longer exists is neither set nor removed, so the current choice stays and
  // the part is reported.
  if (preset.ringtoneName && !ringtoneExists(*preset.ringtoneName)) {
    missing.push_back({QBPresetStore::MissingPart::ringtone, *preset.ringtoneName});
  } else {
    setOrRemove(QBKeys::toneName, preset.ringtoneName);
  }
  store.setObjects(values);
  for (const auto& key : removed) store.remove(key);
}

void applyRecordings(const QBPreset& preset, Missing& missing) {
  // A missing recording is reported by its title, the file name without its extension. A built-in
  // video is never checked against the disk.
  if (preset.voiceMessagePath && !fileExists(*preset.voiceMessagePath)) {
    missing.push_back({QBPresetStore::MissingPart::voiceMessage,
                       QBRecord::atPath(*preset.voiceMessagePath).title()});
  } else {
    QBVoiceMessage::setCurrentPath(preset.voiceMessagePath);
  }
  const QBVideoRecord video = preset.videoRecord();
  if (!video.isDefault && !fileExists(video.url())) {
    missing.push_back({QBPresetStore::MissingPart::videoMessage, video.title()});
  } else {
    QBVideoMessage::setCurrent(video);
  }
}

void applyPictures(const QBPreset& preset, const fs::path& folder, Missing& missing) {
  for (const auto& picture : kPictures) {
    const fs::path target = wallpaperFile(picture.file);
    // A preset without this picture deletes the current wallpaper file, so the old picture does
    // not carry over.
    if (!(preset.*picture.has)) {
      std::error_code ignored;
      fs::remove(target, ignored);
      continue;
    }
    // A failed copy is reported with the picture's file name, for example "contact.png".
    if (copyFile(folder / picture.file, target)) missing.push_back({picture.kind, picture.file});
  }
}

}  // namespace

fs::path QBPresetStore::directory() {
  return kit::paths::dataDirectory() / kFolder;
}

std::vector<QBPreset> QBPresetStore::list() {
  std::vector<QBPreset> presets;
  for (auto& stored : storedPresets()) presets.push_back(std::move(stored.preset));
  return presets;
}

std::optional<QBPreset> QBPresetStore::find(std::string_view name) {
  if (auto stored = storedNamed(name)) return std::move(stored->preset);
  return std::nullopt;
}

// The video is stored either as a built-in index (with an empty file name) or as an imported file
// name (with index 0). The picture flags record only whether each wallpaper file exists now.
QBPreset QBPresetStore::current(std::string name) {
  auto& store = kit::Preferences::standard();
  QBPreset preset;
  preset.name = std::move(name);
  preset.callerName = store.string(QBKeys::contactName);
  preset.callerLabel = store.string(QBKeys::contactLabel);
  preset.style = QBTheme::current().rawValue();
  preset.ringtoneName = store.string(QBKeys::toneName);
  preset.vibrate = store.boolean(QBKeys::toneVibro);
  preset.mute = store.boolean(QBKeys::toneMute);
  const QBRecord voice = QBVoiceMessage::current();
  if (!voice.isNone) preset.voiceMessagePath = voice.filePath;
  const QBVideoRecord video = QBVideoMessage::current();
  preset.videoIsBuiltIn = video.isDefault;
  preset.videoBuiltInIndex = video.isDefault ? video.defaultIndex : 0;
  preset.videoFileName = video.isDefault ? "" : video.url().filename().string();
  preset.callEndBehavior = store.integer(QBKeys::behaviorCallEnd);
  preset.videoEndBehavior = store.integer(QBKeys::behaviorVideoEnd);
  for (const auto& picture : kPictures)
    preset.*picture.has = fileExists(wallpaperFile(picture.file));
  return preset;
}

// Only space, tab, CR and LF are trimmed: "  Work \n" gives "Work", and a name of blanks alone
// gives "".
std::string QBPresetStore::trimmedName(std::string_view name) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = name.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return "";
  return std::string(name.substr(first, name.find_last_not_of(kBlanks) - first + 1));
}

std::optional<std::string> QBPresetStore::checkName(std::string_view name) {
  const std::string trimmed = trimmedName(name);
  if (trimmed.empty()) return kit::L("msg_preset_name_empty");
  // The length is counted in bytes after trimming, so multi-byte UTF-8 letters count more than
  // once.
  if (trimmed.size() > kMaxNameLength) return kit::L("msg_preset_name_long");
  for (const char c : trimmed) {
    const auto byte = static_cast<unsigned char>(c);
    // This scans the trimmed inner text too, so "a\tb" is refused, while bytes of 0x80 and above
    // (UTF-8) pass.
    if (byte < 0x20 || byte == 0x7F) return kit::L("msg_preset_name_control");
  }
  return std::nullopt;
}

// Example: "Été 2024!" gives "t-2024". The bytes of É come before any output and are dropped, é
// after "t" adds one dash, the space adds none because the last character is already a dash, and
// the dash added for "!" is trimmed. "!!!" gives "preset".
std::string QBPresetStore::folderNameFor(std::string_view name) {
  std::string folder;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The byte < 0x80 test keeps the result ASCII whatever std::isalnum says for high bytes under
    // the current locale.
    if (std::isalnum(byte) && byte < 0x80) {
      folder += static_cast<char>(std::tolower(byte));
    } else if (!folder.empty() && folder.back() != '-') {
      folder += '-';
    }
    if (folder.size() >= kMaxFolderName) break;
  }
  while (!folder.empty() && folder.back() == '-') folder.pop_back();
  return folder.empty() ? "preset" : folder;
}

// Steps run in order: check the name, snapshot, pick a folder, clear and create the staging
// folder, copy the pictures, write the JSON last, and rename. Each step runs only if no error has
// been set before it.
std::optional<std::string> QBPresetStore::save(std::string_view name) {
  if (auto problem = nameProblem(name)) return problem;
  const QBPreset preset = current(trimmedName(name));
  const fs::path folder = freeFolderFor(preset.name);
  const fs::path staging = hiddenFolder("new", folder);
  std::error_code code;
  // Clears a staging folder left by an earlier run with the same process id.
  fs::remove_all(staging, code);
  fs::create_directories(staging, code);
  std::optional<std::string> error;
  if (code) error = "cannot create " + staging.string() + ": " + code.message();
  for (const auto& picture : kPictures) {
    if (!error && preset.*picture.has) {
      error = copyFile(wallpaperFile(picture.file), staging / picture.file);
    }
  }
  if (!error) error = writeJson(staging, preset);
  // Into place without ever replacing a folder that appeared meanwhile.
  if (!error &&
      ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0) {
    error = "cannot store the preset: " + kit::fs::describeErrno(errno);
  }
  // On any failure the staging folder is removed, so no partial preset stays visible, and no
  // notification is posted.
  if (error) {
    fs::remove_all(staging, code);
    kit::console::log("Presets: " + *error);
    return error;
  }
  notifyChange();
  return std::nullopt;
}

// Only preset.json is rewritten. The folder keeps the name made from the old preset name, which is
// fine because the name is read from the JSON.
std::optional<std::string> QBPresetStore::rename(std::string_view from, std::string_view to) {
  auto stored = storedNamed(from);
  if (!stored) return kit::L("msg_preset_not_found") + " \u201c" + std::string(from) + "\u201d";
  if (auto problem = nameProblem(to, from)) return problem;
  stored->preset.name = trimmedName(to);
  if (auto error = writeJson(stored->folder, stored->preset)) return error;
  notifyChange();
  return std::nullopt;
}

std::optional<std::string> QBPresetStore::remove(std::string_view name) {
  auto stored = storedNamed(name);
  if (!stored) return kit::L("msg_preset_not_found") + " \u201c" + std::string(name) + "\u201d";
  // Out of the list in one step; the files go after.
  const fs::path doomed = hiddenFolder("deleted", stored->folder);
  std::error_code code;
  // Renaming to a hidden name takes the preset off the list at once. Whatever remove_all then
  // leaves behind sits in a hidden folder that storedPresets skips.
  fs::rename(stored->folder, doomed, code);
  if (code) return "cannot delete the preset: " + code.message();
  fs::remove_all(doomed, code);
  notifyChange();
  return std::nullopt;
}

// Empty when everything was applied, null only when no preset has that name.
std::optional<std::vector<QBPresetStore::MissingPart>> QBPresetStore::apply(std::string_view name) {
  const auto stored = storedNamed(name);
  if (!stored) return std::nullopt;
  const QBPreset& preset = stored->preset;
  Missing missing;
  applyPreferences(preset, missing);
  applyPictures(preset, stored->folder, missing);
  applyRecordings(preset, missing);
  // Last: the style's notification makes every screen read the whole set-up again.
  QBTheme::setCurrent(QBTheme::fromRawValue(preset.style).value_or(QBTheme::default_));
  return missing;
}

std::string QBPresetStore::describe(const MissingPart& part) {
  const std::string quoted = "\"" + part.detail + "\"";
  switch (part.kind) {
    case MissingPart::photo:
      return "the caller photo";
    case MissingPart::ringtone:
      return "the ringtone " + quoted;
    case MissingPart::voiceMessage:
      return "the voice message " + quoted;
    case MissingPart::videoMessage:
      return "the video message " + quoted;
    case MissingPart::callWallpaper:
      return "the call wallpaper";
    case MissingPart::hangWallpaper:
      return "the call-ended wallpaper";
  }
  // Reached only for a kind value outside the enum.
  return quoted;
}

// Built on first use and kept, so every caller gets the same string object.
const std::string& QBPresetStore::didChangeNotification() {
  static const std::string name = QBNotifications::presetsDidChange;
  return name;
}
