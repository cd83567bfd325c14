/*
 * Supplies column peaks for drawing a sound, built from finer window peaks. These are looked up in
 * turn in an in-memory map of up to kKeptWaveforms entries keyed by SoundIdentity, then in the
 * PeaksFile on disk, and otherwise measured afresh by PeakMeasurer. Whatever is found goes into
 * the map, and measured or recorded peaks are also written to disk. load() does the slow parts on
 * a detached thread and delivers through the main run loop while its token is alive.
 */
#include "kit/media/AudioWaveform.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/PeakMeasurer.h"
#include "kit/media/PeaksFile.h"

namespace kit::media {

namespace {

constexpr std::size_t kKeptWaveforms = 16;

using Key = SoundIdentity;
using Fine = KeptPeaks;

std::mutex& cacheLock() {
  static std::mutex lock;
  return lock;
}

std::map<Key, Fine>& cache() {
  static std::map<Key, Fine> kept;
  return kept;
}

void keep(const Key& key, Fine fine) {
  std::lock_guard guard(cacheLock());
  auto& kept = cache();
  // When the map is full and the key is new, the entry first in map order (the smallest key) is
  // evicted; replacing an existing key never evicts.
  if (kept.size() >= kKeptWaveforms && !kept.contains(key)) kept.erase(kept.begin());
  kept[key] = std::move(fine);
}

std::optional<Fine> kept(const Key& key) {
  std::lock_guard guard(cacheLock());
  auto found = cache().find(key);
  if (found == cache().end()) return std::nullopt;
  return found->second;
}

/// Keeps `fine` on disk for the next run (a failed write costs only time).
void keepOnDisk(const Key& key, const Fine& fine) {
  if (auto error = PeaksFile::write(key, fine)) {
    console::log("waveform: cannot keep the peaks: " + *error);
  }
}

std::vector<float> reduce(const std::vector<float>& fine, int columns) {
  std::vector<float> peaks(static_cast<std::size_t>(columns), 0.0f);
  if (fine.empty()) return peaks;
  for (std::size_t i = 0; i < fine.size(); ++i) {
    // Each window goes to column i * columns / windows: with 1000 windows and 100 columns, windows
    // 0 to 9 share column 0.
    const auto column = i * peaks.size() / fine.size();
    peaks[column] = std::max(peaks[column], fine[i]);
  }
  // More columns than windows: spread each window over its columns.
  for (std::size_t c = 0; c < peaks.size(); ++c) {
    // With 3 windows and 6 columns the first loop fills only columns 0, 2 and 4; this loop fills
    // column 1 from window 0, column 3 from window 1 and column 5 from window 2.
    peaks[c] = std::max(peaks[c], fine[c * fine.size() / peaks.size()]);
  }
  return peaks;
}

}  // namespace

namespace {

std::variant<Fine, std::string> computeFine(const std::filesystem::path& file) {
  // 10 ms windows: the reduction to columns needs no length known beforehand.
  return PeakMeasurer::measure(file);
}

AudioWaveform::Computed reduced(const std::variant<Fine, std::string>& computed, int columns) {
  if (auto* failure = std::get_if<std::string>(&computed)) return *failure;
  const auto& fine = std::get<Fine>(computed);
  AudioWaveform waveform;
  waveform.duration = fine.duration;
  waveform.peaks = reduce(fine.peaks, columns);
  return waveform;
}

}  // namespace

AudioWaveform::Computed AudioWaveform::compute(const std::filesystem::path& file, int columns) {
  if (columns <= 0) return std::string("no columns to draw");
  return reduced(computeFine(file), columns);
}

void AudioWaveform::keepPeaks(const std::filesystem::path& file, std::vector<float> windowPeaks,
                              double duration) {
  const auto key = SoundIdentity::of(file);
  if (!key) return;
  Fine fine{std::move(windowPeaks), duration};
  // The map is filled before returning, so a load() of the just-finished recording finds it
  // without waiting for the disk write.
  keep(*key, fine);
  // The file is synced before it is renamed into place: not on the caller's thread.
  std::thread([key = *key, fine = std::move(fine)] { keepOnDisk(key, fine); }).detach();
}

std::shared_ptr<void> AudioWaveform::load(const std::filesystem::path& file, int columns,
                                          Done done) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> wanted = token;
  const auto key = SoundIdentity::of(file);
  // A file without an identity, or a request with no columns, skips the map and goes to the
  // worker.
  if (key && columns > 0) {
    if (auto fine = kept(*key)) {
      RunLoop::main().async([wanted, done, result = reduced(*std::move(fine), columns)] {
        if (wanted.lock()) done(result);
      });
      return token;
    }
  }
  std::thread([file, columns, key, wanted, done] {
    std::variant<Fine, std::string> fine = std::string();
    // Without a key, neither the disk nor the map is consulted or filled, so the peaks are
    // measured every time.
    if (auto onDisk = key ? PeaksFile::read(*key) : std::nullopt) {
      keep(*key, *onDisk);
      fine = *std::move(onDisk);
    } else {
      fine = computeFine(file);
      if (key && std::holds_alternative<Fine>(fine)) {
        keep(*key, std::get<Fine>(fine));
        keepOnDisk(*key, std::get<Fine>(fine));
      }
    }
    // A request with columns of 0 or less still reaches here after the read or measurement, and
    // reports its error only then.
    Computed result =
        columns > 0 ? reduced(fine, columns) : Computed(std::string("no columns to draw"));
    RunLoop::main().async([wanted, done, result = std::move(result)] {
      if (wanted.lock()) done(result);
    });
  }).detach();
  return token;
}

// Only the in-memory map is cleared; peaks kept on disk are still found by the next load().
void AudioWaveform::clearCache() {
  std::lock_guard guard(cacheLock());
  cache().clear();
}

}  // namespace kit::media
