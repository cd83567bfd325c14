#pragma once
// The FFmpeg functions the movie writer calls to encode and mux, in a table of their own
// beside the decoder's (FfmpegApi.h), filled from the same libraries on first use.

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace kit::media {

#define KIT_FFMPEG_ENCODER_FUNCTIONS(X)       \
  X(avutil, av_log_set_level)                 \
  X(avutil, av_frame_alloc)                   \
  X(avutil, av_frame_free)                    \
  X(avutil, av_frame_get_buffer)              \
  X(avutil, av_frame_make_writable)           \
  X(avutil, av_opt_set)                       \
  X(avutil, av_strerror)                      \
  X(avcodec, avcodec_find_encoder_by_name)    \
  X(avcodec, avcodec_find_encoder)            \
  X(avcodec, avcodec_alloc_context3)          \
  X(avcodec, avcodec_open2)                   \
  X(avcodec, avcodec_send_frame)              \
  X(avcodec, avcodec_receive_packet)          \
  X(avcodec, avcodec_free_context)            \
  X(avcodec, avcodec_parameters_from_context) \
  X(avcodec, av_packet_alloc)                 \
  X(avcodec, av_packet_free)                  \
  X(avcodec, av_packet_rescale_ts)            \
  X(avformat, avformat_alloc_output_context2) \
  X(avformat, avformat_new_stream)            \
  X(avformat, avformat_free_context)          \
  X(avformat, avio_open)                      \
  X(avformat, avio_closep)                    \
  X(avformat, avformat_write_header)          \
  X(avformat, av_interleaved_write_frame)     \
  X(avformat, av_write_trailer)

/// FFmpeg's encoding functions, under their own names.
struct FfmpegEncoderApi {
#define KIT_FFMPEG_ENCODER_FIELD(library, name) decltype(&::name) name = nullptr;
  KIT_FFMPEG_ENCODER_FUNCTIONS(KIT_FFMPEG_ENCODER_FIELD)
#undef KIT_FFMPEG_ENCODER_FIELD
};

/// The table, loading the libraries on the first call (any thread); null when they cannot
/// be loaded, with the reason in `error`.
const FfmpegEncoderApi* ffmpegEncoderApi(std::string* error = nullptr);

}  // namespace kit::media
