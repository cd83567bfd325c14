#pragma once
// The libpipewire functions the PipeWire camera source calls, in a table filled from
// libpipewire-0.3.so.0 the first time a camera is looked for (the library and the SPA
// plugins it loads cost nothing until then). The rest of the API the source uses (the
// registry, core sync, the SPA pod builder) is inline in the headers.

#include <string>

#include <pipewire/pipewire.h>

namespace kit::media {

#define KIT_PIPEWIRE_FUNCTIONS(X) \
  X(pw_init)                      \
  X(pw_thread_loop_new)           \
  X(pw_thread_loop_destroy)       \
  X(pw_thread_loop_start)         \
  X(pw_thread_loop_stop)          \
  X(pw_thread_loop_lock)          \
  X(pw_thread_loop_unlock)        \
  X(pw_thread_loop_signal)        \
  X(pw_thread_loop_timed_wait)    \
  X(pw_thread_loop_get_loop)      \
  X(pw_context_new)               \
  X(pw_context_destroy)           \
  X(pw_context_connect)           \
  X(pw_context_connect_fd)        \
  X(pw_core_disconnect)           \
  X(pw_proxy_destroy)             \
  X(pw_properties_new)            \
  X(pw_stream_new)                \
  X(pw_stream_destroy)            \
  X(pw_stream_add_listener)       \
  X(pw_stream_connect)            \
  X(pw_stream_disconnect)         \
  X(pw_stream_dequeue_buffer)     \
  X(pw_stream_queue_buffer)

struct PipeWireApi {
#define KIT_PIPEWIRE_FIELD(name) decltype(&::name) name = nullptr;
  KIT_PIPEWIRE_FUNCTIONS(KIT_PIPEWIRE_FIELD)
#undef KIT_PIPEWIRE_FIELD
};

/// The table, loading the library (and calling pw_init) on the first call from any
/// thread; null when it cannot be loaded, with the reason in `error`.
const PipeWireApi* pipeWireApi(std::string* error = nullptr);

}  // namespace kit::media
