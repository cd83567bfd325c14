#pragma once
// One file being written by FFmpeg: a muxer, one encoder and its stream, written under a
// hidden temporary name beside the final one, flushed to the disk and renamed when
// finished, so it appears whole or not at all; destroyed unfinished, it removes what it
// wrote. The movie writer and the audio file writer build on it.

#include <filesystem>
#include <optional>
#include <string>

#include "kit/media/FfmpegEncoderApi.h"

namespace kit::media {

struct EncodedFile {
  const FfmpegEncoderApi* ff = nullptr;
  std::filesystem::path finalPath;
  std::filesystem::path partialPath;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  bool finished = false;

  EncodedFile() = default;
  ~EncodedFile();
  EncodedFile(const EncodedFile&) = delete;
  EncodedFile& operator=(const EncodedFile&) = delete;

  /// Loads FFmpeg and names the files; the error text when FFmpeg cannot be loaded.
  std::optional<std::string> prepare(const std::filesystem::path& file,
                                     const std::filesystem::path& partial);
  /// "what: FFmpeg's description of `code`".
  std::string error(const std::string& what, int code) const;
  /// Creates the muxer `muxerName` for the temporary file (before the encoder is opened).
  std::optional<std::string> openMuxer(const char* muxerName, const std::string& what);
  /// Adds the stream of the opened encoder in `timeBase`, opens the file and writes the
  /// header; `movFlags`, when given, go to the muxer first.
  std::optional<std::string> openStream(AVRational timeBase, const std::string& headerName,
                                        const char* movFlags = nullptr);
  /// Writes every packet the encoder has ready.
  std::optional<std::string> drain(bool flushing);
  /// Flushes the encoder, writes the index (`indexName` names it in errors), closes,
  /// syncs and renames. Nothing is left on failure once the file is destroyed.
  std::optional<std::string> finish(const std::string& indexName);
};

}  // namespace kit::media
