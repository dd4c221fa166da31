#pragma once
// The editing state behind the mark attachment page: cursive attachment
// and mark-to-base, mark-to-ligature and mark-to-mark attachment.
//
// A subtable of these kinds holds a left list of classes (bases; base marks
// for mark-to-mark; exit glyphs for cursive), a right list (marks) and,
// except for cursive attachment, pairs naming the anchor class of each mark
// class. The anchors themselves belong to the glyphs (the feature set's
// glyph-anchor store, per anchor class, kind, ligature component and
// master). The state selects one class and glyph per side, the anchor class
// in use and, for ligatures, the component, and hands the page the two
// anchors at the designer's layer. Coordinates are written only into a
// master's own anchor layer.
//
// A pair follows its mark class, not a position: deleting a mark class
// deletes the pair of that class (a class may have none), so the pairs stay
// right when they are not parallel to the right list.

#include <memory>
#include <string>

#include "designer/opentypedesigner_common_active.h"

namespace vc {

class TAnchorClass;
class TAnchorClassList;
class TGlyphContainer;
class TGlyphLayerNew;
class TGPOSXXXLookupSub;
class TLayerInstance;
class TMarkBaseSetAnchorPairList;
class TOTGPOSAnchor;
class TVarAnchorLayerInstance;
class TVarAnchorLayerMaster;

enum class TMarkDataChange : uint8_t {
  mdcRebuildMarkListBox,     // 1
  mdcRebuildAnchorCombo,     // 2
  mdcRebuildMarkComboLeft,   // 4
  mdcRebuildMarkComboRight,  // 8
  mdcRebuildComponentIndex,  // 16
  mdcAnchor,                 // 32
  mdcGroupLeft,              // 64
  mdcGroupRight,             // 128
  mdcGlyphLeft,              // 256
  mdcGlyphRight,             // 512
  mdcValueLeft,              // 1024
  mdcValueRight,             // 2048
};
using TMarkDataChanges = TSet<TMarkDataChange>;

// Which list Selection refers to.
enum class TSelectionPart : uint8_t { spNone, spBase, spMark };

class TActiveGPOSMarkData : public TActiveData {
public:
  explicit TActiveGPOSMarkData(TBaseLayer* aLayer);
  ~TActiveGPOSMarkData() override;

  TMarkDataChanges RequiredAdditionalUpdatesUI() const { return fRequiredAdditionalUpdatesUI; }
  // The feature set's anchor classes (set by the designer when it starts).
  TAnchorClassList* AnchorClasses() const { return fAnchorClasses; }
  void SetAnchorClasses(TAnchorClassList* aClasses) { fAnchorClasses = aClasses; }
  // The bound subtable when it is a cursive or mark attachment subtable.
  TGPOSXXXLookupSub* SubTable() const;
  bool IsCursive() const { return fIsCursive; }
  TSelectionPart SelectionPart() const { return fSelectionPart; }
  void SetSelectionPart(TSelectionPart aPart) { fSelectionPart = aPart; }

  TAnchorClass* AnchorClass() const { return fAnchorClass; }
  // Uses aClass and rebuilds both sides (also when unchanged). mdcAnchor.
  void SetAnchorClass(TAnchorClass* aClass);
  int ComponentCount() const { return fComponentCount; }
  void SetComponentCount(int aValue) { fComponentCount = aValue; }
  int ComponentIndex() const { return fComponentIndex; }
  // Nothing when unchanged; else edits that ligature component of the left
  // glyph. mdcValueLeft.
  void SetComponentIndex(int aIndex);

  TGlyphClass* GroupLeft() const { return fGroupLeft; }
  TGlyphClass* GroupRight() const { return fGroupRight; }
  TGlyphContainer* GlyphLeft() const { return fGlyphLeft; }
  TGlyphContainer* GlyphRight() const { return fGlyphRight; }
  // Stores aClass (mdcRebuildMarkComboLeft, mdcGroupLeft when changed), then
  // shows its primary glyph.
  void SetGroupLeft(TGlyphClass* aClass);
  // Stores aClass (mdcRebuildMarkComboRight, mdcGroupRight when changed);
  // then with a primary glyph takes the anchor class paired with aClass
  // (cursive: the entry/exit class) and shows that glyph, else no anchor
  // class and no glyph.
  void SetGroupRight(TGlyphClass* aClass);
  // Nothing when unchanged; else shows aGlyph, component 0.
  // mdcGlyphLeft, mdcRebuildComponentIndex.
  void SetGlyphLeft(TGlyphContainer* aGlyph);
  // Nothing when unchanged; else shows aGlyph. mdcGlyphRight.
  void SetGlyphRight(TGlyphContainer* aGlyph);
  // The anchor layers shown (a master's own or interpolated); nullptr
  // without instance.
  TVarAnchorLayerMaster* AnchorLayerLeft() const;
  TVarAnchorLayerMaster* AnchorLayerRight() const;
  TGlyphLayerNew* LayerLeft() const;
  TGlyphLayerNew* LayerRight() const;
  // The anchors shown: left kind base at the component, right kind mark at
  // component 0; nullptr when there is none.
  TOTGPOSAnchor* ValueLeft() const { return fValueLeft; }
  TOTGPOSAnchor* ValueRight() const { return fValueRight; }

  void ClearChanges() override;
  void Init() override;
  void UpdateTuple(TBaseLayer* aLayer) override;
  // The master's layer found or made (interpolated) in the left glyph's
  // base and the right glyph's mark anchor set of the anchor class (those
  // that exist), holding the edited component's anchor.
  void AddLayer(TFontMaster* aMaster) override;
  void DeleteLayer(TFontMaster* aMaster) override;
  std::string SelectionToPreviewText() override;
  void SelectionDelete() override;

  // Not for cursive: uses aClass and pairs it with the right class (a new
  // pair when the class has none).
  void ChangeAnchor(TAnchorClass* aClass);
  // Not for cursive, nor without right class: the anchor class paired with
  // the right class. mdcRebuildAnchorCombo, mdcAnchor.
  void ReinitAnchor();
  // x and y clamped to -32768 ... 32767. In a master's own layer the anchor
  // shown takes them (no bit when held already); else, at a master, the
  // glyph's anchor for that master is made with them. Nothing at a
  // location or without an anchor instance.
  void SetValueLeftCoord(int aX, int aY);
  void SetValueRightCoord(int aX, int aY);
  void ClearValues();
  void ResetValues();
  void AnchorFirstAsNull();
  void AnchorSecondAsNull();
  // At a master: every glyph of the side's class gets the side's anchor
  // coordinates for the anchor class (left: base anchor of the component,
  // right: mark anchor).
  void SameFirst();
  void SameSecond();
  void AddBase(TGlyphClass* aClass);
  void AddMark(TGlyphClass* aClass);
  void DeleteBase();
  void DeleteMark();
  // Steps through left class, left glyph, right class, right glyph as
  // nested loops; nothing past either end. Require both classes.
  void SelectNext();
  void SelectPrevious();

private:
  void Include(TMarkDataChange aChange) { fRequiredAdditionalUpdatesUI.Include(aChange); }
  using TActiveData::Include;
  void RebuildSide(bool aLeft);
  void CopyReset();
  void SetValueCoord(bool aLeft, int aX, int aY);
  void AnchorAsNull(bool aLeft);
  void Same(bool aLeft);
  void RemoveMarkClass(TGlyphClass* aClass);
  TAnchorClass* PairedAnchorClass(const TGlyphClass* aClass) const;

  TMarkDataChanges fRequiredAdditionalUpdatesUI;
  bool fIsCursive = false;
  TMarkBaseSetAnchorPairList* fPairs = nullptr;
  TAnchorClassList* fAnchorClasses = nullptr;
  TAnchorClass* fAnchorClass = nullptr;
  TGlyphContainer* fGlyphLeft = nullptr;
  TGlyphContainer* fGlyphRight = nullptr;
  TGlyphClass* fGroupLeft = nullptr;
  TGlyphClass* fGroupRight = nullptr;
  TOTGPOSAnchor* fValueRight = nullptr;
  TOTGPOSAnchor* fValueLeft = nullptr;
  std::unique_ptr<TOTGPOSAnchor> fResetLeft;
  std::unique_ptr<TOTGPOSAnchor> fResetRight;
  int fComponentIndex = 0;
  int fComponentCount = 0;
  std::unique_ptr<TVarAnchorLayerInstance> fInstanceAnchorLeft;
  std::unique_ptr<TVarAnchorLayerInstance> fInstanceAnchorRight;
  std::unique_ptr<TLayerInstance> fInstanceOutlineLeft;
  std::unique_ptr<TLayerInstance> fInstanceOutlineRight;
  TSelectionPart fSelectionPart = TSelectionPart::spNone;
};

}  // namespace vc
