/*
 * Registers a global googletest environment that gives the whole test program one QApplication
 * running inside private user folders.
 */
#include "app_test_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>

#include "runtime/qt/kbl_language_manager_qt.h"

namespace vc::testing {

TPrivateUserFolders::TPrivateUserFolders() {
  setenv("HOME", Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", ConfigFolder().c_str(), 1);
  setenv("XDG_DATA_HOME", DataFolder().c_str(), 1);
  setenv("XDG_CACHE_HOME", (Path() + "/cache").c_str(), 1);
  // The XDG rules require a runtime folder that only its user can access, hence mode 0700.
  mkdir(RuntimeFolder().c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
}

TPrivateUserFolders::~TPrivateUserFolders() = default;

namespace {

class AppEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "vc_test_app";
    static char* argv[] = {name, nullptr};
    // The folders come first so that Qt reads the redirected variables from the start; TearDown
    // goes in reverse.
    fFolders = std::make_unique<TPrivateUserFolders>();
    fApp = new QApplication(argc, argv);
    // The program's translated dialogs, installed before any test sets its
    // own message function (a window made later would install them over it).
    InstallQtLocalization();
  }
  void TearDown() override {
    delete fApp;
    fApp = nullptr;
    fFolders.reset();
  }

private:
  std::unique_ptr<TPrivateUserFolders> fFolders;
  QApplication* fApp = nullptr;
};

// Registration runs during static initialisation, and googletest takes ownership of the
// environment.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

}  // namespace vc::testing
