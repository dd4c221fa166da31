/*
 * Sends one log message per call to a server on this machine and returns the text it answers with.
 * SendMessage derives the socket path, retries the connection until a deadline, writes the bytes
 * built by EncodeRequest, collects the answer until its size field is met and hands it to
 * DecodeReplyText. Requests and replies share a 30-byte header followed by UTF-16 units. A call
 * opens and closes its own socket, so nothing but the two names outlives it.
 */
#include "runtime/debug_logging_pipes_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "runtime/kbl_system.h"
#include "runtime/utils_textconv.h"

namespace vc {
namespace {

// Low byte first whatever the host's byte order: 0x0102 in two bytes gives 02 01.
void Put(std::vector<uint8_t>& aOut, uint64_t aValue, int aBytes) {
  for (int i = 0; i < aBytes; ++i) aOut.push_back(static_cast<uint8_t>(aValue >> (8 * i)));
}

// Reads what Put wrote, highest byte first. The caller must make sure that aOffset + aBytes lies
// within aIn.
uint64_t Get(const std::vector<uint8_t>& aIn, size_t aOffset, int aBytes) {
  uint64_t v = 0;
  for (int i = aBytes - 1; i >= 0; --i) v = (v << 8) | aIn[aOffset + static_cast<size_t>(i)];
  return v;
}

// The fixed fields add up to 4+4+4+8+2+4+4 bytes. The text length is the last of them, hence
// offset 26 in DecodeReplyText.
constexpr size_t kHeaderSize = 30;

}  // namespace

TPipeClient::TPipeClient(const std::string& aServer, const std::string& aPipeName)
    : fServer(aServer), fName(aPipeName) {}

std::string TPipeClient::PipeName() const {
  // Only this machine's runtime folder is reachable.
  if (!fServer.empty() && fServer != ".") return std::string();
  const std::string folder = TSystemUtils::GetRuntimeFolder();
  return folder.empty() ? std::string() : folder + "/" + fName;
}

std::vector<uint8_t> TPipeClient::EncodeRequest(const TNamedPipeObject& aMessage) {
  std::u16string text = Utf8ToUtf16(aMessage.LogMessage);
  if (text.size() > kMaxTextUnits) text.resize(kMaxTextUnits);
  const size_t zero = text.find(u'\0');
  if (zero != std::u16string::npos) text.resize(zero);
  std::vector<uint8_t> out;
  out.reserve(kHeaderSize + 2 * (text.size() + 1));
  // The size field leaves out the terminating zero: the text "ab" gives 34 here, while 36 bytes
  // are returned.
  Put(out, kHeaderSize + 2 * text.size(), 4);
  Put(out, aMessage.ConnectID, 4);
  Put(out, aMessage.ThreadID, 4);
  Put(out, static_cast<uint64_t>(aMessage.Time), 8);
  Put(out, static_cast<uint16_t>(aMessage.MessageType), 2);
  Put(out, static_cast<uint32_t>(aMessage.Tag), 4);
  Put(out, text.size(), 4);
  for (char16_t unit : text) Put(out, unit, 2);
  Put(out, 0, 2);
  return out;
}

std::string TPipeClient::DecodeReplyText(const std::vector<uint8_t>& aReply) {
  if (aReply.size() < kHeaderSize) return std::string();
  size_t units = static_cast<size_t>(Get(aReply, 26, 4));
  if (units > kMaxTextUnits) units = kMaxTextUnits;
  // The claimed length is also bounded by what arrived: a 40-byte reply claiming 100 units yields
  // 5.
  units = std::min(units, (aReply.size() - kHeaderSize) / 2);
  std::u16string text;
  for (size_t i = 0; i < units; ++i) text.push_back(static_cast<char16_t>(Get(aReply, kHeaderSize + 2 * i, 2)));
  return Utf16ToUtf8(text);
}

std::string TPipeClient::SendMessage(const TNamedPipeObject& aNamedPipeObject) {
  const std::string pipeName = PipeName();
  sockaddr_un address{};
  // An equal length is refused too, since the copy below includes the terminating zero.
  if (pipeName.empty() || pipeName.size() >= sizeof(address.sun_path)) return std::string();
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, pipeName.c_str(), pipeName.size() + 1);

  // Wait up to 1000 ms for the server.
  int fd = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
  for (;;) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string();
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) break;
    // A fresh socket is made for the next try. The deadline is tested after a failed try, so at
    // least one attempt is made.
    close(fd);
    fd = -1;
    if (std::chrono::steady_clock::now() >= deadline) return std::string();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  std::string reply;
  const std::vector<uint8_t> request = EncodeRequest(aNamedPipeObject);
  // MSG_NOSIGNAL turns a connection closed by the server into an error result instead of a SIGPIPE
  // that would end the program.
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    std::vector<uint8_t> buffer;
    const auto replyDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (;;) {
      // Recomputed in each round, so an answer trickling in by pieces cannot stretch the 500 ms.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(replyDeadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      uint8_t chunk[4096];
      const ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
      if (n <= 0) break;
      buffer.insert(buffer.end(), chunk, chunk + n);
      if (buffer.size() >= 4 && buffer.size() >= std::min<size_t>(Get(buffer, 0, 4), kReplyBufferSize)) {
        reply = DecodeReplyText(buffer);
        break;
      }
      if (buffer.size() >= kReplyBufferSize) break;
    }
  }
  close(fd);
  return reply;
}

}  // namespace vc
