#pragma once
// Support of the clipboard tests: the system clipboard of an offscreen Qt
// application, emptied for each test and installed as the program's
// clipboard while the test runs, and a recorder of the message dialogs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/clipboard_access.h"
#include "document/qt/clipboard_access_qt.h"
#include "runtime/kbl_dialogs.h"

namespace vc::testing {

inline QApplication& ClipboardTestApp() {
  static int argc = 1;
  static char name[] = "vc_test_document";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = new QApplication(argc, argv);
  }
  return *app;
}

// The messages shown while it lives (the dialogs answer OK).
struct TClipboardMessages {
  std::vector<std::string> Shown;
  TClipboardMessages() {
    SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
      Shown.push_back(aMessage);
      return 1;
    });
  }
  ~TClipboardMessages() { SetMessageDlgFunction({}); }
  TClipboardMessages(const TClipboardMessages&) = delete;
  TClipboardMessages& operator=(const TClipboardMessages&) = delete;
};

class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClipboardTestApp();
    QGuiApplication::clipboard()->clear();
    InstallQtClipboard();
  }
  void TearDown() override {
    while (ClipboardOpenCount() > 0) ClipboardCloseQuiet();
    UninstallQtClipboard();
    QGuiApplication::clipboard()->clear();
  }
  // Posts one block under aMime, as another program would.
  static void Post(const std::string& aMime, const std::vector<uint8_t>& aBytes) {
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(aMime),
                  QByteArray(reinterpret_cast<const char*>(aBytes.data()), qsizetype(aBytes.size())));
    QGuiApplication::clipboard()->setMimeData(data);
  }
  static std::vector<uint8_t> Posted(const std::string& aMime) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QString::fromStdString(aMime))) return {};
    const QByteArray bytes = data->data(QString::fromStdString(aMime));
    return {bytes.begin(), bytes.end()};
  }
  static QStringList Formats() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->formats() : QStringList{};
  }
};

}  // namespace vc::testing
