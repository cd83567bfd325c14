/*
 * Builds video records as either a built-in index or an imported path, and derives the file, the
 * title and a first-frame thumbnail from whichever one the record holds. url() is the common
 * source: title() for imported records and thumbnail() both go through it.
 */
#include "model/QBVideoRecord.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/media/MediaAsset.h"

QBVideoRecord QBVideoRecord::builtIn(int index) {
  // A built-in record carries an empty string, not an absent path.
  return QBVideoRecord{std::string(), true, index};
}

QBVideoRecord QBVideoRecord::imported(std::string path) {
  return QBVideoRecord{std::move(path), false, -1};
}

std::filesystem::path QBVideoRecord::url() const {
  if (isDefault) {
    // Index 0 gives videos/video_1.mp4 in the resources folder, and index 1 gives video_2.mp4.
    return kit::Bundle::main().resourcesDirectory() / "videos" /
           ("video_" + std::to_string(defaultIndex + 1) + ".mp4");
  }
  return std::filesystem::path(filePath.value_or(""));
}

std::string QBVideoRecord::title() const {
  if (isDefault) return kit::L("t_default") + " " + std::to_string(defaultIndex + 1);
  // For "/x/clip.mov" the stem is "clip".
  return url().stem().string();
}

std::optional<kit::Image> QBVideoRecord::thumbnail() const {
  auto frame = kit::media::MediaAsset::firstFrame(url());
  // firstFrame yields either an error string or the image; the error is logged and the result
  // dropped.
  if (auto* error = std::get_if<std::string>(&frame)) {
    kit::console::log("*** Error generating thumbnail: " + *error);
    return std::nullopt;
  }
  return std::get<kit::Image>(frame);
}

bool QBVideoRecord::operator==(const QBVideoRecord& other) const {
  if (isDefault && other.isDefault) return defaultIndex == other.defaultIndex;
  // A built-in record carries the empty path; it must never match an imported one.
  if (isDefault != other.isDefault) return false;
  return filePath == other.filePath;
}
