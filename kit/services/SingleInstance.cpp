/*
 * Makes the first instance of a program per user the listener on a Unix socket and lets later
 * instances hand it one line. listen prepares the private folder, binds the socket (replacing a
 * stale file), opens a stop pipe and starts a thread running serve. serve polls the socket and the
 * pipe and handles one connection at a time: it checks the peer's user, reads one line, checks it,
 * posts it to the main run loop and answers. tryHandOver is the sender's side of the same
 * exchange. stopListening, run by the destructor, wakes and joins the thread, closes the
 * descriptors and removes the socket file only while its inode is still the one bound.
 */
#include "kit/services/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileDescriptor.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"

namespace kit {
namespace fsys = std::filesystem;

namespace {

constexpr std::string_view kAccepted = "ok";
constexpr std::string_view kRejectedPrefix = "rejected: ";

// Yields nullopt when the path plus its terminating NUL does not fit in sun_path, so a path
// exactly sizeof(sun_path) characters long is refused.
std::optional<sockaddr_un> addressOf(const fsys::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

bool connectTo(int fd, const sockaddr_un& address) {
  return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

// With these set, a stalled peer makes recv or send fail with a negative count after `seconds`
// instead of blocking the thread for good.
void setTimeouts(int fd, int seconds) {
  const timeval timeout{seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
}

// Loops because send may write only part of the text. MSG_NOSIGNAL turns a closed peer into an
// error return rather than SIGPIPE, and an interrupted send is retried.
bool sendAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads up to the first newline, never more than `limit` bytes before it. Nothing when
// the peer closed, timed out or sent too much without a newline.
std::optional<std::string> receiveLine(int fd, std::size_t limit, std::string* problem) {
  std::string received;
  char buffer[512];
  // The size check runs before each recv, so up to 512 bytes past `limit` may be buffered; the cut
  // that counts is the line's own length at the check after the resize. Example: with limit 4096
  // and a newline at offset 4100, the line is 4100 bytes and is refused.
  while (received.find('\n') == std::string::npos) {
    if (received.size() > limit) {
      *problem = "the line is longer than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
    const ssize_t count = ::recv(fd, buffer, sizeof(buffer), 0);
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 means the peer closed before a newline. A negative count other than EINTR
    // includes the SO_RCVTIMEO timeout.
    if (count <= 0) {
      *problem = count == 0 ? "the line has no end" : "no line arrived in time";
      return std::nullopt;
    }
    received.append(buffer, static_cast<std::size_t>(count));
  }
  // Bytes after the first newline are dropped.
  received.resize(received.find('\n'));
  if (received.size() > limit) {
    *problem = "the line is longer than " + std::to_string(limit) + " bytes";
    return std::nullopt;
  }
  return received;
}

// Reports the user the peer had when it connected. A failed query gives nullopt, which never
// equals a uid, so such peers are refused by both callers.
std::optional<uid_t> peerUser(int fd) {
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials.uid;
}

}  // namespace

// The socket's parent folder is the one prepareFolder checks.
SingleInstance::SingleInstance(std::string socketName)
    : socketPath_(paths::runtimeDirectory() / socketName) {}

SingleInstance::~SingleInstance() {
  stopListening();
}

// Both sides use the same rule, so a sender is refused locally, without connecting, with the text
// the listener would send. Example: "a\tb" fails on the tab, 0x09.
std::optional<std::string> SingleInstance::checkLineCharacters(std::string_view line) {
  if (line.empty()) return "the line is empty";
  if (line.size() > kMaxLineLength) {
    return "the line is longer than " + std::to_string(kMaxLineLength) + " bytes";
  }
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) return "the line holds a character that is not printable ASCII";
  }
  return std::nullopt;
}

// Every failure to reach or hear an instance gives kNoInstance, so the caller starts up. kRejected
// comes only from a bad line, a socket owned by another user or a refusal answer.
SingleInstance::HandOver SingleInstance::tryHandOver(std::string_view line,
                                                     std::string* reason) const {
  std::string ignored;
  // `why` refers to a local when `reason` is null, so the assignments below need no null checks.
  std::string& why = reason ? *reason : ignored;
  if (auto problem = checkLineCharacters(line)) {
    why = *problem;
    return HandOver::kRejected;
  }
  const auto address = addressOf(socketPath_);
  if (!address) return HandOver::kNoInstance;
  FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0 || !connectTo(socket.get(), *address)) return HandOver::kNoInstance;
  // Checked before sending, so the line never reaches a listener run by another user.
  if (peerUser(socket.get()) != ::geteuid()) {
    why = "the instance socket belongs to another user";
    return HandOver::kRejected;
  }
  setTimeouts(socket.get(), 2);
  if (!sendAll(socket.get(), std::string(line) + "\n")) return HandOver::kNoInstance;
  std::string problem;
  // The answer is "ok" or the prefix plus a problem text; 512 bounds it.
  const auto answer = receiveLine(socket.get(), 512, &problem);
  if (!answer) return HandOver::kNoInstance;
  if (*answer == kAccepted) return HandOver::kDelivered;
  // An answer that is neither "ok" nor prefixed is passed on whole as the reason.
  why = answer->starts_with(kRejectedPrefix) ? answer->substr(kRejectedPrefix.size()) : *answer;
  return HandOver::kRejected;
}

// The folder is checked before binding and the socket is bound before the pipe is made. A pipe
// failure calls stopListening, which closes and unlinks the socket already bound. The handlers are
// stored before the thread starts because serve reads them.
std::optional<std::string> SingleInstance::listen(LineHandler onLine, LineCheck check) {
  if (isListening()) return "already listening on " + socketPath_.string();
  if (auto problem = prepareFolder()) return problem;
  if (auto problem = bindSocket()) return problem;
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
    const std::string problem = "cannot make a pipe: " + fs::describeErrno(errno);
    stopListening();
    return problem;
  }
  onLine_ = std::move(onLine);
  check_ = std::move(check);
  listener_ = std::thread([this] { serve(); });
  return std::nullopt;
}

// The folder must be private: our user's, entered by nobody else, not a symbolic link.
std::optional<std::string> SingleInstance::prepareFolder() const {
  // Parents are created with errors ignored. The folder itself is made with mkdir 0700, and an
  // existing folder is accepted only after the checks below.
  const fsys::path folder = socketPath_.parent_path();
  std::error_code error;
  fsys::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return "cannot create " + folder.string() + ": " + fs::describeErrno(errno);
  }
  struct stat info {};
  // lstat, so a symbolic link fails the folder test. Example: mode 0750 has a 077 bit set and is
  // reported as open to other users.
  if (::lstat(folder.c_str(), &info) != 0) {
    return "cannot read " + folder.string() + ": " + fs::describeErrno(errno);
  }
  if (!S_ISDIR(info.st_mode)) return folder.string() + " is not a folder";
  if (info.st_uid != ::geteuid()) return folder.string() + " belongs to another user";
  if ((info.st_mode & 077) != 0) return folder.string() + " is open to other users";
  return std::nullopt;
}

std::optional<std::string> SingleInstance::bindSocket() {
  const auto address = addressOf(socketPath_);
  if (!address) return "the socket path is too long: " + socketPath_.string();
  FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) return "cannot make a socket: " + fs::describeErrno(errno);
  auto bindIt = [&] {
    return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) ==
           0;
  };
  // On EADDRINUSE, a probe connection decides. An answer means a live instance. A socket file that
  // nobody answers is unlinked and bound again. Any other kind of file is left alone and refused.
  if (!bindIt()) {
    if (errno != EADDRINUSE) return "cannot bind " + socketPath_.string() + ": " + fs::describeErrno(errno);
    // Someone answering there is a live instance; a socket nobody answers is stale.
    FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connectTo(probe.get(), *address)) return "another instance listens on " + socketPath_.string();
    struct stat info {};
    if (::lstat(socketPath_.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
      return socketPath_.string() + " exists and is not a socket";
    }
    ::unlink(socketPath_.c_str());
    if (!bindIt()) return "cannot bind " + socketPath_.string() + ": " + fs::describeErrno(errno);
  }
  // The folder already keeps others out; the file's own mode says the same.
  ::chmod(socketPath_.c_str(), 0600);
  // Records the inode, so that stopListening removes this file and not one another instance later
  // bound at the same path.
  struct stat info {};
  if (::stat(socketPath_.c_str(), &info) == 0) boundInode_ = info.st_ino;
  // Backlog 8. On failure the file just bound is unlinked and the FileDescriptor closes the
  // socket.
  if (::listen(socket.get(), 8) != 0) {
    ::unlink(socketPath_.c_str());
    return "cannot listen on " + socketPath_.string() + ": " + fs::describeErrno(errno);
  }
  // Ownership moves to listenFd_, which stopListening closes.
  listenFd_ = socket.release();
  return std::nullopt;
}

// poll waits without a timeout. Connections are handled one at a time on this thread, so a slow
// sender delays the next one; each recv or send it makes is bounded by the one-second timeouts.
void SingleInstance::serve() {
  pollfd watched[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  while (true) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      console::log("single instance: stopped listening: " + fs::describeErrno(errno));
      return;
    }
    // Checked before accepting, so a pending connection is not served once a stop is requested;
    // any event on the pipe, data or hangup, ends the loop.
    if (watched[1].revents != 0) return;
    if (watched[0].revents & POLLIN) {
      // A failed accept is skipped. The FileDescriptor closes the connection when the iteration
      // ends.
      FileDescriptor connection(::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
      if (connection.get() >= 0) handleConnection(connection.get());
    }
  }
}

void SingleInstance::handleConnection(int connection) {
  const auto user = peerUser(connection);
  // Refused peers get no answer, only a closed connection.
  if (user != ::geteuid()) {
    console::log("single instance: refused a connection from user " +
                 (user ? std::to_string(*user) : std::string("unknown")));
    return;
  }
  setTimeouts(connection, 1);
  std::string problem;
  // A failed read leaves `line` empty with `problem` set. The character check runs first, and the
  // app's check runs only when it passes.
  std::optional<std::string> line = receiveLine(connection, kMaxLineLength, &problem);
  if (line) {
    if (auto refused = checkLineCharacters(*line)) {
      problem = *refused;
    } else if (auto refusedByApp = check_ ? check_(*line) : std::nullopt) {
      problem = *refusedByApp;
    }
  }
  if (!line || !problem.empty()) {
    // The line itself is not echoed: it may hold anything.
    console::log("single instance: rejected a line: " + problem);
    // The refusal is sent even after a failed read; a peer that has gone simply does not get it.
    sendAll(connection, std::string(kRejectedPrefix) + problem + "\n");
    return;
  }
  // Posted before the answer, so that the sender knows the line is queued when it hears "ok".
  RunLoop::main().async([handler = onLine_, line = std::move(*line),
                         alive = std::weak_ptr<int>(alive_)] {
    // The weak pointer expires when the object and its alive_ are destroyed, so a line still
    // queued then is dropped. The handler copy keeps the function itself alive until then.
    if (handler && !alive.expired()) handler(line);
  });
  sendAll(connection, std::string(kAccepted) + "\n");
}

// Writing one byte wakes poll. The join comes before the pipe and listenFd_ are closed, so the
// thread never polls closed descriptors. When never listening, nothing is joined and every
// descriptor is -1, so the call does nothing.
void SingleInstance::stopListening() {
  if (listener_.joinable()) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &stop, 1);
    listener_.join();
  }
  for (int& fd : stopPipe_) {
    if (fd >= 0) ::close(std::exchange(fd, -1));
  }
  if (listenFd_ >= 0) {
    ::close(std::exchange(listenFd_, -1));
    struct stat info {};
    // A boundInode_ of 0 means the stat after binding failed, and the file is then left in place.
    if (boundInode_ != 0 && ::stat(socketPath_.c_str(), &info) == 0 && info.st_ino == boundInode_) {
      ::unlink(socketPath_.c_str());
    }
  }
}

}  // namespace kit
