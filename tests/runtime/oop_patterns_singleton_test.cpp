/*
 * Walks a lazily created singleton through its states: none, created and freed, with errors for
 * use at the wrong moment. State belongs to the template instantiation, so the tests use separate
 * service types and cannot disturb one another. The small services misbehave on purpose, asking
 * for themselves in the constructor or destructor, or failing on the first attempt. The last test
 * lets a child process exit to see that a living instance is destroyed.
 */
#include "runtime/oop_patterns_singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace vc {
namespace {

// A service that counts its constructions and destructions.
struct TCounted {
  // Atomic and static, so the counts outlive the instance and can be read after it is freed.
  static inline std::atomic<int> sCreated{0};
  static inline std::atomic<int> sDestroyed{0};
  TCounted() { ++sCreated; }
  ~TCounted() { ++sDestroyed; }
  int fValue = 42;
};
using TCountedSingleton = TSingleton<TCounted>;

TEST(Singleton, CreatesOnceAndRefusesUseAfterFree) {
  EXPECT_EQ(TCountedSingleton::GetState(), TSingletonState::ssNone);
  TCounted* first = TCountedSingleton::Instance();
  EXPECT_EQ(TCountedSingleton::Instance(), first);
  EXPECT_EQ(first->fValue, 42);
  EXPECT_EQ(TCounted::sCreated, 1);
  EXPECT_EQ(TCountedSingleton::GetState(), TSingletonState::ssCreated);

  TCountedSingleton::FreeInstance();
  EXPECT_EQ(TCounted::sDestroyed, 1);
  EXPECT_EQ(TCountedSingleton::GetState(), TSingletonState::ssFreed);
  EXPECT_FALSE(TCountedSingleton::Assigned());

  // Caught by hand instead of with EXPECT_THROW, because the message tells which misuse was
  // detected.
  try {
    TCountedSingleton::Instance();
    FAIL() << "Instance after FreeInstance must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "You are too late, as I'm already gone...");
  }
  try {
    TCountedSingleton::FreeInstance();
    FAIL() << "a second FreeInstance must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "This singleton has already been freed!");
  }
  // The refused calls must neither build a second instance nor destroy the first one again.
  EXPECT_EQ(TCounted::sCreated, 1);
  EXPECT_EQ(TCounted::sDestroyed, 1);
}

struct TSlowStart {
  static inline std::atomic<int> sCreated{0};
  TSlowStart() {
    ++sCreated;
    // Holds the constructor open for 20 ms so that other threads arrive while creation is still
    // under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

TEST(Singleton, ConcurrentFirstUseCreatesExactlyOne) {
  std::atomic<bool> go{false};
  std::vector<TSlowStart*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      // Each thread writes its own slot, so the vector needs no lock. The slots are read after the
      // joins.
      seen[i] = TSingleton<TSlowStart>::Instance();
    });
  // Lets the waiting threads go together, which makes them compete for the first call.
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(TSlowStart::sCreated, 1);
  for (TSlowStart* p : seen) EXPECT_EQ(p, seen[0]);
  TSingleton<TSlowStart>::FreeInstance();
}

// A constructor that asks for its own singleton.
struct TSelfAsking {
  // The inner call raises, and the exception leaves this constructor and then the outer Instance
  // call, where the test catches it.
  TSelfAsking() { TSingleton<TSelfAsking>::Instance(); }
};

TEST(Singleton, ConstructorAskingForItselfRaises) {
  try {
    TSingleton<TSelfAsking>::Instance();
    FAIL() << "recursive creation must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "It's me again, so big problem here...");
  }
  // The failed creation leaves no half-made instance behind.
  EXPECT_EQ(TSingleton<TSelfAsking>::GetState(), TSingletonState::ssNone);
  EXPECT_FALSE(TSingleton<TSelfAsking>::Assigned());
}

// A destructor that asks for its own singleton while it is being freed.
struct TTalkingWhileLeaving {
  static inline std::string sMessage;
  ~TTalkingWhileLeaving() {
    // A destructor must not let an exception escape, so it is caught here. The message goes to a
    // static member because the object itself is about to vanish.
    try {
      TSingleton<TTalkingWhileLeaving>::Instance();
    } catch (const Exception& e) {
      sMessage = e.Message();
    }
  }
};

TEST(Singleton, UseDuringFreeingRaises) {
  TSingleton<TTalkingWhileLeaving>::Instance();
  TSingleton<TTalkingWhileLeaving>::FreeInstance();
  EXPECT_EQ(TTalkingWhileLeaving::sMessage, "It is not wise to talk to me while I'm moving out of here!");
}

// The singleton's own exception class is what Instance raises.
struct TReaderService {};
TEST(Singleton, RaisesItsOwnExceptionClass) {
  using S = TSingleton<TReaderService, EReadException>;
  S::Instance();
  S::FreeInstance();
  EXPECT_THROW(S::Instance(), EReadException);
  // FreeInstance misuse is always the base class.
  try {
    // The handler for EReadException has to come before the one for its base class Exception,
    // which would otherwise catch both and hide a wrong type.
    S::FreeInstance();
    FAIL();
  } catch (const EReadException&) {
    FAIL() << "double free raises the base exception class";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "This singleton has already been freed!");
  }
}

struct TFailsOnce {
  static inline int sAttempts = 0;
  TFailsOnce() {
    // The first attempt throws and the second succeeds, so the count of 2 shows that Instance
    // really ran the constructor again.
    if (++sAttempts == 1) throw Exception("not yet");
  }
};

TEST(Singleton, FailedCreationCanBeRetried) {
  EXPECT_THROW(TSingleton<TFailsOnce>::Instance(), Exception);
  EXPECT_EQ(TSingleton<TFailsOnce>::GetState(), TSingletonState::ssNone);
  EXPECT_NE(TSingleton<TFailsOnce>::Instance(), nullptr);
  EXPECT_EQ(TFailsOnce::sAttempts, 2);
  TSingleton<TFailsOnce>::FreeInstance();
}

struct TNeverCreated {};
TEST(Singleton, FreeWithoutInstanceKeepsState) {
  // Freeing before any creation is accepted once and leaves the state at none, yet a second call
  // is refused.
  TSingleton<TNeverCreated>::FreeInstance();
  EXPECT_EQ(TSingleton<TNeverCreated>::GetState(), TSingletonState::ssNone);
  EXPECT_THROW(TSingleton<TNeverCreated>::FreeInstance(), Exception);
}

struct TLeftForExit {
  ~TLeftForExit() {
    // Written to stderr because a death test matches its pattern against that stream of the child.
    std::fputs("freed at exit\n", stderr);
    std::fflush(stderr);
  }
};

TEST(SingletonDeathTest, InstanceStillAliveIsFreedAtExit) {
  // The threadsafe style starts the test program anew for the child instead of continuing from a
  // bare fork, which matters after tests that used threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The instance is created in the child alone. std::exit runs the exit handlers and static
  // destructors, which is when the message has to appear.
  EXPECT_EXIT(
      {
        TSingleton<TLeftForExit>::Instance();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "freed at exit");
}

}  // namespace
}  // namespace vc
