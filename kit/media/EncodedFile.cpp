/*
 * Writes one file with FFmpeg, called in this order: prepare, openMuxer, the caller opening the
 * encoder, openStream, drain after each batch, and finish. Errors come back as text built by
 * error() from FFmpeg codes, not as exceptions. All data goes to partialPath; only finish, after
 * the trailer, close and disk sync, renames it to finalPath and sets finished. The destructor
 * frees whatever was allocated and removes the partial file unless finished is set.
 */
#include "kit/media/EncodedFile.h"

#include <system_error>

#include "kit/foundation/FileSystem.h"

namespace kit::media {

EncodedFile::~EncodedFile() {
  // With ff null, prepare failed and nothing was allocated. FFmpeg's free functions take the
  // pointer's address and accept null, so a file built only partly frees just what it got.
  if (ff) {
    ff->av_packet_free(&packet);
    ff->av_frame_free(&frame);
    ff->avcodec_free_context(&codec);
    if (format) {
      // finish() closes pb with avio_closep, which nulls it, so a finished file is not closed
      // twice.
      if (format->pb) ff->avio_closep(&format->pb);
      ff->avformat_free_context(format);
    }
  }
  std::error_code ignored;
  // After a successful finish the partial file was renamed away; errors from remove are ignored.
  if (!finished && !partialPath.empty()) std::filesystem::remove(partialPath, ignored);
}

std::optional<std::string> EncodedFile::prepare(const std::filesystem::path& file,
                                                const std::filesystem::path& partial) {
  std::string loadError;
  ff = ffmpegEncoderApi(&loadError);
  if (!ff) return "FFmpeg is not available: " + loadError;
  finalPath = file;
  partialPath = partial;
  return std::nullopt;
}

std::string EncodedFile::error(const std::string& what, int code) const {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff->av_strerror(code, text, sizeof text);
  return what + ": " + text;
}

std::optional<std::string> EncodedFile::openMuxer(const char* muxerName, const std::string& what) {
  // The muxer is named explicitly, so the temporary file's name does not choose the format.
  if (int result =
          ff->avformat_alloc_output_context2(&format, nullptr, muxerName, partialPath.c_str());
      result < 0) {
    return error(what, result);
  }
  return std::nullopt;
}

std::optional<std::string> EncodedFile::openStream(AVRational timeBase,
                                                   const std::string& headerName,
                                                   const char* movFlags) {
  stream = ff->avformat_new_stream(format, nullptr);
  if (!stream) return std::string("out of memory");
  // avformat_write_header may change stream->time_base, which is why drain rescales into the
  // stream's time base rather than assuming timeBase.
  stream->time_base = timeBase;
  // Copies the parameters from the opened encoder, so the encoder must be open before this call.
  if (int result = ff->avcodec_parameters_from_context(stream->codecpar, codec); result < 0) {
    return error("stream parameters", result);
  }
  if (int result = ff->avio_open(&format->pb, partialPath.c_str(), AVIO_FLAG_WRITE); result < 0) {
    return error(partialPath.string(), result);
  }
  // Set before avformat_write_header, which is where the muxer reads its options.
  if (movFlags) ff->av_opt_set(format->priv_data, "movflags", movFlags, 0);
  if (int result = ff->avformat_write_header(format, nullptr); result < 0) {
    return error(headerName, result);
  }
  return std::nullopt;
}

std::optional<std::string> EncodedFile::drain(bool flushing) {
  for (;;) {
    int result = ff->avcodec_receive_packet(codec, packet);
    // EAGAIN means the encoder wants more input and EOF that a flush is complete; both end this
    // round normally.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return std::nullopt;
    if (result < 0) return error(flushing ? "finishing the encoding" : "encoding", result);
    // Example: pts 3 in a codec time base of 1/30 becomes 1536 in a stream time base of 1/15360.
    ff->av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // av_interleaved_write_frame takes the packet's data and leaves it blank, so the same packet
    // is reused by the next receive.
    result = ff->av_interleaved_write_frame(format, packet);
    if (result < 0) return error("writing", result);
  }
}

std::optional<std::string> EncodedFile::finish(const std::string& indexName) {
  // A null frame puts the encoder in draining mode, so drain(true) collects every packet it still
  // holds.
  if (int result = ff->avcodec_send_frame(codec, nullptr); result < 0) {
    return error("finishing the encoding", result);
  }
  if (auto failure = drain(true)) return failure;
  if (int result = ff->av_write_trailer(format); result < 0) return error(indexName, result);
  if (int result = ff->avio_closep(&format->pb); result < 0) return error("closing", result);
  // Synced before the rename, so a crash cannot leave the final name pointing at data not yet on
  // disk.
  if (!kit::fs::syncFile(partialPath))
    return partialPath.string() + ": cannot flush it to the disk";
  std::error_code renameError;
  std::filesystem::rename(partialPath, finalPath, renameError);
  if (renameError) return finalPath.string() + ": " + renameError.message();
  // Set only after the rename succeeded; any earlier failure leaves the partial file for the
  // destructor to remove.
  finished = true;
  return std::nullopt;
}

}  // namespace kit::media
