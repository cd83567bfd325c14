/*
 * Finds V4L2 video capture nodes in a device folder and opens one of them as a camera stream.
 * Listing runs in two steps: videoNodes looks only at names and puts them in number order, then
 * describe opens each node and keeps those that capture and stream. open asks for YUYV, or else
 * MJPEG, at 640x480 and hands the descriptor to a V4l2Stream, whose start requests, maps and
 * queues the kernel buffers before streaming begins; MJPEG streams are then wrapped by
 * MjpegCameraStream::wrap. A read polls the device together with an eventfd, so interrupt can wake
 * a blocked read from another thread. Each picture is copied out of its mapped buffer and the
 * buffer is queued again.
 */
#include "kit/media/V4l2CameraSource.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "kit/foundation/FileDescriptor.h"
#include "kit/media/MjpegCameraStream.h"

namespace kit::media {

namespace {

// The number of buffers asked of the driver; it may grant another count, and start maps however
// many it reports back.
constexpr int kBufferCount = 4;
// Only a request: the driver may answer with a nearby size, and open uses whatever it returns.
constexpr PixelSize kWantedSize{640, 480};

// Repeats the ioctl while a signal interrupts it (EINTR), so only real failures reach the caller,
// with errno still set for systemError.
int retryingIoctl(int fd, unsigned long request, void* argument) {
  int result;
  do {
    result = ::ioctl(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

// Reads errno, so it has to be called straight after the failing call, before anything else can
// change errno.
std::string systemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

CameraLocation reportedLocation(int fd) {
  v4l2_control control{};
  control.id = V4L2_CID_CAMERA_ORIENTATION;
  // Drivers without the orientation control fail this ioctl, which here just means the side is
  // unknown.
  if (retryingIoctl(fd, VIDIOC_G_CTRL, &control) < 0) return CameraLocation::unknown;
  switch (control.value) {
    case V4L2_CAMERA_ORIENTATION_FRONT:
      return CameraLocation::front;
    case V4L2_CAMERA_ORIENTATION_BACK:
      return CameraLocation::back;
    case V4L2_CAMERA_ORIENTATION_EXTERNAL:
      return CameraLocation::external;
    default:
      return CameraLocation::unknown;
  }
}

/// The device at `path` when it is a streaming video capture node.
std::optional<CameraDevice> describe(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  v4l2_capability capability{};
  if (retryingIoctl(fd.get(), VIDIOC_QUERYCAP, &capability) < 0) return std::nullopt;
  // device_caps describes this node alone, while capabilities describes the whole physical device;
  // a metadata node shares the camera's capabilities, but its own device_caps lack VIDEO_CAPTURE,
  // and the check below drops it.
  const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS)
                                 ? capability.device_caps
                                 : capability.capabilities;
  if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) return std::nullopt;
  const char* card = reinterpret_cast<const char*>(capability.card);
  // card is a fixed-size array that need not end in a zero byte, hence strnlen; an empty name
  // falls back to the node's file name, such as video0.
  std::string name(card, strnlen(card, sizeof capability.card));
  return CameraDevice{path.string(), name.empty() ? path.filename().string() : name,
                      reportedLocation(fd.get())};
}

/// "video10" after "video2": by the number, not the text.
int nodeNumber(const std::filesystem::path& path) {
  // Skips the five-letter "video" prefix, because callers only pass names that start with it.
  // "video12" gives 12, while "video" or "video1a" give -1.
  const std::string digits = path.filename().string().substr(5);
  return digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)
             ? -1
             : std::stoi(digits);
}

/// The folder's video nodes ("video0", "video10"), in number order, none of them opened.
std::vector<std::filesystem::path> videoNodes(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> nodes;
  std::error_code error;
  // The error_code form does not throw on opening: a missing or unreadable folder simply gives no
  // nodes.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("video", 0) == 0 && nodeNumber(entry.path()) >= 0) nodes.push_back(entry.path());
  }
  // Sorted by number, so video2 comes before video10.
  std::sort(nodes.begin(), nodes.end(),
            [](const auto& a, const auto& b) { return nodeNumber(a) < nodeNumber(b); });
  return nodes;
}

// One memory-mapped kernel buffer. MAP_FAILED marks an entry that the destructor must not unmap.
struct MappedBuffer {
  void* start = MAP_FAILED;
  std::size_t length = 0;
};

// Owns the device descriptor, an eventfd used to wake read, and the mapped buffers; start has to
// succeed before read is used.
class V4l2Stream : public CameraStream {
 public:
  /// Takes ownership of the open device `fd`.
  V4l2Stream(int fd, PixelSize size, CameraPixelFormat format, int stride)
      : fd_(fd),
        wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        size_(size),
        format_(format),
        stride_(stride) {}

  // Streaming is turned off before anything is unmapped, so the driver stops filling the buffers
  // first. This also runs for a stream whose start failed part-way.
  ~V4l2Stream() override {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    retryingIoctl(fd_.get(), VIDIOC_STREAMOFF, &type);
    for (const MappedBuffer& buffer : buffers_) {
      if (buffer.start != MAP_FAILED) ::munmap(buffer.start, buffer.length);
    }
  }

  /// Maps and queues the buffers and starts streaming; the error text on failure.
  std::optional<std::string> start() {
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (retryingIoctl(fd_.get(), VIDIOC_REQBUFS, &request) < 0) return systemError("buffers");
    // request.count now holds the number of buffers the driver actually granted.
    for (std::uint32_t index = 0; index < request.count; ++index) {
      v4l2_buffer buffer = bufferAt(index);
      if (retryingIoctl(fd_.get(), VIDIOC_QUERYBUF, &buffer) < 0) return systemError("buffer");
      MappedBuffer mapped{::mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED,
                                 fd_.get(), buffer.m.offset),
                          buffer.length};
      // Recorded before the MAP_FAILED check, so the vector stays aligned by index with the
      // driver's buffers and the destructor skips the entry that failed.
      buffers_.push_back(mapped);
      if (mapped.start == MAP_FAILED) return systemError("mapping a buffer");
      // Each buffer is queued right away, so the driver can fill every one of them once streaming
      // starts.
      if (retryingIoctl(fd_.get(), VIDIOC_QBUF, &buffer) < 0) return systemError("queueing");
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (retryingIoctl(fd_.get(), VIDIOC_STREAMON, &type) < 0) return systemError("streaming");
    return std::nullopt;
  }

  CameraRead read(double timeoutSeconds) override {
    pollfd fds[2] = {{fd_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    // The timeout is converted to milliseconds and truncated: 0.0159 s waits 15 ms.
    const int ready = ::poll(fds, 2, static_cast<int>(timeoutSeconds * 1000));
    if (ready < 0)
      return errno == EINTR ? CameraRead::none() : CameraRead::gone(systemError("poll"));
    // Checked before the device, so an interrupt wins even when a picture is also ready. Reading
    // the eventfd resets its counter, so the next poll blocks again.
    if (fds[1].revents & POLLIN) {
      std::uint64_t count;
      [[maybe_unused]] auto drained = ::read(wake_.get(), &count, sizeof count);
      return CameraRead::none();
    }
    // Checked before POLLIN: an unplugged camera reports these flags, and reading from it would
    // only fail.
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
      return CameraRead::gone("the device went away");
    // The timeout passed with nothing ready.
    if (!(fds[0].revents & POLLIN)) return CameraRead::none();
    return dequeue();
  }

  void interrupt() override {
    const std::uint64_t one = 1;
    // Adds one to the eventfd counter, which makes a poll in read return on another thread.
    [[maybe_unused]] auto written = ::write(wake_.get(), &one, sizeof one);
  }

 private:
  // Builds a request for buffer `index`. For DQBUF the driver overwrites the index with that of
  // the buffer it filled.
  static v4l2_buffer bufferAt(std::uint32_t index) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return buffer;
  }

  CameraRead dequeue() {
    // Index 0 is only a placeholder: the driver fills in which buffer it hands back.
    v4l2_buffer buffer = bufferAt(0);
    if (retryingIoctl(fd_.get(), VIDIOC_DQBUF, &buffer) < 0) {
      // EAGAIN means that the device is non-blocking and no filled buffer was waiting.
      if (errno == EAGAIN) return CameraRead::none();
      return CameraRead::gone(systemError("reading a picture"));
    }
    CameraFrame frame;
    frame.size = size_;
    frame.format = format_;
    frame.stride = stride_;
    // The driver's capture timestamp in seconds; for example, 12 s and 500000 µs give 12.5.
    frame.time = static_cast<double>(buffer.timestamp.tv_sec) +
                 static_cast<double>(buffer.timestamp.tv_usec) / 1e6;
    // The bytes are copied out, clamped to the mapped length, because once the buffer is queued
    // again the driver may overwrite it.
    if (buffer.index < buffers_.size()) {
      const auto* start = static_cast<const std::uint8_t*>(buffers_[buffer.index].start);
      frame.bytes.assign(
          start, start + std::min<std::size_t>(buffer.bytesused, buffers_[buffer.index].length));
    }
    // The buffer goes back to the driver even when the picture is damaged, so the driver does not
    // run short of buffers.
    if (retryingIoctl(fd_.get(), VIDIOC_QBUF, &buffer) < 0) {
      return CameraRead::gone(systemError("returning a buffer"));
    }
    // A damaged picture (the driver's error flag) is skipped, not shown.
    if (buffer.flags & V4L2_BUF_FLAG_ERROR) return CameraRead::none();
    return CameraRead::picture(std::move(frame));
  }

  FileDescriptor fd_;
  FileDescriptor wake_;
  PixelSize size_;
  CameraPixelFormat format_;
  int stride_;
  std::vector<MappedBuffer> buffers_;
};

}  // namespace

V4l2CameraSource::V4l2CameraSource(std::filesystem::path deviceFolder)
    : deviceFolder_(std::move(deviceFolder)) {}

// Opens each node in turn; a node that fails to open, or is not a streaming capture node, is left
// out.
std::vector<CameraDevice> V4l2CameraSource::devices() {
  std::vector<CameraDevice> found;
  for (const auto& node : videoNodes(deviceFolder_)) {
    if (auto device = describe(node)) found.push_back(*device);
  }
  return found;
}

// Only names are looked at here, so no device is opened.
bool V4l2CameraSource::mayHaveCameras() {
  return !videoNodes(deviceFolder_).empty();
}

CameraOpenResult V4l2CameraSource::open(const CameraDevice& device) {
  FileDescriptor fd(::open(device.id.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  // The error text names the device path and gives the system error.
  if (!fd.valid()) return systemError(device.id);
  // YUYV when the camera offers it (no decoding); else JPEG pictures, which many webcams
  // send at every size. The driver answers a format it lacks with one it has.
  v4l2_format format{};
  // YUYV is tried first; if the driver substitutes another format, MJPEG is tried next. A camera
  // that only offers MJPEG answers the YUYV request with MJPEG, so the loop goes on, asks for
  // MJPEG and keeps it.
  for (std::uint32_t wanted : {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG}) {
    format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<std::uint32_t>(kWantedSize.width);
    format.fmt.pix.height = static_cast<std::uint32_t>(kWantedSize.height);
    format.fmt.pix.pixelformat = wanted;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (retryingIoctl(fd.get(), VIDIOC_S_FMT, &format) < 0) {
      return systemError("setting the format");
    }
    if (format.fmt.pix.pixelformat == wanted) break;
  }
  const std::uint32_t pixelFormat = format.fmt.pix.pixelformat;
  // After both tries the driver may still have chosen a third format, which neither reading path
  // can handle.
  if (pixelFormat != V4L2_PIX_FMT_YUYV && pixelFormat != V4L2_PIX_FMT_MJPEG) {
    return std::string("it offers neither YUYV nor MJPEG pictures");
  }
  const PixelSize size{static_cast<int>(format.fmt.pix.width),
                       static_cast<int>(format.fmt.pix.height)};
  const bool compressed = pixelFormat == V4L2_PIX_FMT_MJPEG;
  // YUYV uses two bytes per pixel, so a 640-wide row needs at least 1280 bytes; bytesperline may
  // be larger when the driver pads its rows. JPEG pictures have no row stride, hence 0.
  const int stride =
      compressed ? 0 : std::max(static_cast<int>(format.fmt.pix.bytesperline), size.width * 2);
  // The stream now owns the descriptor. If start fails, dropping the stream turns off streaming
  // and unmaps whatever had been set up.
  auto stream = std::make_unique<V4l2Stream>(
      fd.release(), size, compressed ? CameraPixelFormat::mjpeg : CameraPixelFormat::yuyv, stride);
  if (auto error = stream->start()) return *error;
  if (!compressed) return std::unique_ptr<CameraStream>(std::move(stream));
  // JPEG pictures go through MjpegCameraStream, and its error text becomes the reason the open
  // failed.
  auto decoding = MjpegCameraStream::wrap(std::move(stream), device.name);
  if (auto* error = std::get_if<std::string>(&decoding)) return *error;
  return std::unique_ptr<CameraStream>(
      std::move(std::get<std::unique_ptr<MjpegCameraStream>>(decoding)));
}

}  // namespace kit::media
