/*
 * Edits a list of titled text samples held in TheTextSamples, with a list widget whose rows can be
 * dragged or moved by buttons. Row i of lvSamples stands for sample i, so each add, delete and
 * move is done on both sides. Selecting a row fills the title and text editors, and typing there
 * writes straight back to the selected sample. TheTextSamples also has a current item index with
 * its own title and text, which deleting and moving carry along. Loading replaces the editor's
 * text from a file, and saving writes that text out.
 */
#include "dialogs/qt/sample_text_frm.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVBoxLayout>

#include "dialogs/qt/dialog_buttons.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/streams_stream.h"
#include "runtime/qt/utils_screen.h"

namespace vc {

namespace {

QString Q(const std::string& aText) { return QString::fromStdString(aText); }

QLabel* BuddyLabel(const char* aName, const char* aText, QWidget* aBuddy, QWidget* aParent) {
  auto* label = new QLabel(QString::fromUtf8(aText), aParent);
  label->setObjectName(QString::fromLatin1(aName));
  label->setBuddy(aBuddy);
  return label;
}

QPushButton* Button(const char* aName, const char* aText, QWidget* aParent) {
  auto* button = new QPushButton(QString::fromUtf8(aText), aParent);
  button->setObjectName(QString::fromLatin1(aName));
  return button;
}

// The row's data: which list it belongs to and its index.
QByteArray RowData(const void* aList, int aRow) {
  // The list's address in decimal, a space, then the row: a list at address 4096 dragging row 2
  // gives "4096 2".
  return QByteArray::number(reinterpret_cast<quintptr>(aList)) + ' ' + QByteArray::number(aRow);
}

}  // namespace

// ---- the list ----------------------------------------------------------------------

const char* const TAdvancedVirtualStringTreeDD::kRowFormat = "application/x-vellumcraft-list-row";

TAdvancedVirtualStringTreeDD::TAdvancedVirtualStringTreeDD(QWidget* aParent) : QListWidget(aParent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  // Drags propose a move by default; dropEvent changes the action once it has taken the drop.
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(false);
  setAutoScroll(true);
}

QMimeData* TAdvancedVirtualStringTreeDD::mimeData(const QList<QListWidgetItem*>& aItems) const {
  auto* data = new QMimeData;
  // Without an item the data lacks the row format, so FromHere turns it down.
  if (!aItems.isEmpty()) data->setData(QString::fromLatin1(kRowFormat), RowData(this, row(aItems.first())));
  return data;
}

bool TAdvancedVirtualStringTreeDD::FromHere(const QMimeData* aData) const {
  if (!aData || !aData->hasFormat(QString::fromLatin1(kRowFormat))) return false;
  const QList<QByteArray> parts = aData->data(QString::fromLatin1(kRowFormat)).split(' ');
  // Only the list part is compared. Another list, even one in the same window, has a different
  // address and is refused.
  return parts.size() == 2 && parts[0] == QByteArray::number(reinterpret_cast<quintptr>(this));
}

void TAdvancedVirtualStringTreeDD::dragEnterEvent(QDragEnterEvent* aEvent) {
  if (FromHere(aEvent->mimeData()))
    aEvent->acceptProposedAction();
  else
    aEvent->ignore();
}

void TAdvancedVirtualStringTreeDD::dragMoveEvent(QDragMoveEvent* aEvent) {
  if (FromHere(aEvent->mimeData()))
    aEvent->acceptProposedAction();
  else
    aEvent->ignore();
}

void TAdvancedVirtualStringTreeDD::dropEvent(QDropEvent* aEvent) {
  if (!FromHere(aEvent->mimeData())) {
    aEvent->ignore();
    return;
  }
  // The move is ours: the drag must not remove the source row afterwards.
  aEvent->setDropAction(Qt::CopyAction);
  aEvent->accept();
  // The row to move is taken from the selection, not from the number in the drag data; with single
  // selection there is at most one.
  const QList<QListWidgetItem*> selected = selectedItems();
  QListWidgetItem* target = itemAt(aEvent->position().toPoint());
  // A drop on the empty area below the last row has no target and moves nothing.
  if (selected.isEmpty() || !target) return;
  MoveRow(row(selected.first()), row(target));
}

void TAdvancedVirtualStringTreeDD::MoveRow(int aSource, int aTarget) {
  if (aSource < 0 || aTarget < 0 || aSource == aTarget) return;
  // After the target when coming from above, else before it: either way
  // the row ends at the target's index.
  QListWidgetItem* item = takeItem(aSource);
  // aTarget needs no correction for the row just taken out. With A B C D, moving 0 to 2 leaves B C
  // D and gives B C A D; moving 3 to 1 leaves A B C and gives A D B C.
  insertItem(aTarget, item);
  setCurrentItem(item);
  item->setSelected(true);
  scrollToItem(item);
  // Both numbers are rows as they were before the move; aTarget is also where the row is now.
  if (OnSwapNodes) OnSwapNodes(aSource, aTarget);
}

void TAdvancedVirtualStringTreeDD::MoveUp() {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return;
  const int source = row(selected.first());
  if (source > 0) MoveRow(source, source - 1);
}

void TAdvancedVirtualStringTreeDD::MoveDown() {
  const QList<QListWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return;
  const int source = row(selected.first());
  if (source + 1 < count()) MoveRow(source, source + 1);
}

// ---- the editor ----------------------------------------------------------------------

TSampleTextForm::TSampleTextForm(QWidget* aOwner) : TQMBaseDialog(aOwner) {
  setObjectName(QStringLiteral("SampleTextForm"));
  setWindowTitle(QStringLiteral("Text Samples"));
  ApplySystemFont(*this, 0);
  const int ppi = logicalDpiY();

  lvSamples = new TAdvancedVirtualStringTreeDD(this);
  lvSamples->setObjectName(QStringLiteral("lvSamples"));
  lvSamples->setToolTip(QStringLiteral("Text Sample"));
  edTitle = new QLineEdit(this);
  edTitle->setObjectName(QStringLiteral("edTitle"));
  edTitle->setMaxLength(100);
  meText = new QPlainTextEdit(this);
  meText->setObjectName(QStringLiteral("meText"));
  meText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  meText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  btnAdd = Button("btnAdd", "&Add", this);
  btnDelete = Button("btnDelete", "&Delete", this);
  btnMoveUp = Button("btnMoveUp", "Move &Up", this);
  btnMoveDown = Button("btnMoveDown", "Move D&own", this);
  btnLoad = Button("btnLoad", "&Load...", this);
  btnSave = Button("btnSave", "&Save...", this);

  auto* grid = new QGridLayout;
  grid->addWidget(BuddyLabel("lblSamples", "Sa&mples:", lvSamples, this), 0, 0);
  grid->addWidget(lvSamples, 1, 0, 3, 1);
  grid->addWidget(BuddyLabel("lblTitle", "&Title:", edTitle, this), 0, 1);
  grid->addWidget(edTitle, 1, 1);
  grid->addWidget(BuddyLabel("lblText", "Sampl&e text:", meText, this), 2, 1);
  grid->addWidget(meText, 3, 1);
  grid->setColumnStretch(0, 2);
  grid->setColumnStretch(1, 3);
  grid->setRowStretch(3, 1);
  auto* side = new QHBoxLayout;
  for (QPushButton* button : {btnAdd, btnDelete, btnMoveUp, btnMoveDown}) side->addWidget(button);
  side->addStretch(1);
  side->addWidget(btnLoad);
  side->addWidget(btnSave);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addLayout(side);
  // MakeDialogButtons sets btnOK, btnCancel and btnHelp, so it has to run before btnOK is
  // connected below.
  layout->addLayout(MakeDialogButtons(*this, btnOK, btnCancel, btnHelp));
  resize(ScaleFromScreenPPI(620, ppi), ScaleFromScreenPPI(400, ppi));

  const QStringList filters{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")};
  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setOption(QFileDialog::DontUseNativeDialog);
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilters(filters);
  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
  SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setNameFilters(filters);
  // A name typed without an extension is saved as .txt.
  SaveDialog->setDefaultSuffix(QStringLiteral("txt"));

  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(lvSamples, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  connect(edTitle, &QLineEdit::textChanged, this, [this] { TitleChanged(); });
  connect(meText, &QPlainTextEdit::textChanged, this, [this] { TextChanged(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(btnMoveUp, &QPushButton::clicked, this, [this] { lvSamples->MoveUp(); });
  connect(btnMoveDown, &QPushButton::clicked, this, [this] { lvSamples->MoveDown(); });
  connect(btnLoad, &QPushButton::clicked, this, [this] { LoadClick(); });
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
  // Drags and the two move buttons both end in MoveRow, so this one callback covers every
  // reordering.
  lvSamples->OnSwapNodes = [this](int aSource, int aTarget) { SwapNodes(aSource, aTarget); };
}

TSampleTextForm::~TSampleTextForm() = default;

void TSampleTextForm::Initialize() {
  lvSamples->clear();
  // Rows are added in sample order, which sets up the rule that a row number is a sample index.
  for (int i = 0; i < TheTextSamples.Count(); ++i) lvSamples->addItem(Q(TheTextSamples.TextSample(i).Title));
  if (lvSamples->count() > 0) {
    lvSamples->setFocus();
    SelectRow(0);
  }
  // With no samples no row gets selected and no signal comes, so this call is what empties and
  // disables the editors.
  SelectionChanged();
}

void TSampleTextForm::SelectRow(int aRow) {
  QListWidgetItem* item = lvSamples->item(aRow);
  // item() gives null for a row out of range, and the selection then stays as it is.
  if (!item) return;
  lvSamples->setCurrentItem(item);
  item->setSelected(true);
}

void TSampleTextForm::SelectionChanged() {
  const QList<QListWidgetItem*> selected = lvSamples->selectedItems();
  // Filling the editors emits textChanged just as typing does. While the flag is set, TitleChanged
  // and TextChanged return at once, so showing a sample does not write it back.
  fFilling = true;
  if (selected.isEmpty()) {
    edTitle->clear();
    meText->clear();
  } else {
    const TTextSample& sample = TheTextSamples.TextSample(lvSamples->row(selected.first()));
    edTitle->setText(Q(sample.Title));
    // The editor works with bare line feeds, so CR LF pairs are reduced to LF before the text goes
    // in.
    meText->setPlainText(Q(JoinSampleLines(sample.Text)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  fFilling = false;
  edTitle->setEnabled(!selected.isEmpty());
  meText->setEnabled(!selected.isEmpty());
  btnDelete->setEnabled(!selected.isEmpty());
  UpdateMoveButtons();
}

void TSampleTextForm::UpdateMoveButtons() {
  const QList<QListWidgetItem*> selected = lvSamples->selectedItems();
  // Without a selection row is -1 and both buttons go off. In a list of three, row 0 can only move
  // down, row 1 both ways and row 2 only up.
  const int row = selected.isEmpty() ? -1 : lvSamples->row(selected.first());
  btnMoveUp->setEnabled(row > 0);
  btnMoveDown->setEnabled(row >= 0 && row + 1 < lvSamples->count());
}

void TSampleTextForm::TitleChanged() {
  const QList<QListWidgetItem*> selected = lvSamples->selectedItems();
  if (fFilling || selected.isEmpty()) return;
  TheTextSamples.TextSample(lvSamples->row(selected.first())).Title = edTitle->text().toStdString();
  // The list shows its own copy of the title, so the row's text is updated as well.
  selected.first()->setText(edTitle->text());
}

void TSampleTextForm::TextChanged() {
  const QList<QListWidgetItem*> selected = lvSamples->selectedItems();
  if (fFilling || selected.isEmpty()) return;
  const int index = lvSamples->row(selected.first());
  TTextSample& sample = TheTextSamples.TextSample(index);
  sample.SetTextString(meText->toPlainText().toStdString());
  // The current text is a separate copy; when the edited sample is the current one, the copy has
  // to follow.
  if (index == TheTextSamples.ItemIndex()) TheTextSamples.CurrentText = sample.Text;
}

void TSampleTextForm::AddClick() {
  // The sample goes in before the row is selected, because selecting runs SelectionChanged, which
  // reads the sample at that row.
  TheTextSamples.Add("New sample text", {});
  lvSamples->addItem(QStringLiteral("New sample text"));
  lvSamples->setFocus();
  SelectRow(lvSamples->count() - 1);
}

void TSampleTextForm::DeleteClick() {
  const QList<QListWidgetItem*> selected = lvSamples->selectedItems();
  if (selected.isEmpty()) return;
  const int index = lvSamples->row(selected.first());
  const TTextSample& sample = TheTextSamples.TextSample(index);
  const int current = TheTextSamples.ItemIndex();
  if (index == current) {
    // The test window keeps showing it, now as a free text.
    TheTextSamples.SetItemIndex(-1);
    TheTextSamples.CurrentTitle = sample.Title + "*";
    TheTextSamples.CurrentText = sample.Text;
  } else if (index < current) {
    // The chosen sample stays chosen; its copy is current already.
    const std::string title = TheTextSamples.CurrentTitle;
    const std::vector<std::string> text = TheTextSamples.CurrentText;
    // Deleting sample 1 while 3 is current makes 2 the right index. Delete has not run yet, so at
    // this moment 2 still names the neighbour, and the title and text kept above are put back
    // afterwards.
    TheTextSamples.SetItemIndex(current - 1);
    TheTextSamples.CurrentTitle = title;
    TheTextSamples.CurrentText = text;
  }
  TheTextSamples.Delete(index);
  // The row that follows takes the deleted one's index; after deleting the last row the one before
  // it is chosen. Of three rows, deleting 0 gives 0 and deleting 2 gives 1; deleting the only row
  // gives -1.
  const int next = index + 1 < lvSamples->count() ? index : index - 1;
  delete lvSamples->takeItem(index);
  lvSamples->setFocus();
  if (next >= 0) SelectRow(next);
  // Fills the editors from the samples as they now stand; when no row is left this clears and
  // disables them.
  SelectionChanged();
}

void TSampleTextForm::SwapNodes(int aSource, int aTarget) {
  // The list has already moved its row, and this brings the samples into the same order.
  TheTextSamples.Move(aSource, aTarget);
  const int current = TheTextSamples.ItemIndex();
  int index = current;
  // The current index follows its sample. With 2 current, moving 2 to 0 makes it 0, moving 0 to 3
  // closes the gap below it and makes it 1, and moving 3 to 1 pushes it up to 3. A current index
  // of -1 matches no case and stays.
  if (aSource == current)
    index = aTarget;
  else if (aSource < current && current <= aTarget)
    index = current - 1;
  else if (aTarget <= current && current < aSource)
    index = current + 1;
  if (index != current) {
    const std::string title = TheTextSamples.CurrentTitle;
    const std::vector<std::string> text = TheTextSamples.CurrentText;
    // Only the number changes, as the same sample stays current, so its title and text are kept
    // across the call.
    TheTextSamples.SetItemIndex(index);
    TheTextSamples.CurrentTitle = title;
    TheTextSamples.CurrentText = text;
  }
  UpdateMoveButtons();
}

void TSampleTextForm::LoadClick() {
  // Clears the name left from the previous load.
  OpenDialog->selectFile(QString());
  if (OpenDialog->exec() != QDialog::Accepted || OpenDialog->selectedFiles().isEmpty()) return;
  const QString path = OpenDialog->selectedFiles().first();
  QByteArray bytes;
  try {
    TMemoryStream file;
    file.LoadFromFile(path.toStdString());
    bytes = QByteArray(reinterpret_cast<const char*>(file.Bytes().data()), static_cast<qsizetype>(file.Size()));
  } catch (const std::exception& e) {
    // The editor has not been touched yet, so a file that cannot be read leaves the text as it
    // was.
    ShowErrorMessage(e.what());
    return;
  }
  // A byte-order mark decides; else UTF-8.
  const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes);
  QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::Default);
  QString text = decoder.decode(bytes);
  // A byte-order mark that is still there after decoding would become an invisible first character
  // of the sample.
  if (!text.isEmpty() && text.front() == QChar(0xFEFF)) text.remove(0, 1);
  // fFilling is not set here, so TextChanged runs as for typed text and stores the loaded text in
  // the selected sample.
  meText->setPlainText(Q(JoinSampleLines(SplitSampleLines(text.toStdString()))).replace(QStringLiteral("\r\n"),
                                                                                        QStringLiteral("\n")));
  // Load and Save hand each other the folder last used, so the other dialog opens there next.
  SaveDialog->setDirectory(QFileInfo(path).absolutePath());
}

void TSampleTextForm::SaveClick() {
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return;
  const QString path = SaveDialog->selectedFiles().first();
  QString text;
  // Every line gets a CR LF, the last one included.
  for (const std::string& line : SplitSampleLines(meText->toPlainText().toStdString()))
    text += Q(line) + QStringLiteral("\r\n");
  // The byte-order mark written here is what LoadClick uses to recognise UTF-16 when it reads the
  // file back; without it the bytes would be decoded as UTF-8.
  QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
  const QByteArray bytes = encoder.encode(text);
  try {
    // A file that cannot be written is said, not passed over: the user
    // would take the text for saved.
    TMemoryStream file;
    file.WriteBuffer(bytes.constData(), bytes.size());
    file.SaveToFile(path.toStdString());
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
    return;
  }
  OpenDialog->setDirectory(QFileInfo(path).absolutePath());
}

}  // namespace vc
