// The command-line processor, the synchronisation objects and the hand-over
// frames.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstring>
#include <thread>

#include "app/ipc_multiinstance.h"
#include "app/module_commandlineargs.h"
#include "app/threading_synchronisation.h"
#include "app_test_environment.h"

namespace vc {
namespace {

// Checks the parts behind a single running instance: splitting a command line, the named mutex
// that decides who is first, and the socket frames that carry arguments from one instance to
// another. TRecorded is the receiving end for both routes, since direct calls and accepted frames
// arrive at the same handler, and it stores source and arguments for comparison. Tests that use
// names or sockets first create private user folders, so they cannot meet a running program. The
// listening end works on the test's own thread, which therefore has to keep handling events while
// another thread sends.
struct TRecorded {
  std::vector<std::pair<TCommandLineArgsSource, std::vector<std::string>>> Calls;
  TRecorded() {
    // The handler keeps a pointer to this object, so the object must stay where it is until the
    // destructor has removed the handler.
    TCommandLineArgsProcessor::SetOnProcessArgs(
        [this](TCommandLineArgsSource aSource, const std::vector<std::string>& aArgs) {
          Calls.emplace_back(aSource, aArgs);
        });
  }
  ~TRecorded() { TCommandLineArgsProcessor::SetOnProcessArgs({}); }
};

TEST(CommandLine, ProcessManuallySplitsLikeAShell) {
  using V = std::vector<std::string>;
  // Quotes group text but do not end a word: in the fifth case the quoted blank stays inside "ab
  // cd", and the tab after it starts "e". Blanks at the ends are trimmed even inside quotes, and
  // an argument left empty is dropped.
  const std::pair<const char*, V> cases[] = {
      {"one  two", V{"one", "two"}},
      {"\"/tmp/my fonts/a b.ttf\" /newproject", V{"/tmp/my fonts/a b.ttf", "/newproject"}},
      {"", V{}},
      {"  \t ", V{}},
      {"a\"b c\"d\te", V{"ab cd", "e"}},
      {"\"  padded  \"", V{"padded"}},
      {"\"\"", V{}},
  };
  TRecorded recorded;
  for (const auto& [text, expected] : cases) {
    recorded.Calls.clear();
    TCommandLineArgsProcessor::ProcessManually(TCommandLineArgsSource::casInternal, text);
    // The handler is called exactly once per command line, also when the list is empty.
    ASSERT_EQ(recorded.Calls.size(), 1u) << text;
    EXPECT_EQ(recorded.Calls[0].first, TCommandLineArgsSource::casInternal);
    EXPECT_EQ(recorded.Calls[0].second, expected) << text;
  }
  TCommandLineArgsProcessor::SetProgramArguments({});
  recorded.Calls.clear();
  TCommandLineArgsProcessor::ProcessDefault();
  ASSERT_EQ(recorded.Calls.size(), 1u);
  EXPECT_EQ(recorded.Calls[0].first, TCommandLineArgsSource::casShell);
  EXPECT_TRUE(recorded.Calls[0].second.empty());
  EXPECT_STREQ(CommandLineArgsSourceName(TCommandLineArgsSource::casOtherInstance), "Other instance");
}

TEST(CommandLine, WithoutHandlerNothingHappens) {
  // Removes the handler explicitly, so the test does not depend on what ran before it.
  TCommandLineArgsProcessor::SetOnProcessArgs({});
  EXPECT_NO_THROW(TCommandLineArgsProcessor::ProcessManually(TCommandLineArgsSource::casShell, "a b"));
}

TEST(Mutex, CountsOwnershipAndMisuseMessages) {
  testing::TPrivateUserFolders folders;
  TNamedMutex first("CountTest");
  TNamedMutex second("CountTest");
  EXPECT_GT(second.DebugId(), first.DebugId());
  // Turns the outcome of a call into text; "no exception" stands for a call that went through.
  // Exceptions of another type are not caught and fail the test.
  auto message = [](auto&& aCall) {
    try {
      aCall();
    } catch (const EMutexException& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([&] { first.Release(); }), "Release: Thread is trying to release an unlocked mutex!");
  EXPECT_EQ(first.LockCount(), 0);
  EXPECT_FALSE(first.CallerAcquired());
  first.Acquire();
  // The owner may acquire again: the count goes to 2, and the first Release below only brings it
  // to 1, so the mutex is still held. The second Release frees it for the other object.
  first.Acquire();
  EXPECT_TRUE(first.CallerAcquired());
  EXPECT_EQ(first.LockCount(), 2);
  // Another object of the same name is another owner: it cannot take it.
  EXPECT_FALSE(second.TryAcquire());
  // Another thread neither takes nor releases it.
  std::string fromThread;
  bool threadTook = true;
  // The thread is joined before its results are read, so the captured variables need no lock.
  std::thread([&] {
    threadTook = first.TryAcquire();
    fromThread = message([&] { first.Release(); });
  }).join();
  EXPECT_FALSE(threadTook);
  EXPECT_EQ(fromThread, "Release: Thread not owning the mutex is trying to release it!");
  first.Release();
  EXPECT_TRUE(first.Acquired());
  first.Release();
  EXPECT_FALSE(first.Acquired());
  EXPECT_TRUE(second.TryAcquire());
  second.Release();
}

// Runs aBody in a forked child and returns its exit code.
template <class F>
int InChild(F&& aBody) {
  const pid_t pid = fork();
  // _exit ends the child without running the test program's exit handlers or flushing its copied
  // output buffers. Only the low eight bits of the result reach the parent.
  if (pid == 0) _exit(aBody());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Mutex, FirstInstanceAcrossProcesses) {
  testing::TPrivateUserFolders folders;
  // One pipe for each direction: the child reports on fromChild and then waits on toChild. Index 0
  // is the reading end, index 1 the writing end.
  int toChild[2], fromChild[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(fromChild), 0);
  // A child holds the name until told to let go.
  const pid_t holder = fork();
  if (holder == 0) {
    // The object that asks is a temporary and is gone after this statement, yet the name still
    // counts as taken in the check made by the other child below.
    const bool first = TNamedMutex("Instances").FirstInstance();
    TNamedMutex held("Instances");
    char c = first ? '1' : '0';
    [[maybe_unused]] ssize_t n = write(fromChild[1], &c, 1);
    // Blocks until the parent writes, which keeps the process and its claim alive.
    n = read(toChild[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  // Waits for the child's report, so the next check cannot run before the name is taken.
  ASSERT_EQ(read(fromChild[0], &c, 1), 1);
  EXPECT_EQ(c, '1');
  EXPECT_EQ(InChild([] { return TNamedMutex("Instances").FirstInstance() ? 1 : 0; }), 0);
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  // The holder must have ended before the name is asked for again; only then is the answer 1.
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(InChild([] { return TNamedMutex("Instances").FirstInstance() ? 1 : 0; }), 1);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);

  // A lock file this user may read but not write: the name exists for us.
  // (The child gives up the permission override a superuser has.)
  const std::string lockFile = TNamedMutex::BasePath("ReadOnly") + ".lock";
  close(open(lockFile.c_str(), O_CREAT | O_WRONLY, 0400));
  // The mode given to open is reduced by the umask, so it is set once more exactly.
  chmod(lockFile.c_str(), 0400);
  // Runs in a child because the dropped capabilities would otherwise be missing for the rest of
  // the test program.
  EXPECT_EQ(InChild([] {
              __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
              __user_cap_data_struct data[2]{};
              if (syscall(SYS_capget, &header, data) == 0) {
                // Either capability would let a superuser get past the file mode. Both have
                // numbers below 32 and so lie in the first word.
                data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
                syscall(SYS_capset, &header, data);
              }
              return TNamedMutex("ReadOnly").FirstInstance() ? 1 : 0;
            }),
            0);
}

TEST(Handover, ArgumentBlocksEncodeAndDecode) {
  using V = std::vector<std::string>;
  const V args{"/tmp/a b/c d.ttf", "  /newproject ", "\xc3\xa9t\xc3\xa9.otf", "\xf0\x9f\x98\x80"};
  const std::string block = handover::EncodeArguments(args);
  // Two bytes for the end of the block, then for each argument two bytes per UTF-16 unit and two
  // for its terminator. Here that is 2 + 34 + 30 + 16 + 6 = 88; the last argument is one character
  // but two units.
  size_t expected = 2;
  for (const auto& a : args) expected += 2 * QString::fromStdString(a).size() + 2;
  EXPECT_EQ(block.size(), expected);
  // The units are stored low byte first.
  EXPECT_EQ(block.substr(0, 4), std::string("/\0t\0", 4));
  // Encoding keeps the blanks around an argument, as the size above shows; decoding trims them.
  EXPECT_EQ(handover::DecodeArguments(block), (V{"/tmp/a b/c d.ttf", "/newproject", "\xc3\xa9t\xc3\xa9.otf",
                                                   "\xf0\x9f\x98\x80"}));
  // The lengths are passed explicitly because the texts contain zero bytes, at which a plain
  // literal would end.
  const std::pair<std::string, V> damaged[] = {
      {std::string("a\0b", 3), V{}},                          // odd
      {std::string("a\0b\0", 4), V{}},                        // runs off the end
      {std::string("a\0\0\0\0\0b\0\0\0", 10), V{"a"}},       // stops at the empty string
      {std::string("\0\0", 2), V{}},                          // no arguments
      {std::string(handover::kMaxPayload + 2, '\0'), V{}},    // too long
      {std::string(" \0\0\0a\0\0\0\0\0", 10), V{"a"}},        // blank entries left out
  };
  for (const auto& [bytes, result] : damaged) EXPECT_EQ(handover::DecodeArguments(bytes), result);
}

// Sends raw bytes to a socket from another thread (the listening end runs on
// this one) and returns the four answer bytes as a number, or -1.
long long SendRaw(const std::string& aPath, const std::string& aBytes) {
  long long result = -1;
  bool done = false;
  // Exchange waits for the answer, which is produced on the calling thread, so it has to run on
  // another one.
  std::thread sender([&] {
    uint32_t answer = 0;
    // A failed exchange leaves the result at -1, which no four-byte answer can equal.
    if (handover::Exchange(aPath, aBytes, answer)) result = answer;
    done = true;
  });
  QElapsedTimer clock;
  clock.start();
  while (!done && clock.elapsed() < 30000) QTest::qWait(5);
  sender.join();
  QTest::qWait(5);
  return result;
}

TEST(Handover, ListeningEndAnswersAndBoundsWhatItReads) {
  testing::TPrivateUserFolders folders;
  TRecorded recorded;
  TMultiInstanceHandler handler("HandoverTest");
  ASSERT_TRUE(handler.PrimaryInstance());
  handler.SetMainWindow();
  const std::string path = TMultiInstanceHandler::OwnSocketPath();
  struct stat st {};
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));

  using handover::Frame;
  // A primary answers this question with 2. An unknown second value (9) or first value (7) gets 0,
  // and the listening end goes on serving the next frame.
  EXPECT_EQ(SendRaw(path, Frame(1, 1, {})), 2);
  EXPECT_EQ(SendRaw(path, Frame(1, 9, {})), 0);
  EXPECT_EQ(SendRaw(path, Frame(7, 1, {})), 0);
  const std::string good = handover::EncodeArguments({"/tmp/x y.ttf", "b.otf"});
  EXPECT_EQ(SendRaw(path, Frame(2, 700000, good)), 1);
  ASSERT_EQ(recorded.Calls.size(), 1u);
  EXPECT_EQ(recorded.Calls[0].first, TCommandLineArgsSource::casOtherInstance);
  EXPECT_EQ(recorded.Calls[0].second, (std::vector<std::string>{"/tmp/x y.ttf", "b.otf"}));

  // Damaged blocks: answered 1, handed on as the empty list.
  std::string huge = Frame(2, 700000, {});
  // Byte 11 is the highest byte of the length, which is stored low byte first: 0x80 there gives
  // 128 * 2^24 = 2^31.
  huge[11] = '\x80';  // a length of 2^31 with no payload behind it
  // In order: an odd number of bytes, a block without its end, a length far beyond the data, and a
  // good block under a wrong second value.
  const std::string damaged[] = {Frame(2, 700000, std::string("a\0b", 3)), Frame(2, 700000, std::string("a\0", 2)),
                                 huge, Frame(2, 12345, good)};
  for (const std::string& frame : damaged) {
    recorded.Calls.clear();
    EXPECT_EQ(SendRaw(path, frame), 1);
    ASSERT_EQ(recorded.Calls.size(), 1u);
    EXPECT_TRUE(recorded.Calls[0].second.empty());
  }
  // A truncated frame gets no answer and the connection is dropped in time.
  recorded.Calls.clear();
  QElapsedTimer clock;
  clock.start();
  // The argument block alone takes 40 bytes, so 20 bytes cannot hold the whole frame. The time
  // limit shows that the sender is not left waiting for SendRaw's full 30 s.
  EXPECT_EQ(SendRaw(path, Frame(2, 700000, good).substr(0, 20)), -1);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_TRUE(recorded.Calls.empty());

  // Not primary: hand-overs are refused until it is asked to become primary.
  handler.SetPrimaryInstance(false);
  EXPECT_EQ(SendRaw(path, Frame(1, 1, {})), 1);
  EXPECT_EQ(SendRaw(path, Frame(2, 700000, good)), 0);
  EXPECT_TRUE(recorded.Calls.empty());
  // This question differs from the first only in its second value, and it changes the state: the
  // handler becomes primary and answers 2.
  EXPECT_EQ(SendRaw(path, Frame(1, 2, {})), 2);
  EXPECT_TRUE(handler.PrimaryInstance());
}

TEST(Handover, StaleSocketsAreRemovedAndNoInstanceMeansNoHandover) {
  testing::TPrivateUserFolders folders;
  TMultiInstanceHandler handler("StaleTest");
  // A socket file nobody listens on, as an instance that crashed leaves it.
  const std::string stale = TNamedMutex::BasePath("1") + ".sock";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the zeroed structure supplies the
  // terminator.
  std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing the descriptor does not remove the file that bind created, so the path stays behind
  // with nobody listening.
  close(fd);
  ASSERT_EQ(access(stale.c_str(), F_OK), 0);
  EXPECT_EQ(handler.FindOtherInstances()->Count(), 0u);
  // The search itself removes the dead socket file, so later searches do not meet it again.
  EXPECT_NE(access(stale.c_str(), F_OK), 0);
  // The result false tells the caller that nobody took the arguments.
  EXPECT_FALSE(handler.SendArgsToPrimaryInstance({"a.ttf"}));
}

}  // namespace
}  // namespace vc
