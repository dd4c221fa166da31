#include "export/named_pipes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/user_folders.h"
#include "runtime/kbl_system.h"

namespace vc {

namespace {

// Messages longer than this are dropped rather than held in memory (the
// kernel's own limits keep real messages far below it).
constexpr uint32_t kMaxMessageSize = 64u << 20;

uint8_t* Allocate(uint32_t aSize) {
  void* p = std::malloc(aSize == 0 ? 1 : aSize);
  if (!p) throw std::bad_alloc();
  return static_cast<uint8_t*>(p);
}

std::string SystemMessage(int aError) { return std::strerror(aError); }

bool FillAddress(const std::string& aPath, sockaddr_un& aAddress) {
  std::memset(&aAddress, 0, sizeof aAddress);
  aAddress.sun_family = AF_UNIX;
  if (aPath.empty() || aPath.size() >= sizeof aAddress.sun_path) return false;
  std::memcpy(aAddress.sun_path, aPath.data(), aPath.size());
  return true;
}

int SocketType(TPipeMode aMode) { return aMode == TPipeMode::pmMessage ? SOCK_SEQPACKET : SOCK_STREAM; }

}  // namespace

bool IsValidPipeName(const std::string& aName) {
  if (aName.empty() || aName == "." || aName == "..") return false;
  if (aName.find_first_of(std::string("\\/\0", 3)) != std::string::npos) return false;
  sockaddr_un address;
  return FillAddress(platform::JoinPath(platform::ProductRuntimeFolder(), aName), address);
}

std::string NamedPipePath(const std::string& aName) {
  const std::string folder = TSystemUtils::GetRuntimeFolder();
  if (folder.empty()) return {};
  return platform::JoinPath(folder, aName);
}

// --- TNamedPipeRWStatus ------------------------------------------------------

void TNamedPipeRWStatus::SetBuffer(uint8_t* aBuffer, uint32_t aSize, bool aOwnsBuffer) {
  if (!aBuffer) throw Exception(Format("Buffer (SetBuffer) is nil while expecting %d bytes!", {aSize}));
  if (fOwnsBuffer && fBuffer && fBuffer != aBuffer) std::free(fBuffer);
  fBuffer = aBuffer;
  fBufferSize = aSize;
  fOwnsBuffer = aOwnsBuffer;
}

void TNamedPipeRWStatus::GetBuffer(uint8_t*& aBuffer, uint32_t& aSize, bool aTakeOwnership) {
  if (!fBuffer) throw Exception(Format("Buffer (GetBuffer) is nil while expecting %d bytes!", {fBufferSize}));
  aBuffer = fBuffer;
  aSize = fBufferSize;
  if (aTakeOwnership) {
    fBuffer = nullptr;
    fBufferSize = 0;
    fOwnsBuffer = false;
  }
}

void TNamedPipeRWStatus::ReleaseBuffer() {
  if (fOwnsBuffer && fBuffer) std::free(fBuffer);
  fBuffer = nullptr;
  fBufferSize = 0;
  fOwnsBuffer = false;
}

// --- TNamedPipeSocket --------------------------------------------------------

void TNamedPipeSocket::Attach(int aHandle, bool aMessages) {
  fHandle = aHandle;
  fMessages = aMessages;
  fActiveThreadId = 0;
  for (TNamedPipeRWStatus* s : {&fReadStatus, &fWriteStatus}) {
    s->fStatus = TNamedPipeSocketStatus::ssIdle;
    s->fResult = false;
    s->fOpCompleted.ResetEvent();
  }
}

void TNamedPipeSocket::Disconnect() {
  if (fHandle < 0) return;
  close(fHandle);
  fHandle = -1;
  if (fReadStatus.fStatus == TNamedPipeSocketStatus::ssBusy) Fail(fReadStatus, "The operation was cancelled");
  if (fWriteStatus.fStatus == TNamedPipeSocketStatus::ssBusy) Fail(fWriteStatus, "The operation was cancelled");
}

void TNamedPipeSocket::Fail(TNamedPipeRWStatus& aStatus, const std::string& aError) {
  fSocketError = aError;
  aStatus.fStatus = TNamedPipeSocketStatus::ssError;
  aStatus.fResult = false;
  fWaitingForSocket[&aStatus == &fReadStatus ? 0 : 1] = false;
  aStatus.fOpCompleted.SetEvent();
}

void TNamedPipeSocket::RecordThread() {
  if (fActiveThreadId == 0) fActiveThreadId = static_cast<uint64_t>(gettid());
}

int TNamedPipeSocket::ReadWaitFd() const {
  return fWaitingForSocket[0] && fHandle >= 0 ? fHandle : fReadStatus.fOpCompleted.Fd();
}

int TNamedPipeSocket::WriteWaitFd() const {
  return fWaitingForSocket[1] && fHandle >= 0 ? fHandle : fWriteStatus.fOpCompleted.Fd();
}

short TNamedPipeSocket::WriteWaitEvents() const { return fWaitingForSocket[1] && fHandle >= 0 ? POLLOUT : POLLIN; }

void TNamedPipeSocket::ReadNP(uint32_t aSize) {
  if (!Connected()) throw ENamedPipeNotConnected("Not connected");
  if (fReadStatus.fStatus != TNamedPipeSocketStatus::ssIdle && fReadStatus.fStatus != TNamedPipeSocketStatus::ssReady)
    throw Exception("Read: Socket is not idle or ready");
  RecordThread();
  fReadStatus.SetBuffer(Allocate(aSize), aSize, true);
  fReadStatus.fStatus = TNamedPipeSocketStatus::ssBusy;
  fReadStatus.fBytesTransferred = 0;
  fReadStatus.fResult = false;
  fReadStatus.fOpCompleted.ResetEvent();
  fWaitingForSocket[0] = true;
}

void TNamedPipeSocket::UpdateReadResult() {
  TNamedPipeRWStatus& s = fReadStatus;
  if (s.fStatus == TNamedPipeSocketStatus::ssError) {
    s.fResult = false;
    return;
  }
  if (s.fStatus != TNamedPipeSocketStatus::ssBusy) throw Exception("UpdateReadResult: Socket is not in busy state!");
  if (!Connected()) {
    Fail(s, "Not connected");
    return;
  }
  ssize_t n;
  if (fMessages) {
    // The next message's whole length, whatever the buffer holds.
    while ((n = recv(fHandle, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT)) < 0 && errno == EINTR) {
    }
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      Fail(s, SystemMessage(errno));
      return;
    }
    if (n == 0 && (platform::PollOne(fHandle, POLLRDHUP, 0) & (POLLRDHUP | POLLHUP)) != 0) {
      Fail(s, "The other end has closed the channel");
      return;
    }
    if (uint64_t(n) > kMaxMessageSize) {
      uint8_t drop;
      recv(fHandle, &drop, 1, MSG_DONTWAIT);
      Fail(s, "The message is too large");
      return;
    }
    if (uint32_t(n) > s.fBufferSize) {
      ReadMoreData(uint32_t(n));
    } else {
      const ssize_t r = recv(fHandle, s.fBuffer, s.fBufferSize, MSG_DONTWAIT);
      if (r < 0) {
        Fail(s, SystemMessage(errno));
        return;
      }
      s.fBytesTransferred = int32_t(r);
    }
  } else {
    while ((n = recv(fHandle, s.fBuffer, s.fBufferSize, MSG_DONTWAIT)) < 0 && errno == EINTR) {
    }
    if (n < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      Fail(s, SystemMessage(errno));
      return;
    }
    if (n == 0 && s.fBufferSize > 0) {
      Fail(s, "The other end has closed the channel");
      return;
    }
    s.fBytesTransferred = int32_t(n);
  }
  s.fResult = true;
  s.fStatus = TNamedPipeSocketStatus::ssReady;
  fWaitingForSocket[0] = false;
}

void TNamedPipeSocket::ReadMoreData(uint32_t aLength) {
  TNamedPipeRWStatus& s = fReadStatus;
  uint8_t* buffer = nullptr;
  uint32_t size = 0;
  s.GetBuffer(buffer, size, true);
  void* grown = std::realloc(buffer, aLength);
  if (!grown) {
    std::free(buffer);
    throw std::bad_alloc();
  }
  s.SetBuffer(static_cast<uint8_t*>(grown), aLength, true);
  ssize_t r;
  while ((r = recv(fHandle, s.fBuffer, aLength, MSG_DONTWAIT)) < 0 && errno == EINTR) {
  }
  if (r < 0) {
    s.fResult = false;
    throw Exception("ReadMoreData, ReadFile failed ???");
  }
  if (uint32_t(r) != aLength)
    throw Exception(Format("ReadMoreData: %d bytes avail, but %d bytes read??", {aLength, int64_t(r)}));
  s.fBytesTransferred = int32_t(aLength);
}

void TNamedPipeSocket::WriteNP(const uint8_t* aBuffer, uint32_t aSize) {
  if (!Connected()) throw ENamedPipeNotConnected("Not connected");
  if (fWriteStatus.fStatus != TNamedPipeSocketStatus::ssIdle &&
      fWriteStatus.fStatus != TNamedPipeSocketStatus::ssReady)
    throw Exception("Write: Socket is not idle or ready");
  RecordThread();
  fWriteStatus.SetBuffer(const_cast<uint8_t*>(aBuffer), aSize, false);
  fWriteStatus.fStatus = TNamedPipeSocketStatus::ssBusy;
  fWriteStatus.fBytesTransferred = 0;
  fWriteStatus.fResult = false;
  fWriteStatus.fOpCompleted.ResetEvent();
  fWriteDone = 0;
  fWaitingForSocket[1] = true;
  // Whatever the socket takes at once; the caller collects the rest.
  UpdateWriteResult();
  if (fWriteStatus.fStatus == TNamedPipeSocketStatus::ssReady) {
    fWriteStatus.fStatus = TNamedPipeSocketStatus::ssBusy;
    fWriteStatus.fOpCompleted.SetEvent();
  }
}

void TNamedPipeSocket::UpdateWriteResult() {
  TNamedPipeRWStatus& s = fWriteStatus;
  if (s.fStatus == TNamedPipeSocketStatus::ssError) {
    s.fResult = false;
    return;
  }
  if (s.fStatus != TNamedPipeSocketStatus::ssBusy) throw Exception("UpdateWriteResult: Socket is not in busy state!");
  if (!Connected()) {
    Fail(s, "Not connected");
    return;
  }
  while (fWriteDone < s.fBufferSize) {
    const ssize_t n =
        send(fHandle, s.fBuffer + fWriteDone, s.fBufferSize - fWriteDone, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        s.fResult = false;
        return;
      }
      Fail(s, SystemMessage(errno));
      return;
    }
    fWriteDone += uint32_t(n);
  }
  s.fBytesTransferred = int32_t(fWriteDone);
  s.fResult = true;
  s.fStatus = TNamedPipeSocketStatus::ssReady;
  fWaitingForSocket[1] = false;
}

// --- TNamedPipeClientSocket --------------------------------------------------

bool TNamedPipeClientSocket::Connect(const std::string& aName) {
  if (Connected()) throw Exception(".Connect: Already connected");
  if (!IsValidPipeName(aName)) throw Exception(".Connect: Invalid pipe name \"" + aName + "\"");
  const std::string path = NamedPipePath(aName);
  sockaddr_un address;
  if (!FillAddress(path, address)) return false;
  const bool messages = fConfig.fReadMode == TPipeMode::pmMessage;
  const int fd = socket(AF_UNIX, SocketType(fConfig.fReadMode) | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int rc;
  while ((rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) < 0 && errno == EINTR) {
  }
  if (rc < 0) {
    const int error = errno;
    close(fd);
    if (error == EPROTOTYPE)
      throw Exception(Format("Connect: Failed to set pipe read mode: %s", {SystemMessage(error)}));
    return false;
  }
  switch (fConfig.fAccess) {
    case 1: shutdown(fd, SHUT_WR); break;
    case 2: shutdown(fd, SHUT_RD); break;
    case 3: break;
    default: shutdown(fd, SHUT_RDWR); break;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fPipeName = path;
  Attach(fd, messages);
  return true;
}

// --- TNamedPipeListener ------------------------------------------------------

bool TNamedPipeListener::Listen(const std::string& aName, TPipeMode aMode, std::string& aError) {
  Close();
  if (!IsValidPipeName(aName)) {
    aError = "Invalid pipe name \"" + aName + "\"";
    return false;
  }
  const std::string path = NamedPipePath(aName);
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    aError = "The private runtime folder is not available";
    return false;
  }
  const int fd = socket(AF_UNIX, SocketType(aMode) | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    aError = SystemMessage(errno);
    return false;
  }
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0) {
    aError = SystemMessage(errno);
    close(fd);
    return false;
  }
  fPath = path;
  fHandle = fd;
  if (chmod(path.c_str(), 0600) < 0 || listen(fd, 1) < 0) {
    aError = SystemMessage(errno);
    Close();
    return false;
  }
  return true;
}

int TNamedPipeListener::Accept(int aMilliseconds, std::string& aError) {
  if (fHandle < 0) {
    aError = "Not listening";
    return -1;
  }
  int client = -1;
  if ((platform::PollOne(fHandle, POLLIN, aMilliseconds) & POLLIN) == 0) {
    aError = "No client connected in time";
  } else {
    while ((client = accept4(fHandle, nullptr, nullptr, SOCK_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (client < 0) aError = SystemMessage(errno);
  }
  Close();
  return client;
}

void TNamedPipeListener::Close() {
  if (!fPath.empty()) unlink(fPath.c_str());
  fPath.clear();
  if (fHandle >= 0) close(fHandle);
  fHandle = -1;
}

}  // namespace vc
