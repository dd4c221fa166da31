#pragma once
// The Insert Glyphs dialog: new glyphs by name (names, name ranges and
// definitions "name = part + part", one or more a line) or a number of
// empty glyphs, at the top, after the last glyph, or before or after the
// selection. The dialog only collects the choice; the font document
// inserts afterwards as one undoable action.
//
// A name given twice counts once: GlyphNames keeps the first definition of
// each glyph name. OK is refused, with the dialog left open, when no new
// name remains, when a name range gives more names than one expansion
// takes (cMaxExpandedGlyphNames), or when the font would grow past 65,535
// glyphs.
//
// Use: construct, Initialize, exec; on OK Finalize (stores the settings),
// then InsertGlyphOperation, InsertGlyphTarget and GlyphNames or
// GetNumberOfGlyphs. Cancel stores nothing.

#include <Qsci/qsciscintilla.h>

#include <QStringList>

#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace vc {

class TAppSettings;
class TFontContainer;

// The most glyphs a font holds.
inline constexpr int32_t kMaxFontGlyphs = 65535;

// The name editor: Ctrl+Space, or typing ".", lists the glyph names that
// begin with the text before the caret.
class TGlyphNamesEditor : public QsciScintilla {
public:
  explicit TGlyphNamesEditor(QWidget* aParent = nullptr);

  // Every entry of the program's glyph-name list as "name (code point)",
  // the code point in the user's notation.
  void SetCompletionNames(std::vector<std::pair<std::string, int32_t>> aEntries);
  // The items whose name begins with aTyped (case-sensitive), in list order.
  QStringList CompletionItems(const QString& aTyped) const;
  // The text of the caret's token up to the caret.
  QString TypedText() const;
  void ShowCompletion();

protected:
  void keyPressEvent(QKeyEvent* aEvent) override;

private:
  std::vector<QString> fNames;
  std::vector<QString> fItems;
  void CompletionChosen(const QString& aItem);
};

class TFormInsertGlyphs : public TQMBaseDialog {
public:
  TFormInsertGlyphs(TFontContainer& aFont, TAppSettings& aSettings, QWidget* aOwner = nullptr);
  ~TFormInsertGlyphs() override;

  void Initialize();
  void Finalize();

  TInsertGlyphOperation InsertGlyphOperation() const { return fOperation; }
  TInsertGlyphTarget InsertGlyphTarget() const { return fTarget; }
  const std::vector<std::string>& GlyphNames() const { return fGlyphNames; }
  int32_t GetNumberOfGlyphs() const;

  // The editor's definitions expanded (ranges only with "Ranges"), each
  // glyph name once; aComplete is false when a range was cut at the
  // expansion limit.
  std::vector<std::string> ExpandedDefinitions(bool& aComplete) const;
  // Checks the names against the font and tells how many are new; with
  // "Ranges" the editor then shows the expanded list.
  void Validate();

  // A position box's item: 0 igtFirst, 1 igtLast, 2 igtBefore, 3 igtAfter,
  // else igtLast.
  static TInsertGlyphTarget TargetOfItem(int aItem);

  QTabWidget* pcPages;
  QWidget* tsByName;
  QWidget* tsByNumber;
  QLabel* lblNameInsert;
  QComboBox* cbNameInsert;
  TGlyphNamesEditor* mmGlyphNames;
  QCheckBox* cbNameRanges;
  QToolButton* btnNameInsertGlyphsNamesCheck;
  QLabel* lblNameInfo;
  QSpinBox* seNumberOfGlyphs;
  QLabel* lblNumberOfGlyphs;
  QLabel* lblNumberInsert;
  QComboBox* cbNumberInsert;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void accept() override;

private:
  TFontContainer& fFont;
  TAppSettings& fSettings;
  TInsertGlyphOperation fOperation = TInsertGlyphOperation::igoByName;
  TInsertGlyphTarget fTarget = TInsertGlyphTarget::igtLast;
  std::vector<std::string> fGlyphNames;

  std::vector<std::string> EditorLines() const;
  // The entries without a glyph name or whose glyph the font lacks.
  int32_t CountNew(const std::vector<std::string>& aEntries) const;
  // The entries that would become glyphs.
  int32_t CountInserted(const std::vector<std::string>& aEntries) const;
};

}  // namespace vc
