#pragma once
// The "Export Glyph Properties" dialog: which glyphs, flat list or
// condensed code-point ranges, columns, order, separator and enclosure,
// clipboard or file. It starts from the settings and stores its choices
// there when OK succeeds; with "Save to file" OK first asks for the file
// name (a cancelled save dialog keeps this dialog open). The caller reads
// the getters after OK, and fSaveFileName for a file.

#include <cstdint>
#include <string>

#include "export/glyph_properties_exporter.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vc {

class TAppSettings;

class TExportGlyphPropertiesForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TExportGlyphPropertiesForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);

  int32_t GetScope() const;
  int32_t GetExportFormat() const;
  int32_t GetOrdering() const;
  int32_t GetFileFormat() const;
  int32_t GetColumns() const;
  bool GetIncludeColumnNames() const;
  bool GetExcludeUnencodedGlyphs() const;
  bool GetExcludePUA() const;
  char16_t GetDelimiter() const;
  int32_t GetEnclosure() const;
  // The options as the exporter takes them (OutputPath for a file).
  TExportOptions GetOptions() const;

  std::string fSaveFileName;

  QGroupBox* rgScope;
  QRadioButton* rbSelection;
  QRadioButton* rbEntireFont;
  QRadioButton* rbMarkedDesktop;
  QRadioButton* rbMarkedWeb;
  QGroupBox* rgFormat;
  QRadioButton* rbFlatList;
  QRadioButton* rbCondensed;
  QGroupBox* rgOrdering;
  QRadioButton* rbByCodePoint;
  QRadioButton* rbByGlyphOrder;
  QGroupBox* rgOutput;
  QRadioButton* rbClipboard;
  QRadioButton* rbFile;
  QGroupBox* gbColumns;
  QListWidget* clbColumns;
  QGroupBox* gbFormatting;
  QCheckBox* cbIncludeColumnNames;
  QComboBox* cbSeparator;
  QLineEdit* edCustomSeparator;
  QComboBox* cbEnclosure;
  QCheckBox* cbExcludeUnencoded;
  QCheckBox* cbExcludePUA;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  void accept() override;

private:
  void UpdateControls();
  void StoreSettings();
  TAppSettings& fSettings;
};

}  // namespace vc
