/*
 * Stores the voice message as one path in the preferences store; an absent or empty entry reads
 * back as QBRecord::none(). Both writes and removals are synchronized at once.
 */
#include "model/QBVoiceMessage.h"

#include "kit/foundation/Preferences.h"
#include "model/QBPreferenceKeys.h"

QBRecord QBVoiceMessage::current() {
  auto path = kit::Preferences::standard().string(QBKeys::voiceMessagePath);
  if (path && !path->empty()) return QBRecord::atPath(*path);
  return QBRecord::none();
}

void QBVoiceMessage::setCurrentPath(const std::optional<std::string>& path) {
  auto& store = kit::Preferences::standard();
  if (path) {
    store.setString(QBKeys::voiceMessagePath, *path);
  } else {
    store.remove(QBKeys::voiceMessagePath);
  }
  store.synchronize();
}
