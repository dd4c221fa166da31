#pragma once
// A writer of the clipboard's glyph data stream for tests and benchmarks
// (the program's own glyph copy is built elsewhere): the header table over
// the model's own stream members. Little-endian, offsets from the start:
// int32 count, int32 offsets of the names list and of the glyph-data,
// instance, layer, anchor and helper-layer offset lists; each list an int32
// count and int32 offsets.

#include <cstdint>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_serialization.h"
#include "variation/font_masters.h"

namespace vc::testing {

struct TStreamParts {
  std::vector<uint8_t> Bytes;
  // The names list and the five offset lists.
  int32_t Offsets[6] = {};
};

// The glyph data stream of aGlyphs of aFont, in that order.
inline TStreamParts GlyphDataStream(TFontContainer& aFont, const std::vector<int32_t>& aGlyphs) {
  TMemoryStream s;
  for (int i = 0; i < 7; ++i) WriteInt32(s, 0);
  TStreamParts parts;
  TStringList names;
  for (int32_t g : aGlyphs) names.push_back(aFont.Items(g)->Name());
  parts.Offsets[0] = static_cast<int32_t>(s.Position());
  SaveStringsToStream(names, s);
  TIntegerList lists[5];
  for (int32_t g : aGlyphs) {
    TGlyphContainer& glyph = *aFont.Items(g);
    lists[0].Add(static_cast<int32_t>(s.Position()));
    glyph.SaveGlyphDataToStream(s);
    lists[1].Add(static_cast<int32_t>(s.Position()));
    glyph.SaveInstanceToUniversalStream(s, aFont.FontMasters().DefaultMaster());
    lists[2].Add(static_cast<int32_t>(s.Position()));
    glyph.Layers()->SaveToUniversalStream(s, aFont.VariationAxes());
    lists[3].Add(static_cast<int32_t>(s.Position()));
    aFont.FeatureSet().Anchors().SaveToUniversalStream(s, &glyph);
    lists[4].Add(static_cast<int32_t>(s.Position()));
    glyph.Layers()->SaveAuxiliaryToUniversalStream(s);
  }
  for (int l = 0; l < 5; ++l) {
    parts.Offsets[l + 1] = static_cast<int32_t>(s.Position());
    lists[l].SaveToStream(s);
  }
  s.SetPosition(0);
  WriteInt32(s, static_cast<int32_t>(aGlyphs.size()));
  for (int32_t offset : parts.Offsets) WriteInt32(s, offset);
  parts.Bytes = s.Bytes();
  return parts;
}

}  // namespace vc::testing
