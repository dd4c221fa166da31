/*
 * Checks who is told about progress, in which order, and which calls are refused. The recording
 * listeners write into one shared vector, so a single comparison covers the texts and the order
 * between listeners. The last test goes through the static manager, whose instance exists between
 * the initialize and the finalize event.
 */
#include "runtime/gui_applicationprogress.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vc {
namespace {

// Records every notification as a line of text.
class TRecordingListener : public IApplicationProcessListener {
public:
  explicit TRecordingListener(std::string aName, std::vector<std::string>& aLog) : fName(std::move(aName)), fLog(aLog) {}
  void ProgressBegin(TObjectEx*) override { fLog.push_back(fName + " begin"); }
  void ProgressEnd(TObjectEx*) override { fLog.push_back(fName + " end"); }
  void ProgressChanged(TObjectEx*, const std::string& aAction, int32_t aProgress) override {
    fLog.push_back(fName + " " + aAction + " " + std::to_string(aProgress));
  }
  void ProgressStateChanged(TObjectEx*, TApplicationProgressState aState) override {
    fLog.push_back(fName + " state " + std::to_string(static_cast<int>(aState)));
  }

private:
  std::string fName;
  // A reference shared by several listeners, so the vector must outlive them.
  std::vector<std::string>& fLog;
};

// Returns the message of a library Exception, or a marker text if the call went through. Other
// exception types pass on to the test framework and fail the test.
std::string MessageOf(const std::function<void()>& aCall) {
  try {
    aCall();
  } catch (const Exception& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(ApplicationProgress, NotifiesListenersInOrderAndSkipsRepeats) {
  std::vector<std::string> log;
  TRecordingListener a("a", log), b("b", log);
  TApplicationProgress progress;
  progress.AddListener(&a);
  progress.AddListener(&b);
  progress.BeginProgress();
  progress.SetProgress("Loading", 10);
  progress.SetProgress("Loading", 10);  // unchanged: nothing
  // Without an action the last one stays, so listeners hear "Loading" again with the new number.
  progress.SetProgress(20);
  progress.SetProgressState(TApplicationProgressState::apsError);
  // From here on only b is told, which is why the expected list has no "a end".
  progress.RemoveListener(&a);
  progress.EndProgress();
  progress.RemoveListener(&b);
  EXPECT_EQ(log, (std::vector<std::string>{"a begin", "b begin", "a Loading 10", "b Loading 10", "a Loading 20",
                                           "b Loading 20", "a state 2", "b state 2", "b end"}));
  EXPECT_FALSE(progress.InProgress());
}

TEST(ApplicationProgress, MisusesRaise) {
  TApplicationProgress progress;
  EXPECT_EQ(MessageOf([&] { progress.SetProgress("x", 1); }), "Not in Begin/EndProgress!");
  EXPECT_EQ(MessageOf([&] { progress.EndProgress(); }), "Not in Begin/EndProgress!");
  progress.BeginProgress();
  progress.SetProgress("step", 40);
  EXPECT_EQ(MessageOf([&] { progress.BeginProgress(); }), "Cannot nest Begin/EndProgress calls!");
  // The refused nested call has already cleared progress and action, 40 and "step", but the outer
  // run stays open, so the EndProgress below succeeds.
  EXPECT_EQ(progress.Progress(), 0);
  EXPECT_EQ(progress.LastAction(), "");
  progress.EndProgress();
}

TEST(ApplicationProgress, WorkerThreadsMustSynchronize) {
  TApplicationProgress progress;
  progress.BeginProgress();
  // Sets the values that the worker repeats later.
  progress.SetProgress("same", 5);
  std::string fromWorker, unchanged;
  std::thread([&] {
    // The exception is caught inside the worker, since one that leaves a thread function ends the
    // program. The immediate join makes it correct to read both strings afterwards.
    fromWorker = MessageOf([&] { progress.SetProgress("other", 6); });
    // Unchanged values return before any check.
    unchanged = MessageOf([&] { progress.SetProgress("same", 5); });
  }).join();
  EXPECT_EQ(fromWorker, "ApplicationProgress not updated from main thread context! Make sure you synchronize!!");
  EXPECT_EQ(unchanged, "(no exception)");
  progress.EndProgress();
}

TEST(ApplicationProgress, ManagerUsesTheInstanceOfTheUnit) {
  ApplicationProgressInitializer(TInitializerEvent::ieInitialize);
  ASSERT_NE(TApplicationProgressManager::Instance(), nullptr);
  std::vector<std::string> log;
  TRecordingListener a("a", log);
  TApplicationProgressManager::AddListener(&a);
  TApplicationProgressManager::BeginProgress();
  TApplicationProgressManager::EndProgress();
  // The listener lives on the stack of this test, so it is taken off the list before it goes out
  // of scope.
  TApplicationProgressManager::RemoveListener(&a);
  EXPECT_EQ(log, (std::vector<std::string>{"a begin", "a end"}));
  ApplicationProgressInitializer(TInitializerEvent::ieFinalize);
  EXPECT_EQ(TApplicationProgressManager::Instance(), nullptr);
}

}  // namespace
}  // namespace vc
