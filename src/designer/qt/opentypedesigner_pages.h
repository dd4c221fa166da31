#pragma once
// What the designer's lookup pages share: which page a lookup kind gets,
// the refresh guard every page refresh runs under, the glyph filter of the
// list pages, rounding of the value fields, and the slot through which the
// code editor opens a lookup.
//
// The frame's own operations (page choice, subtable box, flags row, picker,
// class manager, tree requests) are members of TOpenTypeDesignerForm,
// implemented in opentypedesigner_pages.cpp.

#include <functional>
#include <string>
#include <vector>

#include "featurelang/framework/otlf_compiler_font_changes.h"
#include "layout/otlf_lookuptypes.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QToolBar;
class QString;
class QWidget;

namespace vc {

class TAbstractFeatureSetLookup;
class TActiveData;
class TAppSettings;
class TFontContainer;
class TGlyphClass;
class TGlyphContainer;
class TKernListBoxItem;
class TOpenTypeFeatureSet;
class TTrueTypeFontManager;
struct TFormPlacementHooks;

// Pages of pcEditor.
enum TLookupPage {
  lpNone = 0,
  lpSingle = 1,
  lpPair = 2,
  lpMark = 3,
  lpChainedContext = 4,
  lpSimple = 5,
  lpReverse = 6,
};

// The page a lookup of aKind is edited on (lpNone for context lookups,
// extensions and unknown kinds).
TLookupPage LookupPageOf(TLookupKind aKind);

// The captions of the mark page by lookup kind (kinds 3, 4, 6, 7; empty
// otherwise), and whether the component index is shown.
struct TMarkPageCaptions {
  std::string GroupFirst, GroupSecond, BoxFirst, BoxSecond;
  bool ComponentIndex = false;
};
TMarkPageCaptions MarkPageCaptions(TLookupKind aKind);

// Raised around every page refresh: while alive the counter is above zero
// (so value fields filled by the refresh do not write back); on leaving,
// also by an exception, the state's change flags are cleared and the
// counter is lowered, so a failed refresh never blocks the next one.
class TViewRefreshGuard {
public:
  TViewRefreshGuard(int& aCounter, TActiveData& aState);
  ~TViewRefreshGuard();
  TViewRefreshGuard(const TViewRefreshGuard&) = delete;
  TViewRefreshGuard& operator=(const TViewRefreshGuard&) = delete;

private:
  int& fCounter;
  TActiveData& fState;
};

// The glyph a list filter names: the trimmed text as a glyph name, else,
// for a text of exactly one code point, the glyph mapped to it; nullptr
// for an empty text or when neither finds one.
TGlyphContainer* FilterGlyph(TFontContainer& aFont, const QString& aText);

// A value field's number as written into the model: rounded to the
// nearest integer, halves to the even neighbour.
int RoundValue(double aValue);

// Controls of the window and its pages, named aName (object name) with
// the caption aCaption (UTF-8); buttons never take Return.
QLabel* NamedLabel(QWidget* aParent, const char* aName, const char* aCaption);
QPushButton* NamedButton(QWidget* aParent, const char* aName, const char* aCaption);
QCheckBox* NamedCheckBox(QWidget* aParent, const char* aName, const char* aCaption);
QAction* NamedAction(QToolBar* aBar, const char* aName, const char* aCaption);

// A value field of the pages: a spin edit over the signed 16-bit range,
// named aName.
QDoubleSpinBox* NewValueField(QWidget* aParent, const char* aName);
// Shows aValue in the field (its signals blocked) and enables it.
void ShowValueField(QDoubleSpinBox& aField, double aValue, bool aEnabled);

// Fills aCombo with the names of aClass's glyphs (aGlyphs receives them in
// item order; both empty without a class) and selects aSelected's item.
void FillGlyphCombo(QComboBox& aCombo, std::vector<TGlyphContainer*>& aGlyphs, const TGlyphClass* aClass,
                    TGlyphContainer* aSelected);
// Selects aGlyph's item of a combo filled by FillGlyphCombo (signals
// blocked; nothing when it is not listed).
void SelectGlyphItem(QComboBox& aCombo, const std::vector<TGlyphContainer*>& aGlyphs, TGlyphContainer* aGlyph);

// The class a chosen dialog item stands for: its class, or the working
// set's one-glyph class of its glyph (made when missing); nullptr without
// item.
TGlyphClass* ForceItemClass(TOpenTypeFeatureSet& aSet, const TKernListBoxItem* aItem);

// The code editor opened on one lookup of the working set. The slot shows
// it modally and, after OK, answers the lookup it built (a lookup of
// aFeatureSet that replaces aLookup) with what its compile would write into
// the font; a null lookup for Cancel.
struct TCodeEditorInput {
  QWidget* Owner = nullptr;
  TTrueTypeFontManager& Document;
  TOpenTypeFeatureSet& FeatureSet;
  TAbstractFeatureSetLookup* Lookup = nullptr;
  TAppSettings& Settings;
  const TFormPlacementHooks& Placement;
};
struct TCodeEditorOutput {
  TAbstractFeatureSetLookup* Lookup = nullptr;
  TCompilerFontChanges FontChanges;
};
using TCodeEditorSlot = std::function<TCodeEditorOutput(const TCodeEditorInput&)>;
// The feature code editor (TCodeEditorForm) in lookup mode.
TCodeEditorOutput ExecuteCodeEditor(const TCodeEditorInput& aInput);
// ExecuteCodeEditor unless replaced (tests put a scripted editor here);
// emptied, opening a lookup answers "Not available yet.".
TCodeEditorSlot& CodeEditorSlot();

}  // namespace vc
