/*
 * Picks a camera for a side in three passes: a reported location first, then position words in the
 * name, then the order of the cameras that tell nothing. Names are matched as whole words,
 * ignoring ASCII case.
 */
#include "kit/media/CameraSelection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kit::media {

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool containsWord(const std::string& text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    // A letter on either side rejects a hit, so "rear" does not match "rearview" while "rear2" and
    // "rear-facing" do; the search then resumes one past the rejected hit.
    const bool startsWord = at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]));
    const std::size_t end = at + word.size();
    const bool endsWord =
        end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
    if (startsWord && endsWord) return true;
  }
  return false;
}

std::optional<CameraPosition> reportedPosition(const CameraDevice& device) {
  switch (device.location) {
    case CameraLocation::front:
      return CameraPosition::front;
    case CameraLocation::back:
      return CameraPosition::back;
    case CameraLocation::unknown:
    case CameraLocation::external:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<CameraPosition> positionFromName(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kFront = {"front", "user", "selfie", "facetime"};
  static constexpr std::array<std::string_view, 4> kBack = {"back", "rear", "world", "environment"};
  const std::string text = lowered(name);
  const auto any = [&](const auto& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return containsWord(text, word); });
  };
  // Back words are checked first, so a name with words for both sides counts as back.
  if (any(kBack)) return CameraPosition::back;
  if (any(kFront)) return CameraPosition::front;
  return std::nullopt;
}

std::optional<CameraDevice> selectCamera(const std::vector<CameraDevice>& devices,
                                         CameraPosition position) {
  // A reported location wins over any name, even the name of a camera listed earlier.
  for (const CameraDevice& device : devices) {
    if (reportedPosition(device) == position) return device;
  }
  std::vector<CameraDevice> undetermined;
  bool otherSideKnown = false;
  for (const CameraDevice& device : devices) {
    std::optional<CameraPosition> known = reportedPosition(device);
    if (!known) known = positionFromName(device.name);
    if (known == position) return device;
    // A known position that is not `position` must be the other side.
    if (known) {
      otherSideKnown = true;
    } else {
      undetermined.push_back(device);
    }
  }
  // By order among the cameras that tell nothing: the first is the front one, the second
  // the back one, unless a camera already claims the other side.
  std::size_t index = position == CameraPosition::front ? 0 : 1;
  // Example: two unnamed cameras give the first for front and the second for back; with one camera
  // named "Front Camera" and one unnamed, back gets the unnamed one at index 0.
  if (otherSideKnown) index = 0;
  if (index < undetermined.size()) return undetermined[index];
  return std::nullopt;
}

}  // namespace kit::media
