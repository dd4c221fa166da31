#pragma once
// Path decorations: the artwork of another glyph placed on one node of a
// path of a layer, as a corner, cap, segment or brush. A decoration holds
// the node by its identity (the point's NodeId), not by an index, so it
// follows the node through edits that insert, delete or reorder points and
// elements; indexes are found only when a decoration is looked up or
// written. A decoration whose node is gone stays in the list unresolved and
// is left out of every stream written from then on.
//
// The layer a list is resolved against is reached through IDecoratedLayer
// (the glyph layer implements it; null means no layer), the font through
// IComponentFont (null means no font).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class IComponentFont;
class IComponentGlyph;
class TContour;
class TOutlineElements;
class TStream;

// A layer whose paths can carry decorations.
class IDecoratedLayer {
public:
  virtual ~IDecoratedLayer() = default;
  // The elements of the layer's outline; null when it has none.
  virtual TOutlineElements* DecoratedElements() const = 0;
};

class TPathDecoration : public TObjectEx {
public:
  // Bytes of one stream record.
  static constexpr int64_t kRecordSize = 36;

  TPathDecoration() = default;

  // Copies type, glyph name (as GlyphName reads it), glyph, node id, scales
  // and options.
  void Assign(const TPathDecoration& aSource);
  // Writes one record with the given element and node indexes.
  void SaveToStream(TStream& aStream, int32_t aContourIndex, int32_t aNodeIndex) const;

  // The placed glyph (not owned; null when none is linked).
  IComponentGlyph* Glyph = nullptr;
  TPathDecorationType DecorationType = TPathDecorationType::pdCorner;
  // The NodeId of the point the decoration sits on; 0 = not attached.
  int64_t NodeId = 0;
  double ScaleX = 1.0;
  double ScaleY = 1.0;
  // Interpreted where the decoration is applied.
  int32_t Options = 0;

  // The linked glyph's name, else the name last stored.
  std::string GlyphName() const;
  void SetGlyphName(const std::string& aName) { fGlyphName = aName; }

private:
  std::string fGlyphName;
};

class TPathDecorations : public TObjectEx {
public:
  TPathDecorations() = default;
  TPathDecorations(const TPathDecorations&) = delete;
  TPathDecorations& operator=(const TPathDecorations&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TPathDecoration* Items(int32_t aIndex) const;
  TPathDecoration* operator[](int32_t aIndex) const { return Items(aIndex); }
  TPathDecoration* Add();
  void Delete(int32_t aIndex);
  void Clear() { fItems.clear(); }

  // Replaces the list by copies of aSource's decorations, in order.
  void Assign(const TPathDecorations& aSource);

  // Finds the node aDecoration sits on: the first path, in element order,
  // holding a point with its NodeId. False (contour null, indexes -1) for a
  // null decoration, NodeId 0, no layer or no such node.
  static bool Resolve(const TPathDecoration* aDecoration, const IDecoratedLayer* aLayer, TContour*& aContour,
                      int32_t& aContourIndex, int32_t& aNodeIndex);
  // The first decoration, in list order, resolving to exactly these indexes;
  // null when none does.
  TPathDecoration* FindAt(const IDecoratedLayer* aLayer, int32_t aContourIndex, int32_t aNodeIndex) const;

  // The list stream: a 32-bit count, then one record per decoration that
  // resolves in aLayer (the others are left out).
  void SaveToStream(TStream& aStream, const IDecoratedLayer* aLayer) const;
  // The decorations of the selected elements, their element indexes mapped
  // through aRemap; an element index without a remap entry is left out.
  void SaveSelectedToStream(TStream& aStream, const IDecoratedLayer* aLayer,
                            const std::vector<int32_t>& aSelectedElementIndices,
                            const std::vector<int32_t>& aRemap) const;
  // The decorations at list positions aFromIndex .. aFromIndex + aCount - 1
  // that exist and resolve.
  void SaveSliceToStream(TStream& aStream, const IDecoratedLayer* aLayer, int32_t aFromIndex, int32_t aCount) const;

  // Empties the list, then LoadAppendFromStream.
  void LoadFromStream(TStream& aStream, IComponentFont* aFontContainer, const IDecoratedLayer* aLayer,
                      const std::vector<int32_t>& aIndexRemap);
  // Reads a list stream and appends its decorations; returns the count.
  // Element indexes inside aIndexRemap are renumbered through it; nodes are
  // attached through aLayer and glyphs linked through aFontContainer where
  // they exist, else the decoration stays unattached or unlinked. Raises
  // EReadException for a count the remaining bytes cannot hold or a type
  // outside its enumeration; the list is unchanged then.
  int32_t LoadAppendFromStream(TStream& aStream, IComponentFont* aFontContainer, const IDecoratedLayer* aLayer,
                               const std::vector<int32_t>& aIndexRemap);

private:
  struct TResolved {
    const TPathDecoration* Decoration;
    int32_t ContourIndex;
    int32_t NodeIndex;
  };
  static void WriteResolved(TStream& aStream, const std::vector<TResolved>& aItems);

  std::vector<std::unique_ptr<TPathDecoration>> fItems;
};

// One placed decoration as the glyph editor draws and hit-tests it: the
// host path's element index, the node index, the piece glyph's name and
// the placed points as an open contour (owned by the list).
struct TDecorationHitContourV2 {
  int32_t ContourIndex = -1;
  int32_t NodeIndex = -1;
  std::string GlyphName;
  std::unique_ptr<TContour> Contour;
};

// The placed decorations of a layer, filled by the decomposer's
// ComputeHitContours.
class TDecorationHitContoursV2 : public TObjectEx {
public:
  TDecorationHitContoursV2();
  ~TDecorationHitContoursV2() override;
  TDecorationHitContoursV2(const TDecorationHitContoursV2&) = delete;
  TDecorationHitContoursV2& operator=(const TDecorationHitContoursV2&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  const TDecorationHitContourV2& Items(int32_t aIndex) const;
  void Add(int32_t aContourIndex, int32_t aNodeIndex, const std::string& aGlyphName,
           std::unique_ptr<TContour> aContour);
  // Frees every contour and empties the list.
  void Clear();

private:
  std::vector<TDecorationHitContourV2> fItems;
};

}  // namespace vc
