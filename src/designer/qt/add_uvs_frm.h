#pragma once
// One Unicode variation sequence edited: base, selector and glyph name,
// checked when the dialog closes with OK (readable code points, a glyph
// of the font, no second sequence of the same base and selector).

#include "runtime/qt/vcl_forms_qmbase.h"

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace vc {

class TFontContainer;
class TGlyphContainer;
class TUniVarSequence;
class TUniVarSequences;

class TAddUVSForm : public TQMBaseDialog {
public:
  explicit TAddUVSForm(QWidget* aOwner);

  // Set by the caller before Initialize.
  TFontContainer* FontContainer = nullptr;
  TUniVarSequences* UniVarSequences = nullptr;
  // The sequence being modified; none when adding.
  TUniVarSequence* UniVarSequence = nullptr;

  void Initialize();
  void Finalize() {}
  void PrepareScreenshot() { Initialize(); }
  // The edits' code points through the code-point notation, -1 when
  // unreadable; the glyph named by the trimmed name, or none.
  int32_t GetBase() const;
  int32_t GetSelector() const;
  TGlyphContainer* GetGlyph() const;

  QLineEdit* edBase;
  QLineEdit* edSelector;
  QLineEdit* edGlyphName;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

public slots:
  void done(int aResult) override;

private:
  // The first failing check's message; empty when the dialog may close.
  std::string Check() const;
};

}  // namespace vc
