#pragma once
// Hand-over of command lines to the primary instance.
//
// Every instance with a main window listens on "<pid>.sock" in the product's
// private runtime folder. A later instance started with arguments lists those
// sockets oldest first, asks each whether it is the primary instance, asks
// them in turn to become primary when none is, and sends its arguments to the
// one it found; it then ends without a window. Both ends accept only peers of
// the same user (SO_PEERCRED); every connect, write, read and the whole
// transfer is limited to 2000 ms, and frames are read no further than their
// length, at most 1 MiB.
//
// Frame (little-endian): kind (u32: 1 question, 2 arguments), parameter (u32:
// the question, or the data kind 700000 for arguments), length (u32), payload;
// the answer is one u32. Questions: 1 "are you primary" (2 yes, 1 no), 2
// "become primary" (2), other 0. Arguments are answered 1 by a primary, 0 by
// any other instance.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace vc {

class TNamedMutex;

namespace handover {
constexpr uint32_t kKindQuestion = 1;
constexpr uint32_t kKindArguments = 2;
constexpr uint32_t kAskIsPrimary = 1;
constexpr uint32_t kAskBecomePrimary = 2;
constexpr uint32_t kArgumentData = 700000;
constexpr uint32_t kMaxPayload = 1024 * 1024;
constexpr int kTimeoutMs = 2000;

// Each argument as UTF-16LE and one NUL, one more NUL after the last.
std::string EncodeArguments(const std::vector<std::string>& aArgs);
// The entries of an argument block, trimmed, empty ones left out; the empty
// list for a block over 1 MiB, of odd length, or with a string that runs to
// the end without its NUL.
std::vector<std::string> DecodeArguments(const std::string& aBlock);
// A frame's bytes.
std::string Frame(uint32_t aKind, uint32_t aParameter, const std::string& aPayload);

// The uid of the process at the other end of a connected Unix socket; false
// when the system cannot tell.
bool PeerUid(int aSocket, uint32_t& aUid);

// Connects to aPath, sends aFrame and reads the four-byte answer, all within
// kTimeoutMs. False when the peer is another user, could not be reached or
// did not answer in time; aStale (when given) tells that nothing listens on
// the socket any more.
bool Exchange(const std::string& aPath, const std::string& aFrame, uint32_t& aAnswer, bool* aStale = nullptr);
}  // namespace handover

// Another running instance, found by its socket.
class TOtherInstance {
public:
  TOtherInstance(std::string aSocketPath, bool aIsPrimary) : fSocketPath(std::move(aSocketPath)), fIsPrimary(aIsPrimary) {}
  const std::string& SocketPath() const { return fSocketPath; }
  bool IsPrimary() const { return fIsPrimary; }

private:
  std::string fSocketPath;
  bool fIsPrimary;
};

class TOtherInstanceList {
public:
  void Add(std::unique_ptr<TOtherInstance> aInstance) { fItems.push_back(std::move(aInstance)); }
  size_t Count() const { return fItems.size(); }
  const TOtherInstance& operator[](size_t aIndex) const { return *fItems[aIndex]; }
  // The first that answered primary, or null.
  const TOtherInstance* GetPrimary() const;

private:
  std::vector<std::unique_ptr<TOtherInstance>> fItems;
};

class TMultiInstanceHandler;

// The listening end of this instance: answers questions and takes argument
// hand-overs on the main thread.
class TMultiInstanceWindowHook : public QObject {
  Q_OBJECT

public:
  explicit TMultiInstanceWindowHook(TMultiInstanceHandler& aHandler);
  ~TMultiInstanceWindowHook() override;

  // Removes a leftover socket file of the name and listens. False when the
  // folder or the socket cannot be made.
  bool Listen(const std::string& aSocketPath);
  const std::string& SocketPath() const { return fSocketPath; }

private:
  void Accept();
  void Serve(QLocalSocket* aSocket);

  TMultiInstanceHandler& fHandler;
  std::unique_ptr<QLocalServer> fServer;
  std::string fSocketPath;
};

class TMultiInstanceHandler {
public:
  // aUniqueId names the instance mutex ("TMainFormVellumcraft").
  explicit TMultiInstanceHandler(const std::string& aUniqueId);
  ~TMultiInstanceHandler();
  TMultiInstanceHandler(const TMultiInstanceHandler&) = delete;
  TMultiInstanceHandler& operator=(const TMultiInstanceHandler&) = delete;

  bool PrimaryInstance() const { return fPrimaryInstance; }
  void SetPrimaryInstance(bool aPrimary) { fPrimaryInstance = aPrimary; }

  // Hands the program's arguments (TCommandLineArgsProcessor) to the primary
  // instance, or the first other instance willing to become it; true when
  // that instance accepted them.
  bool SendArgsToPrimaryInstance();
  bool SendArgsToPrimaryInstance(const std::vector<std::string>& aArgs);
  // Starts listening (once the main window exists).
  void SetMainWindow();

  // The other instances, oldest first, each asked whether it is primary.
  // Sockets that refuse connections are stale and removed.
  std::unique_ptr<TOtherInstanceList> FindOtherInstances() const;
  // Sends one question; the answer, or 0 when none came in time.
  static uint32_t Ask(const std::string& aSocketPath, uint32_t aQuestion);
  bool AskToBecomePrimary(const TOtherInstance& aInstance) const;
  bool SendArgsToWindow(const TOtherInstance& aInstance, const std::vector<std::string>& aArgs) const;

  // "<runtime folder>/<pid>.sock" of this process.
  static std::string OwnSocketPath();

private:
  std::unique_ptr<TNamedMutex> fMutex;
  std::string fUniqueId;
  bool fPrimaryInstance = false;
  std::unique_ptr<TMultiInstanceWindowHook> fWindowHook;
};

}  // namespace vc
