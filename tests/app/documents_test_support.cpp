#include "documents_test_support.h"

#include <QElapsedTimer>
#include <QTest>

#include "fontdata/reference_data.h"
#include "model/vellumcraft_project.h"
#include "platform/file_io.h"

namespace vc::testing {

TFontPanelDouble::TFontPanelDouble(TMainFormVellumcraft& aWindow, std::unique_ptr<TTrueTypeFontManager> aDocument)
    : QWidget(&aWindow), fWindow(aWindow), fDocument(std::move(aDocument)) {
  setObjectName(QStringLiteral("DockPanelFont"));
  setFocusPolicy(Qt::StrongFocus);
}

TFontPanelDouble::~TFontPanelDouble() { fWindow.DeleteDocumentTab(fTab); }

void TFontPanelDouble::InitializePanel() {
  fTab = fWindow.AddDocumentTab(*this);
  fWindow.SetDocumentTabCaption(fTab, platform::ExtractName(fDocument->Project().FileName()));
}

bool TFontPanelDouble::CanClose(bool aForce) {
  ++Asked;
  return Answer ? Answer(*this, aForce) : true;
}

void TFontPanelDouble::focusInEvent(QFocusEvent* aEvent) {
  QWidget::focusInEvent(aEvent);
  fWindow.BeginActivate(*this);
  fWindow.PostActivate();
}

int TPanelLog::Alive() const {
  int n = 0;
  for (const auto& p : Panels) n += p ? 1 : 0;
  return n;
}

TFontPanelFactory PanelDoubleFactory(TPanelLog& aLog) {
  return [&aLog](TMainFormVellumcraft& aWindow, std::unique_ptr<TTrueTypeFontManager> aDocument) {
    auto* panel = new TFontPanelDouble(aWindow, std::move(aDocument));
    aLog.Panels.emplace_back(panel);
    return static_cast<IFontDocumentPanel*>(panel);
  };
}

TFontDocumentOperations OperationsDouble(TLoadLog& aLog) {
  TFontDocumentOperations ops;
  ops.Load = [&aLog](TTrueTypeFontManager& aDocument, const std::string& aPath, int32_t aMember) {
    aLog.Calls.emplace_back(aPath, aMember);
    TActionStatus status;
    const auto it = aLog.Script.find(aPath);
    const std::string script = it == aLog.Script.end() ? "ok" : it->second;
    if (script == "fail:" + std::to_string(aMember) || script == "fail") {
      status.Error("Failed to load font " + std::to_string(aMember) + " from collection " + aPath + ".");
      return status;
    }
    aDocument.Project().SetFileName(aPath);
    aDocument.SetFontIndex(aMember);
    const bool project = aPath.size() > 4 && aPath.compare(aPath.size() - 4, 4, ".vlp") == 0;
    aDocument.Project().SetState(project ? TVLProjectState::psSavedProject : TVLProjectState::psProjectFromFont);
    status.Success();
    return status;
  };
  return ops;
}

TScriptedMessages::TScriptedMessages() {
  SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    Messages.push_back(aMessage);
    if (Answers.empty()) return static_cast<int>(mrOk);
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
  });
}

TScriptedMessages::~TScriptedMessages() { SetMessageDlgFunction({}); }

TScriptedDocumentUI::TScriptedDocumentUI() : fPrevious(InstallDocumentUI(this)) {}

TScriptedDocumentUI::~TScriptedDocumentUI() { InstallDocumentUI(fPrevious); }

std::optional<std::string> TScriptedDocumentUI::AskSaveFile(const TFileQuestion& aQuestion) {
  SaveQuestions.push_back(aQuestion);
  if (SaveAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = SaveAnswers.front();
  SaveAnswers.pop_front();
  return answer;
}

TModalDriver::TModalDriver(std::function<void(QWidget& aModal)> aAction) : fAction(std::move(aAction)) {
  fTimer.setInterval(20);
  QObject::connect(&fTimer, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == fLast || !modal->isVisible()) return;
    fLast = modal;
    ++Seen;
    fAction(*modal);
  });
  fTimer.start();
}

TModalDriver::~TModalDriver() { fTimer.stop(); }

void EnsureFontData() {
  static TdmGlobalNon* module = [] {
    auto* m = new TdmGlobalNon();
    m->InitFontData();
    return m;
  }();
  (void)module;
}

bool WaitFor(const std::function<bool()>& aDone, int aMilliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (!aDone()) {
    if (clock.elapsed() > aMilliseconds) return false;
    // The test's waits do not let the event loop block, so the idle moment
    // is given by hand.
    if (MainFormVellumcraft) MainFormVellumcraft->ApplicationIdle();
    QTest::qWait(10);
  }
  return true;
}

}  // namespace vc::testing
