// The local channels: name rules, connecting, the per-direction states and
// their messages, whole messages larger than the read buffer, and a write
// and read round trip, on sockets in a private runtime folder.

#include "export/named_pipes.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_io.h"
#include "support/temp_folder.h"

namespace vc {
namespace {

// Folds both outcomes of a call into one string, so a single EXPECT_EQ checks that it threw and
// with which exact text. A call that returns normally gives "(no exception)", which matches no
// expected message.
template <class F>
std::string MessageOf(F&& aCall) {
  try {
    aCall();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

class NamedPipes : public ::testing::Test {
protected:
  // Runs after the members are constructed and before the test body, so the folder exists and the
  // variable is set before the first Listen or Connect.
  void SetUp() override { setenv("XDG_RUNTIME_DIR", run.Path().c_str(), 1); }

  // A listener under aName and a connected client of aMode; the server's
  // end of the connection in server.
  void Open(TPipeMode aMode, const std::string& aName = "chan") {
    std::string error;
    // The ASSERT macros return from the enclosing function, so the helpers that use them must
    // return void.
    ASSERT_TRUE(listener.Listen(aName, aMode, error)) << error;
    // The mode has to be set before Connect: a client whose mode differs from the listener's is
    // refused.
    client.Config().fReadMode = aMode;
    // One thread can play both ends because the connection waits in the listener's queue until
    // Accept takes it.
    ASSERT_TRUE(client.Connect(aName));
    server = listener.Accept(5000, error);
    ASSERT_GE(server, 0) << error;
  }
  void TearDown() override {
    // server is -1 until Accept succeeds, and a test that closes it early sets it back to -1, so
    // no descriptor is closed twice.
    if (server >= 0) close(server);
  }
  // Waits for the read's descriptor and collects the result.
  void CollectRead() {
    // PollOne gives 0 when nothing became ready in time. The wait comes first because
    // UpdateReadResult collects the outcome of the read in progress.
    ASSERT_NE(PollIn(client.ReadWaitFd()), 0);
    client.UpdateReadResult();
  }
  static short PollIn(int aFd) { return platform::PollOne(aFd, POLLIN, 5000); }

  // Declared first and therefore destroyed last: the sockets below are gone before their folder
  // is.
  testing::TTempFolder run{"vc-pipes-run"};
  TNamedPipeListener listener;
  TNamedPipeClientSocket client;
  int server = -1;
};

TEST_F(NamedPipes, NamesAreCheckedAndAMissingChannelIsNoConnection) {
  for (const std::string& name : {std::string(), std::string("a\\b"), std::string("a/b"), std::string(".."),
                                 std::string(200, 'n')}) {
    EXPECT_EQ(MessageOf([&] { client.Connect(name); }), ".Connect: Invalid pipe name \"" + name + "\"");
    EXPECT_FALSE(client.Connected());
  }
  // A valid name without a listener returns false, while a malformed name throws.
  EXPECT_FALSE(client.Connect("nobody-listens"));
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(MessageOf([&] { client.ReadNP(16); }), "Not connected");
  EXPECT_THROW(client.WriteNP(reinterpret_cast<const uint8_t*>("x"), 1), ENamedPipeNotConnected);
}

TEST_F(NamedPipes, TheChannelIsPrivateAndItsNameGoesOnAccept) {
  std::string error;
  ASSERT_TRUE(listener.Listen("private", TPipeMode::pmByte, error)) << error;
  const std::string path = NamedPipePath("private");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(platform::ExtractFolder(path).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second listener cannot take the name.
  TNamedPipeListener other;
  EXPECT_FALSE(other.Listen("private", TPipeMode::pmByte, error));

  client.Config().fReadMode = TPipeMode::pmByte;
  ASSERT_TRUE(client.Connect("private"));
  EXPECT_EQ(MessageOf([&] { client.Connect("private"); }), ".Connect: Already connected");
  server = listener.Accept(5000, error);
  ASSERT_GE(server, 0);
  // Accepting removed the socket file, but the connection in server lives on. A new client
  // therefore finds no channel under the name.
  EXPECT_NE(stat(path.c_str(), &st), 0);
  EXPECT_FALSE(TNamedPipeClientSocket().Connect("private"));
}

TEST_F(NamedPipes, AClientOfTheOtherKindIsRefused) {
  std::string error;
  ASSERT_TRUE(listener.Listen("kinds", TPipeMode::pmByte, error));
  client.Config().fReadMode = TPipeMode::pmMessage;
  // The text after the last colon is the system's message for EPROTOTYPE, which connecting a Unix
  // socket to one of another type gives.
  EXPECT_EQ(MessageOf([&] { client.Connect("kinds"); }),
            "Connect: Failed to set pipe read mode: Protocol wrong type for socket");
  EXPECT_FALSE(client.Connected());
}

TEST_F(NamedPipes, AMessageLargerThanTheBufferArrivesWhole) {
  Open(TPipeMode::pmMessage);
  std::string message(5000, '\0');
  // The repeating alphabet makes lost or misplaced pieces visible: byte 2048, the first past one
  // read buffer, is 'U' (2048 % 26 = 20), not 'A'.
  for (size_t i = 0; i < message.size(); ++i) message[i] = char('A' + i % 26);
  ASSERT_EQ(send(server, message.data(), message.size(), 0), 5000);
  // Both messages are queued before the first read, so a read that ran past the message boundary
  // would return 5004 bytes.
  ASSERT_EQ(send(server, "next", 4, 0), 4);

  // 5000 bytes need three buffers of this size: 2048 + 2048 + 904.
  client.ReadNP(2048);
  // The read stays busy although its data is already queued; only UpdateReadResult completes it.
  EXPECT_EQ(client.ReadStatus().Status(), TNamedPipeSocketStatus::ssBusy);
  EXPECT_EQ(MessageOf([&] { client.ReadNP(2048); }), "Read: Socket is not idle or ready");
  CollectRead();
  // A reference to the client's own status, so it also shows the second read below.
  const TNamedPipeRWStatus& s = client.ReadStatus();
  ASSERT_TRUE(s.Result());
  EXPECT_EQ(s.Status(), TNamedPipeSocketStatus::ssReady);
  ASSERT_EQ(s.BytesTransferred(), 5000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Buffer()), 5000), message);
  // The following message stays a message of its own.
  client.ReadNP(2048);
  CollectRead();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Buffer()), size_t(s.BytesTransferred())), "next");
}

TEST_F(NamedPipes, WritesAndReadsMakeARoundTrip) {
  Open(TPipeMode::pmByte);
  const std::string text = "hello, channel";
  client.WriteNP(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
  ASSERT_NE(platform::PollOne(client.WriteWaitFd(), client.WriteWaitEvents(), 5000), 0);
  client.UpdateWriteResult();
  EXPECT_TRUE(client.WriteStatus().Result());
  EXPECT_EQ(client.WriteStatus().Status(), TNamedPipeSocketStatus::ssReady);
  EXPECT_EQ(client.WriteStatus().BytesTransferred(), int32_t(text.size()));
  char back[64] = {};
  ASSERT_EQ(recv(server, back, sizeof back, 0), ssize_t(text.size()));
  EXPECT_EQ(std::string(back, text.size()), text);
  // And back: nothing is there yet, then the answer.
  client.ReadNP(64);
  // A result of 0 means the wait timed out. The read stays pending, and the answer sent next
  // completes it without another ReadNP.
  EXPECT_EQ(platform::PollOne(client.ReadWaitFd(), POLLIN, 50), 0);
  ASSERT_EQ(send(server, "answer", 6, 0), 6);
  CollectRead();
  ASSERT_TRUE(client.ReadStatus().Result());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(client.ReadStatus().Buffer()), 6), "answer");
  // The other end goes away: the next read fails instead of waiting.
  close(server);
  server = -1;
  client.ReadNP(64);
  // The hang-up makes the descriptor ready, so the wait ends and the failure shows up in the
  // status, not as an exception.
  CollectRead();
  EXPECT_FALSE(client.ReadStatus().Result());
  EXPECT_EQ(client.ReadStatus().Status(), TNamedPipeSocketStatus::ssError);
  EXPECT_FALSE(client.SocketError().empty());
  client.UpdateReadResult();  // ssError stays a failed result
  EXPECT_FALSE(client.ReadStatus().Result());
}

TEST_F(NamedPipes, OperationsInTheWrongStateRaise) {
  Open(TPipeMode::pmByte);
  // Connected but with no operation started, neither direction has a result to collect.
  EXPECT_EQ(MessageOf([&] { client.UpdateReadResult(); }), "UpdateReadResult: Socket is not in busy state!");
  EXPECT_EQ(MessageOf([&] { client.UpdateWriteResult(); }), "UpdateWriteResult: Socket is not in busy state!");
  // A write the peer does not take stays busy.
  std::vector<uint8_t> big(16 << 20, 'w');
  // 16 MiB is far more than the socket buffers hold, and the server end never reads.
  client.WriteNP(big.data(), uint32_t(big.size()));
  EXPECT_EQ(client.WriteStatus().Status(), TNamedPipeSocketStatus::ssBusy);
  // Even one byte is refused: the state decides, not the size.
  EXPECT_EQ(MessageOf([&] { client.WriteNP(big.data(), 1); }), "Write: Socket is not idle or ready");
  // Disconnecting ends it as failed and wakes a waiter.
  client.Disconnect();
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(client.WriteStatus().Status(), TNamedPipeSocketStatus::ssError);
  // With a timeout of 0 the descriptor must be ready already, so a waiter would wake at once.
  EXPECT_NE(platform::PollOne(client.WriteWaitFd(), client.WriteWaitEvents(), 0), 0);
  client.Disconnect();  // nothing on a disconnected socket

  TNamedPipeRWStatus status;
  EXPECT_EQ(MessageOf([&] { status.SetBuffer(nullptr, 5, true); }), "Buffer (SetBuffer) is nil while expecting 5 bytes!");
  uint8_t* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(MessageOf([&] { status.GetBuffer(buffer, size, false); }),
            "Buffer (GetBuffer) is nil while expecting 0 bytes!");
  uint8_t own[4] = {1, 2, 3, 4};
  status.SetBuffer(own, 4, false);
  // Hands back the very pointer given to SetBuffer, not a copy, and leaves the status without a
  // buffer.
  status.GetBuffer(buffer, size, true);
  EXPECT_EQ(buffer, own);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(status.Buffer(), nullptr);
}

}  // namespace
}  // namespace vc
