#pragma once
// One video message: one of the two built-in videos, or a video imported into "videom".

#include <filesystem>
#include <optional>
#include <string>

#include "kit/graphics/Image.h"

struct QBVideoRecord {
  /// Absolute path of an imported video; the empty string for a built-in one.
  std::optional<std::string> filePath;
  /// True for a built-in video.
  bool isDefault = false;
  /// The built-in video's number (0 or 1); -1 otherwise.
  int defaultIndex = -1;

  /// The built-in video number `index`.
  static QBVideoRecord builtIn(int index);
  /// An imported video at `path`.
  static QBVideoRecord imported(std::string path);

  /// The video file: the resource video_<index + 1>.mp4, or the imported file.
  std::filesystem::path url() const;
  /// The localized "t_default" and the number for built-ins; the file name without
  /// extension for imported videos.
  std::string title() const;
  /// The first frame of the video, upright, decoded on the calling thread; nothing (and a
  /// console line) when it cannot be made, and callers show their placeholder.
  std::optional<kit::Image> thumbnail() const;

  /// Built-in records are equal when their indexes are; all others when their paths are.
  bool operator==(const QBVideoRecord& other) const;
};
