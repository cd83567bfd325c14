#include "kit/media/PeakMeasurer.h"

#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "kit/media/AudioDecoder.h"
#include "kit/media/WindowPeaks.h"

namespace kit::media {
namespace {

using Position = std::optional<std::int64_t>;

// The second decoder starts this long before the middle and needs at least this many
// packets before the seam: an AAC frame overlaps the one before it, so the first frames
// out of a decoder that starts mid-way are not yet the sound.
constexpr double kLeadInSeconds = 0.1;
constexpr int kLeadPackets = 2;

const std::string kUndecodable = "The sound could not be decoded.";

AudioDecoder::Opened openSound(const std::filesystem::path& file) {
  const auto extension = file.extension().string();
  return AudioDecoder::openFile(file, extension.empty() ? extension : extension.substr(1));
}

/// Sends a value once; later sends are ignored, so every path out can send its fallback.
class OneShot {
 public:
  explicit OneShot(std::promise<Position>& promise) : promise_(promise) {}
  ~OneShot() { send(std::nullopt); }
  OneShot(const OneShot&) = delete;
  OneShot& operator=(const OneShot&) = delete;
  void send(Position value) {
    if (sent_) return;
    promise_.set_value(value);
    sent_ = true;
  }

 private:
  std::promise<Position>& promise_;
  bool sent_ = false;
};

/// The first half as decoded from the start.
struct Head {
  std::optional<WindowPeaks> peaks;
  std::optional<int> rate;
  bool stoppedAtSeam = false;
};

/// Decodes from the start until the packet where the second half begins (nothing known:
/// to the end). Tells the second half where the sound's first sample lies.
Head decodeHead(AudioDecoder& decoder, std::int64_t middle, std::shared_future<Position> seam,
                std::promise<Position>& origin) {
  const int codecRate = decoder.nativeSampleRate();
  OneShot sendOrigin(origin);
  Head head{WindowPeaks(PeakMeasurer::windowSamples(codecRate)), std::nullopt, false};
  Position seamAt;
  bool seamAsked = false;
  head.rate = decoder.decodeNative(
      [&](std::span<const float* const> planes, int frames, int rate, Position position) {
        sendOrigin.send(rate == codecRate ? position : std::nullopt);
        head.peaks->add(planes, static_cast<std::size_t>(frames), head.peaks->count());
      },
      [&](Position position) {
        if (!position) return true;
        // The seam is at or past the middle: no need to wait for it sooner.
        if (!seamAsked && *position >= middle) {
          seamAt = seam.get();
          seamAsked = true;
        }
        head.stoppedAtSeam = seamAt && *position >= *seamAt;
        return !head.stoppedAtSeam;
      });
  return head;
}

/// The second half: its peaks, counted from the sound's first sample.
struct Tail {
  std::optional<WindowPeaks> peaks;
  Position startIndex;  // the seam, in samples from the sound's first sample
  bool failed = false;
};

/// Decodes from a little before `middle` to the end; the first packet at or past `middle`
/// is the seam, and only the sound from there on is kept.
Tail decodeTail(const std::filesystem::path& file, std::int64_t middle, double seekTo,
                std::promise<Position>& seam, std::shared_future<Position> origin) {
  OneShot sendSeam(seam);
  Tail tail;
  auto opened = openSound(file);
  auto* decoder = std::get_if<std::unique_ptr<AudioDecoder>>(&opened);
  const int codecRate = decoder ? (*decoder)->nativeSampleRate() : 0;
  if (codecRate <= 0 || !(*decoder)->seekBefore(std::max(0.0, seekTo))) {
    tail.failed = true;
    return tail;
  }
  tail.peaks.emplace(PeakMeasurer::windowSamples(codecRate));
  Position seamAt;
  int leadPackets = 0;
  (*decoder)->decodeNative(
      [&](std::span<const float* const> planes, int frames, int rate, Position position) {
        if (tail.failed || !seamAt) return;
        if (rate != codecRate) {
          tail.failed = true;
        } else if (tail.startIndex) {
          tail.peaks->add(planes, static_cast<std::size_t>(frames),
                          *tail.startIndex + tail.peaks->count());
        } else if (!position || *position > *seamAt) {
          tail.failed = true;  // no timestamp, or a gap where the seam should be
        } else if (*position + frames > *seamAt) {
          const Position first = origin.get();
          if (!first || *seamAt < *first) {
            tail.failed = true;
            return;
          }
          tail.startIndex = *seamAt - *first;
          const auto skip =
              static_cast<std::size_t>(std::max<std::int64_t>(0, *seamAt - *position));
          std::vector<const float*> kept(planes.begin(), planes.end());
          for (auto& plane : kept) plane += skip;
          tail.peaks->add(kept, static_cast<std::size_t>(frames) - skip, *tail.startIndex);
        }
      },
      [&](Position position) {
        if (tail.failed) return false;
        if (seamAt) return true;
        if (!position) {
          tail.failed = true;
        } else if (*position < middle) {
          ++leadPackets;
        } else if (leadPackets < kLeadPackets) {
          tail.failed = true;
        } else {
          seamAt = position;
          sendSeam.send(seamAt);
        }
        return !tail.failed;
      });
  if (!tail.startIndex) tail.failed = true;
  return tail;
}

PeakMeasurer::Measured wholeWith(AudioDecoder& decoder) {
  std::optional<WindowPeaks> peaks;
  const auto rate = decoder.decodeNative(
      [&](std::span<const float* const> planes, int frames, int sampleRate, Position) {
        if (!peaks) peaks.emplace(PeakMeasurer::windowSamples(sampleRate));
        peaks->add(planes, static_cast<std::size_t>(frames), peaks->count());
      });
  if (!rate || !peaks) return kUndecodable;
  return KeptPeaks{peaks->peaks(), static_cast<double>(peaks->count()) / *rate};
}

std::optional<PeakMeasurer::Measured> halvesWith(AudioDecoder& decoder,
                                                 const std::filesystem::path& file) {
  const int rate = decoder.nativeSampleRate();
  if (rate <= 0 || decoder.duration() <= 0) return std::nullopt;
  const double middleSeconds = decoder.duration() / 2;
  const auto middle = static_cast<std::int64_t>(middleSeconds * rate);

  std::promise<Position> seam;
  std::promise<Position> origin;
  std::shared_future<Position> seamKnown = seam.get_future().share();
  std::shared_future<Position> originKnown = origin.get_future().share();
  Tail tail;
  std::thread second(
      [&] { tail = decodeTail(file, middle, middleSeconds - kLeadInSeconds, seam, originKnown); });
  Head head = decodeHead(decoder, middle, seamKnown, origin);
  second.join();

  if (!head.rate) return kUndecodable;
  if (*head.rate != rate) return std::nullopt;
  const auto& first = *head.peaks;
  if (!head.stoppedAtSeam) {
    // The second half never started: the first decoder went on to the end.
    return KeptPeaks{first.peaks(), static_cast<double>(first.count()) / rate};
  }
  if (tail.failed || tail.startIndex != first.count()) return std::nullopt;
  const auto total = first.count() + tail.peaks->count();
  return KeptPeaks{WindowPeaks::joined(first, *tail.peaks), static_cast<double>(total) / rate};
}

}  // namespace

std::size_t PeakMeasurer::windowSamples(int sampleRate) {
  return static_cast<std::size_t>(std::max(1, (sampleRate + 50) / 100));
}

PeakMeasurer::Measured PeakMeasurer::measure(const std::filesystem::path& file) {
  auto opened = openSound(file);
  if (auto* failure = std::get_if<std::string>(&opened)) return *failure;
  auto& decoder = *std::get<std::unique_ptr<AudioDecoder>>(opened);
  if (std::thread::hardware_concurrency() < 2 || decoder.duration() < kShortestSplit) {
    return wholeWith(decoder);
  }
  if (auto measured = halvesWith(decoder, file)) return *std::move(measured);
  return measureWhole(file);
}

PeakMeasurer::Measured PeakMeasurer::measureWhole(const std::filesystem::path& file) {
  auto opened = openSound(file);
  if (auto* failure = std::get_if<std::string>(&opened)) return *failure;
  return wholeWith(*std::get<std::unique_ptr<AudioDecoder>>(opened));
}

std::optional<PeakMeasurer::Measured> PeakMeasurer::measureInHalves(
    const std::filesystem::path& file) {
  auto opened = openSound(file);
  if (auto* failure = std::get_if<std::string>(&opened)) return Measured(*failure);
  return halvesWith(*std::get<std::unique_ptr<AudioDecoder>>(opened), file);
}

}  // namespace kit::media
