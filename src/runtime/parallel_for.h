#pragma once
// Index loops spread over worker threads, for pure computation whose
// results the calling thread applies afterwards. The threads are oneTBB's:
// a loop runs in a task arena of at most the threads asked for (one arena
// per cap, kept for the process), the calling thread taking part, and a
// loop inside a loop is nested work of the same scheduler.

#include <cstddef>

namespace vc {

namespace detail {
// Runs aRun(aContext, from, to) over consecutive ranges of [0, aCount) of at
// most aChunk indices each, on up to aMaxThreads threads (see
// ParallelForEachIndex).
void ParallelForRanges(size_t aCount, size_t aChunk, size_t aMaxThreads,
                       void (*aRun)(const void* aContext, size_t aFrom, size_t aTo), const void* aContext);
}  // namespace detail

// Runs aWork(i) for every i in [0, aCount) on up to aMaxThreads threads (the
// calling one among them, never more than one per core), handing out
// chunks of consecutive indices: at most aChunk, and at least half as many
// unless the whole loop is shorter. Once a call has raised, no further chunks start;
// the first exception is raised again after every thread stopped working on
// the loop. In a forked child of a process that ran such loops the loop
// runs on the calling thread alone, as it does for a cap of one thread.
template <class TWork>
void ParallelForEachIndex(size_t aCount, size_t aChunk, size_t aMaxThreads, const TWork& aWork) {
  if (aCount == 0) return;
  detail::ParallelForRanges(
      aCount, aChunk, aMaxThreads,
      [](const void* aContext, size_t aFrom, size_t aTo) {
        const TWork& work = *static_cast<const TWork*>(aContext);
        for (size_t i = aFrom; i < aTo; ++i) work(i);
      },
      &aWork);
}

}  // namespace vc
