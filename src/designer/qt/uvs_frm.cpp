#include "designer/qt/uvs_frm.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>

#include "fontdata/color_utils.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/qt/layer_drawing.h"
#include "model/uni_var_sequences.h"
#include "designer/qt/add_uvs_frm.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/qt/utils_screen.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_format.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

const TNumberSnippetRec FormUVSInfo{"FormUVSInfo", "The font contains %d UVS", "The font contains %d UVSes"};

const TSnippetRec UVSNothingRead{"FormUVS.NothingRead",
                                 "No Unicode variation sequence could be read from \"%s\"."};

const char* const kColumns[] = {"Index", "Name", "Base", "Selector", "Type"};
constexpr int kColumnWidths[] = {80, 200, 80, 80, 80};
const char* const kFilter = "Unicode Variation Sequences Files (*.uvs)";

QPushButton* Button(const char* aName, const char* aText, QWidget* aParent) {
  auto* button = new QPushButton(aText, aParent);
  button->setObjectName(aName);
  button->setAutoDefault(false);
  return button;
}

QFileDialog* FileDialog(const char* aName, QFileDialog::AcceptMode aMode, QWidget* aParent) {
  auto* dialog = new QFileDialog(aParent);
  dialog->setObjectName(aName);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(aMode);
  dialog->setFileMode(aMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog->setNameFilter(kFilter);
  dialog->setDefaultSuffix("uvs");
  return dialog;
}

// The chosen file, a fresh dialog started in aFolder with aName; empty when
// cancelled. A dialog used once more would answer with the file still
// selected in its list from the last time rather than the name typed now.
std::string ChooseFile(const char* aName, QFileDialog::AcceptMode aMode, QWidget* aOwner, const std::string& aFolder,
                       const QString& aFileName) {
  const std::unique_ptr<QFileDialog> dialog(FileDialog(aName, aMode, aOwner));
  if (!aFolder.empty()) dialog->setDirectory(QString::fromStdString(aFolder));
  if (!aFileName.isEmpty()) dialog->selectFile(aFileName);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first().toStdString();
}

std::string FolderOf(const std::string& aFile) {
  return QFileInfo(QString::fromStdString(aFile)).absolutePath().toStdString();
}

// A line that is neither blank nor a comment.
bool HasRecordLines(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const std::string text = Trim(line);
    if (!text.empty() && text[0] != '#') return true;
  }
  return false;
}

QString NameOf(const std::string& aFile) { return QFileInfo(QString::fromStdString(aFile)).fileName(); }

}  // namespace

// ---- model

int TUVSModel::rowCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : fSequences.Count(); }

int TUVSModel::columnCount(const QModelIndex& aParent) const { return aParent.isValid() ? 0 : 5; }

QVariant TUVSModel::data(const QModelIndex& aIndex, int aRole) const {
  if (aRole != Qt::DisplayRole || !fSequences.ValidIndex(aIndex.row())) return {};
  const TUniVarSequence& s = fSequences.Items(aIndex.row());
  switch (aIndex.column()) {
    case 0: return s.Glyph ? QString::number(s.Glyph->GlyphIndex()) : QString();
    case 1: return s.Glyph ? QString::fromStdString(s.Glyph->Name()) : QString();
    case 2: return QString::fromStdString(CodePointToStr(s.Base));
    case 3: return QString::fromStdString(CodePointToStr(s.Selector));
    case 4: return s.Glyph && s.Glyph->CodePoints().Contains(s.Base) ? "Default" : "Non-default";
    default: return {};
  }
}

QVariant TUVSModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const {
  if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole || aSection < 0 || aSection >= 5) return {};
  return QString(kColumns[aSection]);
}

void TUVSModel::DeleteRow(int aRow) {
  beginRemoveRows({}, aRow, aRow);
  fSequences.Delete(aRow);
  endRemoveRows();
}

// ---- the glyph picture

QSize TUVSGlyphDelegate::sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const {
  QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
  size.setHeight(RowHeight);
  return size;
}

void TUVSGlyphDelegate::paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
                              const QModelIndex& aIndex) const {
  if (aIndex.column() != 0) {
    QStyledItemDelegate::paint(aPainter, aOption, aIndex);
    return;
  }
  // The row's background and selection as the style draws them, no text.
  QStyleOptionViewItem option = aOption;
  initStyleOption(&option, aIndex);
  option.text.clear();
  const QWidget* view = option.widget;
  QStyle* style = view ? view->style() : nullptr;
  if (style) style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, view);
  if (!fSequences.ValidIndex(aIndex.row())) return;
  const TUniVarSequence& s = fSequences.Items(aIndex.row());
  if (!s.Glyph) return;

  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = option.state & QStyle::State_HasFocus || option.state & QStyle::State_Active
                                         ? QPalette::Active
                                         : QPalette::Inactive;
  const QColor ink =
      option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  const int ppi = view ? view->logicalDpiY() : 96;
  const QRect cell = option.rect.adjusted(ScaleFromScreenPPI(2, ppi), 0, -ScaleFromScreenPPI(2, ppi), 0);
  TFontContainer* font = fSequences.FontContainer();
  const int upm = font ? std::max<int>(1, font->GlobalMetrics().fUnitsPerEm) : 1000;
  const double scale = cell.height() * 0.75 / upm;
  int textLeft = ScaleFromScreenPPI(32, ppi);
  if (TGlyphLayerMaster* layer = s.Glyph->Layers() ? s.Glyph->Layers()->DefaultMaster() : nullptr) {
    const TDoubleRect box = layer->Outline().BoundingBox();
    TOutlinePositionScaleTransformData data;
    data.Layer = font ? font->FontMasters().DefaultMaster() : nullptr;
    data.Scale = scale;
    data.Origin.X = static_cast<float>(cell.left() + ScaleFromScreenPPI(8, ppi) - std::lround(box.Left * scale));
    data.Origin.Y = static_cast<float>(cell.top() + std::lround(cell.height() * 0.7));
    TOutlineDrawOptions options;
    options.InitEx(ppi);
    options.FillOutline = true;
    options.DrawLine = false;
    options.ShowNodes = false;
    options.FillBackground = false;
    options.ShowBackground = false;
    options.FillColor = MakeARGB(ink.red(), ink.green(), ink.blue(), 255);
    options.LineColor = options.FillColor;
    if (layer->Outline().Elements().Count() > 0) DrawFlattenedCanvas(*layer, *aPainter, cell, options, data);
    textLeft = std::max<int>(textLeft, static_cast<int>(std::lround(layer->Metrics().AdvanceWidth() * scale)) +
                                           ScaleFromScreenPPI(4, ppi));
  }
  aPainter->save();
  aPainter->setPen(ink);
  aPainter->drawText(cell.adjusted(textLeft, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::number(s.Glyph->GlyphIndex()));
  aPainter->restore();
}

// ---- the dialog

TUVSForm::TUVSForm(QWidget* aOwner, TFontContainer& aFont, TAppSettings& aSettings)
    : TQMBaseDialog(aOwner),
      fFontContainer(aFont),
      fSettings(aSettings),
      fUniVarSequences(std::make_unique<TUniVarSequences>(&aFont)) {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterNumberSnippet(FormUVSInfo);
    RegisterSnippet(UVSNothingRead);
  });
  setObjectName("UVSForm");
  setWindowTitle("Unicode Variation Sequences");
  ApplySystemFont(*this, 0);

  vstGlyphNames = new QTreeView(this);
  vstGlyphNames->setObjectName("vstGlyphNames");
  vstGlyphNames->setRootIsDecorated(false);
  vstGlyphNames->setUniformRowHeights(true);
  vstGlyphNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
  vstGlyphNames->setSelectionBehavior(QAbstractItemView::SelectRows);
  vstGlyphNames->setAllColumnsShowFocus(true);
  fModel = new TUVSModel(*fUniVarSequences, vstGlyphNames);
  fDelegate = new TUVSGlyphDelegate(*fUniVarSequences, vstGlyphNames);
  vstGlyphNames->setModel(fModel);
  vstGlyphNames->setItemDelegate(fDelegate);
  for (int c = 0; c < 5; ++c) vstGlyphNames->header()->resizeSection(c, kColumnWidths[c]);
  connect(vstGlyphNames->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  connect(vstGlyphNames, &QTreeView::doubleClicked, this, [this] { btnModifyClick(); });

  btnInsert = Button("btnInsert", "&Add...", this);
  btnModify = Button("btnModify", "&Modify...", this);
  btnDelete = Button("btnDelete", "&Delete", this);
  btnLoad = Button("btnLoad", "&Load...", this);
  btnSave = Button("btnSave", "&Save...", this);
  btnClear = Button("btnClear", "&Clear", this);
  lblInfo = new QLabel(this);
  lblInfo->setObjectName("lblInfo");
  lblMoreInfo = new QLabel("Click the Help button for more information about Unicode Variation Sequences.", this);
  lblMoreInfo->setObjectName("lblMoreInfo");
  lblMoreInfo->hide();  // the program has no help system yet
  btnOK = Button("btnOK", "OK", this);
  btnOK->setDefault(true);
  btnCancel = Button("btnCancel", "Cancel", this);
  btnHelp = Button("btnHelp", "&Help", this);
  btnHelp->hide();

  auto* side = new QVBoxLayout;
  for (QPushButton* b : {btnInsert, btnModify, btnDelete, btnLoad, btnSave, btnClear}) side->addWidget(b);
  side->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(vstGlyphNames, 1);
  body->addLayout(side);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblMoreInfo, 1);
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(lblInfo);
  layout->addLayout(buttons);
  resize(ScaleFromScreenPPI(700, logicalDpiY()), ScaleFromScreenPPI(400, logicalDpiY()));

  connect(btnInsert, &QPushButton::clicked, this, [this] { btnInsertClick(); });
  connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TUVSForm::~TUVSForm() {
  // The tree, its model and its painter read the list: they go first.
  delete vstGlyphNames;
}

void TUVSForm::Initialize() {
  fDelegate->RowHeight = ScaleFromScreenPPI(28, logicalDpiY());
  Rebuild();
}

void TUVSForm::PrepareScreenshot() {
  Initialize();
  resize(width(), ScaleFromScreenPPI(400, logicalDpiY()));
}

void TUVSForm::Rebuild() {
  fModel->Reset();
  UpdateButtons();
  UpdateInfo();
}

void TUVSForm::UpdateInfo() {
  lblInfo->setText(QString::fromStdString(
      TranslateNumberSnippetFmt(FormUVSInfo, fUniVarSequences->Count(), {fUniVarSequences->Count()})));
}

void TUVSForm::UpdateButtons() {
  const size_t selected = SelectedRows().size();
  btnModify->setEnabled(selected == 1);
  btnDelete->setEnabled(selected >= 1);
  btnClear->setEnabled(fUniVarSequences->Count() > 0);
}

std::vector<int> TUVSForm::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : vstGlyphNames->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TUVSForm::btnInsertClick() {
  TAddUVSForm dialog(this);
  dialog.FontContainer = &fFontContainer;
  dialog.UniVarSequences = fUniVarSequences.get();
  dialog.Initialize();
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Finalize();
  fUniVarSequences->AddSequence(dialog.GetBase(), dialog.GetSelector(), dialog.GetGlyph());
  fModel->Appended();
  UpdateButtons();
  UpdateInfo();
}

void TUVSForm::btnModifyClick() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  TUniVarSequence& sequence = fUniVarSequences->Items(rows[0]);
  TAddUVSForm dialog(this);
  dialog.FontContainer = &fFontContainer;
  dialog.UniVarSequences = fUniVarSequences.get();
  dialog.UniVarSequence = &sequence;
  dialog.Initialize();
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Finalize();
  sequence.Base = dialog.GetBase();
  sequence.Selector = dialog.GetSelector();
  sequence.Glyph = dialog.GetGlyph();
  fModel->RowChanged(rows[0]);
}

void TUVSForm::btnDeleteClick() {
  const std::vector<int> rows = SelectedRows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) fModel->DeleteRow(*it);
  UpdateButtons();
  UpdateInfo();
}

void TUVSForm::btnClearClick() {
  if (MessageDlgTranslated("Are you sure you want to clear all Unicode Variation Sequences?",
                           TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0) != mrYes)
    return;
  fUniVarSequences->Clear();
  Rebuild();
}

void TUVSForm::btnLoadClick() {
  const std::string file =
      ChooseFile("OpenDialog1", QFileDialog::AcceptOpen, this, fSettings.OpenDialogInitialDirUVS, {});
  if (file.empty()) return;
  fSettings.OpenDialogInitialDirUVS = FolderOf(file);
  TUniVarSequences loaded(&fFontContainer);
  try {
    loaded.LoadFromFile(file);
  } catch (const Exception& e) {
    MessageDlgTranslated(e.Message(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  // A file of which no line could be read (not one of ours) keeps the list.
  if (loaded.Count() == 0 && HasRecordLines(file)) {
    MessageDlgTranslated(Format(TranslateSnippet(UVSNothingRead), {file}), TMsgDlgType::mtError,
                         {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  fUniVarSequences->Assign(loaded);
  fUniVarSequences->SortByBase();
  Rebuild();
  fFileName = NameOf(file);
}

void TUVSForm::btnSaveClick() {
  const std::string file =
      ChooseFile("SaveDialog1", QFileDialog::AcceptSave, this, fSettings.OpenDialogInitialDirUVS, fFileName);
  if (file.empty()) return;
  try {
    fUniVarSequences->SaveToFile(file);
  } catch (const Exception& e) {
    MessageDlgTranslated(e.Message(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    return;
  }
  fSettings.OpenDialogInitialDirUVS = FolderOf(file);
  fFileName = NameOf(file);
}

}  // namespace vc
