/*
 * Builds ringtone entries: fromPath("/x/ringtones/Bell.mp3") gives name "Bell", extension "mp3"
 * and that url with no asset name; built-ins get "m4a" and no url.
 */
#include "model/QBRingtoneAsset.h"

QBRingtoneAsset QBRingtoneAsset::fromPath(const std::string& path) {
  std::filesystem::path url(path);
  std::string extension = url.extension().string();
  if (!extension.empty()) extension.erase(0, 1);  // without the dot
  return QBRingtoneAsset{std::nullopt, url.stem().string(), extension, url};
}

QBRingtoneAsset QBRingtoneAsset::builtIn(std::string assetName, std::string name) {
  return QBRingtoneAsset{std::move(assetName), std::move(name), "m4a", std::nullopt};
}
