#pragma once
// The simple substitution page of the designer: single, multiple,
// alternate and ligature substitution. The list shows the subtable's rules;
// the selected rule's input and output are edited as typed names (glyph
// names and "@"-prefixed class names, taking effect when the box is left)
// or through the class picker; the output box lists the glyph pairs of a
// single substitution over classes or the alternates of an alternate
// substitution. Everything goes through the simple substitution state
// inside the window's update brackets.

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolBar;

namespace vc {

class TActiveGSUBSimpleData;
class TGlyphClass;
class TGlyphClassList;
class TGlyphContainer;
class TGSUBSimpleItem;
class TListBoxGlyphPainterSubSingle;
class TOpenTypeDesignerForm;

// Typed input or output names resolved to classes: every name of the
// delimited text (commas and blanks separate, double quotes enclose) names
// a class by its full name ("@name") or a glyph, whose one-glyph class is
// made when missing. False, with nothing made, when the text names nothing
// or any name resolves to neither.
bool ResolveClassNames(TGlyphClassList& aClasses, const std::string& aText, std::vector<TGlyphClass*>& aResolved);

class TSimplePage : public QWidget {
  Q_OBJECT
public:
  TSimplePage(TOpenTypeDesignerForm& aForm, TActiveGSUBSimpleData& aState, QWidget* aParent);
  ~TSimplePage() override;

  void Refresh();
  // The rules in list order.
  const std::vector<TGSUBSimpleItem*>& Listed() const { return fListed; }

  void AddItem();
  void DeleteItem();
  // The typed names applied (what leaving the box does).
  void InputEdited();
  void OutputEdited();
  // The picker's class appended to (aReplace: replacing) the input or the
  // output of the selected rule.
  void PickInput(bool aReplace);
  void PickOutput(bool aReplace);

  QWidget* pnlSimpleVisualLeft;
  QToolBar* tbSimple;
  QAction *acSubSingleAdd, *acSubSingleDelete;
  QListWidget* lbSubSingle;
  QLabel* lblSubOutput;
  QComboBox* cbSubSingleOutput;
  QWidget* pnlSimpleVisualArea;
  QLabel *lblSubInput2, *lblSubOutput2;
  QLineEdit *edSubInput, *edSubOutput;
  QAction *acSubSingleInputReplace, *acSubSingleInputAdd, *acSubSingleOutputReplace, *acSubSingleOutputAdd;
  QLabel *lblSimpleHintInput, *lblSimpleHintOutput;

protected:
  bool eventFilter(QObject* aObject, QEvent* aEvent) override;

private:
  struct TOutputEntry {
    TGlyphContainer* Input = nullptr;
    TGlyphContainer* Output = nullptr;
  };
  void FillList();
  void FillOutputBox();
  void ShowEditArea(bool aInput, bool aOutput);
  void UpdateActions();
  void ListClicked();
  void OutputChosen(int aIndex);
  // Leaving a box: aInput says which. Answers whether the text was taken.
  void ApplyNames(bool aInput);
  void ShowHint(QLabel& aCaption, QLabel& aHint, const char* aMessage, bool aRedCaption);
  void Pick(bool aInput, bool aReplace);

  TOpenTypeDesignerForm& fForm;
  TActiveGSUBSimpleData& fState;
  std::unique_ptr<TListBoxGlyphPainterSubSingle> fPainter;
  std::vector<TGSUBSimpleItem*> fListed;
  std::vector<TOutputEntry> fOutputs;
};

}  // namespace vc
