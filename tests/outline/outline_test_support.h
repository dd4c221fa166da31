#pragma once
// Test doubles for the outline tests: a small font of named glyphs, an
// outline that owns an element list inside one of its glyphs, a selection
// layer over such an outline, a path sink that records what it is given,
// and byte builders for golden streams.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "outline/glyph_layer_selection.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "runtime/streams_stream.h"

namespace vc::testing {

class TTestFont;
class TTestOutline;

// The layer an outline belongs to.
class TTestLayer : public IOutlineLayer {
public:
  explicit TTestLayer(IComponentGlyph* aGlyph) : Glyph(aGlyph) {}
  IComponentGlyph* LayerGlyph() const override { return Glyph; }
  TBaseLayer* GetBaseLayer() const override { return nullptr; }
  double ItalicAngle() const override { return Italic; }
  bool GlyphLoading() const override { return Loading; }
  bool HasPathDecorations() const override { return Decorations; }

  IComponentGlyph* Glyph;
  double Italic = 0;
  bool Loading = false;
  bool Decorations = false;
};

class TTestGlyph : public IComponentGlyph {
public:
  TTestGlyph(TTestFont* aFont, int32_t aIndex, std::string aName) : fFont(aFont), fIndex(aIndex), fName(std::move(aName)) {}
  int32_t GlyphIndex() const override { return fIndex; }
  std::string GlyphName() const override { return fName; }
  int32_t PreferredCodePoint() override { return CodePoint; }
  bool UsesGlyph(int32_t aGlyphIndex) const override { return Uses.count(aGlyphIndex) > 0; }
  bool IsSmartComponent() const override { return Smart; }
  void InvalidateSmartInterpolator() override { ++Invalidations; }
  bool MainOutlineIsEmpty() const override { return Empty; }
  IComponentFont* ComponentFont() const override;
  std::shared_ptr<TOutlineElements> PlacedElements(TBaseLayer* aBaseLayer,
                                                   const TVarCoordinates& aSmartCoordinates) override;
  TOutlineBase* MainOutline() const override { return Main.get(); }
  TOutlineBase* LayerOutline(TBaseLayer*) const override { return Main.get(); }
  TGlyphContainerStates States() const override { return GlyphStates; }
  TGlyphContainerFlags Flags() const override { return GlyphFlags; }
  TGlyphLayers* Layers() const override { return Stack; }
  bool HasMemberChanges() override { return MemberChanges; }
  bool HasChangedDependancy() override { return ChangedDependancy; }

  // The glyph's main outline (in its own layer), made on first use.
  TOutlineBase& MakeMain() {
    if (!Main) {
      Layer = std::make_unique<TTestLayer>(this);
      Main = std::make_unique<TOutlineBase>(Layer.get());
    }
    return *Main;
  }
  std::unique_ptr<TTestLayer> Layer;
  std::unique_ptr<TOutlineBase> Main;

  // The outline a component of this glyph places (none: nothing), and the
  // one used with smart coordinates when the glyph is smart.
  std::shared_ptr<TTestOutline> Outline;
  std::shared_ptr<TTestOutline> SmartOutline;
  int Placements = 0;
  std::set<int32_t> Uses;  // glyph indexes this glyph places (directly or nested)
  int32_t CodePoint = -1;  // the preferred code point
  bool Smart = false;
  bool Empty = false;
  int Invalidations = 0;
  TGlyphContainerStates GlyphStates;
  TGlyphContainerFlags GlyphFlags;
  bool MemberChanges = false;
  bool ChangedDependancy = false;
  TGlyphLayers* Stack = nullptr;  // the glyph's layer stack, when a test gives it one

private:
  TTestFont* fFont;
  int32_t fIndex;
  std::string fName;
};

class TTestFont : public IComponentFont {
public:
  explicit TTestFont(const std::vector<std::string>& aNames) {
    for (const std::string& n : aNames)
      fGlyphs.push_back(std::make_unique<TTestGlyph>(this, static_cast<int32_t>(fGlyphs.size()), n));
  }
  int32_t GlyphCount() const override { return static_cast<int32_t>(fGlyphs.size()); }
  TTestGlyph* GlyphAt(int32_t aIndex) const override {
    return aIndex >= 0 && aIndex < GlyphCount() ? fGlyphs[static_cast<size_t>(aIndex)].get() : nullptr;
  }
  TTestGlyph* GlyphByName(const std::string& aName) const override {
    for (const auto& g : fGlyphs)
      if (g->GlyphName() == aName) return g.get();
    return nullptr;
  }
  TTestGlyph* operator[](const std::string& aName) const { return GlyphByName(aName); }

private:
  std::vector<std::unique_ptr<TTestGlyph>> fGlyphs;
};

inline IComponentFont* TTestGlyph::ComponentFont() const { return fFont; }

// An outline of a glyph: the owner an element list asks for glyph and font.
class TTestOutline : public TObjectEx, public IOutlineElementsOwner {
public:
  explicit TTestOutline(IComponentGlyph* aGlyph) : fGlyph(aGlyph), Elements(this) {}
  IComponentGlyph* ElementsGlyph() const override { return fGlyph; }
  TBaseLayer* GetBaseLayer() const override { return nullptr; }

private:
  IComponentGlyph* fGlyph;

public:
  TOutlineElements Elements;
};

inline std::shared_ptr<TOutlineElements> TTestGlyph::PlacedElements(TBaseLayer*,
                                                                   const TVarCoordinates& aSmartCoordinates) {
  ++Placements;
  const std::shared_ptr<TTestOutline>& outline =
      Smart && aSmartCoordinates.Count() > 0 && SmartOutline ? SmartOutline : Outline;
  if (!outline && Main) return std::shared_ptr<TOutlineElements>(&Main->Elements(), [](TOutlineElements*) {});
  if (!outline) return nullptr;
  return std::shared_ptr<TOutlineElements>(outline, &outline->Elements);
}

// A layer with an outline, its selection and the glyph's shared selections.
class TTestSelectionLayer : public ISelectionLayer {
public:
  TTestSelectionLayer() : Outline(nullptr), Selection(this) {}
  TOutlineElements& SelectionElements() override { return Outline.Elements; }
  TGlyphLayerSelection& GetSelection() override { return Selection; }
  TElementSelection& ColorGlyphSelection() override { return ColorSelection; }
  int32_t ColorLayerCount() const override { return static_cast<int32_t>(ColorBoxes.size()); }
  TAnchorSelection& AnchorSelection() override { return Anchors; }
  TElementSelectionMode GlyphSelectionMode() const override { return GlyphMode; }
  void ResetControlPointContour() override { ++ControlPointResets; }
  bool ColorLayerBoundingBox(int32_t aIndex, TDoubleRect& aBox) override {
    if (aIndex < 0 || aIndex >= ColorLayerCount()) return false;
    aBox = ColorBoxes[static_cast<size_t>(aIndex)];
    return true;
  }

  TTestOutline Outline;
  TElementSelection ColorSelection;
  TAnchorSelection Anchors;
  std::vector<TDoubleRect> ColorBoxes;
  TElementSelectionMode GlyphMode = TElementSelectionMode::smElement;
  int ControlPointResets = 0;
  TGlyphLayerSelection Selection;
};

// Records every call as a text: "M x y", "L x y", "Q cx cy x y", "C ...", "Z".
class TRecordingPath : public TPathData {
public:
  void MoveTo(const TPointF& p) override { Add("M", {p}); }
  void LineTo(const TPointF& p) override { Add("L", {p}); }
  void QuadCurveTo(const TPointF& c, const TPointF& p) override { Add("Q", {c, p}); }
  void CurveTo(const TPointF& c1, const TPointF& c2, const TPointF& p) override { Add("C", {c1, c2, p}); }
  void ClosePath() override { Ops.push_back("Z"); }

  std::vector<std::string> Ops;

private:
  static std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
  }
  void Add(const char* aOp, std::initializer_list<TPointF> aPoints) {
    std::string s = aOp;
    for (const TPointF& p : aPoints) s += " " + Num(p.X) + " " + Num(p.Y);
    Ops.push_back(s);
  }
};

// A contour from (x, y, on-curve) triples.
struct TPt {
  double X, Y;
  bool On;
};
inline std::unique_ptr<TContour> MakeContour(TBezierCurve aCurve, const std::vector<TPt>& aPoints,
                                             bool aClosed = true) {
  auto c = std::make_unique<TContour>(aCurve);
  for (const TPt& p : aPoints) c->AddNewPointDouble(p.X, p.Y, p.On);
  c->SetClosed(aClosed);
  return c;
}

// Little-endian byte builder for golden streams.
class TBytes {
public:
  TBytes& U8(uint8_t v) {
    fData.push_back(v);
    return *this;
  }
  TBytes& U16BE(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
  TBytes& U32BE(uint32_t v) { return U16BE(uint16_t(v >> 16)).U16BE(uint16_t(v)); }
  TBytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) U8(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  TBytes& F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return I32(static_cast<int32_t>(bits));
  }
  TBytes& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) U8(uint8_t(bits >> (8 * i)));
    return *this;
  }
  TBytes& Bool(bool v) { return U8(v ? 1 : 0); }
  TBytes& Matrix(const TCM& m) {
    for (double v : m) F64(v);
    return *this;
  }
  TBytes& Utf16(const std::u16string& s) {
    I32(static_cast<int32_t>(s.size()));
    for (char16_t c : s) U8(uint8_t(c)).U8(uint8_t(c >> 8));
    return *this;
  }
  TBytes& Append(const std::vector<uint8_t>& aBytes) {
    fData.insert(fData.end(), aBytes.begin(), aBytes.end());
    return *this;
  }
  const std::vector<uint8_t>& Data() const { return fData; }

private:
  std::vector<uint8_t> fData;
};

inline std::vector<uint8_t> BytesOf(TMemoryStream& aStream) { return aStream.Bytes(); }

inline TBytesStream StreamOf(const std::vector<uint8_t>& aBytes) { return TBytesStream(aBytes); }

}  // namespace vc::testing
