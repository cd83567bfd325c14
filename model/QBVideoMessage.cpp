/*
 * Keeps the selected video message in three preference entries: a built-in flag, the built-in
 * index and the imported file's name. current() rebuilds a QBVideoRecord from them, checking the
 * flag first, then a non-empty stored name, then falling back to built-in 0. setCurrent() writes
 * the flag and the index in both cases, sets or removes the name, and then posts the change
 * notification.
 */
#include "model/QBVideoMessage.h"

#include <filesystem>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Preferences.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"

QBVideoRecord QBVideoMessage::current() {
  auto& store = kit::Preferences::standard();
  // The flag wins over any stored name, so a leftover name is ignored while it is set.
  if (store.boolean(QBKeys::videoMessageIsDefault)) {
    return QBVideoRecord::builtIn(
        static_cast<int>(store.integer(QBKeys::videoMessageDefaultIndex)));
  }
  auto fileName = store.string(QBKeys::videoMessagePath);
  if (fileName && !fileName->empty()) {
    // Only the file name is stored; it always resolves against today's "videom" folder.
    return QBVideoRecord::imported(ICFileManager::shared().videoMessagesDirectory() + "/" +
                                   *fileName);
  }
  return QBVideoRecord::builtIn(0);
}

void QBVideoMessage::setCurrent(const QBVideoRecord& record) {
  auto& store = kit::Preferences::standard();
  if (record.isDefault) {
    store.setBoolean(QBKeys::videoMessageIsDefault, true);
    store.setInteger(QBKeys::videoMessageDefaultIndex, record.defaultIndex);
    store.remove(QBKeys::videoMessagePath);
  } else {
    store.setBoolean(QBKeys::videoMessageIsDefault, false);
    // -1 marks no built-in; current() reads the index only while the flag is true.
    store.setInteger(QBKeys::videoMessageDefaultIndex, -1);
    // Only the last path component is kept: a record whose url() is <folder>/clip.mp4 stores
    // "clip.mp4".
    store.setString(QBKeys::videoMessagePath, record.url().filename().string());
  }
  kit::NotificationCenter::defaultCenter().post(QBNotifications::videoMessageDidChange);
}
