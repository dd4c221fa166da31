/*
 * Builds the menu once with its step rows hidden, then reuses those rows for each list of steps.
 * Every action carries its step count as data, and the hover and trigger handlers read just that
 * number. Hovering goes through SetSelectedIndex, which refreshes the caption and asks for a
 * repaint; paintEvent then draws the highlighted range over what the base class painted.
 */
#include "app/undo_redo_dropdown.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>

#include "runtime/global_texts.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

const TSnippetRec kCancel{"GlobalMsgDlgCancel", "Cancel"};

}  // namespace

TUndoRedoDropDown::TUndoRedoDropDown(bool aRedo, QWidget* aParent) : QMenu(aParent), fRedo(aRedo) {
  setObjectName(aRedo ? QStringLiteral("pmRedo") : QStringLiteral("pmUndo"));
  for (int i = 1; i <= kRows; ++i) {
    QAction* row = addAction(QString());
    row->setObjectName(QStringLiteral("%1%2").arg(aRedo ? "miRedoStep" : "miUndoStep").arg(i));
    row->setData(i);
    row->setVisible(false);
    fRows.push_back(row);
  }
  // The caption row: 300 × 24 at 96 dpi, in the window's scale.
  auto* caption = new QWidgetAction(this);
  caption->setObjectName(aRedo ? QStringLiteral("miRedoCaption") : QStringLiteral("miUndoCaption"));
  // Data 0 makes hovering the caption clear the highlight, and a trigger from it performs nothing.
  caption->setData(0);
  fCaption = new QLabel(this);
  fCaption->setObjectName(aRedo ? QStringLiteral("lblRedoCaption") : QStringLiteral("lblUndoCaption"));
  // At 120 dpi the scale is 1.25, giving 375 × 30; adding 0.5 rounds to the nearest pixel.
  const double scale = aParent ? aParent->logicalDpiX() / 96.0 : 1.0;
  fCaption->setMinimumSize(static_cast<int>(300 * scale + 0.5), static_cast<int>(24 * scale + 0.5));
  fCaption->setAlignment(Qt::AlignCenter);
  fCaption->setAutoFillBackground(true);
  fCaption->setStyleSheet(QStringLiteral("QLabel { border-top: 1px solid palette(dark); }"));
  caption->setDefaultWidget(fCaption);
  addAction(caption);
  connect(this, &QMenu::hovered, this, [this](QAction* aAction) { SetSelectedIndex(aAction->data().toInt()); });
  connect(this, &QMenu::triggered, this, [this](QAction* aAction) {
    const int count = aAction->data().toInt();
    if (count > 0 && OnPerform) OnPerform(count);
  });
  SetSelectedIndex(0);
}

void TUndoRedoDropDown::SetSteps(const std::vector<std::string>& aNames) {
  // All rows are visited, so those left from a longer earlier list are emptied and hidden.
  for (int i = 0; i < kRows; ++i) {
    const bool shown = i < static_cast<int>(aNames.size());
    fRows[i]->setText(shown ? QString::fromStdString(aNames[i]) : QString());
    fRows[i]->setVisible(shown);
  }
  SetSelectedIndex(0);
}

void TUndoRedoDropDown::SetSelectedIndex(int aIndex) {
  // The index is stored unclamped: CaptionText treats 0 and below as no selection, and paintEvent
  // stops at kRows.
  fSelectedIndex = aIndex;
  fCaption->setText(CaptionText());
  update();
}

QString TUndoRedoDropDown::CaptionText() const {
  if (fSelectedIndex <= 0) return QString::fromStdString(TranslateSnippet(kCancel));
  const TNumberSnippetRec& snippet = fRedo ? GlobalTextRedoNumber : GlobalTextUndoNumber;
  return QString::fromStdString(
      TranslateNumberSnippetFmt(snippet, fSelectedIndex, {TVarRec(static_cast<int64_t>(fSelectedIndex))}));
}

void TUndoRedoDropDown::paintEvent(QPaintEvent* aEvent) {
  QMenu::paintEvent(aEvent);
  // Rows 1 up to the hovered one are drawn highlighted.
  QPainter painter(this);
  // The base class highlights at most the current row, so the whole range is drawn again here:
  // index 3 repaints fRows[0] to fRows[2].
  for (int i = 0; i < fSelectedIndex && i < kRows; ++i) {
    QAction* row = fRows[i];
    if (!row->isVisible()) continue;
    QStyleOptionMenuItem option;
    initStyleOption(&option, row);
    option.rect = actionGeometry(row);
    option.state |= QStyle::State_Selected;
    style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
  }
}

}  // namespace vc
