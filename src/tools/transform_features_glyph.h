#pragma once
// The glyph-range operations of transform scripts (they set the range of
// the operations after them or add glyphs; the run carries them out), the
// decomposition of composites and the comment entry.

#include "tools/transform_program.h"

namespace vc {

class TTransformFeatureGlyphOverrideRangeByCodepoints : public TBaseTransformFeature {
public:
  TTransformFeatureGlyphOverrideRangeByCodepoints()
      : TBaseTransformFeature(TFeature::fGlyphOverrideRangeByCodepoints) {}
  // A character-selection text.
  std::string Characters;
  std::string ToFullString() const override { return Caption() + " " + Characters; }
  std::string GetName() const override { return "GlyphOverrideRange"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
};

class TTransformFeatureGlyphOverrideRangeByGlyphNames : public TBaseTransformFeature {
public:
  TTransformFeatureGlyphOverrideRangeByGlyphNames()
      : TBaseTransformFeature(TFeature::fGlyphOverrideRangeByGlyphNames) {}
  // Glyph names and ranges ("a-z"), one or more per line.
  std::string GlyphNames;
  std::string ToFullString() const override { return Caption() + " " + GlyphNames; }
  std::string GetName() const override { return "GlyphOverrideRangeGN"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
};

class TTransformFeatureGlyphInsertGlyphs : public TBaseTransformFeature {
public:
  TTransformFeatureGlyphInsertGlyphs() : TBaseTransformFeature(TFeature::fGlyphInsertGlyphs) {}
  // Names, each optionally with a glyph definition after it.
  std::string GlyphNames;
  bool Ranges = true;
  std::string ToFullString() const override { return Caption() + " " + GlyphNames; }
  std::string GetName() const override { return "GlyphInsertGlyphs"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
};

class TTransformFeatureGlyphInsertCharacters : public TBaseTransformFeature {
public:
  TTransformFeatureGlyphInsertCharacters() : TBaseTransformFeature(TFeature::fGlyphInsertCharacters) {}
  std::string Characters;
  // The new glyphs become the range of the following operations.
  bool OverrideRange = false;
  std::string ToFullString() const override { return Caption() + " " + Characters; }
  std::string GetName() const override { return "GlyphInsertCharacters"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
};

class TTransformFeatureGlyphCompleteComposites : public TBaseTransformFeature {
public:
  TTransformFeatureGlyphCompleteComposites() : TBaseTransformFeature(TFeature::fGlyphCompleteComposites) {}
  // 0 auto, 1 anchor based, 2 anchor based with reposition, 3 composite data.
  int32_t Mechanism = 3;
  std::string ToFullString() const override;
  std::string GetName() const override { return "GlyphCompleteComposites"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
};

class TTransformFeatureGlyphDecomposeComposites : public TTransformFeatureNoSettings {
public:
  TTransformFeatureGlyphDecomposeComposites() : TTransformFeatureNoSettings(TFeature::fGlyphDecomposeComposites) {}
  std::string GetName() const override { return "GlyphDecompose"; }

protected:
  void DoPerform() override;
};

class TTransformFeatureOtherComments : public TBaseTransformFeature {
public:
  TTransformFeatureOtherComments() : TBaseTransformFeature(TFeature::fOtherComments) {}
  std::string Content =
      "Add comments here. You can use it to add a description, hints or other valuable information about the use of "
      "the script.";
  std::string ToFullString() const override;
  std::string GetName() const override { return "OtherComments"; }
  void AppendXML(std::string& aText) const override;

protected:
  void ReadXMLProperty(const pugi::xml_node& aNode) override;
};

}  // namespace vc
