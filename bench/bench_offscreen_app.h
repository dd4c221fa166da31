#pragma once
// The one QApplication of a benchmark process, on the offscreen platform,
// made at the first call.

#include <QApplication>

namespace vc::bench {

inline QApplication& OffscreenApplication() {
  static int argc = 1;
  static char name[] = "vellumcraft_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace vc::bench
