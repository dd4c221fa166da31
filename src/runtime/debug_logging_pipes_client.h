#pragma once
// The log client's connection to the log server: one request and one reply
// per message over a Unix domain socket in the per-user runtime folder.

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

enum class TMessageType : uint16_t { mtCommand, mtInfo, mtWatch, mtCounterTouch, mtCounterRelease, mtSystem, mtAlert };

// One queued message.
struct TNamedPipeObject {
  uint32_t ConnectID = 0;
  uint32_t ThreadID = 0;
  int64_t Time = 0;
  TMessageType MessageType = TMessageType::mtCommand;
  int32_t Tag = 0;
  std::string LogMessage;  // UTF-8; sent as UTF-16
};

class TPipeClient {
public:
  static constexpr size_t kMaxTextUnits = 8096;
  static constexpr size_t kBufferSize = 16224;
  static constexpr size_t kReplyBufferSize = 16222;

  // aServer: empty for this machine (only this machine is reachable).
  TPipeClient(const std::string& aServer, const std::string& aPipeName);

  // The socket path: the per-user runtime folder (made when missing) and
  // the pipe name; empty when unreachable.
  std::string PipeName() const;

  // Sends one message and returns the reply's text; empty when the server is
  // not there (waits up to 1000 ms for it) or the exchange fails (500 ms).
  std::string SendMessage(const TNamedPipeObject& aNamedPipeObject);

  // The request bytes of a message (little-endian, packed): total size,
  // connect id, thread id, time, message type, tag, text length in UTF-16
  // units, text and a terminating zero. The text is cut at 8096 units and
  // at its first zero unit.
  static std::vector<uint8_t> EncodeRequest(const TNamedPipeObject& aMessage);
  // The text of a reply; empty when the bytes are no valid reply.
  static std::string DecodeReplyText(const std::vector<uint8_t>& aReply);

private:
  std::string fServer;
  std::string fName;
};

}  // namespace vc
