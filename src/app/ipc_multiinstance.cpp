/*
 * Lets a later start of the program pass its command line to a running instance, over Unix sockets
 * named after process ids. The sender lists the sockets in the runtime folder, asks each whether
 * it is primary, promotes one when none is, and then sends the arguments. Each exchange is one
 * connection: one frame out, a four-byte answer back. The receiver listens once SetMainWindow has
 * run, reads the frame through the Qt event loop, answers, and only then processes the arguments.
 * Both ends check that the peer runs under the same user and limit the transfer by kTimeoutMs.
 */
#include "app/ipc_multiinstance.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/module_commandlineargs.h"
#include "app/threading_synchronisation.h"
#include "platform/file_io.h"
#include "platform/user_folders.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace handover {

namespace {

// Lowest byte first, whatever the machine's own order: 0x0102 becomes 02 01 00 00.
void PutU32(std::string& aOut, uint32_t aValue) {
  for (int i = 0; i < 4; ++i) aOut += static_cast<char>((aValue >> (8 * i)) & 0xff);
}

uint32_t GetU32(const char* aBytes) {
  uint32_t value = 0;
  // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
  // higher bytes.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(aBytes[i]);
  return value;
}

}  // namespace

// Writes each argument as UTF-16, low byte first, with a NUL unit after it and one more NUL after
// the last. The list {"a"} gives six bytes: 61 00 00 00 00 00.
std::string EncodeArguments(const std::vector<std::string>& aArgs) {
  std::string block;
  auto putUnit = [&](char16_t aUnit) {
    block += static_cast<char>(aUnit & 0xff);
    block += static_cast<char>(aUnit >> 8);
  };
  for (const std::string& arg : aArgs) {
    for (const char16_t unit : QString::fromStdString(arg).toStdU16String()) putUnit(unit);
    putUnit(0);
  }
  putUnit(0);
  return block;
}

std::vector<std::string> DecodeArguments(const std::string& aBlock) {
  // The loop reads two bytes at a time, so an odd size would make it read past the end.
  if (aBlock.size() > kMaxPayload || aBlock.size() % 2 != 0) return {};
  std::vector<std::string> result;
  std::u16string current;
  for (size_t i = 0; i < aBlock.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(aBlock[i]) |
                                                (static_cast<unsigned char>(aBlock[i + 1]) << 8));
    if (unit != 0) {
      current += unit;
      continue;
    }
    if (current.empty()) return result;  // the empty string ends the block
    // The end of the block was tested before trimming, so an argument of spaces alone is dropped
    // without ending the list.
    std::string entry = Trim(QString::fromStdU16String(current).toStdString());
    if (!entry.empty()) result.push_back(std::move(entry));
    current.clear();
  }
  // A string that runs to the end without its NUL: nothing of the block.
  if (!current.empty()) return {};
  return result;
}

// The header is 12 bytes (kind, parameter, payload size), so a payload of 6 bytes gives a frame of
// 18. The receiver relies on this order and size.
std::string Frame(uint32_t aKind, uint32_t aParameter, const std::string& aPayload) {
  std::string frame;
  PutU32(frame, aKind);
  PutU32(frame, aParameter);
  PutU32(frame, static_cast<uint32_t>(aPayload.size()));
  frame += aPayload;
  return frame;
}

// Asks the kernel, not the peer, for the user id at the other end. aUid is left unchanged on
// failure.
bool PeerUid(int aSocket, uint32_t& aUid) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(aSocket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
    return false;
  aUid = credentials.uid;
  return true;
}

namespace {

using TClock = std::chrono::steady_clock;

// Clamped to 0 because poll takes a negative timeout as waiting without limit.
int MillisecondsLeft(TClock::time_point aDeadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(aDeadline - TClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Owns one descriptor and closes it once, hence no copying. The socket is non-blocking, so a send
// or receive that cannot go on returns EAGAIN and the wait stays under the caller's deadline. A
// failed creation leaves -1, which Connect reports as crFailed.
class TSocket {
public:
  TSocket() : fFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
  ~TSocket() {
    if (fFd >= 0) ::close(fFd);
  }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  int Fd() const { return fFd; }

private:
  int fFd;
};

enum class TConnectResult { crConnected, crStale, crFailed };

TConnectResult Connect(const TSocket& aSocket, const std::string& aPath, TClock::time_point aDeadline) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as sun_path is refused too, since the copy below includes the closing NUL.
  if (aSocket.Fd() < 0 || aPath.size() >= sizeof address.sun_path) return TConnectResult::crFailed;
  std::memcpy(address.sun_path, aPath.c_str(), aPath.size() + 1);
  for (;;) {
    if (::connect(aSocket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
      return TConnectResult::crConnected;
    // No file, or a socket file without a listener: the caller may treat the path as a leftover.
    // Other errors must not count as stale, because FindOtherInstances deletes stale paths.
    if (errno == ECONNREFUSED || errno == ENOENT) return TConnectResult::crStale;
    if (errno == EINTR) continue;
    // A full backlog: try again until the deadline.
    if ((errno == EAGAIN || errno == EINPROGRESS) && MillisecondsLeft(aDeadline) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    return TConnectResult::crFailed;
  }
}

// The time left is worked out anew on each round, so repeated signals cannot stretch the wait.
// True may also mean an error or a hang-up on the socket; the next send or recv then reports it.
bool WaitFor(int aFd, short aEvents, TClock::time_point aDeadline) {
  for (;;) {
    pollfd p{aFd, aEvents, 0};
    const int rc = ::poll(&p, 1, MillisecondsLeft(aDeadline));
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool WriteAll(int aFd, const std::string& aBytes, TClock::time_point aDeadline) {
  size_t done = 0;
  while (done < aBytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the
    // program by default.
    const ssize_t n = ::send(aFd, aBytes.data() + done, aBytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && WaitFor(aFd, POLLOUT, aDeadline)) continue;
    return false;
  }
  return true;
}

bool ReadExact(int aFd, char* aBuffer, size_t aSize, TClock::time_point aDeadline) {
  size_t done = 0;
  while (done < aSize) {
    const ssize_t n = ::recv(aFd, aBuffer + done, aSize - done, 0);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // The peer closed before the whole answer had come.
    if (n == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EAGAIN && WaitFor(aFd, POLLIN, aDeadline)) continue;
    return false;
  }
  return true;
}

}  // namespace

// One deadline covers connecting, writing and reading together. On false aAnswer must not be used;
// aStale tells only whether the connect found no listener, not why a later stage failed.
bool Exchange(const std::string& aPath, const std::string& aFrame, uint32_t& aAnswer, bool* aStale) {
  const auto deadline = TClock::now() + std::chrono::milliseconds(kTimeoutMs);
  TSocket socket;
  const TConnectResult connected = Connect(socket, aPath, deadline);
  if (aStale) *aStale = connected == TConnectResult::crStale;
  if (connected != TConnectResult::crConnected) return false;
  uint32_t uid = 0;
  // Checked before writing, so no arguments go to a listener of another user.
  if (!PeerUid(socket.Fd(), uid) || uid != ::getuid()) return false;
  if (!WriteAll(socket.Fd(), aFrame, deadline)) return false;
  char answer[4];
  if (!ReadExact(socket.Fd(), answer, sizeof answer, deadline)) return false;
  aAnswer = GetU32(answer);
  return true;
}

}  // namespace handover

// ---------------------------------------------------------------------------
// TOtherInstanceList

const TOtherInstance* TOtherInstanceList::GetPrimary() const {
  for (const auto& item : fItems)
    if (item->IsPrimary()) return item.get();
  return nullptr;
}

// ---------------------------------------------------------------------------
// TMultiInstanceWindowHook

namespace {

// One incoming connection: the frame read so far, bounded by its length.
class THandoverConnection : public QObject {
public:
  // A child of its socket: when the socket is deleted after disconnecting, this object goes too,
  // so no one else keeps or frees it.
  THandoverConnection(QLocalSocket* aSocket, TMultiInstanceHandler& aHandler)
      : QObject(aSocket), fSocket(aSocket), fHandler(aHandler) {
    fSocket->setReadBufferSize(64 * 1024);
    connect(fSocket, &QLocalSocket::readyRead, this, [this] { ReadMore(); });
    connect(fSocket, &QLocalSocket::disconnected, fSocket, &QObject::deleteLater);
    // The whole transfer is limited, so a silent peer cannot hold the
    // connection open.
    QTimer::singleShot(handover::kTimeoutMs, this, [this] { Finish(); });
  }

private:
  void ReadMore() {
    if (fDone) return;
    while (fSocket->bytesAvailable() > 0) {
      // Asks for no more than the current part still lacks: with 5 header bytes read it wants 7,
      // and with 40 of 100 payload bytes read it wants 60. Header and payload therefore never mix
      // in one chunk, and an empty payload ends the loop at once.
      const qint64 want = fHeader.size() < 12 ? 12 - fHeader.size()
                                              : static_cast<qint64>(fLength) - fPayload.size();
      if (want <= 0) break;
      const QByteArray chunk = fSocket->read(std::min<qint64>(want, 64 * 1024));
      if (chunk.isEmpty()) break;
      if (fHeader.size() < 12) {
        fHeader += chunk;
        if (fHeader.size() == 12) {
          const char* h = fHeader.constData();
          auto u32 = [](const char* p) {
            return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
                   static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
          };
          fKind = u32(h);
          fParameter = u32(h + 4);
          fLength = u32(h + 8);
          // A payload over the limit is not read at all.
          if (fLength > handover::kMaxPayload || fKind != handover::kKindArguments) {
            // A question is answered here from its header alone, as its parameter says everything.
            Answer();
            return;
          }
        }
      } else {
        fPayload += chunk.toStdString();
      }
    }
    if (fHeader.size() == 12 && fPayload.size() == fLength) Answer();
  }

  // Replies 2 for primary and 1 for not primary to a question, and 1 for arguments taken; 0 means
  // refused or unknown. Setting fDone first makes later reads and the timeout do nothing.
  void Answer() {
    fDone = true;
    uint32_t answer = 0;
    bool deliver = false;
    if (fKind == handover::kKindQuestion) {
      if (fParameter == handover::kAskIsPrimary) {
        answer = fHandler.PrimaryInstance() ? 2 : 1;
      } else if (fParameter == handover::kAskBecomePrimary) {
        fHandler.SetPrimaryInstance(true);
        answer = 2;
      }
    } else if (fKind == handover::kKindArguments && fHandler.PrimaryInstance()) {
      answer = 1;
      deliver = true;
    }
    char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((answer >> (8 * i)) & 0xff);
    fSocket->write(bytes, 4);
    fSocket->flush();
    fSocket->disconnectFromServer();
    // The answer goes out before the arguments are processed, because the sender is waiting under
    // its deadline and the processing may take longer.
    if (deliver) {
      const std::vector<std::string> args =
          fParameter == handover::kArgumentData && fLength <= handover::kMaxPayload
              ? handover::DecodeArguments(fPayload)
              : std::vector<std::string>{};
      TCommandLineArgsProcessor::ProcessArgs(TCommandLineArgsSource::casOtherInstance, args);
    }
  }

  void Finish() {
    if (!fDone) {
      fDone = true;
      fSocket->abort();
    }
  }

  QLocalSocket* fSocket;
  TMultiInstanceHandler& fHandler;
  QByteArray fHeader;
  std::string fPayload;
  uint32_t fKind = 0, fParameter = 0, fLength = 0;
  bool fDone = false;
};

}  // namespace

TMultiInstanceWindowHook::TMultiInstanceWindowHook(TMultiInstanceHandler& aHandler) : fHandler(aHandler) {}

TMultiInstanceWindowHook::~TMultiInstanceWindowHook() {
  if (fServer) fServer->close();
  if (!fSocketPath.empty()) ::unlink(fSocketPath.c_str());
}

// Makes the folder private first, then removes an old file at the path, since binding to an
// existing one fails. The access option has to be set before listen, and fSocketPath is kept only
// on success, so the destructor unlinks just a path that was listened on.
bool TMultiInstanceWindowHook::Listen(const std::string& aSocketPath) {
  if (!platform::ForcePrivateFolder(platform::ExtractFolder(aSocketPath))) return false;
  ::unlink(aSocketPath.c_str());
  fServer = std::make_unique<QLocalServer>();
  fServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!fServer->listen(QString::fromStdString(aSocketPath))) {
    fServer.reset();
    return false;
  }
  fSocketPath = aSocketPath;
  connect(fServer.get(), &QLocalServer::newConnection, this, &TMultiInstanceWindowHook::Accept);
  return true;
}

void TMultiInstanceWindowHook::Accept() {
  while (QLocalSocket* socket = fServer->nextPendingConnection()) Serve(socket);
}

void TMultiInstanceWindowHook::Serve(QLocalSocket* aSocket) {
  uint32_t uid = 0;
  if (!handover::PeerUid(static_cast<int>(aSocket->socketDescriptor()), uid) || uid != ::getuid()) {
    // Another user's process: closed without a word.
    aSocket->abort();
    aSocket->deleteLater();
    return;
  }
  new THandoverConnection(aSocket, fHandler);
}

// ---------------------------------------------------------------------------
// TMultiInstanceHandler

TMultiInstanceHandler::TMultiInstanceHandler(const std::string& aUniqueId)
    : fMutex(std::make_unique<TNamedMutex>(aUniqueId)), fUniqueId(aUniqueId) {
  fPrimaryInstance = fMutex->FirstInstance();
}

TMultiInstanceHandler::~TMultiInstanceHandler() {
  // The hook goes first: it holds a reference to this handler, and no request should arrive once
  // the mutex is released.
  fWindowHook.reset();
  fMutex.reset();
}

// FindOtherInstances accepts only names of this form, digits and ".sock" as in 4711.sock, so the
// two must change together.
std::string TMultiInstanceHandler::OwnSocketPath() {
  return platform::JoinPath(platform::ProductRuntimeFolder(), std::to_string(::getpid()) + ".sock");
}

void TMultiInstanceHandler::SetMainWindow() {
  // A second call does nothing while the hook exists. When listening fails the hook is dropped, so
  // a later call tries again.
  if (fWindowHook) return;
  fWindowHook = std::make_unique<TMultiInstanceWindowHook>(*this);
  if (!fWindowHook->Listen(OwnSocketPath())) fWindowHook.reset();
}

uint32_t TMultiInstanceHandler::Ask(const std::string& aSocketPath, uint32_t aQuestion) {
  uint32_t answer = 0;
  if (!handover::Exchange(aSocketPath, handover::Frame(handover::kKindQuestion, aQuestion, {}), answer)) return 0;
  return answer;
}

// Collects the sockets of this user's other instances and asks each in turn whether it is primary.
// The calls block, and each has its own deadline, so several silent instances add up their waits.
std::unique_ptr<TOtherInstanceList> TMultiInstanceHandler::FindOtherInstances() const {
  struct TEntry {
    std::string Path;
    timespec Modified;
  };
  std::vector<TEntry> entries;
  const std::string folder = platform::ProductRuntimeFolder();
  const std::string own = OwnSocketPath();
  if (DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // A bare ".sock" has no process id and is skipped.
      if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".sock") != 0) continue;
      if (!std::all_of(name.begin(), name.end() - 5, [](char c) { return c >= '0' && c <= '9'; })) continue;
      const std::string path = platform::JoinPath(folder, name);
      struct stat st {};
      // lstat looks at the entry itself, so a symbolic link is not taken for a socket.
      if (path == own || ::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
        continue;
      entries.push_back({path, st.st_mtim});
    }
    ::closedir(dir);
  }
  // Oldest first: the instance started first is asked first.
  std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    if (a.Modified.tv_sec != b.Modified.tv_sec) return a.Modified.tv_sec < b.Modified.tv_sec;
    if (a.Modified.tv_nsec != b.Modified.tv_nsec) return a.Modified.tv_nsec < b.Modified.tv_nsec;
    return a.Path < b.Path;
  });
  auto list = std::make_unique<TOtherInstanceList>();
  for (const TEntry& entry : entries) {
    uint32_t answer = 0;
    bool stale = false;
    if (!handover::Exchange(entry.Path, handover::Frame(handover::kKindQuestion, handover::kAskIsPrimary, {}),
                            answer, &stale)) {
      if (stale) {
        // Nobody listens there any more: a leftover of an instance that
        // ended without tidying up.
        ::unlink(entry.Path.c_str());
        continue;
      }
      // Something may still be running there, so it stays in the list as not primary and its file
      // is kept.
      answer = 0;
    }
    list->Add(std::make_unique<TOtherInstance>(entry.Path, answer == 2));
  }
  return list;
}

bool TMultiInstanceHandler::AskToBecomePrimary(const TOtherInstance& aInstance) const {
  return Ask(aInstance.SocketPath(), handover::kAskBecomePrimary) == 2;
}

bool TMultiInstanceHandler::SendArgsToWindow(const TOtherInstance& aInstance,
                                             const std::vector<std::string>& aArgs) const {
  const std::string block = handover::EncodeArguments(aArgs);
  if (block.size() > handover::kMaxPayload) return false;
  uint32_t answer = 0;
  // Delivery needs both a completed exchange and the answer 1; an instance that is not primary
  // answers 0.
  return handover::Exchange(aInstance.SocketPath(),
                            handover::Frame(handover::kKindArguments, handover::kArgumentData, block), answer) &&
         answer == 1;
}

bool TMultiInstanceHandler::SendArgsToPrimaryInstance() {
  return SendArgsToPrimaryInstance(TCommandLineArgsProcessor::ProgramArguments());
}

// Prefers an instance that already is primary, and otherwise takes the first, oldest first, that
// agrees to become it. False means nothing was confirmed as taken: no other instance, none that
// agreed, or a failed transfer. The target points into the list, which must therefore live until
// the send is over.
bool TMultiInstanceHandler::SendArgsToPrimaryInstance(const std::vector<std::string>& aArgs) {
  const std::unique_ptr<TOtherInstanceList> list = FindOtherInstances();
  if (list->Count() == 0) return false;
  const TOtherInstance* target = list->GetPrimary();
  if (!target)
    for (size_t i = 0; i < list->Count() && !target; ++i)
      if (AskToBecomePrimary((*list)[i])) target = &(*list)[i];
  return target && SendArgsToWindow(*target, aArgs);
}

}  // namespace vc
