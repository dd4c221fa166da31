/*
 * Renames glyphs in bulk, either from a free text whose line r belongs to row r or by find and
 * replace, with a list showing the old and new names side by side. Initialize must come first: it
 * loads the settings and calls FillList, which builds the rows, and FillList ends in
 * UpdateNewNames, which computes and checks the new names. Later input runs UpdateNewNames again
 * over the same rows, while fUpdating mutes the signals that the form's own filling causes. The
 * rows live in the model, and the delegate reads them there to paint a glyph picture beside the
 * index. No glyph is renamed here: GetNewGlyphNames hands the changes to the caller, and Finalize
 * writes histories and options back to the settings.
 */
#include "dialogs/qt/glyph_name_frm.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "model/selected_glyph_list.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

constexpr int kHelpContext = 330;

const TSnippetRec FormGlyphNamesEdit{"Forms.GlyphNameForm.FormGlyphNamesEdit", "Edit Glyph Names"};
const TSnippetRec FormGlyphNamesFindReplace{"Forms.GlyphNameForm.FormGlyphNamesFindReplace",
                                            "Find and Replace Glyph Names"};
// The first %d is the number of changed rows and the second the number of listed rows, not of all
// glyphs in the font: 3 changes among 20 selected glyphs give "Changing 3 out of 20".
const TSnippetRec FormGlyphNamesChanging{"Forms.GlyphNameForm.FormGlyphNamesChanging", "Changing %d out of %d"};
const TSnippetRec FormGlyphNamesEditing{"Forms.GlyphNameForm.FormGlyphNamesEditing", "Editing %d glyph names"};
// The default texts of this and the next snippet are the same constants that the name check
// reports as reasons; UpdateNewNames compares against the constant and then shows the translated
// snippet.
const TSnippetRec FormGlyphNamesEmpty{"Forms.GlyphNameForm.FormGlyphNamesEmpty", kGlyphNameEmpty};
const TSnippetRec FormGlyphNamesDuplicate{"Forms.GlyphNameForm.FormGlyphNamesDuplicate", kGlyphNameDuplicate};

// Entries of the "+" menu: Caption is what the menu shows, Fragment is what gets appended to the
// end of the search text. With "a" typed, choosing the end-of-line entry gives "a$".
const struct {
  const char* Caption;
  const char* Fragment;
} kPatterns[] = {
    {"start of line ^", "^"},
    {"end of line $", "$"},
    {"matches every vowel [aeiou]", "[aeiou]"},
    {"anything but a,c,e and 0..9 [^ace0..9]", "[^aei0-9]"},
    {"whitespace \\s", "\\s"},
    {"dot \\.", "\\."},
};

// The box must be made editable before its line edit is touched, because a QComboBox that is not
// editable has none. NoInsert keeps Enter from adding the typed text to the list, so entries come
// only from LoadHistory and StoreHistory.
QComboBox* MakeHistoryBox(QWidget* aParent, const char* aName, int aMaxLength) {
  auto* box = new QComboBox(aParent);
  box->setObjectName(QString::fromLatin1(aName));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setMaxLength(aMaxLength);
  return box;
}

// Adding the first item to an empty combo box selects it and copies it into the edit field, so the
// field is emptied at the end; otherwise the dialog would open with an old search already applied.
void LoadHistory(QComboBox& aBox, const std::string& aStored) {
  for (const std::string& line : HistoryLines(aStored)) aBox.addItem(QString::fromStdString(line));
  aBox.setEditText(QString());
}

// Adds the typed text to the box's history and returns the whole list as one string for the
// settings. The text is read before clear(), which empties the edit field too, and put back
// afterwards. The change signals are not muted here, so the form recomputes its names on the way;
// restoring the text makes the last result match what the user typed.
std::string StoreHistory(QComboBox& aBox) {
  std::vector<std::string> lines;
  for (int i = 0; i < aBox.count(); ++i) lines.push_back(aBox.itemText(i).toStdString());
  const QString text = aBox.currentText();
  PushHistory(lines, text.toStdString());
  aBox.clear();
  for (const std::string& line : lines) aBox.addItem(QString::fromStdString(line));
  aBox.setEditText(text);
  return HistoryText(lines);
}

}  // namespace

// ---------------------------------------------------------------- model

void TGlyphNameModel::SetRows(std::vector<TGlyphNameNodeData> aRows) {
  beginResetModel();
  fRows = std::move(aRows);
  endResetModel();
}

// Tells the views that column 2 is out of date after UpdateNewNames has written NewName and
// Problem straight into the rows. Unlike a reset this keeps selection and scroll position. With no
// rows there is no last index to name, so nothing is emitted.
void TGlyphNameModel::NamesChanged() {
  if (!fRows.empty()) emit dataChanged(index(0, 2), index(rowCount() - 1, 2));
}

// The list is flat: a valid parent is itself a row and has no children. Answering with the full
// count there would make the tree view nest the list under each row.
int TGlyphNameModel::rowCount(const QModelIndex& aParent) const {
  return aParent.isValid() ? 0 : static_cast<int>(fRows.size());
}

int TGlyphNameModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : 3; }

QVariant TGlyphNameModel::data(const QModelIndex& aIndex, int aRole) const {
  if (!aIndex.isValid() || aIndex.row() >= rowCount()) return {};
  const TGlyphNameNodeData& row = fRows[static_cast<size_t>(aIndex.row())];
  if (!row.Glyph) return {};
  // Compared with the glyph's present name each time, not with a stored copy, so a row stops
  // counting as changed once its glyph carries the new name.
  const bool changed = row.NewName != row.Glyph->Name();
  switch (aRole) {
    case Qt::DisplayRole:
      switch (aIndex.column()) {
        case 0: return row.Glyph->GlyphIndex();
        case 1: return QString::fromStdString(row.Glyph->Name());
        default: return QString::fromStdString(row.NewName);
      }
    case Qt::ForegroundRole:
      if (aIndex.column() != 2) return {};
      // A refused name is red even though it is also a changed one, so this test comes before the
      // navy (changed) and light grey (unchanged) choice.
      if (!row.Problem.empty()) return QColor(Qt::red);
      return changed ? QColor(0, 0, 128) : QColor(192, 192, 192);
    case Qt::ToolTipRole:
      if (aIndex.column() == 2 && !row.Problem.empty()) return QString::fromStdString(row.Problem);
      return {};
    default: return {};
  }
}

QVariant TGlyphNameModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole) return {};
  static const char* const kColumns[] = {"Index", "Original", "New"};
  return aSection >= 0 && aSection < 3 ? QString::fromLatin1(kColumns[aSection]) : QVariant();
}

// ---------------------------------------------------------------- index cells

TGlyphNameIndexDelegate::TGlyphNameIndexDelegate(const TGlyphNameModel& aModel, QObject* aParent)
    : QStyledItemDelegate(aParent), fModel(aModel), fCache(16 * 1024 * 1024) {}

// The cache key holds the glyph index but not the font, so the pictures must go when the font
// changes; otherwise glyph 5 of the new font would show the old font's glyph 5. The pointer is
// kept and used at paint time, so the font has to stay alive while the list can be painted.
void TGlyphNameIndexDelegate::SetFont(TFontContainer* aFont) {
  fFont = aFont;
  fCache.clear();
}

// Gives the rows one fixed height, which the view's uniform row heights setting relies on.
QSize TGlyphNameIndexDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const {
  QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
  size.setHeight(kRowHeight);
  return size;
}

// Returns the cached picture of a glyph or draws it now. The reference holds only until the next
// call, which may evict the entry, clear the cache or overwrite fUncached; paint finishes with it
// before asking again.
const TGlyphNameIndexDelegate::TThumbnail& TGlyphNameIndexDelegate::Thumbnail(TGlyphContainer& aGlyph, QSize aSize,
                                                                              qreal aRatio, QColor aColour) const {
  // Size and pixel ratio are left out of the key, so a change of either empties the cache.
  // Dragging the column's width or moving to a screen with another scale redraws the pictures as
  // they are next painted.
  if (aSize != fCacheSize || aRatio != fCacheRatio) {
    fCache.clear();
    fCacheSize = aSize;
    fCacheRatio = aRatio;
  }
  // The glyph index fills the upper 32 bits and the ARGB colour the lower 32, so they cannot
  // overlap: glyph 5 in opaque black is 0x00000005FF000000. A glyph shown both selected and
  // unselected takes one entry per colour.
  const quint64 key = (static_cast<quint64>(static_cast<uint32_t>(aGlyph.GlyphIndex())) << 32) | aColour.rgba();
  if (const TThumbnail* found = fCache.object(key)) return *found;

  auto thumbnail = std::make_unique<TThumbnail>();
  TGlyphLayerMaster* layer = aGlyph.Layers() ? aGlyph.Layers()->DefaultMaster() : nullptr;
  const int upm = fFont ? static_cast<int>(fFont->GlobalMetrics().fUnitsPerEm) : 0;
  // Without a default master or a positive units-per-em there is nothing to draw or scale by; the
  // empty thumbnail is still cached, so the attempt is not repeated on each paint.
  if (layer && upm > 0) {
    // The em takes three quarters of the cell height. In a cell 40 high with 1000 units per em the
    // scale is 0.03, so an advance of 1200 becomes 36 and the text starts at 40, while an advance
    // of 600 gives 18 + 4 = 22 and is raised to the minimum of 32.
    const double scale = 0.75 * aSize.height() / upm;
    const double left = layer->Outline().BoundingBoxInk().Left;
    thumbnail->TextOffset =
        std::max(32, static_cast<int>(std::lround(layer->Metrics().IntValueAW() * scale)) + 4);
    // The image is sized in device pixels and rounded up, so that a fractional ratio does not cut
    // off the last row or column.
    const QSize pixels(static_cast<int>(std::ceil(aSize.width() * aRatio)),
                       static_cast<int>(std::ceil(aSize.height() * aRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    TOutlineDrawOptions options;
    fFont->InitOutlineDrawOptions(options, static_cast<int32_t>(std::lround(96 * aRatio)),
                                  TGlyphDrawMode::gdmColorIfAvailable, TGlyphOutlineMode::gomFMX_Winding, true, false);
    options.FillColor = MakeARGB(aColour.red(), aColour.green(), aColour.blue(), 255);
    options.DrawLine = false;
    options.FillBackground = false;
    TOutlinePositionScaleTransformData data;
    data.Layer = fFont->FontMasters().DefaultMaster();
    data.Scale = scale * aRatio;
    // Shifts the outline so its ink starts about 8 logical pixels from the cell's left edge,
    // whatever its left bearing. With a scale of 0.03 and ink starting at 100 units, the origin is
    // 8 - 3 = 5, or 10 device pixels at ratio 2. The baseline sits at 0.7 of the height, 28 in a
    // cell 40 high.
    data.Origin.X = static_cast<float>((8 - std::lround(left * scale)) * aRatio);
    data.Origin.Y = static_cast<float>(std::lround(0.7 * aSize.height()) * aRatio);
    // A glyph that cannot be drawn (a decoration without its decomposer, a
    // damaged component) shows its index alone.
    try {
      DrawFlattenedAlpha(*layer, image, options, data);
      // Set only after drawing, which works in device pixels; from here on the painter treats the
      // image as having the cell's logical size. TextOffset was set before the attempt, so the
      // index keeps its place even if drawing throws.
      image.setDevicePixelRatio(aRatio);
      thumbnail->Image = std::move(image);
    } catch (const std::exception&) {
      thumbnail->Image = QImage();
    }
    ++fDrawn;
  }
  // The cost is the image's size in bytes, at least 1 so that empty thumbnails count too. At ratio
  // 1 a cell of 76 by 40 costs 76 * 40 * 4 = 12160, so about 1379 of them fit the 16 MiB limit.
  const qsizetype cost = std::max<qsizetype>(1, thumbnail->Image.sizeInBytes());
  // QCache deletes an object at once when its cost exceeds the limit, so inserting this one would
  // leave the returned reference dangling.
  if (cost > fCache.maxCost()) {
    // Larger than the whole cache (a very wide column): kept until the next.
    fUncached = std::move(*thumbnail);
    return fUncached;
  }
  // The plain pointer is taken before release() gives the object to the cache. Since the cost fits
  // the limit, the insert can evict only other entries and the pointer stays valid.
  const TThumbnail* stored = thumbnail.get();
  fCache.insert(key, thumbnail.release(), cost);
  return *stored;
}

// Paints in three layers: the style's item without text, then the glyph picture, then the index to
// its right.
void TGlyphNameIndexDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                                    const QModelIndex& aIndex) const {
  QStyleOptionViewItem option = aOption;
  initStyleOption(&option, aIndex);
  // The index text is taken out of the option before the style draws the item; left in, it would
  // be printed at the cell's left edge, underneath the picture.
  const QString index = option.text;
  option.text.clear();
  // The row's background, selection and focus as the style draws them.
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, widget);

  const auto& rows = fModel.Rows();
  if (aIndex.row() < 0 || static_cast<size_t>(aIndex.row()) >= rows.size()) return;
  TGlyphContainer* glyph = rows[static_cast<size_t>(aIndex.row())].Glyph;
  if (!glyph) return;
  const bool selected = option.state & QStyle::State_Selected;
  const bool focused = widget && widget->hasFocus();
  // The highlighted text colour is used only while the view has the focus. The choice also selects
  // the thumbnail, because the colour is part of its cache key.
  const QColor colour = option.palette.color(QPalette::Active, selected && focused ? QPalette::HighlightedText
                                                                                    : QPalette::WindowText);
  const QRect cell = option.rect.adjusted(2, 0, -2, 0);
  // A column dragged almost shut leaves no room after the 2 pixel margins; returning here keeps an
  // empty size away from Thumbnail.
  if (cell.width() <= 0 || cell.height() <= 0) return;
  aPainter->save();
  // Wide glyphs may reach past the cell, so drawing is clipped to it; the restore() at the end
  // lifts the clip for the cells painted next.
  aPainter->setClipRect(cell);
  int textOffset = 0;
  if (glyph->Layers() && glyph->Layers()->DefaultMaster()) {
    const qreal ratio = widget ? widget->devicePixelRatioF() : aPainter->device()->devicePixelRatioF();
    const TThumbnail& thumbnail = Thumbnail(*glyph, cell.size(), ratio, colour);
    if (!thumbnail.Image.isNull()) aPainter->drawImage(cell.topLeft(), thumbnail.Image);
    textOffset = thumbnail.TextOffset;
  }
  const QRect text = cell.adjusted(textOffset, 0, 0, 0);
  aPainter->setPen(colour);
  aPainter->setFont(option.font);
  aPainter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     option.fontMetrics.elidedText(index, Qt::ElideRight, text.width()));
  aPainter->restore();
}

// ---------------------------------------------------------------- form

TGlyphNameForm::TGlyphNameForm(TAppSettings& aSettings, QWidget* aOwner)
    : TQMBaseDialog(aOwner), fSettings(aSettings), fModel(this), fIndexDelegate(new TGlyphNameIndexDelegate(fModel, this)) {
  // The snippets are registered before the first lookup, which happens in Initialize and
  // UpdateNewNames.
  for (const TSnippetRec* s : {&FormGlyphNamesEdit, &FormGlyphNamesFindReplace, &FormGlyphNamesChanging,
                               &FormGlyphNamesEditing, &FormGlyphNamesEmpty, &FormGlyphNamesDuplicate})
    RegisterSnippet(*s);
  setObjectName(QStringLiteral("GlyphNameForm"));
  ApplySystemFont(*this, 0);

  pnlFindReplace = new QWidget(this);
  lblTextToFind = new QLabel(QStringLiteral("&Text to find:"), pnlFindReplace);
  lblTextToFind->setObjectName(QStringLiteral("lblTextToFind"));
  cbTextToFind = MakeHistoryBox(pnlFindReplace, "cbTextToFind", 2048);
  lblTextToFind->setBuddy(cbTextToFind);
  btnPattern = new QPushButton(QStringLiteral("+"), pnlFindReplace);
  btnPattern->setObjectName(QStringLiteral("btnPattern"));
  btnPattern->setFixedWidth(28);
  lblReplaceWith = new QLabel(QStringLiteral("&Replace with:"), pnlFindReplace);
  lblReplaceWith->setObjectName(QStringLiteral("lblReplaceWith"));
  cbReplaceWith = MakeHistoryBox(pnlFindReplace, "cbReplaceWith", 512);
  lblReplaceWith->setBuddy(cbReplaceWith);
  gbOptions = new QGroupBox(QStringLiteral("Options"), pnlFindReplace);
  gbOptions->setObjectName(QStringLiteral("gbOptions"));
  cbCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), gbOptions);
  cbCaseSensitive->setObjectName(QStringLiteral("cbCaseSensitive"));
  cbRegularExpressions = new QCheckBox(QStringLiteral("Regular e&xpressions"), gbOptions);
  cbRegularExpressions->setObjectName(QStringLiteral("cbRegularExpressions"));
  auto* options = new QVBoxLayout(gbOptions);
  options->addWidget(cbCaseSensitive);
  options->addWidget(cbRegularExpressions);
  rgScope = new QGroupBox(QStringLiteral(" Scope "), pnlFindReplace);
  rgScope->setObjectName(QStringLiteral("rgScope"));
  // The two buttons exclude each other because they share rgScope as parent, so testing rbSelected
  // alone is enough to know the scope.
  rbGlobal = new QRadioButton(QStringLiteral("&Global (all glyphs)"), rgScope);
  rbSelected = new QRadioButton(QStringLiteral("&Selected glyphs"), rgScope);
  auto* scope = new QVBoxLayout(rgScope);
  scope->addWidget(rbGlobal);
  scope->addWidget(rbSelected);
  auto* findRow = new QHBoxLayout;
  findRow->addWidget(cbTextToFind, 1);
  findRow->addWidget(btnPattern);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(gbOptions, 1);
  boxes->addWidget(rgScope, 1);
  auto* findLayout = new QVBoxLayout(pnlFindReplace);
  findLayout->setContentsMargins(0, 0, 0, 0);
  findLayout->addWidget(lblTextToFind);
  findLayout->addLayout(findRow);
  findLayout->addWidget(lblReplaceWith);
  findLayout->addWidget(cbReplaceWith);
  findLayout->addLayout(boxes);

  pmPatterns = new QMenu(this);
  pmPatterns->setObjectName(QStringLiteral("pmPatterns"));
  for (const auto& p : kPatterns) {
    QAction* action = pmPatterns->addAction(QString::fromUtf8(p.Caption));
    const QString fragment = QString::fromUtf8(p.Fragment);
    // The fragment is captured by value, since the local string is gone when the menu entry is
    // triggered.
    connect(action, &QAction::triggered, this, [this, fragment] {
      cbTextToFind->setEditText(cbTextToFind->currentText() + fragment);
      OptionsChanged();
    });
  }

  mmGlyphNames = new QPlainTextEdit(this);
  mmGlyphNames->setObjectName(QStringLiteral("mmGlyphNames"));
  // Without wrapping, each visible line is one line of text, which is how UpdateNewNames matches
  // lines to rows.
  mmGlyphNames->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmGlyphNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lblInstructions = new QLabel(QStringLiteral("Use the left text area to edit glyph names. You can see the specific "
                                              "changes in the list view at the right side."),
                               this);
  lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
  lblInstructions->setWordWrap(true);

  vstGlyphNames = new QTreeView(this);
  vstGlyphNames->setObjectName(QStringLiteral("vstGlyphNames"));
  vstGlyphNames->setModel(&fModel);
  // The view does not take ownership of a delegate; the form does, as its parent.
  vstGlyphNames->setItemDelegateForColumn(0, fIndexDelegate);
  vstGlyphNames->setRootIsDecorated(false);
  vstGlyphNames->setUniformRowHeights(true);
  vstGlyphNames->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstGlyphNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstGlyphNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vstGlyphNames->setTextElideMode(Qt::ElideRight);
  vstGlyphNames->header()->setStretchLastSection(true);
  vstGlyphNames->setColumnWidth(0, 80);
  vstGlyphNames->setColumnWidth(1, 170);
  vstGlyphNames->setColumnWidth(2, 170);
  vstGlyphNames->setMinimumWidth(440);

  lblInfo = new QLabel(this);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  btnHelp->setProperty("HelpContext", kHelpContext);
  btnHelp->hide();  // no help system yet

  auto* left = new QVBoxLayout;
  left->addWidget(lblInstructions);
  left->addWidget(mmGlyphNames, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(pnlFindReplace);
  right->addWidget(vstGlyphNames, 1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(left, 1);
  middle->addLayout(right, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblInfo, 1);
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  bottom->addWidget(btnHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);

  connect(cbTextToFind, &QComboBox::editTextChanged, this, [this] { OptionsChanged(); });
  connect(cbReplaceWith, &QComboBox::editTextChanged, this, [this] { OptionsChanged(); });
  // clicked fires for the user's clicks but not for setChecked, so Initialize can set the boxes
  // without starting an update. For the same reason it has to set the pattern button's state and
  // call FillList itself.
  connect(cbCaseSensitive, &QCheckBox::clicked, this, [this] { OptionsChanged(); });
  connect(cbRegularExpressions, &QCheckBox::clicked, this, [this] { OptionsChanged(); });
  // A change of scope rebuilds the rows and, in free text mode, the text as well, so names typed
  // so far are dropped.
  connect(rbGlobal, &QRadioButton::clicked, this, [this] { FillList(); });
  connect(rbSelected, &QRadioButton::clicked, this, [this] { FillList(); });
  connect(mmGlyphNames, &QPlainTextEdit::textChanged, this, [this] {
    if (!fUpdating) UpdateNewNames();
  });
  connect(btnPattern, &QPushButton::clicked, this,
          [this] { pmPatterns->popup(btnPattern->mapToGlobal(QPoint(0, btnPattern->height()))); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Prepares the form for one font and selection; both are kept by pointer and must outlive its use.
// With two or more glyphs selected the scope starts on the selection, otherwise on all glyphs, so
// a single selected glyph still lists the whole font.
void TGlyphNameForm::Initialize(TFontContainer& aFont, const TSelectedGlyphList& aSelection, bool aFreeEdit) {
  fFontContainer = &aFont;
  fIndexDelegate->SetFont(&aFont);
  fSelectedGlyphList = &aSelection;
  fUseFreeText = aFreeEdit;
  // Filling the history boxes changes their edit text and would reach UpdateNewNames through
  // OptionsChanged, before the options and rows are in place.
  fUpdating = true;
  LoadHistory(*cbTextToFind, fSettings.GlyphNamesHistorySearch);
  LoadHistory(*cbReplaceWith, fSettings.GlyphNamesHistoryReplace);
  cbCaseSensitive->setChecked(fSettings.GlyphNamesOptionsCS);
  cbRegularExpressions->setChecked(fSettings.GlyphNamesOptionsRE);
  fUpdating = false;
  mmGlyphNames->setVisible(aFreeEdit);
  lblInstructions->setVisible(aFreeEdit);
  pnlFindReplace->setVisible(!aFreeEdit);
  setWindowTitle(QString::fromStdString(TranslateSnippet(aFreeEdit ? FormGlyphNamesEdit : FormGlyphNamesFindReplace)));
  (aSelection.Count() > 1 ? rbSelected : rbGlobal)->setChecked(true);
  btnPattern->setEnabled(cbRegularExpressions->isChecked());
  resize(aFreeEdit ? 900 : 480, 600);
  FillList();
}

// Builds the rows for the chosen scope, with NewName left empty until UpdateNewNames fills it at
// the end. It does nothing before Initialize has supplied the font and selection.
void TGlyphNameForm::FillList() {
  if (!fFontContainer || !fSelectedGlyphList) return;
  fUpdating = true;
  std::vector<TGlyphNameNodeData> rows;
  if (rbSelected->isChecked()) {
    for (int32_t i = 0; i < fSelectedGlyphList->Count(); ++i)
      if (fFontContainer->ValidGlyphId(fSelectedGlyphList->Items(i)))
        rows.push_back({fFontContainer->Items(fSelectedGlyphList->Items(i)), {}, {}});
  } else {
    rows.reserve(static_cast<size_t>(fFontContainer->Count()));
    for (int32_t i = 0; i < fFontContainer->Count(); ++i) rows.push_back({fFontContainer->Items(i), {}, {}});
  }
  // Setting or clearing the text emits textChanged while the model still holds the old rows;
  // fUpdating stays true until the new rows are in.
  if (fUseFreeText) {
    QString text;
    for (const TGlyphNameNodeData& row : rows) {
      if (!text.isEmpty()) text += QLatin1Char('\n');
      text += QString::fromStdString(row.Glyph->Name());
    }
    mmGlyphNames->setPlainText(text);
    mmGlyphNames->moveCursor(QTextCursor::Start);
  } else {
    mmGlyphNames->clear();
  }
  fModel.SetRows(std::move(rows));
  // The match flags belong to row positions, so they are void even if the new list happens to have
  // the same length.
  fMatches.Valid = false;
  if (fModel.rowCount() > 0) vstGlyphNames->setCurrentIndex(fModel.index(0, 0));
  fUpdating = false;
  UpdateNewNames();
}

void TGlyphNameForm::OptionsChanged() {
  btnPattern->setEnabled(cbRegularExpressions->isChecked());
  if (!fUpdating) UpdateNewNames();
}

// Recomputes each row's new name and problem, the count of changes, the OK button and the info
// line from the current input. Runs on each keystroke, hence the reuse of earlier search results.
void TGlyphNameForm::UpdateNewNames() {
  if (!fFontContainer) return;
  TGlyphRenameOptions options;
  options.FreeText = fUseFreeText;
  options.RegularExpression = cbRegularExpressions->isChecked();
  options.CaseSensitive = cbCaseSensitive->isChecked();
  options.Search = cbTextToFind->currentText().toStdString();
  options.Replace = cbReplaceWith->currentText().toStdString();
  fRegex.SetOptions(options);

  // Line r is for row r, with no other link between them. If the second of three lines is deleted,
  // row 2 takes the name that was meant for row 3, and row 3 gets a null pointer instead of a
  // line.
  std::vector<std::string> lines;
  if (fUseFreeText) {
    const QStringList text = mmGlyphNames->toPlainText().split(QLatin1Char('\n'));
    lines.reserve(static_cast<size_t>(text.size()));
    for (const QString& line : text) lines.push_back(line.toStdString());
  }
  std::vector<TGlyphNameNodeData>& rows = fModel.Rows();
  // The names every glyph has afterwards, for the checks.
  std::vector<std::string> finalNames(static_cast<size_t>(fFontContainer->Count()));
  // Starts from the present names of the whole font, not just the listed rows, so a new name can
  // be checked against glyphs outside the scope; the changed names are laid over it below, by
  // glyph index.
  for (int32_t i = 0; i < fFontContainer->Count(); ++i) finalNames[static_cast<size_t>(i)] = fFontContainer->Items(i)->Name();
  std::vector<int32_t> changed;
  std::vector<size_t> changedRows;
  // Find and replace: rows the same search did not match keep their names.
  const bool reuse = !fUseFreeText && fMatches.Valid && fMatches.Matched.size() == rows.size() &&
                     fMatches.RegularExpression == options.RegularExpression &&
                     fMatches.CaseSensitive == options.CaseSensitive && fMatches.Search == options.Search;
  // A different search starts with each row marked as a match, so that each is tried once and its
  // flag then set from the result. When only the replacement text differs, the flags stay and just
  // the matching rows are run again. Free text has no search, so its flags are never valid.
  if (!reuse) {
    fMatches.Valid = !fUseFreeText;
    fMatches.RegularExpression = options.RegularExpression;
    fMatches.CaseSensitive = options.CaseSensitive;
    fMatches.Search = options.Search;
    fMatches.Matched.assign(fUseFreeText ? 0 : rows.size(), 1);
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    TGlyphNameNodeData& row = rows[r];
    const std::string& current = row.Glyph->Name();
    row.Problem.clear();
    // A skipped row must still get its current name, or NewName could keep a result from an
    // earlier pass and count as a change.
    if (!fUseFreeText && !fMatches.Matched[r]) {
      row.NewName = current;
      continue;
    }
    bool matched = true;
    row.NewName = fRegex.NewName(current, fUseFreeText && r < lines.size() ? &lines[r] : nullptr, &matched);
    if (!fUseFreeText) fMatches.Matched[r] = matched ? 1 : 0;
    if (row.NewName != current) {
      const int32_t index = row.Glyph->GlyphIndex();
      if (index >= 0 && static_cast<size_t>(index) < finalNames.size()) finalNames[static_cast<size_t>(index)] = row.NewName;
      // changed and changedRows grow together: entry k of one is the glyph index and entry k of
      // the other its row. The check's answers are put back into rows by that position k.
      changed.push_back(index);
      changedRows.push_back(r);
    }
  }
  fChangedCount = static_cast<int32_t>(changed.size());
  const std::vector<std::string> reasons = CheckNewGlyphNames(finalNames, changed);
  bool refused = false;
  for (size_t k = 0; k < reasons.size(); ++k) {
    if (reasons[k].empty()) continue;
    // One refused name is enough to disable OK. An empty reason means the name is accepted; a
    // reason other than the empty-name one is shown as a duplicate.
    refused = true;
    rows[changedRows[k]].Problem =
        TranslateSnippet(reasons[k] == kGlyphNameEmpty ? FormGlyphNamesEmpty : FormGlyphNamesDuplicate);
  }
  btnOK->setEnabled(!refused);
  fModel.NamesChanged();
  const int32_t total = static_cast<int32_t>(rows.size());
  lblInfo->setText(QString::fromStdString(
      fChangedCount > 0 ? TranslateSnippetFmt(FormGlyphNamesChanging, {fChangedCount, total})
                        : TranslateSnippetFmt(FormGlyphNamesEditing, {total})));
}

// Stores the two histories and options for the next Initialize. The histories grow only here, not
// while typing.
void TGlyphNameForm::Finalize() {
  fSettings.GlyphNamesHistorySearch = StoreHistory(*cbTextToFind);
  fSettings.GlyphNamesHistoryReplace = StoreHistory(*cbReplaceWith);
  fSettings.GlyphNamesOptionsCS = cbCaseSensitive->isChecked();
  fSettings.GlyphNamesOptionsRE = cbRegularExpressions->isChecked();
}

// Returns the changed glyphs as a selection plus their new names. A change is a difference from
// the glyph's present name, so call this before applying any names; afterwards those rows would no
// longer count. Problem is not consulted here: a refusal acts only through the OK button.
void TGlyphNameForm::GetNewGlyphNames(TSelectedGlyphList& aGlyphs, std::vector<std::string>& aNames) const {
  aGlyphs.Clear();
  aNames.clear();
  std::vector<std::pair<int32_t, std::string>> changes;
  for (const TGlyphNameNodeData& row : fModel.Rows())
    if (row.NewName != row.Glyph->Name()) changes.emplace_back(row.Glyph->GlyphIndex(), row.NewName);
  // Rows may follow the order of the selection, so the changes are sorted to make aNames run by
  // ascending glyph index: rows for glyph 12 and then glyph 3 give the name of 3 first.
  std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [index, name] : changes) {
    aGlyphs.SetSelected(index, true);
    aNames.push_back(name);
  }
}

}  // namespace vc
