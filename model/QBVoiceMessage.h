#pragma once
// The selected voice message (played when an audio-style call is answered).

#include <optional>
#include <string>

#include "model/QBRecord.h"

class QBVoiceMessage {
 public:
  /// The selected recording, or the none entry when nothing (or "") is stored.
  static QBRecord current();
  /// Selects the recording at `path`, or no voice message when absent.
  static void setCurrentPath(const std::optional<std::string>& path);
};
