#pragma once
// Work handed to the engine's worker threads without waiting for it: the
// caller goes on (the GUI thread keeps painting) while the tasks run in the
// arena that the engine's parallel loops use, so a task's own loops share
// the same threads. A group is waited for when it is destroyed.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace vc {

class TBackgroundTasks {
public:
  TBackgroundTasks() = default;
  // Waits for the tasks that still run.
  ~TBackgroundTasks();
  TBackgroundTasks(const TBackgroundTasks&) = delete;
  TBackgroundTasks& operator=(const TBackgroundTasks&) = delete;

  // Starts aTask on a worker thread as soon as one is free; tasks start
  // about in the order given. A task that raises is reported to the
  // exception handler; the group goes on. In a forked child of a process
  // that ran parallel work, and on a machine of one core, the task runs at
  // once on the calling thread.
  void Run(std::function<void()> aTask);
  // Waits until every task handed in so far has ended (the calling thread
  // runs none of them).
  void Wait();
  // Tasks handed in and not ended yet.
  size_t Pending() const;

private:
  void Ended();

  mutable std::mutex fLock;
  std::condition_variable fIdle;
  size_t fPending = 0;
};

}  // namespace vc
