/*
 * Keeps one heap record per tab and puts its address in the tab's Qt data, so that a record
 * follows its tab when the bar reorders tabs. Lookups walk the bar in its present order; the
 * vector just owns the records. Painting asks the TagColorOf callback for each tab's colour and
 * draws over what Qt has painted.
 */
#include "app/chrome_tabs.h"

#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace vc {

TChromeTabs::TChromeTabs(QWidget* aParent) : QTabBar(aParent) {
  setObjectName(QStringLiteral("ChromeTabs1"));
  setTabsClosable(true);
  setUsesScrollButtons(true);
  setContextMenuPolicy(Qt::NoContextMenu);
}

TChromeTabs::~TChromeTabs() = default;

int TChromeTabs::IndexOfPanel(const QWidget* aPanel) const {
  // Without this, null would match a tab whose panel was destroyed, as its QPointer then reads
  // null.
  if (!aPanel) return -1;
  for (int i = 0; i < count(); ++i)
    if (PanelOf(i) == aPanel) return i;
  return -1;
}

int TChromeTabs::IndexOfTab(const TChromeTab* aTab) const {
  if (!aTab) return -1;
  for (int i = 0; i < count(); ++i)
    if (TabAt(i) == aTab) return i;
  return -1;
}

TChromeTab* TChromeTabs::TabAt(int aIndex) const {
  if (aIndex < 0 || aIndex >= count()) return nullptr;
  return static_cast<TChromeTab*>(tabData(aIndex).value<void*>());
}

QWidget* TChromeTabs::PanelOf(int aIndex) const {
  const TChromeTab* tab = TabAt(aIndex);
  return tab ? tab->Panel.data() : nullptr;
}

TChromeTab* TChromeTabs::AddPanelTab(QWidget* aPanel, const QString& aCaption) {
  return InsertPanelTab(count(), aPanel, aCaption);
}

TChromeTab* TChromeTabs::InsertPanelTab(int aIndex, QWidget* aPanel, const QString& aCaption) {
  fTabs.push_back(std::make_unique<TChromeTab>(aPanel));
  TChromeTab* tab = fTabs.back().get();
  const int index = insertTab(std::clamp(aIndex, 0, count()), aCaption);
  // Until this line TabAt answers null for the new tab, also in a currentChanged slot that
  // insertTab triggers for the first tab.
  setTabData(index, QVariant::fromValue<void*>(tab));
  setTabToolTip(index, aCaption);
  return tab;
}

void TChromeTabs::RemovePanelTab(TChromeTab* aTab) {
  const int index = IndexOfTab(aTab);
  // The tab goes before its record, so no tab ever holds the address of a freed record.
  if (index >= 0) removeTab(index);
  std::erase_if(fTabs, [aTab](const std::unique_ptr<TChromeTab>& t) { return t.get() == aTab; });
  update();
}

// 2 at 96 PPI, 3 at 144, and at least 1.
int TChromeTabs::BandHeight() const { return std::max(1, static_cast<int>(std::lround(2.0 * logicalDpiY() / 96.0))); }

void TChromeTabs::paintEvent(QPaintEvent* aEvent) {
  QTabBar::paintEvent(aEvent);
  if (!TagColorOf) return;
  QPainter painter(this);
  const int band = BandHeight();
  for (int i = 0; i < count(); ++i) {
    const std::optional<QColor> colour = TagColorOf(PanelOf(i));
    if (!colour) continue;
    QColor c = *colour;
    c.setAlpha(160);
    const QRect r = tabRect(i);
    QPen pen(c);
    pen.setWidth(band);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The outline of a band as wide as the tab along its bottom edge.
    const double half = band / 2.0;
    // With a band of 2 the line lies at r.bottom() and covers the tab's last two pixel rows; the
    // mitred pen fills the half band left free at either end.
    painter.drawRect(QRectF(r.left() + half, r.bottom() + 1 - band + half, r.width() - band, 0.0));
  }
}

TChromeTabList::TChromeTabList(const TChromeTabs& aTabs) {
  for (int i = 0; i < aTabs.count(); ++i) fItems.push_back({i, aTabs.tabRect(i), aTabs.PanelOf(i)});
}

void TChromeTabList::SortByPosition() {
  // Stable, so tabs with equal left edges keep their index order.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TItem& a, const TItem& b) { return a.Rect.left() < b.Rect.left(); });
}

}  // namespace vc
