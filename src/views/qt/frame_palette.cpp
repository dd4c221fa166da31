/*
 * Builds a colour palette editing panel and keeps it in step with the palettes of a font. Changes
 * go to the font manager through RunCommand, after which the widgets are filled from the font
 * again. Sliders, spin boxes and the hex field edit fWorkingColor alone, and btnApplyClick writes
 * that colour to the palette. The active entry lives in the font container, while fNoEntry records
 * that nothing is selected. Three guards stop widget updates from being taken for user input:
 * fLoading, the nesting counter fRebuilding, and fSettingControls.
 */
#include "views/qt/frame_palette.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cctype>
#include <cstdio>
#include <exception>

#include "document/true_type_font_manager.h"
#include "editor/qt/color_dialog.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "views/qt/color_grid.h"
#include "views/qt/qmc_sptbx_color_button.h"

namespace vc {

namespace {

const TSnippetRec FramePalettePaletteN{"FramePalette.PaletteN", "Palette %d"};
const TSnippetRec FramePaletteSameColors{"FramePalette.SameColors",
                                         "Background and foreground color should not be the same."};
// The constructor registers both snippets during static initialisation. gSnippetRegistrar has to
// stay below the two records, because objects in one translation unit are initialised in the order
// they are defined.
struct TSnippetRegistrar {
  TSnippetRegistrar() {
    RegisterSnippet(FramePalettePaletteN);
    RegisterSnippet(FramePaletteSameColors);
  }
} gSnippetRegistrar;

constexpr int kHelpTopic = 332;

// ARGB to the user-interface layout (alpha dropped) and back (opaque).
TColor ToUIColor(TAlphaColor aColor) {
  return MakeRGB((aColor >> 16) & 0xFF, (aColor >> 8) & 0xFF, aColor & 0xFF);
}
// A round trip through the user-interface layout loses alpha: 0x80112233 becomes red 0x11, green
// 0x22, blue 0x33 and comes back as 0xFF112233. Callers that need the old alpha have to mask it
// back in, as btnSelectColorClick does.
TAlphaColor FromUIColor(TColor aColor) {
  const TColor c = ResolveColor(aColor);
  return MakeARGB(RedOf(c), GreenOf(c), BlueOf(c), 255);
}
QColor ToQColor(TAlphaColor aColor) { return QColor((aColor >> 16) & 0xFF, (aColor >> 8) & 0xFF, aColor & 0xFF); }
QColor UIToQColor(TColor aColor) {
  const TColor c = ResolveColor(aColor);
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The type selector QFrame also matches frames nested inside aShape. shpForegroundInner sits
// inside shpForeground and keeps its own look because a child's own style sheet takes precedence
// over its parent's. name() yields #RRGGBB, so alpha is not drawn.
void SetShapeColors(QFrame& aShape, const QColor& aBrush, const QColor& aPen) {
  aShape.setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid %2; }")
                           .arg(aBrush.name(), aPen.name()));
  // The colours are also stored as dynamic properties, so they can be read back without parsing
  // the style sheet.
  aShape.setProperty("brushColor", aBrush);
  aShape.setProperty("penColor", aPen);
}

// The parent owns the button, but the caller still has to place it in a layout. A null aHint
// leaves the tooltip unset.
QToolButton* MakeButton(QWidget* aParent, const char* aName, const char* aText, const char* aHint = nullptr) {
  auto* button = new QToolButton(aParent);
  button->setObjectName(QString::fromLatin1(aName));
  button->setText(QString::fromUtf8(aText));
  if (aHint) button->setToolTip(QString::fromUtf8(aHint));
  return button;
}

// Accepts upper-case letters only, so TryParseHexColor converts its text first. Returns -1 for any
// other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Accepts six hex digits in either case, with at most one prefix of #, $ or 0x. For example
// "#1a2B3c" becomes "1A2B3C" and gives 26, 43, 60 with alpha 255. On failure aColor is left
// untouched.
bool TryParseHexColor(const std::string& aText, TAlphaColor& aColor) {
  std::string text;
  text.reserve(aText.size());
  for (char c : aText) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!text.empty() && (text[0] == '#' || text[0] == '$'))
    text.erase(0, 1);
  else if (text.size() >= 2 && text[0] == '0' && text[1] == 'X')
    text.erase(0, 2);
  // The length is checked after the prefix is removed, so "0x1234" fails with four digits left.
  // The check also keeps the indexing below, up to text[5], in range.
  if (text.size() != 6) return false;
  int bytes[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = HexDigit(text[2 * i]);
    const int lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = hi * 16 + lo;
  }
  aColor = MakeARGB(bytes[0], bytes[1], bytes[2], 255);
  return true;
}

TFramePalette::TFramePalette(QWidget* aParent) : TQMBaseFrame(aParent) {
  setObjectName(QStringLiteral("FramePalette"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  // The top bar: palettes, their buttons, the two palette colours.
  pnlPreviewTop = new QWidget(this);
  pnlPreviewTop->setObjectName(QStringLiteral("pnlPreviewTop"));
  auto* top = new QHBoxLayout(pnlPreviewTop);
  top->setContentsMargins(0, 0, 0, 0);
  cmbPalettes = new QComboBox(pnlPreviewTop);
  cmbPalettes->setObjectName(QStringLiteral("cmbPalettes"));
  cmbPalettes->setEditable(false);
  cmbPalettes->setMinimumWidth(100);
  top->addWidget(cmbPalettes);
  btnDeletePalette = MakeButton(pnlPreviewTop, "btnDeletePalette", "-");
  btnAddPalette = MakeButton(pnlPreviewTop, "btnAddPalette", "+");
  top->addWidget(btnDeletePalette);
  top->addWidget(btnAddPalette);
  btnColorBackground = new TSpTBXColorButton(pnlPreviewTop);
  btnColorBackground->setObjectName(QStringLiteral("btnColorBackground"));
  btnColorBackground->SetColorDefault(MakeRGB(255, 255, 255));
  btnColorBackground->SetColorActive(MakeRGB(255, 255, 255), true);
  btnColorForeground = new TSpTBXColorButton(pnlPreviewTop);
  btnColorForeground->setObjectName(QStringLiteral("btnColorForeground"));
  btnColorForeground->SetColorDefault(MakeRGB(0, 0, 0));
  btnColorForeground->SetColorActive(MakeRGB(0, 0, 0), true);
  top->addWidget(btnColorBackground);
  top->addWidget(btnColorForeground);
  btnHelp = MakeButton(pnlPreviewTop, "btnHelp", "?");
  sbLoad = MakeButton(pnlPreviewTop, "sbLoad", "Open", "Open complete set of palettes");
  sbSave = MakeButton(pnlPreviewTop, "sbSave", "Save", "Save complete set of palettes");
  top->addStretch(1);
  top->addWidget(btnHelp);
  top->addWidget(sbLoad);
  top->addWidget(sbSave);
  layout->addWidget(pnlPreviewTop);

  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);

  // The entries: the grid, the foreground swatch, add and delete.
  gbEntries = new QGroupBox(QStringLiteral(" Palette Entries "), this);
  gbEntries->setObjectName(QStringLiteral("gbEntries"));
  auto* entries = new QGridLayout(gbEntries);
  fColorGrid = new TColorGrid(gbEntries);
  fColorGrid->setMinimumSize(161, 169);
  entries->addWidget(fColorGrid, 0, 0, 1, 4);
  shpForeground = new QFrame(gbEntries);
  shpForeground->setObjectName(QStringLiteral("shpForeground"));
  shpForeground->setFixedSize(24, 24);
  auto* outer = new QVBoxLayout(shpForeground);
  outer->setContentsMargins(2, 2, 2, 2);
  shpForegroundInner = new QFrame(shpForeground);
  shpForegroundInner->setObjectName(QStringLiteral("shpForegroundInner"));
  outer->addWidget(shpForegroundInner);
  SetShapeColors(*shpForeground, Qt::black, Qt::black);
  SetShapeColors(*shpForegroundInner, Qt::black, Qt::black);
  pnlForeground = new QLabel(QStringLiteral("Foreground"), gbEntries);
  pnlForeground->setObjectName(QStringLiteral("pnlForeground"));
  pnlForeground->setAutoFillBackground(true);
  pnlForeground->setAlignment(Qt::AlignCenter);
  pnlForeground->setMinimumHeight(24);
  btnAddColor = MakeButton(gbEntries, "btnAddColor", "+");
  btnDeleteColor = MakeButton(gbEntries, "btnDeleteColor", "-");
  entries->addWidget(shpForeground, 1, 0);
  entries->addWidget(pnlForeground, 1, 1);
  entries->addWidget(btnAddColor, 1, 2);
  entries->addWidget(btnDeleteColor, 1, 3);
  entries->setColumnStretch(1, 1);
  body->addWidget(gbEntries);

  // The working colour's editors, or the foreground text.
  gbColor = new QGroupBox(QStringLiteral(" Color "), this);
  gbColor->setObjectName(QStringLiteral("gbColor"));
  auto* colorLayout = new QVBoxLayout(gbColor);
  Panel1 = new QWidget(gbColor);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* editors = new QGridLayout(Panel1);
  editors->setContentsMargins(0, 0, 0, 0);
  Shape1 = new QFrame(Panel1);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->setMinimumSize(40, 40);
  editors->addWidget(Shape1, 0, 0, 4, 1);
  // Describes one row of the editor. The last two members point at the panel's own fields, so the
  // loop below can create the widgets and store them where the other methods look for them.
  struct TChannel {
    const char* Label;
    const char* Slider;
    const char* Spin;
    QSlider** SliderField;
    QSpinBox** SpinField;
  };
  const TChannel channels[] = {{"R", "tbRed", "seRed", &tbRed, &seRed},
                               {"G", "tbGreen", "seGreen", &tbGreen, &seGreen},
                               {"B", "tbBlue", "seBlue", &tbBlue, &seBlue},
                               {"A", "tbAlpha", "seAlpha", &tbAlpha, &seAlpha}};
  int row = 0;
  for (const TChannel& c : channels) {
    auto* label = new QLabel(QString::fromLatin1(c.Label), Panel1);
    // Skips the two-letter prefix of the slider name: "tbRed" gives "Red", and the label is named
    // "lblRed".
    label->setObjectName(QStringLiteral("lbl%1").arg(QString::fromLatin1(c.Slider + 2)));
    auto* slider = new QSlider(Qt::Horizontal, Panel1);
    slider->setObjectName(QString::fromLatin1(c.Slider));
    slider->setRange(0, 255);
    auto* spin = new QSpinBox(Panel1);
    spin->setObjectName(QString::fromLatin1(c.Spin));
    // Slider and spin box share the range 0 to 255, which is why ColorValueChanged can cast their
    // values to uint8_t without loss.
    spin->setRange(0, 255);
    // Lets eventFilter see Return and Enter before the spin box handles them.
    spin->installEventFilter(this);
    editors->addWidget(label, row, 1);
    editors->addWidget(slider, row, 2);
    editors->addWidget(spin, row, 3);
    *c.SliderField = slider;
    *c.SpinField = spin;
    // The widget pointer is captured by value, since the loop variables are gone by the time the
    // signal fires. ColorValueChanged identifies the channel by comparing this pointer with the
    // fields.
    connect(slider, &QSlider::valueChanged, this, [this, slider] { ColorValueChangeRequested(slider); });
    connect(spin, &QSpinBox::valueChanged, this, [this, spin] { ColorValueChangeRequested(spin); });
    // This signal also comes when the box loses focus, even with an unchanged value, so an
    // OnColorValueChange handler can be called without a real change.
    connect(spin, &QSpinBox::editingFinished, this, [this, spin] { ColorValueChangeRequested(spin); });
    ++row;
  }
  tbAlpha->setValue(255);
  seAlpha->setValue(255);
  auto* hexLabel = new QLabel(QStringLiteral("Hex"), Panel1);
  hexLabel->setObjectName(QStringLiteral("lblHex"));
  edHexColor = new QLineEdit(QStringLiteral("#000000"), Panel1);
  edHexColor->setObjectName(QStringLiteral("edHexColor"));
  btnSelectColor = MakeButton(Panel1, "btnSelectColor", "...");
  btnApply = MakeButton(Panel1, "btnApply", "Apply");
  // After the four channels row is 4, so the hex field goes on row 4 and the Apply button on row
  // 5.
  editors->addWidget(hexLabel, row, 1);
  editors->addWidget(edHexColor, row, 2);
  editors->addWidget(btnSelectColor, row, 3);
  editors->addWidget(btnApply, row + 1, 2, 1, 2, Qt::AlignRight);
  colorLayout->addWidget(Panel1);
  Panel2 = new QWidget(gbColor);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* info = new QVBoxLayout(Panel2);
  lblForegroundInfo = new QLabel(
      QStringLiteral("The foreground color is a special color that is determined by the host application."), Panel2);
  lblForegroundInfo->setObjectName(QStringLiteral("lblForegroundInfo"));
  lblForegroundInfo->setWordWrap(true);
  info->addWidget(lblForegroundInfo);
  colorLayout->addWidget(Panel2);
  colorLayout->addStretch(1);
  // Panel1 and Panel2 share the group box, and UpdateControls shows one of them at a time.
  Panel2->hide();
  body->addWidget(gbColor, 1);

  // Events.
  fColorGrid->OnItemSelectionsChanged = [this] { GridSelectionChanged(); };
  // Clearing and refilling the list also emits this signal. The counter keeps those changes from
  // being handled as a choice made by the user.
  connect(cmbPalettes, &QComboBox::currentIndexChanged, this, [this] {
    if (fRebuilding == 0) ActivePaletteChanged();
  });
  connect(btnAddPalette, &QToolButton::clicked, this, [this] {
    if (fManager) RunCommand([this] { fManager->AddNewPalette(); });
    Rebuild();
  });
  connect(btnDeletePalette, &QToolButton::clicked, this, [this] {
    // The last remaining palette can't be deleted. UpdateControls disables the button by the same
    // rule.
    if (fManager && fManager->FontContainer().Palettes().Count() > 1)
      {
      RunCommand([this] { fManager->DeleteActivePalette(); });
      Rebuild();
    }
  });
  btnColorBackground->OnChange = [this] { ColorButtonChanged(false); };
  btnColorForeground->OnChange = [this] { ColorButtonChanged(true); };
  connect(btnHelp, &QToolButton::clicked, this, [this] {
    if (OnHelp) OnHelp(kHelpTopic);
  });
  connect(sbLoad, &QToolButton::clicked, this, [this] {
    if (!fManager) return;
    RunCommand([this] { fManager->LoadPalettesFromFile(); });
    Rebuild();
  });
  connect(sbSave, &QToolButton::clicked, this, [this] {
    if (fManager) RunCommand([this] { fManager->SavePalettesToFile(); });
  });
  connect(btnAddColor, &QToolButton::clicked, this, [this] {
    if (!fManager) return;
    // Stays -1 if the command throws, and the selection step below is then skipped. Capturing it
    // by reference works because RunCommand calls the function before it returns.
    int32_t index = -1;
    RunCommand([this, &index] { index = fManager->AddNewPaletteColor(); });
    Rebuild();
    if (index < 0) return;
    // The rebuild has to come first so that fPalette already holds the new colour when it is
    // loaded as the working colour. SelectGridItem then reads the active index back, so it has to
    // follow this call.
    SetActiveEntryIndex(index);
    SelectGridItem();
  });
  connect(btnDeleteColor, &QToolButton::clicked, this, [this] {
    const int32_t entry = GetActiveEntryIndex();
    if (fManager && entry >= 0 && entry != kForegroundPaletteEntry)
{
      RunCommand([this, entry] { fManager->DeletePaletteColor(entry); });
      Rebuild();
    }
  });
  // Frames and labels have no clicked signal, so eventFilter picks up mouse presses on the swatch
  // and its caption.
  for (QWidget* w : {static_cast<QWidget*>(shpForeground), static_cast<QWidget*>(shpForegroundInner),
                     static_cast<QWidget*>(pnlForeground)})
    w->installEventFilter(this);
  // textEdited reports typing only, not setText, so UpdateControls can rewrite the field without
  // triggering another parse.
  connect(edHexColor, &QLineEdit::textEdited, this, [this] { edHexColorChange(); });
  connect(btnSelectColor, &QToolButton::clicked, this, [this] { btnSelectColorClick(); });
  connect(btnApply, &QToolButton::clicked, this, [this] { btnApplyClick(); });

  // UpdateControls returns at once while fLoading is set, so the flag has to be cleared before the
  // first call.
  fLoading = false;
  UpdateControls();
}

TFramePalette::~TFramePalette() = default;

// Turns a press of any mouse button on the foreground swatch or caption into a selection of the
// foreground entry, and commits a spin box on Return or Enter. Returning true ends the handling of
// the event; everything else goes to the base class.
bool TFramePalette::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::MouseButtonPress &&
      (aWatched == shpForeground || aWatched == shpForegroundInner || aWatched == pnlForeground)) {
    ForegroundMouseDown();
    return true;
  }
  if (aEvent->type() == QEvent::KeyPress && qobject_cast<QSpinBox*>(aWatched)) {
    const int key = static_cast<QKeyEvent*>(aEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      auto* spin = static_cast<QSpinBox*>(aWatched);
      // Turns the typed text into the box's value first, since the key press is consumed here and
      // the box won't do it itself.
      spin->interpretText();
      ColorValueChangeRequested(spin);
      return true;
    }
  }
  return TQMBaseFrame::eventFilter(aWatched, aEvent);
}

// Shows a std::exception as an error message instead of letting it escape into Qt's event
// handling. Callers are not told about the failure: they carry on and refresh the panel, which
// then shows whatever state the font is in.
void TFramePalette::RunCommand(const std::function<void()>& aCommand) {
  try {
    aCommand();
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what());
  }
}

void TFramePalette::SetData(TTrueTypeFontManager* aManager, TGlyphContainer* aColorEditGlyph) {
  // "No entry" belongs to the font that was being shown. A different manager starts from its own
  // active entry, while a refresh with the same manager keeps the state.
  if (aManager != fManager) fNoEntry = false;
  fManager = aManager;
  BeginRebuild();
  FillPaletteList();
  EndRebuild();
  UpdateControls();
  UpdateHighlights(aManager ? aColorEditGlyph : nullptr);
}

void TFramePalette::Rebuild() {
  // The command may have replaced the palettes: the panel reads them again.
  BeginRebuild();
  FillPaletteList();
  EndRebuild();
  UpdateControls();
}

// palette() is the widget's own Qt palette here, not the font palette in fPalette.
void TFramePalette::StyleChanged() { fColorGrid->SetBackgroundColor(palette().color(QPalette::Button)); }

// Calls may nest, and only the outermost pair reaches the grid. In Rebuild the counter goes to 1,
// FillPaletteList raises it to 2 and UpdatePaletteView to 3. Each call needs a matching
// EndRebuild, or grid selections and palette choices stay ignored.
void TFramePalette::BeginRebuild() {
  if (fRebuilding++ == 0) fColorGrid->BeginUpdate();
}

void TFramePalette::EndRebuild() {
  // EndUpdate runs before the counter drops, so GridSelectionChanged still sees a value of 1 and
  // ignores the event. Decrementing first would make it look like a click by the user.
  if (fRebuilding <= 0) return;
  // The grid's held-back selection event arrives while still rebuilding.
  if (fRebuilding == 1) fColorGrid->EndUpdate();
  --fRebuilding;
}

int32_t TFramePalette::ListPaletteIndex() const { return cmbPalettes->currentIndex(); }

// Refills the list and then calls ActivePaletteChanged directly, because the combo box signal is
// ignored during a rebuild. Without that guard, adding the first item would make index 0 current
// and write it to the font before the font's own palette index is read below.
void TFramePalette::FillPaletteList() {
  BeginRebuild();
  cmbPalettes->clear();
  if (fManager) {
    TFontContainer& font = fManager->FontContainer();
    for (int32_t i = 0; i < font.Palettes().Count(); ++i)
      cmbPalettes->addItem(QString::fromStdString(TranslateSnippetFmt(FramePalettePaletteN, {i + 1})));
    cmbPalettes->setCurrentIndex(font.Palettes().Count() > 0 ? font.ColorPaletteIndex() : -1);
  }
  ActivePaletteChanged();
  EndRebuild();
}

// Makes the listed palette the font's active one and looks fPalette up again, since it points into
// the font's container and a command may have replaced the contents. With no manager or no valid
// index it stays null, which UpdateControls shows as a disabled panel.
void TFramePalette::ActivePaletteChanged() {
  fPalette = nullptr;
  if (fManager) {
    TFontContainer& font = fManager->FontContainer();
    const int32_t index = ListPaletteIndex();
    if (font.Palettes().ValidIndex(index)) {
      font.SetColorPaletteIndex(index);
      fPalette = &font.Palettes().Items(index);
    }
  }
  UpdatePaletteView();
  SelectGridItem();
}

void TFramePalette::UpdatePaletteView() {
  // Setting the colour buttons below must not change the font: ColorButtonChanged returns early
  // while the counter is above zero.
  BeginRebuild();
  fColorGrid->SetPalette(fPalette);
  if (fPalette) {
    const TColor foreground = ToUIColor(fPalette->ForegroundColor);
    QPalette p = pnlForeground->palette();
    p.setColor(QPalette::Window, UIToQColor(foreground));
    p.setColor(QPalette::WindowText, UIToQColor(ContrastTextColor(foreground)));
    pnlForeground->setPalette(p);
    SetShapeColors(*shpForeground, UIToQColor(foreground), Qt::black);
    btnColorForeground->SetColorActive(foreground, true);
    btnColorBackground->SetColorActive(ToUIColor(fPalette->BackgroundColor), true);
  }
  EndRebuild();
}

// Brings the grid in line with the active entry, then activates that entry again. This reloads
// fWorkingColor from the palette, so slider or hex edits that were not applied are lost on a
// rebuild.
void TFramePalette::SelectGridItem() {
  if (!fManager || !fPalette) return;
  int32_t active = GetActiveEntryIndex();
  if (active == kForegroundPaletteEntry) {
    const TColor foreground = ToUIColor(fPalette->ForegroundColor);
    SetShapeColors(*shpForegroundInner, UIToQColor(foreground), UIToQColor(ContrastTextColor(foreground)));
  } else if (active >= 0) {
    // The index may lie past the end, for instance after a deletion or a switch to a shorter
    // palette. With 3 colours left, index 3 becomes 2; with none left it becomes -1, which means
    // no entry.
    if (active >= fPalette->Count()) active = fPalette->Count() - 1;
    BeginRebuild();
    fColorGrid->ClearSelection();
    fColorGrid->SelectItem(active);
    EndRebuild();
  }
  SetActiveEntryIndex(active);
}

// Returns -1 for no entry, otherwise the font's index, which may also be kForegroundPaletteEntry.
// Callers that need a real grid entry have to rule out both.
int32_t TFramePalette::GetActiveEntryIndex() const {
  if (!fManager || !fPalette) return -1;
  if (fNoEntry) return -1;
  return fManager->FontContainer().ColorPaletteEntryIndex();
}

void TFramePalette::SetActiveEntryIndex(int32_t aValue) {
  if (!fManager) return;
  // The font keeps a real entry; "no entry" is the panel's own state (the
  // font reads an invalid index as entry 0).
  fNoEntry = aValue == -1;
  if (!fNoEntry) fManager->FontContainer().SetColorPaletteEntryIndex(aValue);
  // Loads the colour to be edited. For -1 or an index outside the palette, fWorkingColor keeps its
  // previous value.
  if (aValue != -1 && fPalette) {
    if (aValue == kForegroundPaletteEntry)
      fWorkingColor = fPalette->ForegroundColor;
    else if (aValue >= 0 && aValue < fPalette->Count())
      fWorkingColor = fPalette->Colors(aValue);
  }
  UpdateControls();
}

// Handles selections made by the user; those made by code inside a rebuild are filtered out by the
// counter. The state is updated before the callback runs, so a listener sees the new entry.
void TFramePalette::GridSelectionChanged() {
  if (fRebuilding > 0) return;
  const int32_t selected = fColorGrid->SelectedIndex();
  if (selected < 0) {
    // The foreground entry has no cell in the grid, so an empty grid selection is normal while it
    // is active and must not turn into "no entry".
    if (GetActiveEntryIndex() == kForegroundPaletteEntry) return;
    SetActiveEntryIndex(-1);
    if (OnPaletteColorIndexChanged) OnPaletteColorIndexChanged(-1);
    return;
  }
  SetActiveEntryIndex(selected);
  if (OnPaletteColorIndexChanged) OnPaletteColorIndexChanged(selected);
}

void TFramePalette::ForegroundMouseDown() {
  if (!fManager || !fPalette) return;
  // Clearing the selection inside a rebuild keeps GridSelectionChanged from reporting -1 just
  // before the foreground entry is reported.
  BeginRebuild();
  fColorGrid->ClearSelection();
  EndRebuild();
  SetActiveEntryIndex(kForegroundPaletteEntry);
  if (OnPaletteColorIndexChanged) OnPaletteColorIndexChanged(kForegroundPaletteEntry);
}

// Entry point for the slider and spin box signals. If OnColorValueChange is set it takes over, and
// fWorkingColor changes only when ColorValueChanged is then called.
void TFramePalette::ColorValueChangeRequested(QObject* aSender) {
  if (fSettingControls || fLoading) return;
  if (OnColorValueChange)
    OnColorValueChange(aSender);
  else
    ColorValueChanged(aSender);
}

// Replaces one channel of fWorkingColor and lets UpdateControls copy it to the matching widget.
// With 0xFF102030 and green set to 128, the result is 0xFF108030. The palette itself is not
// changed here.
void TFramePalette::ColorValueChanged(QObject* aSender) {
  if (fSettingControls || fLoading) return;
  uint8_t r, g, b, a;
  ColorToRGBABytes(fWorkingColor, r, g, b, a);
  // The cast to QSpinBox relies on value() being called only in the branches below, where aSender
  // has already been matched to one of the eight editors.
  auto value = [aSender]() -> int {
    if (auto* slider = qobject_cast<QSlider*>(aSender)) return slider->value();
    return static_cast<QSpinBox*>(aSender)->value();
  };
  if (aSender == tbRed || aSender == seRed)
    r = static_cast<uint8_t>(value());
  else if (aSender == tbGreen || aSender == seGreen)
    g = static_cast<uint8_t>(value());
  else if (aSender == tbBlue || aSender == seBlue)
    b = static_cast<uint8_t>(value());
  else if (aSender == tbAlpha || aSender == seAlpha)
    a = static_cast<uint8_t>(value());
  else
    return;
  fWorkingColor = MakeARGB(r, g, b, a);
  UpdateControls();
}

void TFramePalette::edHexColorChange() {
  TAlphaColor parsed = 0;
  if (!TryParseHexColor(edHexColor->text().toStdString(), parsed)) return;
  // Hex text carries no alpha, so the current one is kept: 0x80112233 with "#FF0000" typed becomes
  // 0x80FF0000.
  fWorkingColor = (fWorkingColor & 0xFF000000u) | (parsed & 0x00FFFFFFu);
  // The field keeps what the user typed.
  const QString typed = edHexColor->text();
  const int cursor = edHexColor->cursorPosition();
  // This rewrites the field in the form #RRGGBB, which would change "ff0000" and move the cursor
  // in the middle of typing. The text and cursor saved above are therefore put back.
  UpdateControls();
  edHexColor->setText(typed);
  edHexColor->setCursorPosition(cursor);
}

// Asks for a colour through ChooseColor if it is set, otherwise through a Qt dialog. Cancelling
// changes nothing. An accepted colour keeps the working alpha and is applied at once, unlike
// slider and hex edits, which wait for the Apply button.
void TFramePalette::btnSelectColorClick() {
  TColor color = ToUIColor(fWorkingColor);
  bool ok = false;
  if (ChooseColor) {
    ok = ChooseColor(color);
  } else {
    QColorDialog dialog(this);
    ok = ExecuteColorDialog(dialog, color);
    if (ok) {
      const QColor chosen = dialog.selectedColor();
      color = MakeRGB(chosen.red(), chosen.green(), chosen.blue());
    }
  }
  if (!ok) return;
  fWorkingColor = (fWorkingColor & 0xFF000000u) | (FromUIColor(color) & 0x00FFFFFFu);
  UpdateControls();
  btnApplyClick();
}

void TFramePalette::btnApplyClick() {
  const int32_t entry = GetActiveEntryIndex();
  if (!fManager || entry < 0 || entry == kForegroundPaletteEntry) return;
  const int32_t palette = ListPaletteIndex();
  const TAlphaColor color = fWorkingColor;
  RunCommand([this, palette, entry, color] { fManager->SetPaletteColor(palette, entry, color); });
  // The grid shows the palette as it is now.
  BeginRebuild();
  fColorGrid->SetPalette(fPalette);
  // Selecting the entry again inside the rebuild keeps it marked without running
  // GridSelectionChanged, which would load the working colour anew and notify the listener.
  fColorGrid->SelectItem(entry);
  EndRebuild();
}

void TFramePalette::ColorButtonChanged(bool aForeground) {
  if (fLoading || fRebuilding > 0 || !fManager) return;
  const int32_t palette = ListPaletteIndex();
  TSpTBXColorButton& button = aForeground ? *btnColorForeground : *btnColorBackground;
  const TAlphaColor color = FromUIColor(button.ColorActive());
  if (aForeground)
    RunCommand([this, palette, color] { fManager->SetPaletteForegroundColor(palette, color); });
  else
    RunCommand([this, palette, color] { fManager->SetPaletteBackgroundColor(palette, color); });
  // Sets the buttons back to the colours stored in the palette, so the comparison below uses those
  // even if the command failed. Equal colours lead to a warning only; the change is not undone.
  UpdatePaletteView();
  if (FromUIColor(btnColorForeground->ColorActive()) == FromUIColor(btnColorBackground->ColorActive()))
    MessageDlgTranslated(TranslateSnippet(FramePaletteSameColors), TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

// Derives the state of all editors from the active entry and fWorkingColor. Without a manager or
// palette the entry is -1, so that case also ends with zeroed sliders and an empty hex field.
void TFramePalette::UpdateControls() {
  if (fLoading) return;
  const int32_t entry = GetActiveEntryIndex();
  const bool noEntry = entry < 0;
  const bool available = fManager && fPalette;
  if (available) {
    for (QWidget* area : {pnlPreviewTop, static_cast<QWidget*>(gbEntries), static_cast<QWidget*>(gbColor)})
      area->setEnabled(true);
    const int32_t paletteCount = fManager->FontContainer().Palettes().Count();
    for (QWidget* w : {static_cast<QWidget*>(cmbPalettes), static_cast<QWidget*>(sbLoad),
                       static_cast<QWidget*>(sbSave), static_cast<QWidget*>(btnAddPalette),
                       static_cast<QWidget*>(btnColorBackground), static_cast<QWidget*>(btnColorForeground),
                       static_cast<QWidget*>(btnHelp), static_cast<QWidget*>(btnAddColor)})
      w->setEnabled(true);
    btnDeletePalette->setEnabled(paletteCount > 1);
    btnDeleteColor->setEnabled(!noEntry && entry != kForegroundPaletteEntry);
    for (QWidget* w : {static_cast<QWidget*>(btnApply), static_cast<QWidget*>(Shape1),
                       static_cast<QWidget*>(tbRed), static_cast<QWidget*>(tbGreen), static_cast<QWidget*>(tbBlue),
                       static_cast<QWidget*>(tbAlpha), static_cast<QWidget*>(seRed),
                       static_cast<QWidget*>(seGreen), static_cast<QWidget*>(seBlue),
                       static_cast<QWidget*>(seAlpha), static_cast<QWidget*>(edHexColor),
                       static_cast<QWidget*>(btnSelectColor)})
      w->setEnabled(!noEntry);
    Shape1->show();
    SetShapeColors(*Shape1, ToQColor(fWorkingColor), Qt::black);
    const TColor foreground = ToUIColor(fPalette->ForegroundColor);
    if (entry == kForegroundPaletteEntry) {
      // A contrasting border marks the foreground entry as selected. Otherwise the border takes
      // the fill colour and can't be seen.
      SetShapeColors(*shpForegroundInner, UIToQColor(foreground), UIToQColor(ContrastTextColor(foreground)));
      Panel1->hide();
      Panel2->show();
    } else {
      SetShapeColors(*shpForegroundInner, UIToQColor(foreground), UIToQColor(foreground));
      Panel2->hide();
      Panel1->show();
    }
  } else {
    for (QWidget* area : {pnlPreviewTop, static_cast<QWidget*>(gbEntries), static_cast<QWidget*>(gbColor)})
      area->setEnabled(false);
    SetShapeColors(*Shape1, palette().color(QPalette::Button), Qt::black);
    Panel2->hide();
    Panel1->show();
  }
  // setValue emits valueChanged. Without this flag the first slider would call ColorValueChanged,
  // which would alter fWorkingColor and enter this method again; with no entry, the zeros would
  // overwrite the working colour.
  fSettingControls = true;
  QSlider* sliders[] = {tbRed, tbGreen, tbBlue, tbAlpha};
  QSpinBox* spins[] = {seRed, seGreen, seBlue, seAlpha};
  if (noEntry) {
    for (int i = 0; i < 4; ++i) {
      sliders[i]->setValue(0);
      spins[i]->setValue(0);
    }
    edHexColor->clear();
  } else {
    uint8_t bytes[4];
    ColorToRGBABytes(fWorkingColor, bytes[0], bytes[1], bytes[2], bytes[3]);
    for (int i = 0; i < 4; ++i) {
      sliders[i]->setValue(bytes[i]);
      spins[i]->setValue(bytes[i]);
    }
    // Holds "#", six digits and the terminating zero, exactly 8 bytes. Alpha is left out of the
    // text.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", bytes[0], bytes[1], bytes[2]);
    edHexColor->setText(QString::fromLatin1(hex));
  }
  fSettingControls = false;
}

// Highlights the palette entries used by the selected members of a colour glyph and activates the
// entry of the last one. With no valid selection, the entries of all members are highlighted and
// the active entry stays as it is. If members use entries 2, 5 and 2, selecting the first two
// gives 2 and 5 with 5 active; selecting none gives 2, 5, 2.
void TFramePalette::UpdateHighlights(TGlyphContainer* aGlyph) {
  std::vector<int32_t> highlights;
  if (aGlyph) {
    const TColorGlyphs& members = aGlyph->ColorGlyphs();
    const TElementSelection& selection = aGlyph->ColorSelection();
    int32_t last = -1;
    for (int32_t i = 0; i < selection.Count(); ++i) {
      const int32_t member = selection.ElementIndex(i);
      if (!members.ValidIndex(member)) continue;
      last = members.Items(member).fPaletteEntryIndex;
      highlights.push_back(last);
    }
    if (!highlights.empty()) {
      SetActiveEntryIndex(last);
      SelectGridItem();
    } else {
      for (int32_t i = 0; i < members.Count(); ++i) highlights.push_back(members.Items(i).fPaletteEntryIndex);
    }
  }
  // Also reached with a null glyph: the empty list then replaces the highlights of the previous
  // glyph.
  fColorGrid->SetHighlights(&highlights);
}

}  // namespace vc
