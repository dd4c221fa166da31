#pragma once
// The host of a layer stack in the outline tests: the glyph it reports, tag
// settings and selections of its own, and a count of mutation bumps.

#include "outline/glyph_layers.h"

namespace vc::testing {

class TTestHost : public IGlyphLayersHost {
public:
  IComponentGlyph* HostGlyph() const override { return Glyph; }
  TTagSettings* HostTags() const override { return const_cast<TTagSettings*>(&Tags); }
  double HostItalicAngle(TBaseLayer*) const override { return 0; }
  bool HostGlyphLoading() const override { return false; }
  void BumpMutationToken() override { ++Mutations; }
  void HostTagPropertyChanged() override {}
  void HostMoveCompositeMembers(double) override {}
  bool HostExportCalcOverlap() const override { return false; }
  TElementSelection& HostColorSelection() override { return Colors; }
  TAnchorSelection& HostAnchorSelection() override { return Anchors; }
  int32_t HostColorLayerCount() const override { return 0; }
  TElementSelectionMode HostDrawSelectionMode() const override { return TElementSelectionMode::smElement; }
  bool HostColorLayerBoundingBox(TBaseLayer*, int32_t, TDoubleRect&) override { return false; }

  IComponentGlyph* Glyph = nullptr;
  TTagSettings Tags;
  TElementSelection Colors;
  TAnchorSelection Anchors;
  int Mutations = 0;
};

}  // namespace vc::testing
