#pragma once
// The reverse chaining substitution page of the designer: the subtable's
// one rule, its backtrack (in reading order) and lookahead classes and its
// nested single substitution lookups. Everything goes through the reverse
// state inside the window's update brackets.

#include <QWidget>

class QAction;
class QListWidget;

namespace vc {

class TActiveGSUBReverseData;
class TContextListPanel;
class TOpenTypeDesignerForm;

class TReversePage : public QWidget {
  Q_OBJECT
public:
  TReversePage(TOpenTypeDesignerForm& aForm, TActiveGSUBReverseData& aState, QWidget* aParent);
  ~TReversePage() override;

  void Refresh();

  QWidget* pnlRevChain;
  TContextListPanel *fBack, *fAhead, *fSubst;
  QListWidget *lbRevChainedBackTrack, *lbRevChainedLookahead, *lbRevChainSubst;
  QAction *acRevSubstSelect, *acRevCodeEditor;

private:
  void FillLists();
  void UpdateActions();
  void AddNested();

  TOpenTypeDesignerForm& fForm;
  TActiveGSUBReverseData& fState;
};

}  // namespace vc
