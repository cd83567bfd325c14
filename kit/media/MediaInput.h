#pragma once
// An opened media container: the bytes of one file or one block of memory behind FFmpeg's
// demuxer, for the audio and the video decoders alike.
//
// Only the one stream given is ever read: the demuxer may not open other files or URLs
// (playlists, references), and a path is opened as a plain file, never as an FFmpeg URL.
// Opening reads the header and probes the streams on the calling thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVInputFormat;

namespace kit::media {

class MediaInput {
 public:
  /// An input, or the error text that says why it cannot be read.
  using Opened = std::variant<std::unique_ptr<MediaInput>, std::string>;

  /// Opens a file. `typeHint` is a file type ("m4a", "mp4", ...); a wrong hint falls back
  /// to probing.
  static Opened openFile(const std::filesystem::path& path,
                         const std::optional<std::string>& typeHint = std::nullopt);
  /// Opens media held in memory.
  static Opened openData(std::vector<std::uint8_t> bytes,
                         const std::optional<std::string>& typeHint = std::nullopt);

  ~MediaInput();
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;

  /// The demuxer (owned by the input).
  AVFormatContext* format() const { return format_.get(); }
  /// Length in seconds from the container, or from `stream` when the container does not
  /// say; 0 when neither does.
  double duration(int stream) const;

  /// The text for an FFmpeg error code, as the media classes report it.
  static std::string errorText(int code);
  /// The text for a failed load of FFmpeg's libraries.
  static std::string loadErrorText();

  // Internal: the byte source behind the demuxer (a file or memory).
  class Source;
  struct Passkey {
    explicit Passkey() = default;
  };
  MediaInput(Passkey, std::unique_ptr<Source> source);

 private:
  static Opened open(std::unique_ptr<Source> source, const std::optional<std::string>& typeHint);
  int openContainer(const AVInputFormat* demuxer);

  std::unique_ptr<Source> source_;
  std::unique_ptr<AVIOContext, void (*)(AVIOContext*)> io_;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> format_;
};

}  // namespace kit::media
