/*
 * Builds an AAC-in-M4A file from mono float samples. Context extends EncodedFile with the encoder
 * setup and a carry-over buffer. create prepares the partial path, then opens the muxer, the
 * encoder and the stream in that order. write cuts the buffered samples into whole encoder frames,
 * and finish encodes the remainder and has EncodedFile close the file. Timestamps count samples.
 */
#include "kit/media/AudioFileWriter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/media/EncodedFile.h"

namespace kit::media {

namespace {

// One tick per sample, so each frame's pts is the count of samples sent before it.
constexpr AVRational kTimeBase{1, AudioFileWriter::kSampleRate};

}  // namespace

struct AudioFileWriter::Context : EncodedFile {
  std::vector<float> pending;  // samples waiting for a whole encoder frame

  std::optional<std::string> openEncoder() {
    const AVCodec* encoder = ff->avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder) return std::string("no AAC encoder");
    codec = ff->avcodec_alloc_context3(encoder);
    packet = ff->av_packet_alloc();
    frame = ff->av_frame_alloc();
    if (!codec || !packet || !frame) return std::string("out of memory");
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;  // mono: planar and interleaved are the same
    codec->sample_rate = kSampleRate;
    codec->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    codec->bit_rate = kBitRate;
    codec->time_base = kTimeBase;
    // Containers that want codec headers out of band need this flag set before avcodec_open2,
    // which is why the muxer must be open first.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int result = ff->avcodec_open2(codec, encoder, nullptr); result < 0) {
      return error("opening the AAC encoder", result);
    }
    frame->format = codec->sample_fmt;
    frame->sample_rate = kSampleRate;
    frame->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    // frame_size is only known once avcodec_open2 has run, so the frame buffer is sized here for
    // exactly one encoder frame.
    frame->nb_samples = codec->frame_size;
    if (int result = ff->av_frame_get_buffer(frame, 0); result < 0) {
      return error("an audio frame", result);
    }
    return std::nullopt;
  }

  std::optional<std::string> open() {
    if (auto failure = openMuxer("ipod", "the M4A muxer")) return failure;
    if (auto failure = openEncoder()) return failure;
    // The index goes to the front when the file is finished.
    return openStream(kTimeBase, "the M4A header", "+faststart");
  }
};

std::filesystem::path AudioFileWriter::partialPathFor(const std::filesystem::path& file) {
  // Hidden, and still ending in the file's own extension (the muxer checks it).
  return file.parent_path() / ("." + file.stem().string() + ".partial" + file.extension().string());
}

AudioFileWriter::Created AudioFileWriter::create(const std::filesystem::path& file) {
  auto context = std::make_unique<Context>();
  if (auto failure = context->prepare(file, partialPathFor(file))) return *failure;
  if (auto failure = context->open()) return *failure;
  return std::unique_ptr<AudioFileWriter>(new AudioFileWriter(std::move(context)));
}

AudioFileWriter::AudioFileWriter(std::unique_ptr<Context> context) : context_(std::move(context)) {}

AudioFileWriter::~AudioFileWriter() = default;

std::optional<std::string> AudioFileWriter::write(std::span<const float> samples) {
  Context& c = *context_;
  c.pending.insert(c.pending.end(), samples.begin(), samples.end());
  // If frame_size is 1024 and pending holds 2500 samples, the loop encodes at offsets 0 and 1024
  // and stops at 2048 with 452 left over, which the erase keeps for the next write.
  const auto frameSize = static_cast<std::size_t>(c.codec->frame_size);
  std::size_t used = 0;
  while (c.pending.size() - used >= frameSize) {
    if (auto failure = encodeFrame(c.pending.data() + used, c.codec->frame_size)) return failure;
    used += frameSize;
  }
  // A single erase after the loop shifts the leftover samples once rather than once per frame.
  c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(used));
  return std::nullopt;
}

std::optional<std::string> AudioFileWriter::encodeFrame(const float* samples, int count) {
  Context& c = *context_;
  // The encoder may still reference the previous frame's buffer; this gives a buffer that can be
  // overwritten without changing data already sent.
  if (int result = c.ff->av_frame_make_writable(c.frame); result < 0) {
    return c.error("an audio frame", result);
  }
  std::copy_n(samples, count, reinterpret_cast<float*>(c.frame->data[0]));
  c.frame->nb_samples = count;
  c.frame->pts = samples_;
  if (int result = c.ff->avcodec_send_frame(c.codec, c.frame); result < 0) {
    return c.error("encoding", result);
  }
  // samples_ advances only after the encoder accepts the frame, so the next pts follows on from
  // it.
  samples_ += count;
  return c.drain(false);
}

std::optional<std::string> AudioFileWriter::finish() {
  Context& c = *context_;
  if (!c.pending.empty()) {
    // The encoder takes a shorter last frame.
    const auto count = static_cast<int>(c.pending.size());
    auto failure = encodeFrame(c.pending.data(), count);
    c.pending.clear();
    if (failure) return failure;
  }
  // Zero samples means nothing was ever encoded; the index is then never written and the error
  // text is returned.
  if (samples_ == 0) return std::string("no sound was recorded");
  return c.finish("the M4A index");
}

}  // namespace kit::media
