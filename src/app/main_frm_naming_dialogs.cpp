// The dialogs of naming glyphs, tags, formulas, the glyph-properties
// export, inserting characters, making a new font and opening installed
// fonts, filled into the documents' slots and the window's new-font and
// installed-font dialogs; and the glyph scale that a cubic new font needs for a template
// that is not at 1000 units.

#include <QRadioButton>

#include "app/main_frm.h"
#include "runtime/qt/forms_placement.h"
#include "app/main_frm_files.h"
#include "dialogs/qt/add_characters_frm.h"
#include "dialogs/qt/export_glyph_properties_frm.h"
#include "dialogs/qt/formula_frm.h"
#include "dialogs/qt/glyph_name_frm.h"
#include "dialogs/qt/installed_fonts_frm.h"
#include "dialogs/qt/new_font_frm.h"
#include "dialogs/qt/select_character_frm.h"
#include "dialogs/qt/tags_frm.h"
#include "document/document_forms.h"
#include "document/glyph_command_hosts.h"
#include "document/true_type_font_manager_slots.h"
#include "model/glyphcontainer.h"
#include "tools/transform_features_outline.h"
#include "views/qt/frames_glyphproperties.h"

namespace vc {

namespace {

// The glyph properties panel's character picker.
class TSelectCharacterDialog : public ISelectCharacterDialog {
public:
  bool Execute(QWidget* aOwner, TFontContainer& aFont, int32_t& aCodePoint) override {
    return ExecuteSelectCharacter(aOwner, aFont, aCodePoint);
  }
};
// Static lifetime matters here: InstallSelectCharacterDialog receives this object's address, which
// has to stay valid until DisconnectNamingDialogs installs null.
TSelectCharacterDialog gSelectCharacterDialog;

// The documents' glyph-name dialog, with the window's settings for its
// histories.
class TGlyphNameDialog : public IGlyphNameDialog {
public:
  // Both pointers are borrowed from the main window: ConnectNamingDialogs sets them and
  // DisconnectNamingDialogs clears them. Null settings mean not connected, and Execute then
  // returns false without showing a form.
  TAppSettings* Settings = nullptr;
  QWidget* Owner = nullptr;
  // aGlyphs and aNewNames are filled only after the user accepts; on a false return this method
  // has not touched them.
  bool Execute(TFontContainer& aFont, const TSelectedGlyphList& aSelection, bool aFreeEdit,
               TSelectedGlyphList& aGlyphs, std::vector<std::string>& aNewNames) override {
    if (!Settings) return false;
    TGlyphNameForm form(*Settings, Owner);
    form.Initialize(aFont, aSelection, aFreeEdit);
    if (form.exec() != QDialog::Accepted) return false;
    form.Finalize();
    form.GetNewGlyphNames(aGlyphs, aNewNames);
    return true;
  }
};
TGlyphNameDialog gGlyphNameDialog;

}  // namespace

// The lambdas capture the window itself, so they read fSettings when a dialog opens and see
// changes made after connecting.
void TMainFormVellumcraft::ConnectNamingDialogs() {
  SetNewFontDialog([this](QWidget* aOwner) -> std::optional<TNewFontChoice> {
    TNewTrueTypeFontForm form(aOwner);
    form.Initialize(fSettings);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    form.Finalize();
    TNewFontChoice choice;
    choice.FamilyName = form.Generated_FontFamilyName;
    // A plain cast without a range check: the numbers of GetFontSubfamily must match the values of
    // TFontSubfamilyStyle.
    choice.Style = static_cast<TFontSubfamilyStyle>(form.GetFontSubfamily());
    // Only the TrueType button is read; whenever it is off, the new font is cubic.
    choice.Quadratic = form.rbTrueType->isChecked();
    choice.IncludeOutlines = form.rbIncludeOutlines->isChecked();
    return choice;
  });

  // An empty list is the answer both for a cancelled dialog and for an accepted one that lists no
  // items.
  SetInstalledFontDialog([this](QWidget* aOwner) {
    std::vector<TInstalledFontChoice> chosen;
    TInstalledFontsForm form(fSettings, InstalledFonts(), aOwner);
    const std::string key = PositionKey("Open Installed Fonts");
    LoadFormPlacement(form, key, false);
    form.Initialize();
    // The result is kept so that the placement is saved before it is tested; a cancelled dialog
    // thus still remembers where it stood.
    const int result = form.exec();
    SaveFormPlacement(form, key, false);
    if (result != QDialog::Accepted) return chosen;
    form.Finalize();
    // Two fonts of one collection share a file name, so the index is needed to tell them apart.
    for (const TFontItem* item : form.FontItems()) chosen.push_back({item->FileName, item->CollectionIndex});
    return chosen;
  });

  TDocumentForms& forms = DocumentForms();
  forms.AddCharactersForm = [this](const TAddCharactersFormInput& aInput) -> std::optional<TAddCharactersFormResult> {
    TAddCharactersFormResult result;
    if (!ExecuteAddCharacters(this, aInput.Document, fSettings, aInput.Codepoint, result.Codepoints))
      return std::nullopt;
    return result;
  };
  forms.TagsForm = [this](const TTagsFormInput& aInput) -> std::optional<TFormAccepted> {
    // The result carries no data: a filled optional means accepted, an empty one cancelled.
    if (!ExecuteTags(this, aInput.Font, aInput.Tags)) return std::nullopt;
    return TFormAccepted{};
  };
  forms.FormulaForm = [this](const TFormulaFormInput& aInput) -> std::optional<TFormulaFormResult> {
    std::optional<std::string> formula = ExecuteFormula(this, aInput.Formula);
    // This tests the optional, not the text, so an accepted empty formula is still passed on.
    if (!formula) return std::nullopt;
    return TFormulaFormResult{*formula};
  };
  forms.ExportGlyphPropertiesForm =
      [this](const TExportGlyphPropertiesFormInput&) -> std::optional<TExportGlyphPropertiesFormResult> {
    TExportGlyphPropertiesForm form(fSettings, this);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return TExportGlyphPropertiesFormResult{form.GetOptions()};
  };
  InstallSelectCharacterDialog(&gSelectCharacterDialog);
  // Settings and owner are set before the install, so the dialog is never reachable through the
  // slot without them.
  gGlyphNameDialog.Settings = &fSettings;
  gGlyphNameDialog.Owner = this;
  InstallGlyphNameDialog(&gGlyphNameDialog);

  // Every master layer of the glyph, about the origin.
  RegisterGlyphScale([](TFontContainer& aFont, TGlyphContainer& aGlyph, double aPercentX, double aPercentY) {
    TTransformFeatureOutlineScale scale;
    // With the origin as the fixed point, a point at (0, 0) stays put at every percentage, so
    // glyphs scaled one by one keep a common baseline.
    scale.AroundType = 2;
    scale.AroundXPos = 0;
    scale.AroundYPos = 0;
    scale.Horizontal = aPercentX;
    scale.Vertical = aPercentY;
    // The glyph is addressed by its index within aFont, so aGlyph must belong to that font.
    scale.Perform(aFont, aGlyph.GlyphIndex());
  });
}

void TMainFormVellumcraft::DisconnectNamingDialogs() {
  RegisterGlyphScale({});
  InstallSelectCharacterDialog(nullptr);
  // The slot is emptied only while it still holds this dialog; one installed later by other code
  // stays.
  if (GlyphNameDialog() == &gGlyphNameDialog) InstallGlyphNameDialog(nullptr);
  // Cleared even when another dialog holds the slot, because the static object outlives the window
  // and would keep dangling pointers.
  gGlyphNameDialog.Settings = nullptr;
  gGlyphNameDialog.Owner = nullptr;
  // Each of these four slots holds a lambda with the window's pointer, which must not be called
  // once the window is gone.
  TDocumentForms& forms = DocumentForms();
  forms.AddCharactersForm = nullptr;
  forms.TagsForm = nullptr;
  forms.FormulaForm = nullptr;
  forms.ExportGlyphPropertiesForm = nullptr;
}

}  // namespace vc
