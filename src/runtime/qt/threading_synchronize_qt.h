#pragma once
// Runs the main thread's queued synchronised calls from the Qt event loop.

namespace vc {

// Main thread, with the application object in place: from now on every
// synchronised call wakes the event loop, which runs the queued calls.
void InstallQtMainThreadSynchronizer();
// Stops waking the event loop (before the application object goes away).
void UninstallQtMainThreadSynchronizer();

}  // namespace vc
