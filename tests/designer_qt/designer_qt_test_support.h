#pragma once
// Shared fixtures of the designer tests: the application with its icon
// module (set up once per process, settings and data folders private),
// DejaVu Sans imported once, working copies of its feature set, message
// boxes answered by script, and driving a modal dialog from inside its
// event loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <Qt>

#include "designer/visual_glyph_view_drag.h"

class QLineEdit;
class QString;
class QUrl;
class QWidget;

namespace vc {
class TCodeEditorForm;
class TDesignerViewport;
class TFontContainer;
class TGlyphLayerNew;
class TOpenTypeDesignerForm;
class TOpenTypeFeatureSet;
class TTrueTypeFontManager;
}  // namespace vc

namespace vc::testing {

class TTempFolder;

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

// The font imported from the file once per process (glyph names as they are).
TFontContainer& SharedFont(const std::string& aPath);
// A working copy of the shared font's feature set (as the designer makes one).
std::unique_ptr<TOpenTypeFeatureSet> WorkingCopy(const std::string& aPath);

// Answers MessageDlgTranslated while alive: each call is recorded and gets
// the next scripted answer (mrOk once the script is used up).
class TScriptedMessages {
public:
  explicit TScriptedMessages(std::vector<int> aAnswers = {});
  ~TScriptedMessages();
  std::vector<std::string> Messages;

private:
  std::vector<int> fAnswers;
  size_t fNext = 0;
};

// Answers InputQueryTranslated while alive: each call records
// "caption|prompt|proposal" and takes the next scripted text (an empty
// optional cancels; Cancel once the script is used up).
class TScriptedInputs {
public:
  explicit TScriptedInputs(std::vector<std::optional<std::string>> aAnswers = {});
  ~TScriptedInputs();
  std::vector<std::string> Queries;

private:
  std::vector<std::optional<std::string>> fAnswers;
  size_t fNext = 0;
};

// Calls aDrive with the modal dialog once it runs, then lets aOpen (which
// shows the dialog and returns after it closed) finish. Fails the test when
// no modal dialog appears within 10 seconds.
void DriveModal(const std::function<void(QWidget&)>& aDrive, const std::function<void()>& aOpen);

// A drag of aUrl entering aTarget and dropped on it at its centre; false,
// with nothing dropped, when the target refuses the drag.
bool DropUrl(QWidget& aTarget, const QUrl& aUrl);
// Runs aOpen, which makes the code editor open later (a drop opens it from
// a timer), and hands the editor to aAnswer once it is the modal window;
// aAnswer closes it. False when no editor was answered within 10 seconds.
bool AnswerCodeEditor(const std::function<void()>& aOpen, const std::function<void(TCodeEditorForm&)>& aAnswer);
// Opens aDoc's designer window (the designer slot must be installed) and
// runs aDrive inside its modal loop, the window active. aDrive closes it;
// a window still open when aDrive returns (a failed assertion) is
// cancelled, and one open after 30 seconds too, failing the test.
void OpenDesigner(TTrueTypeFontManager& aDoc, const std::function<void(TOpenTypeDesignerForm&)>& aDrive);

// A pixel of aBox (every second one searched) lying on aLayer drawn at the
// pixel origin aOrigin of aViewport, as the visual view hit-tests it; adds
// a failure and answers (0, 0) when none does.
QPoint PixelOnGlyph(const QWidget& aBox, const TDesignerViewport& aViewport, TGlyphLayerNew* aLayer,
                    TViewPoint aOrigin);
// The left button pressed at aAt (with aModifiers), one move by aBy with
// the button held, and the release.
void DragOn(QWidget& aBox, QPoint aAt, QPoint aBy, Qt::KeyboardModifiers aModifiers = {});
// One pointer move to aPos with the left button held.
void MoveHeld(QWidget& aBox, QPoint aPos, Qt::KeyboardModifiers aModifiers = {});

// A document over the font file aPath (glyph names as they are), as the
// program opens one.
std::unique_ptr<TTrueTypeFontManager> LoadDocument(const std::string& aPath);
// aDoc's font exported (every glyph kept) as aName in aFolder; the path.
std::string ExportDocument(TTrueTypeFontManager& aDoc, const TTempFolder& aFolder, const std::string& aName);

// aText typed into aEdit over what it holds (its window made active first:
// a closed dialog leaves none, and focus moves only in the active window);
// TypeAndLeave then moves the focus to aNext.
void TypeInto(QLineEdit& aEdit, const QString& aText);
void TypeAndLeave(QLineEdit& aEdit, QWidget& aNext, const QString& aText);

// Saves the widget's picture in the temporary folder as aName; returns the path.
std::string SavePicture(QWidget& aWidget, const std::string& aName);

}  // namespace vc::testing
