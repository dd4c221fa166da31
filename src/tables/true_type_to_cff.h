#pragma once
// Prepares the `CFF ` table of a font exported with PostScript outlines as a
// static font: one font entry whose Top DICT and Private DICT values, names
// and charset come from the font model, and whose charstrings are drawn from
// the glyphs' layers at the exported location when the table writes itself.
//
// The exporter turns the outlines into cubic curves and computes the
// calculated properties for the destination layer first, then makes one
// converter, calls Convert once and writes the table. The table draws its
// glyphs through the converter's glyph source, so the converter must outlive
// the table's SaveToStream.

#include <memory>

#include "fontdata/font_data_types_records.h"
#include "runtime/utils_exceptions.h"
#include "tables/cff/cff_font_glyph_source.h"
#include "variation/variation_metrics.h"

namespace vc {

class TBaseLayer;
class TFontContainer;
class TTableCFF;

class TTrueTypeToCFFConverter : public TObjectEx {
public:
  // Keeps the font and the table (neither owned), copies the properties,
  // points the glyph source at aLayer and takes aLayer's metrics (a
  // master's own, else interpolated). Raises FontException when the
  // metrics have to be interpolated and the masters cannot be.
  TTrueTypeToCFFConverter(TFontContainer& aFontContainer, TBaseLayer* aLayer,
                          const TCalculatedProperties& aCalculatedProperties, TTableCFF& aCFFTable);
  TTrueTypeToCFFConverter(const TTrueTypeToCFFConverter&) = delete;
  TTrueTypeToCFFConverter& operator=(const TTrueTypeToCFFConverter&) = delete;
  ~TTrueTypeToCFFConverter() override;

  // Replaces the table's fonts by one entry filled from the model:
  // - names from the default named instance (PostScript name, full name cut
  //   to 26 characters, family and subfamily name) and the copyright of the
  //   global metrics, each in the default language (empty when missing);
  // - the version text of the font revision ("1.500");
  // - the charset: every glyph's name in glyph order;
  // - DefaultWidthX 200, NominalWidthX the calculated average width;
  // - ForceBold for a weight class of 600 or more or the bold selection bit,
  //   IsFixedPitch for PANOSE family 2 with proportion 9;
  // - italic angle and underline from the layer's metrics, the bounding box
  //   from the calculated properties, the font matrix 1 / units per em.
  // The table's units per em become the font's.
  void Convert();

private:
  TFontContainer& fFontContainer;
  TCalculatedProperties fCalculatedProperties;
  TTableCFF& fCFFTable;
  TBaseLayerInstance fLayerInstance;
  std::unique_ptr<TMetricsInstance> fMetricsInstance;
  std::unique_ptr<TCFFFontGlyphSource> fGlyphSource;
};

}  // namespace vc
