#pragma once
// One running instance per user: the first instance listens on a Unix socket in the
// runtime folder, later ones hand their line (a URL) to it and end.
//
// Protocol: the sender connects, writes one line ending in "\n" and reads one answer
// line, "ok" or "rejected: <why>". The listener:
// - lives in paths::runtimeDirectory() (created 0700; refused when another user owns it
//   or others may enter it); the socket file is 0600;
// - takes only peers of its own user (SO_PEERCRED);
// - reads at most kMaxLineLength bytes, waiting at most a second for them;
// - takes only printable ASCII (no control characters) and then asks the app's check;
// - posts accepted lines to the main run loop and logs one console line per rejection.
// A socket file left by a dead instance (nobody answers on it) is replaced.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace kit {

class SingleInstance {
 public:
  /// The longest line taken, newline excluded.
  static constexpr std::size_t kMaxLineLength = 4096;

  enum class HandOver {
    kDelivered,   // a running instance took the line
    kRejected,    // a running instance refused it
    kNoInstance,  // nobody listens (or nobody answered): the caller should start up
  };

  using LineHandler = std::function<void(const std::string& line)>;
  /// The app's own check of a line: why it is refused, or nothing to take it. It runs on
  /// the listener's thread, so it must only look at the line.
  using LineCheck = std::function<std::optional<std::string>(std::string_view line)>;

  /// The socket paths::runtimeDirectory() / `socketName`.
  explicit SingleInstance(std::string socketName = "instance.socket");
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  /// The socket file.
  const std::filesystem::path& socketPath() const { return socketPath_; }

  /// Sends `line` to a running instance and waits (at most two seconds) for its answer.
  /// `reason`, when given, receives the refusal text of kRejected.
  HandOver tryHandOver(std::string_view line, std::string* reason = nullptr) const;
  /// Becomes the running instance: binds the socket and takes lines on a thread of its
  /// own until the object goes; `onLine` runs on the main run loop, never after the object
  /// is gone (a line queued just before is dropped). The error text when
  /// the socket cannot be made (or another instance listens).
  std::optional<std::string> listen(LineHandler onLine, LineCheck check = {});
  /// True while listening.
  bool isListening() const { return listener_.joinable(); }

  /// Why a line is refused before the app's check: too long, not printable ASCII.
  static std::optional<std::string> checkLineCharacters(std::string_view line);

 private:
  std::optional<std::string> prepareFolder() const;
  std::optional<std::string> bindSocket();
  void serve();
  void handleConnection(int connection);
  void stopListening();

  std::filesystem::path socketPath_;
  LineHandler onLine_;
  LineCheck check_;
  int listenFd_ = -1;
  std::uint64_t boundInode_ = 0;  // our socket file, removed only while it is still ours
  int stopPipe_[2] = {-1, -1};
  std::thread listener_;
  // Lines queued for the main run loop check this first: the handler may hold what the
  // owner freed along with this object.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kit
