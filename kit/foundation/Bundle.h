#pragma once
// The application package: where its resources live, its version and build numbers,
// and lookups of resource files by name.
//
// Resources are searched in order in the folders given to configure(); an environment
// variable QUIBO_RESOURCES, when set, goes first (tests point it at the source tree).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Bundle {
 public:
  /// The application's bundle.
  static Bundle& main();

  /// Sets the candidate resource folders (first existing one wins) and the version info.
  void configure(std::vector<std::filesystem::path> resourceCandidates, std::string version,
                 std::string build);
  /// The resources folder in use (the first candidate that exists); empty when none does.
  std::filesystem::path resourcesDirectory() const;
  /// The marketing version ("3.0.0").
  const std::string& version() const { return version_; }
  /// The build number.
  const std::string& build() const { return build_; }

  /// Path of resources/<subdirectory>/<name>.<extension> if that file exists.
  std::optional<std::filesystem::path> path(std::string_view subdirectory, std::string_view name,
                                            std::string_view extension) const;
  /// Path of the first file in resources/<subdirectory> whose name without extension is `name`.
  std::optional<std::filesystem::path> pathForName(std::string_view subdirectory,
                                                   std::string_view name) const;
  /// Bytes of resources/<subdirectory>/<name>.<extension>; nothing when missing.
  std::optional<std::vector<std::uint8_t>> data(std::string_view subdirectory,
                                                std::string_view name,
                                                std::string_view extension) const;

 private:
  std::vector<std::filesystem::path> candidates_;
  std::string version_ = "0";
  std::string build_ = "0";
};

}  // namespace kit
