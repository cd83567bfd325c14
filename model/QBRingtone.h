#pragma once
// The ringtone choice: the built-in and imported ringtones and the selected one.

#include <vector>

#include "model/QBRingtoneAsset.h"

class QBRingtone {
 public:
  /// "Opening", "Reflection" and "Marimba", in picker order.
  static std::vector<QBRingtoneAsset> builtIn();
  /// One entry per file in the ringtones folder, in listing order.
  static std::vector<QBRingtoneAsset> imported();
  /// The selected ringtone: the first imported, then built-in, match of the stored name;
  /// "Opening" when nothing matches. Never absent.
  static QBRingtoneAsset current();
  /// Writes the first-launch defaults once (vibration on, "Opening").
  static void setupDefaults();
};
