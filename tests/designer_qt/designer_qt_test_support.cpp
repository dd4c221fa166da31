/*
 * Runs the designer tests against real windows in one QApplication, created before the first test
 * and destroyed after the last. Fonts come either from a per-process cache, for tests that only
 * read or copy them, or as fresh documents a test may change. Dialogs block their caller in a
 * nested event loop, so a polling timer started before the dialog opens gets into that loop and
 * runs the test's steps there. Message boxes and input prompts are answered instead by functions
 * installed for the lifetime of a script object. Mouse, drag and key input is sent synchronously,
 * so a test can check the result on the next line.
 */
#include "designer_qt/designer_qt_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <map>

#include "designer/opentypedesigner_zoom.h"
#include "designer/qt/code_editor_frm.h"
#include "designer/qt/opentypedesigner_frm.h"
#include "document/true_type_font_manager.h"
#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "model/model_test_support.h"
#include "outline/glyph_layer_new.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/qt/dm_unit.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "runtime/utils_garbagecollector.h"
#include "support/temp_folder.h"
#include "tables/open_type_importer.h"

namespace vc::testing {
namespace {

class DesignerEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication takes argc by reference and keeps using argv, so both must outlive it; locals
    // on the stack would dangle once SetUp returns.
    static int argc = 1;
    static char name[] = "vc_test_designer_qt";
    static char* argv[] = {name, nullptr};
    EnsureReferenceData();  // also points the settings and data folders at a temporary folder
    fApp = new QApplication(argc, argv);
    TGarbageCollector::SetActive(false);
    InstallQtLocalization();
    fDm = new Tdm;
  }
  void TearDown() override {
    // Reverse order of creation: the icon module goes while the application still exists, as Qt
    // pixmaps need a living QGuiApplication.
    delete fDm;
    delete fApp;
  }

private:
  QApplication* fApp = nullptr;
  Tdm* fDm = nullptr;
};

// The initializer registers the environment before main runs. GoogleTest takes ownership of it, so
// nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new DesignerEnvironment);

// The map is deliberately never destroyed: its fonts stay valid until the process ends, whatever
// the order of static destruction.
std::map<std::string, std::unique_ptr<TFontContainer>>& Fonts() {
  static auto* fonts = new std::map<std::string, std::unique_ptr<TFontContainer>>;
  return *fonts;
}

}  // namespace

// The reference stays valid as the cache grows, because each font sits behind its own pointer and
// entries are never removed. The font is entered only after the import, so an import that throws
// caches nothing. Tests share the object, so they must not change it.
TFontContainer& SharedFont(const std::string& aPath) {
  auto& fonts = Fonts();
  auto it = fonts.find(aPath);
  if (it != fonts.end()) return *it->second;
  auto font = std::make_unique<TFontContainer>();
  TOpenTypeImporter importer(font.get());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  return *fonts.emplace(aPath, std::move(font)).first->second;
}

// The copy is built on the shared font itself, which lives as long as the process, so only the
// feature set is separate. The reference counters are brought up to date once the content has been
// assigned.
std::unique_ptr<TOpenTypeFeatureSet> WorkingCopy(const std::string& aPath) {
  TFontContainer& font = SharedFont(aPath);
  auto set = std::make_unique<TOpenTypeFeatureSet>(&font);
  set->AssignVL14(font.FeatureSet());
  set->UpdateReferenceCounters();
  return set;
}

// The installed function captures this, so the object must stay where it is while alive. The
// destructor installs an empty function, not the previous one, so these objects do not nest.
TScriptedMessages::TScriptedMessages(std::vector<int> aAnswers) : fAnswers(std::move(aAnswers)) {
  SetMessageDlgFunction([this](const std::string& aMessage, TMsgDlgType, TMsgDlgButtons, int) {
    Messages.push_back(aMessage);
    return fNext < fAnswers.size() ? fAnswers[fNext++] : static_cast<int>(mrOk);
  });
}

TScriptedMessages::~TScriptedMessages() { SetMessageDlgFunction({}); }

TScriptedInputs::TScriptedInputs(std::vector<std::optional<std::string>> aAnswers) : fAnswers(std::move(aAnswers)) {
  SetInputQueryFunction([this](const std::string& aCaption, const std::string& aPrompt, std::string& aValue) {
    // Recorded before aValue is overwritten, so the third part is the text the program proposed,
    // not the answer.
    Queries.push_back(aCaption + "|" + aPrompt + "|" + aValue);
    if (fNext >= fAnswers.size()) return false;
    // An empty optional uses up its turn too: with answers {"x", nullopt}, the first query gets
    // "x" and the second is cancelled; later ones are cancelled by the check above.
    const std::optional<std::string>& answer = fAnswers[fNext++];
    if (!answer) return false;
    aValue = *answer;
    return true;
  });
}

TScriptedInputs::~TScriptedInputs() { SetInputQueryFunction({}); }

void DriveModal(const std::function<void(QWidget&)>& aDrive, const std::function<void()>& aOpen) {
  bool driven = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && clock.elapsed() < 10000) return;
    // Stopped before aDrive runs: aDrive may spin the event loop itself, and a further tick would
    // drive the dialog a second time.
    poll.stop();
    if (!modal) {
      ADD_FAILURE() << "no modal dialog appeared";
      return;
    }
    driven = true;
    aDrive(*modal);
  });
  poll.start();
  aOpen();
  poll.stop();
  // Also catches an aOpen that returned without showing a dialog, where the 10 second limit never
  // came into play.
  EXPECT_TRUE(driven);
}

void OpenDesigner(TTrueTypeFontManager& aDoc, const std::function<void(TOpenTypeDesignerForm&)>& aDrive) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    ADD_FAILURE() << "the designer was left open";
    // Closes nested dialogs from the innermost outwards, since done() hides one and the next
    // becomes the active modal. A modal widget that is no QDialog ends the loop, which would
    // otherwise spin forever.
    while (QWidget* modal = QApplication::activeModalWidget())
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
      else break;
  });
  guard.start(30000);
  DriveModal(
      [&](QWidget& aModal) {
        auto* form = qobject_cast<TOpenTypeDesignerForm*>(&aModal);
        ASSERT_TRUE(form) << aModal.objectName().toStdString();
        // Shortcuts reach the active window only.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        aDrive(*form);
        // Skipped when aDrive has already closed the form, so its result is not set twice.
        if (form->isVisible()) form->done(QDialog::Rejected);
      },
      [&] { aDoc.ShowOpenTypeDesigner(false); });
}

// A null aLayer goes straight to the failure. The search starts 2 pixels in from the top left, so
// a box 100 wide is tried at x = 2, 4, ... 98.
QPoint PixelOnGlyph(const QWidget& aBox, const TDesignerViewport& aViewport, TGlyphLayerNew* aLayer,
                    TViewPoint aOrigin) {
  if (aLayer)
    for (int y = 2; y < aBox.height(); y += 2)
      for (int x = 2; x < aBox.width(); x += 2) {
        TCoordinatePoint p;
        CanvasToGlyph(aViewport, x, y, aOrigin, p.X, p.Y);
        if (aLayer->OutlineAtPos(p)) return {x, y};
      }
  ADD_FAILURE() << "no pixel on the glyph";
  return {};
}

// A move has no button of its own, hence NoButton; the held one is passed in the button state,
// which is what a drag handler looks at.
void MoveHeld(QWidget& aBox, QPoint aPos, Qt::KeyboardModifiers aModifiers) {
  QMouseEvent e(QEvent::MouseMove, aPos, aBox.mapToGlobal(aPos), Qt::NoButton, Qt::LeftButton, aModifiers);
  QApplication::sendEvent(&aBox, &e);
}

void DragOn(QWidget& aBox, QPoint aAt, QPoint aBy, Qt::KeyboardModifiers aModifiers) {
  QTest::mousePress(&aBox, Qt::LeftButton, aModifiers, aAt);
  MoveHeld(aBox, aAt + aBy, aModifiers);
  QTest::mouseRelease(&aBox, Qt::LeftButton, aModifiers, aAt + aBy);
}

// True means only that the drop was sent, not that the target acted on it. The mime data lives on
// this stack frame, so a target that works later must have copied what it needs.
bool DropUrl(QWidget& aTarget, const QUrl& aUrl) {
  QMimeData data;
  data.setUrls({aUrl});
  const QPoint at = aTarget.rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&aTarget, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&aTarget, &dropped);
  return true;
}

// Unlike in DriveModal, aOpen may return before the editor exists, so the wait at the end runs the
// event loop that brings it up. Modal windows of other types are passed over and polling goes on.
// The timer dies with this call, so it cannot fire after a timeout.
bool AnswerCodeEditor(const std::function<void()>& aOpen, const std::function<void(TCodeEditorForm&)>& aAnswer) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* editor = qobject_cast<TCodeEditorForm*>(QApplication::activeModalWidget());
    if (!editor) return;
    poll.stop();
    aAnswer(*editor);
    answered = true;
  });
  poll.start();
  aOpen();
  return QTest::qWaitFor([&] { return answered; }, 10000);
}

// Imports anew on each call, unlike SharedFont, so a test may change the document without
// affecting others.
std::unique_ptr<TTrueTypeFontManager> LoadDocument(const std::string& aPath) {
  auto doc = std::make_unique<TTrueTypeFontManager>();
  TOpenTypeImporter importer(&doc->FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
  doc->Project().SetState(TVLProjectState::psProjectFromFont);
  doc->Project().SetFileName(aPath);
  return doc;
}

std::string ExportDocument(TTrueTypeFontManager& aDoc, const TTempFolder& aFolder, const std::string& aName) {
  const std::string file = aFolder.Path() + "/" + aName;
  TCustomTTFExportOptions options;
  options.ExcludeUnusedGlyphs = false;
  TOpenTypeExporter exporter(aDoc.FontContainer(), options, nullptr);
  exporter.ExportToFile(file);
  return file;
}

void TypeInto(QLineEdit& aEdit, const QString& aText) {
  if (!aEdit.window()->isActiveWindow()) {
    aEdit.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(aEdit.window()));
  }
  aEdit.setFocus();
  aEdit.selectAll();
  // Typing an empty string sends no key and would leave the selected text in place, so Backspace
  // removes it. Key events are used because setText() does not emit textEdited.
  if (aText.isEmpty()) QTest::keyClick(&aEdit, Qt::Key_Backspace);
  else QTest::keyClicks(&aEdit, aText);
}

// Losing the focus makes the line edit emit editingFinished, which commits the text in fields that
// wait for it; aNext must therefore accept focus.
void TypeAndLeave(QLineEdit& aEdit, QWidget& aNext, const QString& aText) {
  TypeInto(aEdit, aText);
  aNext.setFocus();
}

// The suffix of aName selects the image format, and a later picture of the same name replaces the
// earlier one.
std::string SavePicture(QWidget& aWidget, const std::string& aName) {
  const QString path = QDir::temp().filePath(QString::fromStdString(aName));
  aWidget.grab().save(path);
  return path.toStdString();
}

}  // namespace vc::testing
