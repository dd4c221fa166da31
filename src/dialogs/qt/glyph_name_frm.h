#pragma once
// The glyph-name dialog: renames many glyphs in one go and shows row by
// row what each name becomes. In edit mode line n of the text area is the
// new name of the n-th row; in find-and-replace mode a search text and a
// replacement (plain or a regular expression, with or without case) apply
// to every name of the rows. The dialog changes nothing in the font: after
// OK the caller calls Finalize (histories and options into the settings)
// and GetNewGlyphNames. New names that are empty or that another glyph
// has afterwards are shown in red with the reason, and OK waits until
// none is left.

#include <QAbstractTableModel>
#include <QCache>
#include <QImage>
#include <QStyledItemDelegate>

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/glyph_name_rename.h"
#include "runtime/qt/vcl_forms_qmbase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace vc {

class TAppSettings;
class TFontContainer;
class TGlyphContainer;
class TSelectedGlyphList;

struct TGlyphNameNodeData {
  TGlyphContainer* Glyph = nullptr;  // not owned
  std::string NewName;
  std::string Problem;  // why NewName cannot be applied; empty when it can
};

// The rows as the list shows them: "Index", "Original", "New"; an
// unchanged new name in silver, a changed one in navy, a refused one in
// red with the reason as tool tip.
class TGlyphNameModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetRows(std::vector<TGlyphNameNodeData> aRows);
  std::vector<TGlyphNameNodeData>& Rows() { return fRows; }
  const std::vector<TGlyphNameNodeData>& Rows() const { return fRows; }
  // After the new names were recomputed.
  void NamesChanged();
  int rowCount(const QModelIndex& aParent = {}) const override;
  int columnCount(const QModelIndex& aParent = {}) const override;
  QVariant data(const QModelIndex& aIndex, int aRole) const override;
  QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;

private:
  std::vector<TGlyphNameNodeData> fRows;
};

// The "Index" cells: a thumbnail of the glyph's default master outline
// (filled in the text colour, baseline at 70 % of the row) and the glyph
// index after it; rows are 28 px high. Thumbnails are drawn once per glyph
// and colour and kept (least recently used first out) until the cell's
// size or the font changes, so scrolling and repaints only copy images.
class TGlyphNameIndexDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  TGlyphNameIndexDelegate(const TGlyphNameModel& aModel, QObject* aParent);
  // The font of the rows (clears the thumbnails).
  void SetFont(TFontContainer* aFont);
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override;
  // Thumbnails drawn so far (not those taken from the cache).
  int64_t ThumbnailsDrawn() const { return fDrawn; }

  static constexpr int kRowHeight = 28;

private:
  struct TThumbnail {
    QImage Image;
    int TextOffset = 0;  // where the index starts, from the inset cell's left
  };
  const TThumbnail& Thumbnail(TGlyphContainer& aGlyph, QSize aSize, qreal aRatio, QColor aColour) const;

  const TGlyphNameModel& fModel;
  TFontContainer* fFont = nullptr;
  mutable QCache<quint64, TThumbnail> fCache;
  mutable TThumbnail fUncached;
  mutable QSize fCacheSize;
  mutable qreal fCacheRatio = 0;
  mutable int64_t fDrawn = 0;
};

class TGlyphNameForm : public TQMBaseDialog {
  Q_OBJECT
public:
  TGlyphNameForm(TAppSettings& aSettings, QWidget* aOwner = nullptr);

  void Initialize(TFontContainer& aFont, const TSelectedGlyphList& aSelection, bool aFreeEdit);
  // The histories and the two options into the settings.
  void Finalize();
  // The glyphs whose name changes (ascending) and their new names.
  void GetNewGlyphNames(TSelectedGlyphList& aGlyphs, std::vector<std::string>& aNames) const;
  // Recomputes every row's new name, the checks and the information line.
  void UpdateNewNames();
  TGlyphNameModel& Model() { return fModel; }
  TGlyphNameIndexDelegate& IndexDelegate() { return *fIndexDelegate; }
  int32_t ChangedCount() const { return fChangedCount; }

  QWidget* pnlFindReplace;
  QLabel* lblTextToFind;
  QComboBox* cbTextToFind;
  QPushButton* btnPattern;
  QLabel* lblReplaceWith;
  QComboBox* cbReplaceWith;
  QGroupBox* gbOptions;
  QCheckBox* cbCaseSensitive;
  QCheckBox* cbRegularExpressions;
  QGroupBox* rgScope;
  QRadioButton* rbGlobal;
  QRadioButton* rbSelected;
  QPlainTextEdit* mmGlyphNames;
  QLabel* lblInstructions;
  QTreeView* vstGlyphNames;
  QLabel* lblInfo;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QMenu* pmPatterns;

private:
  void FillList();
  void OptionsChanged();

  TAppSettings& fSettings;
  TFontContainer* fFontContainer = nullptr;
  const TSelectedGlyphList* fSelectedGlyphList = nullptr;
  bool fUseFreeText = false;
  bool fUpdating = false;
  TGlyphNameRenamer fRegex;
  // Which rows the search matched, kept while only the replacement changes
  // (a row without a match keeps its name whatever the replacement): the
  // options they were found with, and per row 1 for a match.
  struct TMatchCache {
    bool Valid = false;
    bool RegularExpression = false;
    bool CaseSensitive = true;
    std::string Search;
    std::vector<uint8_t> Matched;
  } fMatches;
  TGlyphNameModel fModel;
  TGlyphNameIndexDelegate* fIndexDelegate;
  int32_t fChangedCount = 0;
};

}  // namespace vc
