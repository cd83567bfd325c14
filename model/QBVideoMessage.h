#pragma once
// The selected video message (played when a video-style call is answered).

#include "model/QBVideoRecord.h"

class QBVideoMessage {
 public:
  /// The selected video; built-in 0 when nothing is stored.
  static QBVideoRecord current();
  /// Selects `record` and posts the video-message change notification.
  static void setCurrent(const QBVideoRecord& record);
};
