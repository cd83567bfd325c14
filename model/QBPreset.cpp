/*
 * Converts a QBPreset to and from the JSON its preset file holds. toJson builds nested objects for
 * the caller, ringtone, video message and after-call choices, and writes absent optional texts as
 * null. fromJson checks the format number first and then walks the same layout through a Reader.
 * The Reader's first failure sticks and turns every later read into a no-op, so only the first
 * problem met is reported. Last, fromJson refuses a style that QBTheme does not know.
 */
#include "model/QBPreset.h"

#include "model/ICFileManager.h"
#include "model/QBTheme.h"

namespace {

using nlohmann::json;

// The file format's version; a file of a later one is not read rather than misread.
constexpr int kFormat = 1;

// Absent text becomes JSON null, which Reader::optionalText reads back as an empty optional, so
// both cases survive a round trip unchanged.
json optionalText(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

// Reads the fields of one preset file, failing on the first that is missing or wrong.
class Reader {
 public:
  explicit Reader(const json& object) : object_(object) {}

  const std::string& error() const { return error_; }
  bool ok() const { return error_.empty(); }

  // Null once any earlier read has failed, or when parent is not an object or lacks key. path is
  // the dotted name used only in the message, for example "caller.name".
  const json* field(const json& parent, const char* key, const char* path) {
    if (!ok()) return nullptr;
    if (!parent.is_object() || !parent.contains(key)) {
      error_ = std::string("missing \"") + path + "\"";
      return nullptr;
    }
    return &parent.at(key);
  }

  void text(const json& parent, const char* key, const char* path, std::string& out) {
    const json* value = field(parent, key, path);
    if (value && value->is_string())
      out = value->get<std::string>();
    else if (value)
      fail(path, "text");
  }

  // Unlike text, this accepts null as well as a string. A missing key is still an error, because
  // field reports it.
  void optionalText(const json& parent, const char* key, const char* path,
                    std::optional<std::string>& out) {
    const json* value = field(parent, key, path);
    if (!value) return;
    if (value->is_null())
      out.reset();
    else if (value->is_string())
      out = value->get<std::string>();
    else
      fail(path, "text or null");
  }

  void flag(const json& parent, const char* key, const char* path, bool& out) {
    const json* value = field(parent, key, path);
    if (value && value->is_boolean())
      out = value->get<bool>();
    else if (value)
      fail(path, "true or false");
  }

  // Only JSON integers pass, so 3.0 or "3" fail. The value is read as a 64-bit number and
  // converted to Integer.
  template <class Integer>
  void integer(const json& parent, const char* key, const char* path, Integer& out) {
    const json* value = field(parent, key, path);
    if (value && value->is_number_integer())
      out = static_cast<Integer>(value->get<std::int64_t>());
    else if (value)
      fail(path, "a whole number");
  }

  const json& root() const { return object_; }

 private:
  void fail(const char* path, const char* expected) {
    error_ = std::string("\"") + path + "\" is not " + expected;
  }

  const json& object_;
  std::string error_;
};

// Each section reader stops after a missing section object. The reader's sticky error keeps later
// reads from doing anything.
void readCaller(Reader& reader, QBPreset& preset) {
  const json* caller = reader.field(reader.root(), "caller", "caller");
  if (!caller) return;
  reader.optionalText(*caller, "name", "caller.name", preset.callerName);
  reader.optionalText(*caller, "label", "caller.label", preset.callerLabel);
  reader.flag(*caller, "photo", "caller.photo", preset.hasPhoto);
}

void readSound(Reader& reader, QBPreset& preset) {
  const json* ringtone = reader.field(reader.root(), "ringtone", "ringtone");
  if (!ringtone) return;
  reader.optionalText(*ringtone, "name", "ringtone.name", preset.ringtoneName);
  reader.flag(*ringtone, "vibrate", "ringtone.vibrate", preset.vibrate);
  reader.flag(*ringtone, "mute", "ringtone.mute", preset.mute);
  // voiceMessage sits at the top level of the file, not inside ringtone, as toJson writes it.
  reader.optionalText(reader.root(), "voiceMessage", "voiceMessage", preset.voiceMessagePath);
}

void readVideo(Reader& reader, QBPreset& preset) {
  const json* video = reader.field(reader.root(), "videoMessage", "videoMessage");
  if (!video) return;
  // An object with a "file" key is an imported video. Anything else, including a non-object, is
  // read as built-in, so a malformed value fails as a missing "videoMessage.builtIn".
  if (video->is_object() && video->contains("file")) {
    preset.videoIsBuiltIn = false;
    reader.text(*video, "file", "videoMessage.file", preset.videoFileName);
    return;
  }
  preset.videoIsBuiltIn = true;
  reader.integer(*video, "builtIn", "videoMessage.builtIn", preset.videoBuiltInIndex);
}

void readAfterCall(Reader& reader, QBPreset& preset) {
  const json* behavior = reader.field(reader.root(), "afterCall", "afterCall");
  if (!behavior) return;
  reader.integer(*behavior, "callEnd", "afterCall.callEnd", preset.callEndBehavior);
  reader.integer(*behavior, "videoEnd", "afterCall.videoEnd", preset.videoEndBehavior);
  const json* wallpapers = reader.field(*behavior, "wallpapers", "afterCall.wallpapers");
  if (!wallpapers) return;
  reader.flag(*wallpapers, "call", "afterCall.wallpapers.call", preset.hasCallWallpaper);
  reader.flag(*wallpapers, "hang", "afterCall.wallpapers.hang", preset.hasHangWallpaper);
}

}  // namespace

QBVideoRecord QBPreset::videoRecord() const {
  if (videoIsBuiltIn) return QBVideoRecord::builtIn(videoBuiltInIndex);
  return QBVideoRecord::imported(ICFileManager::shared().videoMessagesDirectory() + "/" +
                                 videoFileName);
}

json QBPreset::toJson() const {
  // Only one key is written for the video; readVideo tells the two kinds apart by whether "file"
  // is present.
  const json video =
      videoIsBuiltIn ? json{{"builtIn", videoBuiltInIndex}} : json{{"file", videoFileName}};
  return {
      {"format", kFormat},
      {"name", name},
      {"caller",
       {{"name", optionalText(callerName)},
        {"label", optionalText(callerLabel)},
        {"photo", hasPhoto}}},
      {"style", style},
      {"ringtone", {{"name", optionalText(ringtoneName)}, {"vibrate", vibrate}, {"mute", mute}}},
      {"voiceMessage", optionalText(voiceMessagePath)},
      {"videoMessage", video},
      {"afterCall",
       {{"callEnd", callEndBehavior},
        {"videoEnd", videoEndBehavior},
        {"wallpapers", {{"call", hasCallWallpaper}, {"hang", hasHangWallpaper}}}}},
  };
}

std::optional<QBPreset> QBPreset::fromJson(const json& object, std::string* error) {
  Reader reader(object);
  QBPreset preset;
  int format = 0;
  // A missing or non-integer format leaves the reader failed. The version check is then skipped,
  // and the reader's message is returned at the end.
  reader.integer(object, "format", "format", format);
  // A file with format 2 is refused here, before any other field is looked at.
  if (reader.ok() && format != kFormat) {
    if (error) *error = "format " + std::to_string(format) + " is not one this version reads";
    return std::nullopt;
  }
  reader.text(object, "name", "name", preset.name);
  readCaller(reader, preset);
  reader.integer(object, "style", "style", preset.style);
  readSound(reader, preset);
  readVideo(reader, preset);
  readAfterCall(reader, preset);
  // The style is checked only after every field has been read, so a field error takes priority
  // over an unknown style.
  if (reader.ok() && !QBTheme::fromRawValue(preset.style)) {
    if (error) *error = "style " + std::to_string(preset.style) + " is not a call style";
    return std::nullopt;
  }
  if (!reader.ok()) {
    if (error) *error = reader.error();
    return std::nullopt;
  }
  return preset;
}
