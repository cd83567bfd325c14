#include "kit/media/AudioWaveform.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioDecoder.h"
#include "kit/media/AudioFormat.h"

namespace kit::media {

namespace {

constexpr std::size_t kReadFrames = 4800;
constexpr std::size_t kKeptWaveforms = 16;

/// A file's identity: device, inode, size and modification time.
using Key = std::tuple<unsigned long, unsigned long, long long, long long>;

std::optional<Key> keyFor(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  return Key{status.st_dev, status.st_ino, status.st_size,
             status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec};
}

struct Fine {
  std::vector<float> peaks;  // one per 10 ms
  double duration = 0;
};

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
  if (kept.size() >= kKeptWaveforms && !kept.contains(key)) kept.erase(kept.begin());
  kept[key] = std::move(fine);
}

std::optional<Fine> kept(const Key& key) {
  std::lock_guard guard(cacheLock());
  auto found = cache().find(key);
  if (found == cache().end()) return std::nullopt;
  return found->second;
}

/// Peaks of every `window` frames, louder channel.
std::vector<float> windowPeaks(AudioDecoder& decoder, std::size_t window, std::size_t& frames) {
  std::vector<float> peaks;
  std::vector<float> buffer(kReadFrames * kOutputChannels);
  float peak = 0;
  std::size_t inWindow = 0;
  frames = 0;
  decoder.start();
  for (;;) {
    const std::size_t read = decoder.read(buffer, AudioDecoder::Wait::forData);
    if (read == 0) break;
    frames += read;
    for (std::size_t frame = 0; frame < read; ++frame) {
      for (int channel = 0; channel < kOutputChannels; ++channel) {
        peak = std::max(peak, std::abs(buffer[frame * kOutputChannels + channel]));
      }
      if (++inWindow == window) {
        peaks.push_back(std::min(peak, 1.0f));
        peak = 0;
        inWindow = 0;
      }
    }
  }
  if (inWindow > 0) peaks.push_back(std::min(peak, 1.0f));
  return peaks;
}

std::vector<float> reduce(const std::vector<float>& fine, int columns) {
  std::vector<float> peaks(static_cast<std::size_t>(columns), 0.0f);
  if (fine.empty()) return peaks;
  for (std::size_t i = 0; i < fine.size(); ++i) {
    const auto column = i * peaks.size() / fine.size();
    peaks[column] = std::max(peaks[column], fine[i]);
  }
  // More columns than windows: spread each window over its columns.
  for (std::size_t c = 0; c < peaks.size(); ++c) {
    peaks[c] = std::max(peaks[c], fine[c * fine.size() / peaks.size()]);
  }
  return peaks;
}

}  // namespace

namespace {

std::variant<Fine, std::string> computeFine(const std::filesystem::path& file) {
  auto opened = AudioDecoder::openFile(
      file, file.extension().string().substr(file.extension().empty() ? 0 : 1));
  if (auto* failure = std::get_if<std::string>(&opened)) return *failure;
  auto& decoder = *std::get<std::unique_ptr<AudioDecoder>>(opened);
  // 10 ms windows: the reduction to columns needs no length known beforehand.
  std::size_t frames = 0;
  Fine fine;
  fine.peaks = windowPeaks(decoder, AudioWaveform::kWindowSamples, frames);
  if (decoder.endedWithError() && frames == 0) {
    return std::string("The sound could not be decoded.");
  }
  fine.duration = secondsForFrames(frames);
  return fine;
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
  if (auto key = keyFor(file)) keep(*key, Fine{std::move(windowPeaks), duration});
}

std::shared_ptr<void> AudioWaveform::load(const std::filesystem::path& file, int columns,
                                          Done done) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> wanted = token;
  const auto key = keyFor(file);
  if (key && columns > 0) {
    if (auto fine = kept(*key)) {
      RunLoop::main().async([wanted, done, result = reduced(*std::move(fine), columns)] {
        if (wanted.lock()) done(result);
      });
      return token;
    }
  }
  std::thread([file, columns, key, wanted, done] {
    auto fine = computeFine(file);
    if (key && std::holds_alternative<Fine>(fine)) keep(*key, std::get<Fine>(fine));
    Computed result =
        columns > 0 ? reduced(fine, columns) : Computed(std::string("no columns to draw"));
    RunLoop::main().async([wanted, done, result = std::move(result)] {
      if (wanted.lock()) done(result);
    });
  }).detach();
  return token;
}

void AudioWaveform::clearCache() {
  std::lock_guard guard(cacheLock());
  cache().clear();
}

}  // namespace kit::media
