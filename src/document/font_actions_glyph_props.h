#pragma once
// Glyph actions that change data beside the outline: the colour tag of
// glyphs and layers (TActionTagChange), the OpenType glyph type
// (TActionGlyphTypeChange) and the glyph's note, name or ligature component
// count (TActionGlyphPropertyChange). Each replay swaps the recorded values
// with the current ones, so redo is undo.
//
// Records (little-endian):
// - tag, glyph level: the glyph's tag, then the tag of every layer of the
//   glyph, of any kind, in layer-list order (TTagObject stream form);
//   layer level: the layer's tag;
// - type: the old type, one byte;
// - property: int32 property code, then the old note or name (int32 count
//   of UTF-16 units and the units) or the old ligature count (int32); any
//   other code records nothing more.

#include <memory>
#include <string>

#include "document/font_actions.h"
#include "fontdata/glyph_tags.h"

namespace vc {

class TActionTagChange : public TActionBase {
public:
  // The tag starts as ttNone, bound to the font's tag list.
  TActionTagChange(TFontContainer* aFontContainer, TActionType aActionType, TSelectionTarget aTarget);

  // The tag to apply.
  TTagObject& TagObject() { return *fTagObject; }
  // When every prepared glyph or layer already carries the action's tag
  // index, the tag is removed instead.
  bool Toggle() const { return fToggle; }
  void SetToggle(bool aValue) { fToggle = aValue; }
  bool AllSame() const { return fAllSame; }

  void Prepare() override;
  void PrepareGlyph(TGlyphContainer& aGlyph) override;
  void PrepareLayer(TGlyphLayerNew& aLayer) override;
  bool Perform() override;
  // stGlyphs: the glyph takes the tag (removing it removes the master
  // layers' tags too); stAllLayers: every layer of the glyph takes it.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  // The glyph's own tag index on one of its layers clears the layer's tag.
  void PerformLayer(TGlyphLayerNew& aLayer, TStream& aStream) override;
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;
  void UndoLayer(TGlyphLayerNew& aLayer, TStream& aIn, TStream& aOut) override;

private:
  std::unique_ptr<TTagObject> fTagObject;
  bool fAllSame = false;
  bool fToggle = false;
};

class TActionGlyphTypeChange : public TActionBase {
public:
  using TActionBase::TActionBase;

  TGlyphOpenTypeType OpenTypeType() const { return fOpenTypeType; }
  void SetOpenTypeType(TGlyphOpenTypeType aValue) { fOpenTypeType = aValue; }

  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  // A recorded type outside the enumeration raises the misfit FontException.
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

private:
  TGlyphOpenTypeType fOpenTypeType = TGlyphOpenTypeType::gotUnassigned;
};

class TActionGlyphPropertyChange : public TActionBase {
public:
  using TActionBase::TActionBase;

  TGlyphProperty GlyphProperty() const { return fGlyphProperty; }
  void SetGlyphProperty(TGlyphProperty aValue) { fGlyphProperty = aValue; }
  const std::string& ValueStr() const { return fValueStr; }
  void SetValueStr(const std::string& aValue) { fValueStr = aValue; }
  int32_t ValueInt() const { return fValueInt; }
  void SetValueInt(int32_t aValue) { fValueInt = aValue; }

  // "Set Glyph Note", "Set Glyph Name" or "Set Glyph Property"; a set name
  // is not used.
  std::string GetName() const override;
  // A new name is made unique among the font's glyph names first. Every
  // code notifies the glyph of a property change.
  bool PerformGlyph(TGlyphContainer& aGlyph, TStream& aStream) override;
  // Applies the recorded values as the perform does (a restored name also
  // goes through the uniqueness rule). A recorded code outside the
  // enumeration raises the misfit FontException.
  void UndoGlyph(TGlyphContainer& aGlyph, TStream& aIn, TStream& aOut) override;

private:
  TGlyphProperty fGlyphProperty = TGlyphProperty::gpUndefined;
  std::string fValueStr;
  int32_t fValueInt = 0;
};

}  // namespace vc
