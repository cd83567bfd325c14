/*
 * Gathers the FFmpeg functions the decoders call into one table of function pointers, using an
 * X-macro. KIT_FFMPEG_FUNCTIONS lists each function with the library that holds it, and any macro
 * passed to it is expanded once per entry. Here that expansion gives FfmpegApi one member per
 * listed function. Adding a function takes one line in the list, and every expansion of the list
 * picks it up. Each member starts null and is usable only once it has been filled.
 */
#pragma once
// The FFmpeg functions the decoders call, gathered in one table that FfmpegLibrary fills
// from the libraries it opens. Each member has the type and the name of the function.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace kit::media {

// Every FFmpeg function the decoder uses, with the library that holds it.
#define KIT_FFMPEG_FUNCTIONS(X)               \
  X(avutil, av_strerror)                      \
  X(avutil, av_malloc)                        \
  X(avutil, av_free)                          \
  X(avutil, av_freep)                         \
  X(avutil, av_frame_alloc)                   \
  X(avutil, av_frame_free)                    \
  X(avutil, av_frame_unref)                   \
  X(avutil, av_channel_layout_default)        \
  X(avutil, av_channel_layout_copy)           \
  X(avutil, av_channel_layout_uninit)         \
  X(avutil, av_display_rotation_get)          \
  X(avutil, av_pix_fmt_desc_get)              \
  X(swresample, swr_alloc_set_opts2)          \
  X(swresample, swr_init)                     \
  X(swresample, swr_free)                     \
  X(swresample, swr_convert)                  \
  X(swresample, swr_get_out_samples)          \
  X(swscale, sws_getCachedContext)            \
  X(swscale, sws_scale)                       \
  X(swscale, sws_freeContext)                 \
  X(avcodec, av_packet_alloc)                 \
  X(avcodec, av_packet_free)                  \
  X(avcodec, avcodec_find_decoder)            \
  X(avcodec, avcodec_alloc_context3)          \
  X(avcodec, avcodec_free_context)            \
  X(avcodec, avcodec_parameters_to_context)   \
  X(avcodec, avcodec_open2)                   \
  X(avcodec, avcodec_send_packet)             \
  X(avcodec, avcodec_receive_frame)           \
  X(avcodec, avcodec_flush_buffers)           \
  X(avcodec, avcodec_parameters_copy)         \
  X(avcodec, av_packet_rescale_ts)            \
  X(avcodec, av_packet_unref)                 \
  X(avformat, av_find_input_format)           \
  X(avformat, avformat_alloc_context)         \
  X(avformat, avformat_open_input)            \
  X(avformat, avformat_find_stream_info)      \
  X(avformat, avformat_close_input)           \
  X(avformat, avformat_seek_file)             \
  X(avformat, av_find_best_stream)            \
  X(avformat, av_stream_get_side_data)        \
  X(avformat, av_read_frame)                  \
  X(avformat, avio_alloc_context)             \
  X(avformat, avio_flush)                     \
  X(avformat, avformat_alloc_output_context2) \
  X(avformat, avformat_new_stream)            \
  X(avformat, avformat_free_context)          \
  X(avformat, avformat_write_header)          \
  X(avformat, av_interleaved_write_frame)     \
  X(avformat, av_write_trailer)               \
  X(avformat, avio_context_free)

/// FFmpeg's functions, under their own names.
struct FfmpegApi {
// decltype(&::name) takes the type from FFmpeg's own declaration in the headers above, so a call
// through the member is checked against the real signature. The leading :: names the global C
// function, not the member being declared.
#define KIT_FFMPEG_FIELD(library, name) decltype(&::name) name = nullptr;
  // Expands to one null pointer member per listed function; the library column is not used in this
  // expansion.
  KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_FIELD)
#undef KIT_FFMPEG_FIELD
};

}  // namespace kit::media
