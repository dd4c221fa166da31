#pragma once
// "Font Information": figures computed over the whole font (default
// master), each extreme with the glyph that holds it, and the tables the
// program keeps unparsed with a hexadecimal view and "&Delete".
//
// The dialog changes nothing itself. Caller order: create, set
// fFontContainer and fFileName, Initialize(), exec(); on mrOk Finalize(),
// then remove the tables of DeletedTableTags() from the font and show the
// glyph fSelectGlyphIndex (when 0 or more). Escape and the close box give
// mrCancel and discard the deletions and the glyph choice.
//
// InstallFontPropertiesForm fills the font document's slot with this
// dialog.

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vc {

class TFontContainer;
class TTableUnknown;

class TFontPropertiesForm : public TQMBaseDialog {
public:
  explicit TFontPropertiesForm(QWidget* aOwner = nullptr);

  TFontContainer* fFontContainer = nullptr;  // not owned; set before Initialize
  std::string fFileName;
  // The glyph chosen by double-click; -1 until one is chosen.
  int32_t fSelectGlyphIndex = -1;

  void Initialize() {}
  void Finalize() {}
  // The tables deleted in this dialog, in deletion order (not owned).
  const std::vector<TTableUnknown*>& DeletedTables() const { return fDeletedTableTags; }
  std::vector<TTag> DeletedTableTags() const;

  QLabel* lblFileName;
  QTabWidget* pcPages;
  QWidget* tsCalculatedFields;
  QWidget* tsUnsupportedTables;
  QTreeWidget* lvCalculatedFields;
  QTreeWidget* lvUnsupportedTables;
  QPushButton* btnDelete;
  QPlainTextEdit* mmHexView;
  QPushButton* btnOK;
  QPushButton* btnHelp;

  void reject() override;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  std::vector<TTableUnknown*> fDeletedTableTags;

  void FillCalculatedFields();
  void FillUnsupportedTables();
  void TableSelectionChanged();
  void DeleteTable();
  void CalculatedFieldActivated(QTreeWidgetItem* aItem);
};

// Sets DocumentForms().FontPropertiesForm to show TFontPropertiesForm over
// aOwner (may be null) and answer the deleted tags and the chosen glyph.
void InstallFontPropertiesForm(QWidget* aOwner);

}  // namespace vc
