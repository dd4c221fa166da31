/*
 * Turns a wake-up request into a queued call on the application object, so waiting synchronised
 * calls run from its event loop; without an application object the request does nothing.
 */
#include "runtime/qt/threading_synchronize_qt.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "runtime/threading_threadex.h"

namespace vc {
namespace {

void WakeEventLoop() {
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [] { TMainThreadSynchronizer::CheckSynchronize(); }, Qt::QueuedConnection);
}

}  // namespace

void InstallQtMainThreadSynchronizer() {
  TMainThreadSynchronizer::SetWakeMainThreadHook(&WakeEventLoop);
  // Calls queued before now.
  WakeEventLoop();
}

void UninstallQtMainThreadSynchronizer() { TMainThreadSynchronizer::SetWakeMainThreadHook({}); }

}  // namespace vc
