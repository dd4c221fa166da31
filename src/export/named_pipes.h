#pragma once
// Local channels between this program and the programs it starts, with
// reads and writes that do not block the caller: a caller issues a read or
// a write, waits in its own poll loop for the operation's descriptor (with
// any others it watches), then collects the result.
//
// A channel is a Unix domain socket named in the user's private runtime
// folder (mode 0700; the sockets themselves 0600), so only this user's
// processes can reach it. Byte channels (pmByte) are stream sockets;
// message channels (pmMessage) are sequenced-packet sockets, which keep
// each written message whole, and a read delivers a whole message however
// small its buffer was.
//
// Per direction the socket moves through ssIdle -> ssBusy (ReadNP/WriteNP)
// -> ssReady or ssError (UpdateReadResult/UpdateWriteResult); a new
// operation starts from ssIdle or ssReady only. A socket serves one thread:
// the first that reads or writes owns it, and Disconnect belongs there too.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/process.h"
#include "runtime/utils_exceptions.h"

namespace vc {

enum class TPipeMode { pmMessage, pmByte };
enum class TPipeBlockingMode { pbmBlocking, pbmNonBlocking };
enum class TPipeOpMode { pomAsynchronous, pomSynchronous };
enum class TNamedPipeSocketStatus { ssIdle, ssReady, ssBusy, ssError };

VC_DECLARE_EXCEPTION(ENamedPipeSocketException, Exception)
VC_DECLARE_EXCEPTION(ENamedPipeNotConnected, ENamedPipeSocketException)

// How a client connects: fAccess 1 reads, 2 writes, 3 both (the default),
// anything else neither; fReadMode chooses the socket kind. The other
// fields are carried for callers.
class TNamedPipeConfig {
public:
  void Assign(const TNamedPipeConfig& aSource) { *this = aSource; }

  uint32_t fAccess = 3;
  TPipeBlockingMode fBlockMode = TPipeBlockingMode::pbmBlocking;
  uint32_t fDefaultWait = 0;
  TPipeOpMode fOpMode = TPipeOpMode::pomAsynchronous;
  TPipeMode fReadMode = TPipeMode::pmMessage;
  uint32_t fReadSize = 0;
  TPipeMode fWriteMode = TPipeMode::pmMessage;
  uint32_t fWriteSize = 0;
};

// One direction's operation: its buffer, the bytes moved and the state.
// fOpCompleted is set when an operation ended without the socket (an error,
// a cancelled operation); while an operation waits for the socket, the
// socket's ReadWaitFd/WriteWaitFd tell what to poll.
class TNamedPipeRWStatus : public TObjectEx {
public:
  TNamedPipeRWStatus() = default;
  ~TNamedPipeRWStatus() override { ReleaseBuffer(); }
  TNamedPipeRWStatus(const TNamedPipeRWStatus&) = delete;
  TNamedPipeRWStatus& operator=(const TNamedPipeRWStatus&) = delete;

  // Stores a buffer (an owned one is released with std::free). Raises
  // Exception "Buffer (SetBuffer) is nil while expecting %d bytes!" for a
  // null buffer; an owned previous buffer is freed.
  void SetBuffer(uint8_t* aBuffer, uint32_t aSize, bool aOwnsBuffer);
  // Returns the buffer and its size; with aTakeOwnership the status forgets
  // it (null, size 0, not owned). Raises Exception "Buffer (GetBuffer) is
  // nil while expecting %d bytes!" when there is none.
  void GetBuffer(uint8_t*& aBuffer, uint32_t& aSize, bool aTakeOwnership);
  void ReleaseBuffer();

  const uint8_t* Buffer() const { return fBuffer; }
  uint32_t BufferSize() const { return fBufferSize; }
  int32_t BytesTransferred() const { return fBytesTransferred; }
  bool Result() const { return fResult; }
  TNamedPipeSocketStatus Status() const { return fStatus; }
  platform::TPollableEvent& OpCompleted() { return fOpCompleted; }

private:
  friend class TNamedPipeSocket;

  uint8_t* fBuffer = nullptr;
  uint32_t fBufferSize = 0;
  bool fOwnsBuffer = false;
  int32_t fBytesTransferred = 0;
  platform::TPollableEvent fOpCompleted;
  bool fResult = false;
  TNamedPipeSocketStatus fStatus = TNamedPipeSocketStatus::ssIdle;
};

class TNamedPipeSocket : public TObjectEx {
public:
  TNamedPipeSocket() = default;
  ~TNamedPipeSocket() override { Disconnect(); }
  TNamedPipeSocket(const TNamedPipeSocket&) = delete;
  TNamedPipeSocket& operator=(const TNamedPipeSocket&) = delete;

  bool Connected() const { return fHandle >= 0; }
  // Closes the socket; a pending operation ends in ssError (its
  // fOpCompleted set). Nothing on a disconnected socket.
  void Disconnect();

  // Starts a read of at most aSize bytes (a whole message in message mode).
  // Raises ENamedPipeNotConnected "Not connected", Exception "Read: Socket
  // is not idle or ready" while an earlier read is not collected.
  void ReadNP(uint32_t aSize);
  // Collects a read once ReadWaitFd polled ready: fResult, the bytes in the
  // status's buffer and ssReady, or ssError with fSocketError (the end of
  // the channel too). Still ssBusy with fResult false when nothing had
  // arrived yet. Raises Exception "UpdateReadResult: Socket is not in busy
  // state!" when no read was started.
  void UpdateReadResult();
  // Starts writing aSize bytes of aBuffer, which the caller keeps alive
  // until the write is collected. Raises ENamedPipeNotConnected, Exception
  // "Write: Socket is not idle or ready".
  void WriteNP(const uint8_t* aBuffer, uint32_t aSize);
  // Continues a started write; ssReady once every byte is written, still
  // ssBusy while the peer has not taken them all, ssError on failure.
  // Raises Exception "UpdateWriteResult: Socket is not in busy state!".
  void UpdateWriteResult();

  // What a waiting caller polls for POLLIN (reads) or POLLOUT (writes): the
  // socket while its operation waits for it, else the status's
  // fOpCompleted (set when the operation ended or failed on its own).
  int ReadWaitFd() const;
  int WriteWaitFd() const;
  short WriteWaitEvents() const;

  TNamedPipeRWStatus& ReadStatus() { return fReadStatus; }
  TNamedPipeRWStatus& WriteStatus() { return fWriteStatus; }
  const std::string& SocketError() const { return fSocketError; }

protected:
  // Takes an open socket descriptor (O_CLOEXEC, non-blocking).
  void Attach(int aHandle, bool aMessages);

private:
  void Fail(TNamedPipeRWStatus& aStatus, const std::string& aError);
  void RecordThread();
  // The bytes of a message longer than the read buffer: grows the buffer to
  // aLength and reads the message whole.
  void ReadMoreData(uint32_t aLength);

  int fHandle = -1;
  bool fMessages = false;
  bool fWaitingForSocket[2] = {false, false};
  uint32_t fWriteDone = 0;
  TNamedPipeRWStatus fReadStatus;
  TNamedPipeRWStatus fWriteStatus;
  std::string fSocketError;
  uint64_t fActiveThreadId = 0;
};

class TNamedPipeClientSocket : public TNamedPipeSocket {
public:
  // Connects to the channel aName of the runtime folder: true when
  // connected, false when there is none by that name (or it refuses).
  // Raises Exception ".Connect: Already connected"; ".Connect: Invalid pipe
  // name \"name\"" for an empty name, one holding "\" or "/", or one too
  // long for a socket address; "Connect: Failed to set pipe read mode: %s"
  // when the channel's kind differs from fReadMode.
  bool Connect(const std::string& aName);

  TNamedPipeConfig& Config() { return fConfig; }
  const std::string& PipeName() const { return fPipeName; }

private:
  std::string fPipeName;
  TNamedPipeConfig fConfig;
};

// The serving end of a channel: listens under a name of the runtime folder
// and accepts one client. The name is removed by Accept, by Close and when
// the listener is destroyed.
class TNamedPipeListener {
public:
  TNamedPipeListener() = default;
  ~TNamedPipeListener() { Close(); }
  TNamedPipeListener(const TNamedPipeListener&) = delete;
  TNamedPipeListener& operator=(const TNamedPipeListener&) = delete;

  // Listens as aName (the client's name rules); false with aError when the
  // runtime folder or the socket cannot be made, the name being taken
  // included.
  bool Listen(const std::string& aName, TPipeMode aMode, std::string& aError);
  // Waits up to aMilliseconds for a client and returns its connection
  // (O_CLOEXEC, blocking, owned by the caller), or -1 with aError. Removes
  // the name and stops listening.
  int Accept(int aMilliseconds, std::string& aError);
  void Close();

private:
  int fHandle = -1;
  std::string fPath;
};

// A channel name is not empty, holds neither a backslash nor "/", and its socket
// path fits a socket address.
bool IsValidPipeName(const std::string& aName);
// The socket path of the channel aName (a valid name), or empty when the
// runtime folder cannot be made private.
std::string NamedPipePath(const std::string& aName);

}  // namespace vc
