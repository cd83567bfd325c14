/*
 * Caches a sound's peaks on disk. The file's device and inode form the cache file's name, and its
 * size and modification time are checked against the header. write() stores the raw Header and
 * then one 16-bit value per peak, writes the file atomically and prunes the folder. read() returns
 * nothing unless the header, byte length and counts all agree with each other and with the sound.
 */
#include "kit/media/PeaksFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"

namespace kit::media {

namespace {

// "QBPK", then the version: a change of layout makes older files read as nothing.
constexpr char kMagic[4] = {'Q', 'B', 'P', 'K'};
// read() demands this exact value, so changing it makes every existing cache file read as nothing.
constexpr std::uint32_t kVersion = 1;
// Peaks are stored as 16-bit fractions of full scale (2 bytes a peak, 120 KB for ten
// minutes), far finer than any waveform is drawn.
constexpr float kFullScale = 65535.0f;
// A day of sound: beyond that the header is not believed.
constexpr double kLongestSound = 24 * 3600;

// Written and read as raw bytes with memcpy, so the file's layout is this struct's in-memory
// layout, padding included. Changing a field needs a new kVersion.
struct Header {
  char magic[4];
  std::uint32_t version;
  std::int64_t size;
  std::int64_t modifiedNs;
  double duration;
  std::uint64_t count;
};

template <typename T>
void append(std::vector<std::uint8_t>& bytes, const T& value) {
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

/// Keeps the folder to kKeptFiles, removing the files written longest ago.
void prune(const std::filesystem::path& folder) {
  // Failures land in `error` and are not reported, so pruning never makes write() fail.
  std::error_code error;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".peaks") continue;
    files.emplace_back(entry.last_write_time(error), entry.path());
  }
  if (files.size() <= PeaksFile::kKeptFiles) return;
  // Pairs sort by write time first, oldest at the front. With kKeptFiles + 3 files present, the
  // first 3 are removed.
  std::sort(files.begin(), files.end());
  for (std::size_t i = 0; i < files.size() - PeaksFile::kKeptFiles; ++i) {
    std::filesystem::remove(files[i].second, error);
  }
}

}  // namespace

std::optional<SoundIdentity> SoundIdentity::of(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  // The modification time is folded into nanoseconds: 12 s and 500 ns give 12000000500.
  return SoundIdentity{static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino),
                       static_cast<std::int64_t>(status.st_size),
                       status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

std::filesystem::path PeaksFile::folder() {
  return paths::cacheDirectory() / "waveforms";
}

std::filesystem::path PeaksFile::pathFor(const SoundIdentity& sound) {
  // Numbers only: nothing of the sound's own name reaches the path.
  return folder() / (std::to_string(sound.device) + "-" + std::to_string(sound.inode) + ".peaks");
}

std::optional<KeptPeaks> PeaksFile::read(const SoundIdentity& sound) {
  const auto bytes = fs::readBytes(pathFor(sound));
  if (!bytes || bytes->size() < sizeof(Header)) return std::nullopt;
  Header header{};
  std::memcpy(&header, bytes->data(), sizeof(Header));
  // An odd trailing byte is dropped here, but the exact-length check below then rejects the file.
  const std::size_t stored = (bytes->size() - sizeof(Header)) / sizeof(std::uint16_t);
  // A 10-second sound may hold at most 1002 peaks. A header claiming more than duration * 100 + 2
  // is refused.
  const bool valid =
      std::memcmp(header.magic, kMagic, sizeof(kMagic)) == 0 && header.version == kVersion &&
      header.size == sound.size && header.modifiedNs == sound.modifiedNs &&
      std::isfinite(header.duration) && header.duration >= 0 && header.duration <= kLongestSound &&
      header.count == stored && bytes->size() == sizeof(Header) + stored * sizeof(std::uint16_t) &&
      // One peak per 10 ms, the last one possibly short.
      static_cast<double>(header.count) <= header.duration * 100 + 2;
  if (!valid) return std::nullopt;
  KeptPeaks kept;
  kept.duration = header.duration;
  kept.peaks.resize(stored);
  const std::uint8_t* at = bytes->data() + sizeof(Header);
  for (std::size_t i = 0; i < stored; ++i) {
    std::uint16_t value = 0;
    std::memcpy(&value, at + i * sizeof(value), sizeof(value));
    // Scaled back to 0..1, so 65535 reads as 1.0.
    kept.peaks[i] = static_cast<float>(value) / kFullScale;
  }
  return kept;
}

std::optional<std::string> PeaksFile::write(const SoundIdentity& sound, const KeptPeaks& kept) {
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof(kMagic));
  header.version = kVersion;
  header.size = sound.size;
  header.modifiedNs = sound.modifiedNs;
  header.duration = kept.duration;
  header.count = kept.peaks.size();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(sizeof(Header) + kept.peaks.size() * sizeof(std::uint16_t));
  append(bytes, header);
  for (float peak : kept.peaks) {
    // Peaks are clamped to 0..1 and then rounded: 0.5 gives 32767.5, which rounds to 32768.
    append(bytes,
           static_cast<std::uint16_t>(std::lround(std::clamp(peak, 0.0f, 1.0f) * kFullScale)));
  }
  const auto path = pathFor(sound);
  if (auto error = fs::createParentFolders(path)) return error;
  if (auto error = fs::writeAtomically(path, bytes)) return error;
  // Pruning runs after the write, so the new file counts toward the limit. Having the latest time,
  // it is not among those removed.
  prune(folder());
  return std::nullopt;
}

}  // namespace kit::media
