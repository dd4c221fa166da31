#pragma once
// The document tab bar of the main window: one tab per document, each tab
// carrying its dock panel. A tab whose document has a tag colour (a glyph
// window of a tagged glyph) shows a band in that colour along its bottom
// edge, drawn over the ordinary tab.

#include <QColor>
#include <QPointer>
#include <QTabBar>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vc {

// One document tab: the panel it shows and its modified mark. The tab bar
// owns it; the document keeps the pointer to name its tab.
class TChromeTab {
public:
  explicit TChromeTab(QWidget* aPanel) : Panel(aPanel) {}
  QPointer<QWidget> Panel;
  bool Modified = false;
};

class TChromeTabs : public QTabBar {
  Q_OBJECT

public:
  explicit TChromeTabs(QWidget* aParent = nullptr);

  ~TChromeTabs() override;

  // The tab showing aPanel, or -1.
  int IndexOfPanel(const QWidget* aPanel) const;
  int IndexOfTab(const TChromeTab* aTab) const;
  TChromeTab* TabAt(int aIndex) const;
  QWidget* PanelOf(int aIndex) const;
  // Appends a tab for aPanel and answers its record.
  TChromeTab* AddPanelTab(QWidget* aPanel, const QString& aCaption);
  // Inserts a tab for aPanel at aIndex (clamped to 0 .. count) and answers
  // its record.
  TChromeTab* InsertPanelTab(int aIndex, QWidget* aPanel, const QString& aCaption);
  // Removes the tab and frees its record; nothing for a tab not here.
  void RemovePanelTab(TChromeTab* aTab);

  // The band colour of a panel's tab; none draws no band.
  std::function<std::optional<QColor>(QWidget* aPanel)> TagColorOf;
  // The band's height in pixels at the tab bar's scale (2 at 96 PPI).
  int BandHeight() const;

protected:
  void paintEvent(QPaintEvent* aEvent) override;

private:
  std::vector<std::unique_ptr<TChromeTab>> fTabs;
};

// The tabs of a tab bar with their panels.
class TChromeTabList {
public:
  struct TItem {
    int Index;
    QRect Rect;
    QPointer<QWidget> Panel;
  };
  explicit TChromeTabList(const TChromeTabs& aTabs);
  // Orders the tabs by the left edge of their rectangle, ascending.
  void SortByPosition();
  const std::vector<TItem>& Items() const { return fItems; }

private:
  std::vector<TItem> fItems;
};

}  // namespace vc
