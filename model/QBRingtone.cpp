/*
 * Lists the built-in and imported ringtones and resolves the stored tone name to one asset.
 * current searches imported files first, so an imported "Opening.m4a" wins over the built-in one.
 * If neither list matches, it falls back to the first built-in. setupDefaults writes the
 * first-launch values only while the toneSetup flag is off.
 */
#include "model/QBRingtone.h"

#include "kit/foundation/Preferences.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"

namespace {

constexpr const char* kDefaultName = "Opening";

// Assets without a name never match. The result points into assets, so that vector must outlive
// its use, as the locals in current do.
const QBRingtoneAsset* firstNamed(const std::vector<QBRingtoneAsset>& assets,
                                  const std::string& wanted) {
  for (const auto& asset : assets) {
    if (asset.name && *asset.name == wanted) return &asset;
  }
  return nullptr;
}

}  // namespace

std::vector<QBRingtoneAsset> QBRingtone::builtIn() {
  return {QBRingtoneAsset::builtIn("opening", "Opening"),
          QBRingtoneAsset::builtIn("reflection", "Reflection"),
          QBRingtoneAsset::builtIn("marimba", "Marimba")};
}

std::vector<QBRingtoneAsset> QBRingtone::imported() {
  auto& files = ICFileManager::shared();
  std::vector<QBRingtoneAsset> assets;
  for (const auto& path : files.contentsOfDirectory(files.ringtonesDirectory())) {
    assets.push_back(QBRingtoneAsset::fromPath(path));
  }
  return assets;
}

QBRingtoneAsset QBRingtone::current() {
  // With no stored name, the default "Opening" is looked up like any other name.
  const std::string wanted =
      kit::Preferences::standard().string(QBKeys::toneName).value_or(kDefaultName);
  const auto importedAssets = imported();
  if (auto* match = firstNamed(importedAssets, wanted)) return *match;
  const auto builtInAssets = builtIn();
  if (auto* match = firstNamed(builtInAssets, wanted)) return *match;
  // builtIn always holds three entries, so front() is the "Opening" entry.
  return builtInAssets.front();
}

void QBRingtone::setupDefaults() {
  auto& store = kit::Preferences::standard();
  // Once the flag is set, the user's later choices are never overwritten.
  if (store.boolean(QBKeys::toneSetup)) return;
  // One write: the "done" flag can never be on disk without the defaults it stands for.
  store.setObjects({{QBKeys::toneVibro, true},
                    {QBKeys::toneName, std::string(kDefaultName)},
                    {QBKeys::toneSetup, true}});
}
