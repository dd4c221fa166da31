#pragma once
// Doubles and helpers for driving the main window's documents: a font panel
// double, a document host whose save questions are scripted, message boxes
// answered by a script, and a driver that acts on each modal window as it
// appears.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/active_form_info.h"
#include "app/main_frm.h"
#include "app/main_frm_files.h"
#include "document/document_ui.h"
#include "document/true_type_font_manager.h"
#include "runtime/kbl_dialogs.h"

namespace vc::testing {

// A font panel with an overview double inside: it adds its tab when
// initialised, deletes it when destroyed, and answers its close check from
// Answer (true when unset).
class TFontPanelDouble : public QWidget, public IFontDocumentPanel, public IActiveFontFrame {
public:
  TFontPanelDouble(TMainFormVellumcraft& aWindow, std::unique_ptr<TTrueTypeFontManager> aDocument);
  ~TFontPanelDouble() override;

  QWidget* PanelWidget() override { return this; }
  IActiveFontFrame* PanelFrame() override { return this; }
  TTrueTypeFontManager* PanelFontManager() override { return fDocument.get(); }
  void InitializePanel() override;
  bool CanClose(bool aForce) override;
  bool IsTemplate() const override { return fTemplate; }
  void SetIsTemplate(bool aValue) override { fTemplate = aValue; }
  void ProjectSaved() override { ++Saved; }
  void PrintFont() override { ++Printed; }

  bool Available() const override { return true; }
  TTrueTypeFontManager* FontManager() const override { return fDocument.get(); }
  void SyncNeeded() override {}
  TGlyphContainer* BestSelectedGlyph() const override { return nullptr; }
  void UpdateLayer(TBaseLayer*) override {}
  void UpdateTupleEx(const TVarTuple&) override {}
  void UpdateTheOverview() override { ++OverviewUpdates; }
  void InvalidateGlyphWindows() override {}
  QWidget* DockPanel() const override { return const_cast<TFontPanelDouble*>(this); }

  std::function<bool(TFontPanelDouble& aPanel, bool aForce)> Answer;
  int Asked = 0;
  int Saved = 0;
  int Printed = 0;
  int OverviewUpdates = 0;

protected:
  void focusInEvent(QFocusEvent* aEvent) override;

private:
  TMainFormVellumcraft& fWindow;
  std::unique_ptr<TTrueTypeFontManager> fDocument;
  bool fTemplate = false;
  TChromeTab* fTab = nullptr;
};

// The panel doubles of a window, in creation order (gone ones are null).
struct TPanelLog {
  std::vector<QPointer<TFontPanelDouble>> Panels;
  int Alive() const;
  TFontPanelDouble* Last() const { return Panels.empty() ? nullptr : Panels.back().data(); }
};
TFontPanelFactory PanelDoubleFactory(TPanelLog& aLog);

// A loader double: records (path, member) and answers from the script by
// path ("ok" when none); "fail:N" fails member N with an error. A loaded
// document gets the path as its project's file name, the member as its
// font index and the project state from the extension.
struct TLoadLog {
  std::vector<std::pair<std::string, int32_t>> Calls;
  std::map<std::string, std::string> Script;
};
TFontDocumentOperations OperationsDouble(TLoadLog& aLog);

// Message boxes answered by a script (mrOk when it runs out); the messages
// are recorded.
class TScriptedMessages {
public:
  TScriptedMessages();
  ~TScriptedMessages();
  std::vector<std::string> Messages;
  std::deque<int> Answers;
};

// The document host with scripted save answers; the questions are kept.
class TScriptedDocumentUI : public IDocumentUI {
public:
  TScriptedDocumentUI();
  ~TScriptedDocumentUI() override;
  void Beep() override { ++Beeps; }
  void RunWorker(TActionStatus& aStatus, TProgressThreadEx& aWorker, const std::string&, bool) override {
    RunWorkerHeadless(aStatus, aWorker);
    Runs.push_back(aStatus);
  }
  // The next of OpenAnswers (none when they ran out).
  std::optional<std::string> AskOpenFile(const TFileQuestion& aQuestion) override {
    OpenQuestions.push_back(aQuestion);
    if (OpenAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = OpenAnswers.front();
    OpenAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> AskSaveFile(const TFileQuestion& aQuestion) override;
  std::optional<std::string> AskFolder(const TFileQuestion&) override { return std::nullopt; }
  void* MainWindow() override { return nullptr; }
  TWideWarningAnswer ShowWideWarning(const std::string& aTitle, const std::string& aMessage, bool) override {
    WideWarnings.push_back(aTitle + "\n" + aMessage);
    return {mrOk, true};
  }
  void ShowStatus(const std::string& aText) override { Statuses.push_back(aText); }

  int Beeps = 0;
  // The wide warnings shown (title, a line feed, the message) and the
  // status bar texts, in order.
  std::vector<std::string> WideWarnings;
  std::vector<std::string> Statuses;
  // The outcome of every worker run, in order.
  std::vector<TActionStatus> Runs;
  std::vector<TFileQuestion> SaveQuestions;
  std::deque<std::optional<std::string>> SaveAnswers;
  std::vector<TFileQuestion> OpenQuestions;
  std::deque<std::optional<std::string>> OpenAnswers;

private:
  IDocumentUI* fPrevious;
};

// Calls aAction with every modal window that shows up while it lives.
class TModalDriver {
public:
  explicit TModalDriver(std::function<void(QWidget& aModal)> aAction);
  ~TModalDriver();
  int Seen = 0;

private:
  QTimer fTimer;
  QPointer<QWidget> fLast;
  std::function<void(QWidget&)> fAction;
};

// The program's font data (reference tables the overview reads), loaded
// once per test program and kept.
void EnsureFontData();

// Waits (processing events, with the main window's idle moments) until
// aDone or aMilliseconds passed.
bool WaitFor(const std::function<bool()>& aDone, int aMilliseconds = 30000);

}  // namespace vc::testing
