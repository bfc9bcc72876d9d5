// Linux: the game and the launcher talk over a SOCK_SEQPACKET socket pair.
// A request is one message: the device format, the limits and the decode
// function (the same address in the launcher and its children, which are
// forks of the game's own program), with two descriptors attached: a memfd
// holding the file and the write end of a pipe for the answer. The launcher
// forks a child per request and goes back to waiting; the child maps the
// file and decodes it as DecodeInChild does for a direct fork.
//
// Nothing outlives the game: the launcher dies with the thread that started
// it (parent-death signal) or when its socket ends, each child dies with
// the launcher, and since only the launcher can reap or kill its children,
// each child also ends itself by a timer a second after the game's deadline.
#include "platform/sound/isolation/decode_launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sound/isolation/decode_child_posix.h"

namespace {

struct Request {
  DeviceFormat format;
  IsolationLimits limits;
  DecodeFunction decode;
};

constexpr int kDescriptors = 2;  // the file, then the answer's pipe

using Control = char[CMSG_SPACE(sizeof(int) * kDescriptors)];

// One request's message: its body and room for its descriptors.
msghdr RequestMessage(iovec& body, Control& control) {
  msghdr message{};
  message.msg_iov = &body;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  return message;
}

// In a freshly forked child: ends it whenever `parent` goes, and at once if
// it already has.
void DieWithParent(pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(0);
}

void DefaultAction(std::initializer_list<int> signals) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (const int sig : signals) ::sigaction(sig, &plain, nullptr);
}

// In the launcher's child: maps the file and decodes it. Only the launcher
// can reap or kill this child, so it also ends itself by SIGALRM a second
// after the game stops waiting for it.
[[noreturn]] void RunDecodeChild(const Request& request, int file_fd, int out) {
  DefaultAction({SIGALRM, SIGCHLD});
  const long milliseconds = std::max(request.limits.max_milliseconds, 0) + 1000L;
  itimerval timer{};
  timer.it_value.tv_sec = milliseconds / 1000;
  timer.it_value.tv_usec = (milliseconds % 1000) * 1000;
  ::setitimer(ITIMER_REAL, &timer, nullptr);

  std::span<const std::uint8_t> file;
  struct stat facts {};
  if (::fstat(file_fd, &facts) == 0 && facts.st_size > 0) {
    const auto size = static_cast<std::size_t>(facts.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file_fd, 0);
    if (mapped != MAP_FAILED) file = {static_cast<const std::uint8_t*>(mapped), size};
  }
  ::close(file_fd);
  DecodeInChild(
      out, DecodeRequest{.file = file, .format = request.format, .limits = request.limits, .decode = request.decode});
}

// The descriptors a request carried, at most kDescriptors; any beyond are closed.
int TakeDescriptors(msghdr& message, int (&fds)[kDescriptors]) {
  int count = 0;
  for (cmsghdr* part = CMSG_FIRSTHDR(&message); part != nullptr; part = CMSG_NXTHDR(&message, part)) {
    if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t carried = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < carried; ++i) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(part) + i * sizeof(int), sizeof fd);
      if (count < kDescriptors) {
        fds[count++] = fd;
      } else {
        ::close(fd);
      }
    }
  }
  return count;
}

[[noreturn]] void RunLauncher(int channel) {
  // Only what the launcher needs stays open: a pipe another thread of the
  // game had open at the fork would otherwise never see its end.
  ::close_range(3, static_cast<unsigned>(channel) - 1, 0);
  ::close_range(static_cast<unsigned>(channel) + 1, ~0u, 0);
  DefaultAction({SIGINT, SIGTERM, SIGHUP});
  struct sigaction reap {};
  reap.sa_handler = SIG_IGN;  // children are reaped as they end
  ::sigaction(SIGCHLD, &reap, nullptr);

  const pid_t self = ::getpid();
  for (;;) {
    Request request{};
    iovec body{&request, sizeof request};
    alignas(cmsghdr) Control control{};
    msghdr message = RequestMessage(body, control);
    const ssize_t got = ::recvmsg(channel, &message, MSG_CMSG_CLOEXEC);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) ::_exit(0);  // the game is gone

    int fds[kDescriptors] = {-1, -1};
    const int count = TakeDescriptors(message, fds);
    const bool whole = got == static_cast<ssize_t>(sizeof request) && count == kDescriptors &&
                       (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
    if (whole) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(channel);
        DieWithParent(self);
        RunDecodeChild(request, fds[0], fds[1]);
      }
      if (child < 0) ReportUnstartedDecode(fds[1], DecodeStatus::kNoDecoder);
    }
    for (int i = 0; i < count; ++i) ::close(fds[i]);
  }
}

// Sends one request; false if the launcher cannot take it (gone, or not
// keeping up).
bool SendRequest(int channel, const Request& request, int file_fd, int answer_fd) {
  iovec body{const_cast<Request*>(&request), sizeof request};
  alignas(cmsghdr) Control control{};
  msghdr message = RequestMessage(body, control);
  cmsghdr* part = CMSG_FIRSTHDR(&message);
  part->cmsg_level = SOL_SOCKET;
  part->cmsg_type = SCM_RIGHTS;
  part->cmsg_len = CMSG_LEN(sizeof(int) * kDescriptors);
  const int fds[kDescriptors] = {file_fd, answer_fd};
  std::memcpy(CMSG_DATA(part), fds, sizeof fds);
  ssize_t sent = -1;
  do {
    sent = ::sendmsg(channel, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (sent < 0 && errno == EINTR);
  return sent == static_cast<ssize_t>(sizeof request);
}

// True once the launcher's end of the socket has closed: the launcher died.
bool LauncherGone(int channel) {
  pollfd state{channel, POLLIN, 0};
  return ::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR)) != 0;
}

}  // namespace

std::unique_ptr<DecodeLauncher> DecodeLauncher::Start() {
  int ends[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  const pid_t game = ::getpid();
  const pid_t launcher = ::fork();
  if (launcher == 0) {
    ::close(ends[0]);
    DieWithParent(game);
    RunLauncher(ends[1]);
  }
  ::close(ends[1]);
  if (launcher < 0) {
    ::close(ends[0]);
    return nullptr;
  }
  return std::unique_ptr<DecodeLauncher>(new DecodeLauncher(ends[0], launcher));
}

DecodeLauncher::~DecodeLauncher() {
  // The launcher keeps nothing worth a clean end; its children die with it.
  ::close(channel_);
  // Once reaped, its process id may already be another process's.
  if (reaped_) return;
  ::kill(process_, SIGKILL);
  int status = 0;
  while (::waitpid(process_, &status, 0) < 0 && errno == EINTR) {
  }
}

void DecodeLauncher::ReapIfEnded() {
  // Its end of the socket closes as it exits, so the wait is short.
  if (reaped_ || !LauncherGone(channel_)) return;
  int status = 0;
  while (::waitpid(process_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

DecodeStatus DecodeLauncher::Decode(const DecodeRequest& request, std::vector<std::uint8_t>& pcm) {
  const std::span<const std::uint8_t> file = request.file;
  const int file_fd = ::memfd_create("pellatine-sound", MFD_CLOEXEC);
  if (file_fd < 0) return DecodeIsolated(request, pcm);
  int answer[2] = {-1, -1};
  if (!WriteAll(file_fd, file.data(), file.size()) || ::pipe2(answer, O_CLOEXEC) != 0) {
    ::close(file_fd);
    return DecodeIsolated(request, pcm);
  }
  // A larger pipe hands the samples over in fewer wake-ups.
  ::fcntl(answer[1], F_SETPIPE_SZ, 1 << 20);
  const bool sent = SendRequest(channel_, Request{request.format, request.limits, request.decode}, file_fd, answer[1]);
  ::close(file_fd);
  ::close(answer[1]);
  if (!sent) {
    ::close(answer[0]);
    ReapIfEnded();
    return DecodeIsolated(request, pcm);
  }
  const DecodeStatus status = ReceiveDecoded(answer[0], request, pcm);
  ::close(answer[0]);
  // A launcher that died with the request in hand closed its pipe unanswered:
  // that is no fault of the file's.
  if (status == DecodeStatus::kCrashed && LauncherGone(channel_)) {
    ReapIfEnded();
    return DecodeIsolated(request, pcm);
  }
  return status;
}
