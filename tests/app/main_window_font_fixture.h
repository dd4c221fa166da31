#pragma once
// The main window with one font opened from the command line, as a user
// starts the program with a file: private folders and font data, the
// welcome dialog off, the overview of the font in the first tab. Glyph
// windows open by a double click on the overview's cell. Message boxes are
// answered by a script (fMessages); what the application's exception
// handler shows is recorded by TShownExceptions.

#include <gtest/gtest.h>

#include <QImage>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frm.h"
#include "app_test_environment.h"
#include "document/true_type_font_manager.h"
#include "documents_test_support.h"
#include "model/glyphcontainer.h"
#include "runtime/application_settings.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/utils_exceptionhandler.h"
#include "support/requires.h"
#include "views/qt/font_overview.h"
#include "views/qt/frame_glyph.h"
#include "views/qt/glyph_list_view.h"

namespace vc::testing {

inline const std::string kMainWindowDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// What the application's exception handler shows, recorded while it lives.
class TShownExceptions {
public:
  TShownExceptions() : fPrevious(TExceptionHandler::GetHooks()) {
    TExceptionHandlerHooks hooks = fPrevious;
    hooks.ShowException = [this](const std::string& aMessage) { Messages.push_back(aMessage); };
    TExceptionHandler::SetHooks(std::move(hooks));
  }
  ~TShownExceptions() { TExceptionHandler::SetHooks(fPrevious); }
  TShownExceptions(const TShownExceptions&) = delete;
  TShownExceptions& operator=(const TShownExceptions&) = delete;
  std::vector<std::string> Messages;

private:
  TExceptionHandlerHooks fPrevious;
};

// Dark pixels (grey below 60) on every other row and column: what drawn
// glyph cells leave in a picture of an overview.
inline int DarkPixels(const QImage& aImage) {
  int dark = 0;
  for (int y = 0; y < aImage.height(); y += 2)
    for (int x = 0; x < aImage.width(); x += 2) dark += qGray(aImage.pixel(x, y)) < 60 ? 1 : 0;
  return dark;
}

class TMainWindowWithFont : public ::testing::Test {
protected:
  // The font opened (DejaVu Sans unless a test says otherwise).
  virtual std::string FontFile() const { return kMainWindowDejaVuSans; }
  // The window's size as it is first shown (the first start's docks fit it).
  virtual QSize WindowSize() const { return {1200, 800}; }

  void SetUp() override {
    VC_REQUIRE_FILE(FontFile());
    EnsureFontData();
    fSettings.OnStartupOpenFonts = false;
    // No welcome dialog over the window the tests drive.
    fSettings.OnStartupShowWelcome = false;
    fWindow = std::make_unique<TMainFormVellumcraft>(fSettings);
    fWindow->resize(WindowSize());
    fWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fWindow.get()));
    ASSERT_TRUE(WaitFor([&] { return !fWindow->IsFirstTime(); }));
    fWindow->ProcessCommandLine(TCommandLineArgsSource::casShell, {FontFile()});
    ASSERT_TRUE(WaitFor([&] { return Tabs().count() == 1; }, 60000));
    fOverview = qobject_cast<TDockPanelFont*>(Documents().currentWidget());
    ASSERT_NE(fOverview, nullptr);
    ASSERT_NE(fOverview->FrameFont(), nullptr);
  }
  void TearDown() override {
    TMainFormVellumcraft::SetOpenFilesPicker({});
    fWindow.reset();
  }

  // File > Open… (Ctrl+O) choosing aFile.
  void OpenWithDialog(const std::string& aFile) {
    TMainFormVellumcraft::SetOpenFilesPicker(
        [aFile](QWidget*, const std::string&, const std::string&, int, const std::string&) {
          return std::vector<std::string>{aFile};
        });
    QTest::keyClick(fWindow.get(), Qt::Key_O, Qt::ControlModifier);
    TMainFormVellumcraft::SetOpenFilesPicker({});
  }

  QTabBar& Tabs() { return *fWindow->findChild<QTabBar*>("ChromeTabs1"); }
  QStackedWidget& Documents() { return *fWindow->findChild<QStackedWidget*>("pgDocuments"); }
  TTrueTypeFontManager& Document() { return *fOverview->FontManager(); }
  TqmcUndoRedoRepeatStreamer& Undo() { return Document().UndoRedoRepeat(); }

  // Double-clicks the overview's cell of aName and answers the glyph window
  // that opened in the current tab (null when the cell is not shown or no
  // window opened).
  TFrameGlyph* OpenByDoubleClick(const std::string& aName) {
    TGlyphListView& list = *fOverview->FrameFont()->GlyphListView();
    int32_t item = -1;
    for (int32_t i = 0; i < list.CellCount() && item < 0; ++i)
      if (TGlyphContainer* g = list.CellGlyph(i); g && g->Name() == aName) item = i;
    if (item < 0) return nullptr;
    const QRect cell = list.GetItemRect(item);
    if (!list.viewport()->rect().contains(cell.center())) return nullptr;
    const int before = Tabs().count();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    if (!WaitFor([&] { return Tabs().count() == before + 1; })) return nullptr;
    auto* panel = qobject_cast<TDockPanelGlyph*>(Documents().currentWidget());
    if (!panel || !QTest::qWaitForWindowExposed(panel)) return nullptr;
    return panel->FrameGlyph();
  }

  TPrivateUserFolders fFolders;
  Tdm fDm;
  TScriptedMessages fMessages;
  TAppSettings fSettings;
  std::unique_ptr<TMainFormVellumcraft> fWindow;
  TDockPanelFont* fOverview = nullptr;
};

}  // namespace vc::testing
