/*
 * Checks the log collector, its tag numbers and the client that carries messages to a log server.
 * The collector tests share one process-wide client that appears with the first tag read, so the
 * test that expects no client can only run before that and skips itself otherwise. The pipe tests
 * use clients of their own: they first pin down the bytes of EncodeRequest and then use that
 * function as the measure for what a real Unix socket server receives.
 */
#include "runtime/debug_logging.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/utils_exceptionhandler.h"
#include "runtime_test_support.h"

namespace vc {
namespace {

// A class with a tag of its own.
class TTaggedObject : public TObjectEx {
  // GetLogTag returns the number registered under this text, which the tag test looks up again in
  // capitals.
  VC_LOG_TAG("TTaggedObject")
};

TEST(LogCollector, SwitchedOffEntriesCreateNothing) {
  if (TLogClientSingleton::Assigned()) GTEST_SKIP() << "the client exists already in this run";
  TLogCollector::LogError("e");
  TLogCollector::LogWarning("w %d", {1});
  TLogCollector::LogString("s", 5);
  TLogCollector::WatchValue("v", int64_t{3});
  TLogCollector::TouchCounter("c");
  TLogCollector::ReleaseCounter("c");
  TLogCollector::LogCommand("cmd", 1);
  // Cleaning up must not create the client either, just to have something to clean.
  TLogCollector::CleanUp();
  EXPECT_FALSE(TLogClientSingleton::Assigned());
}

TEST(LogCollector, TagsAreNumberedFromThousandWithoutRegardToCase) {
  // Has to be read before GetLogTag, which creates the client. Only a new client is sure to start
  // at 1000; in a longer run other tests may have registered tags already.
  const bool fresh = !TLogClientSingleton::Assigned();
  TTaggedObject object;
  const int first = object.GetLogTag();  // the first tag read creates the client
  EXPECT_TRUE(TLogClientSingleton::Assigned());
  if (fresh) {
    EXPECT_EQ(first, 1000);
  }
  const int a = TLogCollector::RegLogTag("Default");
  EXPECT_EQ(TLogCollector::RegLogTag("Default"), a);
  EXPECT_EQ(TLogCollector::RegLogTag("default"), a);
  EXPECT_EQ(TLogCollector::RegLogTag("TTAGGEDOBJECT"), first);
  const int b = TLogCollector::RegLogTag("A tag never used before");
  // Numbers are handed out in rising order, so a new name gets a higher one than a name registered
  // before it.
  EXPECT_GT(b, a);
  EXPECT_GE(a, 1000);
  // The client thread runs and queues nothing in this configuration.
  for (int i = 0; i < 5000 && TLogClientSingleton::Instance()->ThreadId() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // ThreadId stays 0 until the thread has started, hence the wait above of up to 5000 steps of at
  // least one millisecond.
  EXPECT_NE(TLogClientSingleton::Instance()->ThreadId(), 0u);
  EXPECT_EQ(TLogClientSingleton::Instance()->QueueCount(), 0u);
}

TEST(LogCollector, ConcurrentRegistrationsAgree) {
  // Sized before the threads start, so each thread writes an element of its own and the vector
  // never moves; no lock is needed.
  std::vector<int> tags(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < tags.size(); ++i)
    threads.emplace_back([&tags, i] { tags[i] = TLogCollector::RegLogTag(i % 2 ? "RaceTag" : "racetag"); });
  for (auto& t : threads) t.join();
  // Odd and even threads use different spellings, so a lookup and an insertion that were not one
  // atomic step could hand out two numbers for the same tag.
  for (int tag : tags) EXPECT_EQ(tag, tags[0]);
}

TEST(LogCollector, FatalEntriesBecomeErrorReports) {
  test::TTempFolder folder;
  TReportEnvironment env = TExceptionHandler::SystemEnvironment();
  env.ErrorFolder = folder.Path();
  env.BuildDate = TClock::Now();
  TExceptionHandler::ResetForTesting();
  TExceptionHandler::SetEnvironment(env);
  // The arguments do not fit the placeholders, a string for %d, so the report must carry the
  // substitute text of SafeFormat instead of getting lost in a format error.
  TLogCollector::LogFatal("Value %d of %s", {"text", 3});
  // Stops the test before Files()[0] is read from an empty list.
  ASSERT_EQ(folder.Files().size(), 1u);
  const std::string report = test::ReadFile(folder.Path() + folder.Files()[0]);
  EXPECT_NE(report.find("Source       : 1\r\n"), std::string::npos);
  EXPECT_NE(report.find("Message:\r\n" + SafeFormat("Value %d of %s", {"text", 3}) + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("Format raised an EConvertError exception for Value %d of %s"), std::string::npos);
  // The environment is static, so without this, later reports would still go to the folder of this
  // test.
  TExceptionHandler::SetEnvironment(TExceptionHandler::SystemEnvironment());
}

TEST(PipeClient, RequestLayout) {
  TNamedPipeObject message;
  // The bytes within each number differ, so a wrong byte order or a shifted field shows up in the
  // comparison.
  message.ConnectID = 0x01020304;
  message.ThreadID = 0x0A0B0C0D;
  message.Time = 0x1122334455667788;
  message.MessageType = TMessageType::mtWatch;
  message.Tag = 9999;
  message.LogMessage = "A\xC3\xA9";  // "Aé"
  const std::vector<uint8_t> bytes = TPipeClient::EncodeRequest(message);
  // The fixed part is 4 + 4 + 4 + 8 + 2 + 4 + 4 = 30 bytes. The size field counts the text but not
  // its closing zero, so it says 34 while the vector holds 36 bytes.
  const std::vector<uint8_t> expected = {34, 0, 0, 0,                          // total size 30 + 2 * 2
                                         4, 3, 2, 1,                           // connect id
                                         0x0D, 0x0C, 0x0B, 0x0A,               // thread id
                                         0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  // time
                                         2, 0,                                  // message type
                                         0x0F, 0x27, 0, 0,                      // tag
                                         2, 0, 0, 0,                            // text length
                                         'A', 0, 0xE9, 0, 0, 0};                // text and zero
  EXPECT_EQ(bytes, expected);
}

TEST(PipeClient, TextIsCutAtTheLimitAndAtAZero) {
  const struct {
    std::string fText;
    uint32_t fUnits;
  } cases[] = {{std::string(9000, 'x'), 8096}, {std::string("ab\0cd", 5), 2}, {"", 0}};
  for (const auto& c : cases) {
    TNamedPipeObject message;
    // The second case is built with an explicit length of 5, so the zero really is inside the
    // string and the text must end after "ab".
    message.LogMessage = c.fText;
    const std::vector<uint8_t> bytes = TPipeClient::EncodeRequest(message);
    // The text length stands at offset 26, after the size, both ids, the time, the type and the
    // tag, lowest byte first.
    const uint32_t units = bytes[26] | bytes[27] << 8 | bytes[28] << 16 | bytes[29] << 24;
    EXPECT_EQ(units, c.fUnits);
    // The closing zero is part of the buffer but not of the size field: 8096 units give 30 + 2 *
    // 8097 = 16224 bytes and a size of 16222, which still fits the two bytes compared next.
    EXPECT_EQ(bytes.size(), 30 + 2 * (c.fUnits + 1));
    EXPECT_EQ(bytes[0] | bytes[1] << 8, static_cast<int>(30 + 2 * c.fUnits));
  }
}

TEST(PipeClient, ExchangesOneRequestAndReplyWithAServer) {
  // The process id keeps test runs that share a machine from using the same socket.
  TPipeClient client("", "vc_test_log_" + std::to_string(getpid()));
  const std::string path = client.PipeName();
  ASSERT_FALSE(path.empty());
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  // A socket file left at this path would make bind fail.
  unlink(path.c_str());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // Listening starts before the client sends, so its connection waits in the queue even if the
  // server thread has not reached accept yet.
  ASSERT_EQ(listen(server, 1), 0);

  std::vector<uint8_t> received;
  std::thread serverThread([&] {
    const int connection = accept(server, nullptr, nullptr);
    uint8_t buffer[65536];
    // A stream may deliver the request in pieces, so reading goes on until the size field is there
    // and the announced bytes plus the uncounted closing zero have come. For "hello" that is 40 +
    // 2 = 42 bytes.
    while (received.size() < 4 || received.size() < (received[0] | received[1] << 8 | received[2] << 16) + 2u) {
      const ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
      // A closed or failed connection ends the loop; otherwise the join below would wait for ever.
      if (n <= 0) break;
      received.insert(received.end(), buffer, buffer + n);
    }
    TNamedPipeObject reply;
    reply.LogMessage = "accepted";
    const std::vector<uint8_t> bytes = TPipeClient::EncodeRequest(reply);
    send(connection, bytes.data(), bytes.size(), 0);
    close(connection);
  });

  TNamedPipeObject message;
  message.ConnectID = 7;
  message.MessageType = TMessageType::mtInfo;
  message.LogMessage = "hello";
  EXPECT_EQ(client.SendMessage(message), "accepted");
  // The join comes before the comparison because the server thread fills received without a lock.
  serverThread.join();
  close(server);
  unlink(path.c_str());
  EXPECT_EQ(received, TPipeClient::EncodeRequest(message));
}

TEST(PipeClient, NoServerGivesAnEmptyReply) {
  TPipeClient client("", "vc_test_absent_" + std::to_string(getpid()));
  TNamedPipeObject message;
  EXPECT_EQ(client.SendMessage(message), "");
  TPipeClient remote("otherhost", "QM_LogServer_1");
  // A client for another host gets no socket path.
  EXPECT_EQ(remote.PipeName(), "");
}

}  // namespace
}  // namespace vc
