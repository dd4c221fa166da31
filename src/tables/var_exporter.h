#pragma once
// The variation-table writer: fills the `fvar`, `avar`, `gvar`, `HVAR`,
// `MVAR` and `STAT` tables of a variable font from the font model.
//
// The font exporter makes one writer per export over its working copy of the
// font and hands each save routine the empty byte stream of the raw table
// object it created (table_var_streams.h); which tables exist is the
// exporter's choice. Every routine builds its table in a scratch buffer and
// copies it to the stream only when it is complete, so a failure (a value
// that does not fit its field, a glyph with too many variations) leaves the
// stream as it was.
//
// "Used axes" below are the font's axes whose axisUsed flag is set, in list
// order; an axis out of use appears only among the STAT design axes.

#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"
#include "tables/var_exception.h"

namespace vc {

class TFontContainer;
class TStream;

class TVarExporter : public TObjectEx {
  VC_EXCEPTION_CLASS(EVARException)
  VC_LOG_TAG("VarExporter")

public:
  // The font is not owned and must outlive the writer.
  explicit TVarExporter(TFontContainer& aFontContainer);
  TVarExporter(const TVarExporter&) = delete;
  TVarExporter& operator=(const TVarExporter&) = delete;

  // fvar 1.0: the used axes (range as user values, hidden flag, name ID)
  // and the named instances whose Include is set, in list order, with their
  // coordinates as user values; the instance records carry a PostScript
  // name ID when some included instance has one. Raises EWriteException
  // for a name ID that does not fit 16 bits (an instance never registered
  // in the name table) or a value outside 16.16.
  void SaveToStreamFvar(TStream& aStream);
  // avar 1.0: one segment map per used axis (an empty one for an axis
  // without value maps).
  void SaveToStreamAvar(TStream& aStream);
  // gvar 1.0 over every glyph in glyph order: each glyph's record comes from
  // the interpolator of its layer stack; a glyph without variations, or one
  // whose masters are not all compatible, gets an empty record (and the
  // latter a warning). Offsets are 16-bit (each record starting on an even
  // position) unless the padded data reaches 0x20000 bytes. Raises what the
  // glyph records raise (FontException naming the glyph).
  void SaveToStreamGvar(TStream& aStream);
  // HVAR 1.0: an item variation store of the advance-width deltas of every
  // glyph and an advance-width map with one entry per glyph (trailing equal
  // entries folded); no side-bearing maps.
  void SaveToStreamHVAR(TStream& aStream);
  // MVAR 1.0: a value record, sorted by tag, for each of the 38 font-wide
  // metric values that some master varies, and the store of their deltas.
  // Raises EWriteException when the store's offset does not fit 16 bits.
  void SaveToStreamMVAR(TStream& aStream);
  // STAT 1.2: a design-axis record for every axis of the font (after
  // renumbering the axes), then the axis values of the style attributes.
  // Values of a format other than 1 to 4 are left out. Raises
  // EVARException for a value of format 1 to 3 without an axis, and
  // EWriteException when an offset of the value array does not fit 16 bits
  // or a name ID is unset.
  void SaveToStreamSTAT(TStream& aStream);

  // What the last routines left out, by name: glyphs written without
  // variation data because a master is incompatible, and masters an
  // interpolator found no region for. Grows with every routine; never
  // cleared by the writer.
  const std::vector<std::string>& Warnings() const { return fWarnings; }

private:
  void AddWarning(const std::string& aText);

  TFontContainer& fFontContainer;
  std::vector<std::string> fWarnings;
};

}  // namespace vc
