#include "kit/media/AudioWaveform.h"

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

using Key = std::tuple<std::string, std::uintmax_t, long long, int>;

std::optional<Key> keyFor(const std::filesystem::path& file, int columns) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto written = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return Key{file.string(), size, written.time_since_epoch().count(), columns};
}

std::mutex& cacheLock() {
  static std::mutex lock;
  return lock;
}

std::map<Key, AudioWaveform>& cache() {
  static std::map<Key, AudioWaveform> kept;
  return kept;
}

void keep(const Key& key, const AudioWaveform& waveform) {
  std::lock_guard guard(cacheLock());
  auto& kept = cache();
  if (kept.size() >= kKeptWaveforms) kept.erase(kept.begin());
  kept[key] = waveform;
}

std::optional<AudioWaveform> kept(const Key& key) {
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

AudioWaveform::Computed AudioWaveform::compute(const std::filesystem::path& file, int columns) {
  if (columns <= 0) return std::string("no columns to draw");
  auto opened = AudioDecoder::openFile(
      file, file.extension().string().substr(file.extension().empty() ? 0 : 1));
  if (auto* failure = std::get_if<std::string>(&opened)) return *failure;
  auto& decoder = *std::get<std::unique_ptr<AudioDecoder>>(opened);
  // 10 ms windows: the reduction to columns needs no length known beforehand.
  std::size_t frames = 0;
  const auto fine = windowPeaks(decoder, kOutputSampleRate / 100, frames);
  if (decoder.endedWithError() && frames == 0) {
    return std::string("The sound could not be decoded.");
  }
  AudioWaveform waveform;
  waveform.duration = secondsForFrames(frames);
  waveform.peaks = reduce(fine, columns);
  return waveform;
}

std::shared_ptr<void> AudioWaveform::load(const std::filesystem::path& file, int columns,
                                          Done done) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> wanted = token;
  const auto key = keyFor(file, columns);
  if (key) {
    if (auto waveform = kept(*key)) {
      RunLoop::main().async([wanted, done, result = Computed(*waveform)] {
        if (wanted.lock()) done(result);
      });
      return token;
    }
  }
  std::thread([file, columns, key, wanted, done] {
    Computed result = compute(file, columns);
    if (key && std::holds_alternative<AudioWaveform>(result)) {
      keep(*key, std::get<AudioWaveform>(result));
    }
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
