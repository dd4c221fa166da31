#pragma once
// The Paste Special dialog: which parts of the glyphs on the clipboard are
// pasted and where they go. The dialog only collects the choice; the font
// document pastes afterwards as one undoable action.
//
// The answers are words of bits. In the glyph word bit n stands for the
// TGlyphPropertyFlag of ordinal n, in the metrics word bit n for the
// TMetricsPropertyFlag of ordinal n; kPasteGlyphBoxes and kPasteMetricsBoxes
// list every bit with the box that sets it.
//
// Use: construct, Initialize, exec; on OK Finalize (stores the choice in the
// settings), then the Get... answers. Cancel stores nothing.

#include <cstdint>

#include "document/clipboard_import_slots.h"
#include "fontdata/font_data_types.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vc {

class TAppSettings;

// Glyph word: 0x0001 with "All &layers" checked, else 0x0002.
inline constexpr uint16_t kPasteAllLayers = 0x0001;
inline constexpr uint16_t kPasteActiveLayer = 0x0002;

// One check box of the " &Data " group that sets a bit of the glyph word.
struct TPasteGlyphBox {
  TGlyphPropertyFlag Flag;      // the bit: 1 << ordinal
  const char* ObjectName;
  const char* Caption;
  bool TAppSettings::*Setting;  // where the box's state is kept
};
// Name 0x0004, note/tag/export 0x0008, OT class 0x0010, outline 0x0020,
// decompose 0x0040 (only with outline), background 0x0080, metrics 0x0100,
// expressions 0x0200, anchors 0x0400, colour 0x0800, helper layers 0x1000,
// path decorations 0x2000.
extern const TPasteGlyphBox kPasteGlyphBoxes[12];

// One box of the metrics panel: LSB 0x01, RSB 0x02, AW 0x04, TSB 0x08,
// BSB 0x10, AH 0x20, ORG 0x40 (never shown).
struct TPasteMetricsBox {
  TMetricsPropertyFlag Flag;
  const char* ObjectName;
  const char* Caption;
};
extern const TPasteMetricsBox kPasteMetricsBoxes[7];

constexpr uint16_t PasteBit(TGlyphPropertyFlag aFlag) { return uint16_t(1u << static_cast<unsigned>(aFlag)); }
constexpr uint8_t PasteBit(TMetricsPropertyFlag aFlag) { return uint8_t(1u << static_cast<unsigned>(aFlag)); }

class TPasteSpecialForm : public TQMBaseDialog {
public:
  explicit TPasteSpecialForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TPasteSpecialForm() override;

  // Sets the controls from the settings. The source's being variable does
  // not change what is offered.
  void Initialize(bool aSourceIsVariable);
  void Finalize();

  TPasteDestination GetPasteDestination() const;
  uint16_t GetPasteGlyphOption() const;
  // 0 while "&Metrics" is off.
  uint8_t GetPasteMetricsOption() const;
  // 0 while "Co&de-points" is off or no code-point choice is checked; else
  // 1 keep, 2 overrule, 3 add.
  int32_t GetPasteCharacterOption() const;
  // The answers in the form the document's paste takes.
  TPasteSpecialChoice Choice() const;

  QGroupBox* gbDestination;
  QRadioButton* rbSelectedGlyphs;
  QRadioButton* rbGlyphsSameName;
  QCheckBox* cbAddNonMatching;
  QRadioButton* rbNewGlyphs;
  QCheckBox* cbIgnoreMatching;
  QGroupBox* gbData;
  QCheckBox* cbCodepoints;
  QCheckBox* cbAllLayers;
  QCheckBox* GlyphBox(TGlyphPropertyFlag aFlag) const;
  QCheckBox* MetricsBox(TMetricsPropertyFlag aFlag) const;
  QWidget* pnlCodepoints;
  QRadioButton* rbKeepCodepoints;
  QRadioButton* rbOverruleCodepoints;
  QRadioButton* rbAddCodepoints;
  QWidget* pnlMetrics;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  TAppSettings& fSettings;
  QCheckBox* fGlyphBoxes[12];
  QCheckBox* fMetricsBoxes[7];

  void UpdateEnabled();
};

// Shows the dialog modally; on OK stores the choice and fills aChoice.
bool ExecutePasteSpecial(QWidget* aOwner, TAppSettings& aSettings, bool aSourceIsVariable,
                         TPasteSpecialChoice& aChoice);

}  // namespace vc
