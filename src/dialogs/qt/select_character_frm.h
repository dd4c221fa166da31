#pragma once
// The "Select Character" dialog: one Unicode character picked from the
// block list and the named characters of the chosen block, each shown with
// the glyph index of the font's glyph that maps it. The caller sets
// SelectedCharacter (the character to show first), calls Initialize with
// the font, shows the dialog modally and after OK calls Finalize and reads
// SelectedCharacter (-1 when no character row is selected).

#include <cstdint>

#include "runtime/qt/vcl_forms_qmbase.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vc {

class TFontContainer;

class TAddCharacterToGlyphIndexMappingForm : public TQMBaseDialog {
  Q_OBJECT
public:
  explicit TAddCharacterToGlyphIndexMappingForm(QWidget* aOwner = nullptr);

  // Fills the block list and shows SelectedCharacter: the last block that
  // holds it and, in that block's list, its row (when it has one). A
  // character in no block leaves both lists at their first block.
  void Initialize(TFontContainer& aFont);
  void Finalize();

  int32_t SelectedCharacter = -1;

  QLabel* lblUnicodeBlocks;
  QTreeWidget* lvUnicodeBlocks;
  QLabel* lblCharacters;
  QTreeWidget* lvCharacters;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  // Fills the character list with the named characters of the block.
  void FillCharacters(int aBlockIndex);
  TFontContainer* fFontContainer = nullptr;
};

// The modal dialog for the glyph properties panel's code-point button:
// true and aCodePoint set when a character was chosen.
bool ExecuteSelectCharacter(QWidget* aOwner, TFontContainer& aFont, int32_t& aCodePoint);

}  // namespace vc
