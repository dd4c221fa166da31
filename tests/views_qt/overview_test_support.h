#pragma once
// The fixtures of the overview tests: a QApplication with the icon module,
// fonts imported into documents, and a recording stand-in for the main
// window (IFontDocumentHost).

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "document/true_type_font_manager.h"
#include "runtime/application_settings.h"
#include "views/qt/font_overview.h"

namespace vc {

// The main window's record of a tab, as the host double keeps it.
class TChromeTab {
public:
  TDockPanelFont* Panel = nullptr;
  std::string Caption;
  bool Modified = false;
  int ImageIndex = -1;
};

namespace testing {

inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// For one case: no path-decoration decomposer (so drawing a decorated
// glyph fails), and error reports written into a folder of its own; both
// restored at the end of the scope.
class TFailingDecorationsScope {
public:
  TFailingDecorationsScope();
  ~TFailingDecorationsScope();
  TFailingDecorationsScope(const TFailingDecorationsScope&) = delete;
  TFailingDecorationsScope& operator=(const TFailingDecorationsScope&) = delete;
  // Reports written since the scope began.
  long Reports() const;

private:
  struct TSaved;
  std::unique_ptr<TSaved> fSaved;
};

// A new document holding the font imported from aPath (names as stored).
std::unique_ptr<TTrueTypeFontManager> ImportDocument(const std::string& aPath);

class TRecordingHost : public IFontDocumentHost {
public:
  TAppSettings& Settings() override { return fSettings; }
  TChromeTab* AddDocumentTab(TDockPanelFont& aPanel) override;
  void DeleteDocumentTab(TChromeTab* aTab) override;
  void SetDocumentTabCaption(TChromeTab* aTab, const std::string& aCaption) override { aTab->Caption = aCaption; }
  void SetDocumentTabModified(TChromeTab* aTab, bool aModified, int aImageIndex) override {
    aTab->Modified = aModified;
    aTab->ImageIndex = aImageIndex;
  }
  void DockAsTabbedDoc(QWidget&) override { ++fDocked; }
  void QueueDockPanelClose(QWidget&) override { ++fQueuedCloses; }
  bool SaveToProject(TFrameFont& aFrame) override {
    fSavedFrames.push_back(&aFrame);
    return fSaveResult;
  }
  void BeginActivate(TFrameFont& aFrame) override { fActivated.push_back(&aFrame); }
  void PostActivate() override { ++fPosted; }
  void FrameFontPaste() override { ++fPastes; }
  void SetDrawModeToColorIfAvailable() override { ++fColorModeSwitches; }
  void ShowGlyphPropertiesPanel() override { fPropertiesVisible = true; }
  bool GlyphPropertiesPanelVisible() const override { return fPropertiesVisible; }

  TAppSettings fSettings;
  std::vector<std::unique_ptr<TChromeTab>> fTabs;
  int fDeletedTabs = 0;
  int fDocked = 0;
  int fQueuedCloses = 0;
  bool fSaveResult = true;
  std::vector<TFrameFont*> fSavedFrames;
  std::vector<TFrameFont*> fActivated;
  int fPosted = 0;
  int fPastes = 0;
  int fColorModeSwitches = 0;
  bool fPropertiesVisible = false;
};

// A panel with its frame over a document, sized and shown offscreen.
struct TOverview {
  std::unique_ptr<TDockPanelFont> Panel;
  TFrameFont* Frame = nullptr;
  TTrueTypeFontManager* Document = nullptr;
};
TOverview OpenOverview(TRecordingHost& aHost, std::unique_ptr<TTrueTypeFontManager> aDocument, bool aShow = true);

}  // namespace testing
}  // namespace vc
