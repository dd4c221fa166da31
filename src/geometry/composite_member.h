#pragma once
// One component of a composite glyph: which glyph it places, the 2x3 matrix
// that places it, the TrueType component flags that travel with it and, for
// a smart component, its location on the placed glyph's own axes.
//
// Every component element of an outline owns exactly one member;
// TOutlineComponents is the non-owning list of an outline's members in
// element order, with the two interpolation-compatibility tests.
//
// The placed glyph is reached through IComponentGlyph, the part of a glyph
// container the outline classes use; the member never owns it. A point
// (x, y) of the placed glyph lands at
//   x' = xScale x + scale10 y + offsetX,  y' = scale01 x + yScale y + offsetY.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "fontdata/var_tuple.h"
#include "layout/otlf_block_pool.h"

namespace vc {

class TStream;
class IComponentFont;
class TOutlineElements;
class TOutlineContours;
class TOutlineBase;
class TBaseLayer;
class TGlyphLayers;

// A glyph as the outline classes see it; the font's glyph container
// implements it.
class IComponentGlyph {
public:
  virtual ~IComponentGlyph() = default;
  // Position of the glyph in its font's glyph list.
  virtual int32_t GlyphIndex() const = 0;
  virtual std::string GlyphName() const = 0;
  // The code point that stands for the glyph; -1 when it has none.
  virtual int32_t PreferredCodePoint() = 0;
  // True when the glyph places the glyph at aGlyphIndex, directly or through
  // nested components.
  virtual bool UsesGlyph(int32_t aGlyphIndex) const = 0;
  virtual bool IsSmartComponent() const = 0;
  // Tells the glyph's layer stack that its smart interpolator is stale.
  virtual void InvalidateSmartInterpolator() = 0;
  // The glyph's main outline exists and holds nothing.
  virtual bool MainOutlineIsEmpty() const = 0;
  // The font that holds the glyph (null for a glyph outside a font).
  virtual IComponentFont* ComponentFont() const = 0;
  // The elements of the glyph as a component placed at aBaseLayer draws it:
  // the glyph's own layer for that master or a temporary interpolated one,
  // at aSmartCoordinates when they are given and the glyph is a smart
  // component, with its path decorations applied. The result may be shared
  // with the glyph; the caller only reads it while it holds it.
  virtual std::shared_ptr<TOutlineElements> PlacedElements(TBaseLayer* aBaseLayer,
                                                           const TVarCoordinates& aSmartCoordinates) = 0;
  // The outline of the glyph's default master layer; null when it has none.
  virtual TOutlineBase* MainOutline() const = 0;
  // The outline of the glyph's own layer for aBaseLayer; null when its
  // stack has no layer there.
  virtual TOutlineBase* LayerOutline(TBaseLayer* aBaseLayer) const = 0;

  // ---- what the font's change passes ask of a placed glyph
  // The glyph's change states of the current update bracket and its usage
  // flags.
  virtual TGlyphContainerStates States() const = 0;
  virtual TGlyphContainerFlags Flags() const = 0;
  // The glyph's layer stack; null when it has none.
  virtual TGlyphLayers* Layers() const = 0;
  // A member (a placed glyph) of the glyph changed in this bracket; asked
  // once per bracket, the answer is kept in the glyph's states.
  virtual bool HasMemberChanges() = 0;
  // A glyph the glyph is built from changed in this bracket; asked once per
  // bracket, the answer is kept in the glyph's states.
  virtual bool HasChangedDependancy() = 0;
};

// A font's glyph list as the outline classes see it.
class IComponentFont {
public:
  virtual ~IComponentFont() = default;
  virtual int32_t GlyphCount() const = 0;
  // The glyph at aIndex; null outside 0 .. GlyphCount() - 1.
  virtual IComponentGlyph* GlyphAt(int32_t aIndex) const = 0;
  // The glyph of that name (exact comparison); null when there is none.
  virtual IComponentGlyph* GlyphByName(const std::string& aName) const = 0;
};

class TCompositeMember {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TCompositeMember)
  TCompositeMember() = default;
  TCompositeMember(const TCompositeMember&) = delete;
  TCompositeMember& operator=(const TCompositeMember&) = delete;

  // The placed glyph; null when none is linked.
  IComponentGlyph* GetGlyph() const { return fGlyph; }
  // Links aGlyph and records its GlyphIndex in GlyphIndexOrg (a null glyph
  // only clears the link).
  void SetGlyph(IComponentGlyph* aGlyph);
  // The placed glyph's index, or GlyphIndexOrg when no glyph is linked.
  int32_t LinkedGlyphIndex() const;

  uint16_t GlyphIndexOrg = 0;
  bool AreXYValues = true;
  bool UseRound = false;
  bool UseMetrics = false;
  double xScale = 1.0;
  double yScale = 1.0;
  double scale01 = 0;
  double scale10 = 0;
  double offsetX = 0;
  double offsetY = 0;
  int8_t Match1 = 0;
  int8_t Match2 = 0;
  bool OverlapCompound = false;
  bool ScaledComponentOffset = false;
  bool UnscaledComponentOffset = false;
  bool OppositeDirection = false;

  // The placement as a 3x3 matrix; writing stores elements 0 to 5.
  TCM GetMatrix() const;
  void SetMatrix(const TCM& aMatrix);
  const TVarCoordinates& SmartCoordinates() const { return fSmartCoordinates; }

  // UseMetrics off and the identity matrix; link, index, the other flags,
  // OppositeDirection and smart coordinates stay.
  void Reset();
  // Copies GlyphIndexOrg, the matrix, OppositeDirection, the smart
  // coordinates and the glyf record's flags (UseRound, UseMetrics,
  // OverlapCompound, ScaledComponentOffset, UnscaledComponentOffset); the
  // link, AreXYValues and the match points stay.
  void Assign(const TCompositeMember& aSource);
  // Assign, and takes the source's glyph link too.
  void AssignEx(const TCompositeMember& aSource);
  // Same glyph object and matrices equal within 1e-7.
  bool Equals(const TCompositeMember& aOther) const;
  // The four scale terms equal within 1e-4 (offsets not compared).
  bool SameScale(const TCompositeMember& aOther) const;
  void Move(double dx, double dy);
  // Applies aMatrix after the member's own placement.
  void TransMatrix(const TCM& aMatrix);
  // TransMatrix, keeping xScale and yScale (through single precision).
  void TransMatrixEx(const TCM& aMatrix);
  // Offsets rounded to whole numbers, halves to even.
  void RoundOffset();
  void RoundOffsetEx() { RoundOffset(); }
  bool Is2By2() const;
  bool IsScaled() const;
  // A scale term outside the F2Dot14 range.
  bool ScaleOutOfBounds() const;
  // ScaleOutOfBounds, or a rounded offset outside -32768 .. 32767.
  bool OutOfBounds() const;
  // The matrix with rounded offsets is the identity.
  bool IdentityMatrix() const;
  bool HasSmartCoordinates() const { return fSmartCoordinates.Count() > 0; }
  // Copies the values; a linked smart component's interpolator is invalidated.
  void SetSmartCoordinates(const TVarCoordinates& aCoordinates);
  // Appends the placed glyph's contours as drawn at aBaseLayer (smart
  // coordinates applied), reversed when OppositeDirection is set and
  // transformed by the matrix, to aTarget. Nothing for an unlinked member.
  void ConvertCompositeIndexToSimpleEx(TOutlineContours& aTarget, TBaseLayer* aBaseLayer) const;
  // "glyph a, position: (10, 20) scale: (50.0000%, 100.0000%)"; the name is
  // empty when no glyph is linked.
  std::string Info() const;

  // ---- streams
  // The 62-byte record of old project streams. Raises EReadException for a
  // short stream or a non-finite value; the member is unchanged then.
  void LoadFromStream(TStream& aStream);
  // The project member form; smart coordinates from version 11 on (cleared
  // before). Raises EReadException like LoadFromStream; does not link a glyph.
  void LoadFromStreamEx(TStream& aStream, uint32_t aVersion);
  // Writes the linked glyph's index (GlyphIndexOrg when none is linked).
  void SaveToStreamEx(TStream& aStream) const;
  // Writes the linked glyph's name (empty when none is linked).
  void SaveToStreamUniversal(TStream& aStream) const;

private:
  IComponentGlyph* fGlyph = nullptr;
  TVarCoordinates fSmartCoordinates;
};

// Reads a matrix of nine doubles; raises EReadException for a non-finite one.
TCM ReadFiniteMatrix(TStream& aStream);
// Reads a double; raises EReadException when it is not finite.
double ReadFiniteDouble(TStream& aStream);
// Reads smart coordinates (count and singles); raises EReadException for a
// non-finite value or a count beyond the stream.
void ReadFiniteVarCoordinates(TStream& aStream, TVarCoordinates& aTarget);

// The members of one outline in element order; never owns them.
class TOutlineComponents {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError outside 0 .. Count - 1.
  TCompositeMember* Items(int32_t aIndex) const;
  TCompositeMember* operator[](int32_t aIndex) const { return Items(aIndex); }
  void Add(TCompositeMember* aMember) { fItems.push_back(aMember); }
  // Makes room for aCount members without adding any.
  void Reserve(int32_t aCount) { fItems.reserve(static_cast<size_t>(std::max(aCount, 0))); }
  void Clear() { fItems.clear(); }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }

  // lciOutlines for different counts; with lciOutlineGlyphMismatch for the
  // first position placing different glyphs; lciOutlineGlyphMatrix for the
  // first position whose scales differ.
  TInterpolationIssues Compatible(const TOutlineComponents& aOther) const;
  // lciOutlineGlyphSwapped when two uses of one glyph appear in the opposite
  // order in aOther. Raises EListError when aOther is shorter.
  TInterpolationIssuesExtended CompatibleExtended(const TOutlineComponents& aOther) const;
  void ResetUseMyMetrics();

private:
  std::vector<TCompositeMember*> fItems;
};

}  // namespace vc
