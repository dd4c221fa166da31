#pragma once
// Automatic positioning of a composite glyph's components from the font's
// own data. A glyph marked for automatic attachment lays out its components
// in every master layer: base components follow each other by advance
// width, by cursive entry and exit anchors or by the font's kerning (left
// to right or right to left, as the script of its characters asks); marks
// sit on the anchors of the base before them; and the composite's own
// anchors (base, mark, cursive entry and exit) are filled from its
// components. The layer stack runs it (TGlyphLayers::DoPositionGlyphMembers,
// declared with the stack); the glyph container calls it with the glyph's
// anchors locked.
//
// TPositionItem and TPositionList hold the pen of one master layer during a
// run. The kern step, the one place where the run shapes text, is a
// function of its own (PairKern) that tests may replace for a scope
// (TPairKernOverride).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TGlyphLayerMaster;

// The pen of one master layer while its composite is laid out.
class TPositionItem : public TObjectEx {
public:
  explicit TPositionItem(TGlyphLayerMaster* aOutlineLayer) : fOutlineLayer(aOutlineLayer) {}
  TGlyphLayerMaster* OutlineLayer() const { return fOutlineLayer; }

  // The offset given to the current base component.
  int32_t BaseOffsetX = 0;
  int32_t BaseOffsetY = 0;
  // The accumulated advance of the base components so far.
  int32_t BaseWidth = 0;
  // The width by which a right-to-left layout is shifted right at the end.
  int32_t RTLCorrection = 0;

private:
  TGlyphLayerMaster* fOutlineLayer;
};

// An owning list of position items, one per master layer, in stack order.
class TPositionList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  TPositionItem& Items(int32_t aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  TPositionItem& Add(TGlyphLayerMaster* aOutlineLayer) {
    fItems.push_back(std::make_unique<TPositionItem>(aOutlineLayer));
    return *fItems.back();
  }

private:
  std::vector<std::unique_ptr<TPositionItem>> fItems;
};

// The kern between two base components at one master: the first glyph's
// advance change and its placement, as the font's kern feature gives them.
struct TPairKern {
  int32_t Advance = 0;
  int32_t Placement = 0;
};

// One kern step that failed during a run; the run went on without kerning
// for that pair.
struct TAutoPositionFailure {
  std::string Previous;   // the previous base's glyph name
  std::string Component;  // the component's glyph name
  std::string Master;     // the master's name
  std::string Message;
};
using TAutoPositionReport = std::vector<TAutoPositionFailure>;

// Shapes the two glyphs at aMaster as one run of aFont (time limit 2000 ms)
// and applies only the kern feature. Answers zeros when the run does not
// hold exactly one script segment, or the segment not exactly two glyphs
// afterwards. Raises what shaping raises.
TPairKern ShapedPairKern(TFontContainer& aFont, TGlyphContainer& aPrevious, TGlyphContainer& aComponent,
                         TFontMaster* aMaster);

// The kern step of a run: the override of the innermost TPairKernOverride
// of this thread, else ShapedPairKern.
TPairKern PairKern(TFontContainer& aFont, TGlyphContainer& aPrevious, TGlyphContainer& aComponent,
                   TFontMaster* aMaster);

// Replaces the kern step on this thread for its lifetime (tests).
class TPairKernOverride {
public:
  using TFunction = std::function<TPairKern(TGlyphContainer& aPrevious, TGlyphContainer& aComponent,
                                            TFontMaster* aMaster)>;
  explicit TPairKernOverride(TFunction aFunction);
  ~TPairKernOverride();
  TPairKernOverride(const TPairKernOverride&) = delete;
  TPairKernOverride& operator=(const TPairKernOverride&) = delete;
  const TFunction& Function() const { return fFunction; }

private:
  TFunction fFunction;
  TPairKernOverride* fOuter;
};

}  // namespace vc
