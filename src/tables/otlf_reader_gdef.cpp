/*
 * Parses a GDEF table and spreads its content over the font's glyphs, its item variation store and
 * the class and anchor lists of the feature set. LoadFromStream fixes the table's bounds in fStart
 * and fEnd, reads the header offsets and runs one reader for each part that is present. Those
 * readers move the stream through SeekTo, which checks each range against the bounds, and treat
 * offsets as relative to the structure that holds them. The variation store has to be read before
 * the ligature carets, which take their deltas from it.
 */
#include "tables/otlf_reader_gdef.h"

#include <algorithm>
#include <limits>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_common_classdef.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "runtime/streams_substream.h"
#include "variation/item_variation_store.h"
#include "variation/tuple_variations.h"

namespace vc {

namespace {

// A coverage or class definition of a form the layout readers do not know
// is damaged input here.
template <class F>
void ReadStructure(const F& aRead) {
  // Turns the layout readers' own exception into EReadException, so a damaged coverage or class
  // definition reaches the caller as the same type as an offset that SeekTo refuses.
  try {
    aRead();
  } catch (const EOTLFTableReaderException& e) {
    throw EReadException(e.what());
  }
}

constexpr int32_t kMaxMarkAttachmentClasses = 256;

int16_t ClampToInt16(int64_t aValue) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(aValue, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

void TGDEFOpenTypeFeatureSetReader::SeekTo(TStream& aStream, int64_t aOffset, int64_t aNeeded) const {
  // In a table of 100 bytes, offset 98 passes with 2 bytes needed and raises with 4, as 102 is
  // past the end. The sum is formed in 64 bits, so a 32-bit offset from the file cannot wrap round
  // and slip through. A need of 0 accepts the very end of the table.
  if (aOffset < 0 || fStart + aOffset + aNeeded > fEnd)
    throw EReadException(Format("GDEF: offset %d runs past the end of the table.", {aOffset}));
  aStream.SetPosition(fStart + aOffset);
}

void TGDEFOpenTypeFeatureSetReader::LoadFromStream(TStream& aStream) {
  fStart = aStream.GetPosition();
  fEnd = aStream.GetSize();
  SeekTo(aStream, 0, 4);
  const uint16_t major = ReadUInt16BE(aStream);
  const uint16_t minor = ReadUInt16BE(aStream);
  // Nothing has been stored yet at this point, so an unknown major version leaves the model
  // untouched.
  if (major != 1) return;
  SeekTo(aStream, 4, 8);
  const int64_t glyphClassDef = ReadUInt16BE(aStream);
  ReadUInt16BE(aStream);  // attachment point list, not used
  const int64_t ligCaretList = ReadUInt16BE(aStream);
  const int64_t markAttachClassDef = ReadUInt16BE(aStream);
  int64_t markGlyphSetsDef = 0;
  int64_t itemVarStore = 0;
  // The header grows with the minor version: two more bytes at 12 from version 1.2, four more at
  // 14 from 1.3. An older header leaves these offsets 0, which means absent, as it does for the
  // other parts.
  if (minor >= 2) {
    SeekTo(aStream, 12, 2);
    markGlyphSetsDef = ReadUInt16BE(aStream);
  }
  if (minor >= 3) {
    SeekTo(aStream, 14, 4);
    itemVarStore = ReadUInt32BE(aStream);
  }
  if (glyphClassDef != 0) ReadGlyphClassDef(aStream, glyphClassDef);
  // Must stay ahead of ReadLigCaretList: varying carets look up their deltas in the font's store
  // while they are read.
  if (itemVarStore != 0) ReadItemVariationStore(aStream, itemVarStore);
  if (ligCaretList != 0) ReadLigCaretList(aStream, ligCaretList);
  if (markAttachClassDef != 0) ReadMarkAttachClassDef(aStream, markAttachClassDef);
  if (markGlyphSetsDef != 0) ReadMarkGlyphSetsDef(aStream, markGlyphSetsDef);
}

void TGDEFOpenTypeFeatureSetReader::ReadGlyphClassDef(TStream& aStream, int64_t aOffset) {
  SeekTo(aStream, aOffset, 2);
  TOTClassDef classDef;
  ReadStructure([&] { classDef.LoadFromStream(aStream); });
  TFontContainer& font = *fFeatureSet.FontContainer();
  // Starts at 1, so glyphs of class 0, which the definition does not classify, keep the type they
  // have.
  for (int32_t n = 1; n < classDef.ClassCount(); ++n) {
    try {
      // Class numbers past the known glyph types are left alone.
      if (n > static_cast<int32_t>(TGlyphOpenTypeType::gziZavionent)) break;
      for (GlyphID id : classDef.GetClass(n).Items())
        if (font.ValidGlyphId(id)) font.Items(id)->SetOTType(static_cast<TGlyphOpenTypeType>(n));
    } catch (const Exception&) {
      // A class that cannot be applied is skipped; the next one follows.
    }
  }
}

void TGDEFOpenTypeFeatureSetReader::ReadItemVariationStore(TStream& aStream, int64_t aOffset) {
  SeekTo(aStream, aOffset, 0);
  TFontContainer& font = *fFeatureSet.FontContainer();
  // The window begins at the store, so positions inside it count from the store's own start, and
  // it ends with the table. The SeekTo above guarantees that its size is not negative.
  TSubStream window(aStream, fStart + aOffset, fEnd - fStart - aOffset);
  try {
    font.ItemVariationStore().LoadFromStream(window, font.VariationAxes().Used());
  } catch (const EReadException& e) {
    if (fOnWarning) fOnWarning(std::string("GDEF item variation store dropped: ") + e.what());
  }
}

void TGDEFOpenTypeFeatureSetReader::ReadLigCaretList(TStream& aStream, int64_t aOffset) {
  SeekTo(aStream, aOffset, 4);
  const int64_t coverageOffset = ReadUInt16BE(aStream);
  const int32_t ligGlyphCount = ReadUInt16BE(aStream);
  SeekTo(aStream, aOffset + 4, 2 * int64_t{ligGlyphCount});
  std::vector<int64_t> ligGlyphs(static_cast<size_t>(ligGlyphCount));
  for (int64_t& offset : ligGlyphs) offset = ReadUInt16BE(aStream);

  SeekTo(aStream, aOffset + coverageOffset, 2);
  TOpenTypeCoverageTable coverage(&fFeatureSet);
  ReadStructure([&] { coverage.LoadFromStream(aStream); });
  // Coverage index i belongs to entry i of the offset array. With 5 covered glyphs and 4 offsets
  // the pairing cannot be relied on, so no caret is read.
  if (coverage.Count() != ligGlyphCount) return;
  TFontContainer& font = *fFeatureSet.FontContainer();
  for (int32_t i = 0; i < ligGlyphCount; ++i) {
    const int32_t id = coverage[i];
    // The first glyph id the font does not have ends the list; ligatures before it keep their
    // carets.
    if (!font.ValidGlyphId(id)) break;
    ReadLigGlyph(aStream, aOffset + ligGlyphs[static_cast<size_t>(i)], font.Items(id));
  }
}

void TGDEFOpenTypeFeatureSetReader::ReadLigGlyph(TStream& aStream, int64_t aOffset, TGlyphContainer* aGlyph) {
  SeekTo(aStream, aOffset, 2);
  const int32_t caretCount = ReadUInt16BE(aStream);
  SeekTo(aStream, aOffset + 2, 2 * int64_t{caretCount});
  std::vector<int64_t> carets(static_cast<size_t>(caretCount));
  for (int64_t& offset : carets) offset = ReadUInt16BE(aStream);

  TFontContainer& font = *fFeatureSet.FontContainer();
  TAnchorClass* caretClass = nullptr;
  for (int32_t k = 0; k < caretCount; ++k) {
    const int64_t caret = aOffset + carets[static_cast<size_t>(k)];
    SeekTo(aStream, caret, 2);
    const uint16_t format = ReadUInt16BE(aStream);
    // Format 2 names a contour point instead of a coordinate and is passed over. The index k still
    // advances, so the anchors of later carets keep their place in the file's list.
    if (format != 1 && format != 3) continue;
    SeekTo(aStream, caret + 2, format == 3 ? 4 : 2);
    const int16_t coordinate = ReadInt16BE(aStream);
    const int64_t deviceOffset = format == 3 ? ReadUInt16BE(aStream) : 0;
    if (!caretClass) caretClass = fFeatureSet.AnchorClasses().ForceClass("caret");
    // The null master marks the default position; the loop below adds one anchor under the same
    // index k for each master.
    fFeatureSet.Anchors().ForceAnchor(aGlyph, caretClass, false, k, nullptr)->SetXCoord(coordinate);
    if (deviceOffset == 0) continue;

    SeekTo(aStream, caret + deviceOffset, 6);
    const uint16_t outer = ReadUInt16BE(aStream);
    const uint16_t inner = ReadUInt16BE(aStream);
    const uint16_t deltaFormat = ReadUInt16BE(aStream);
    // With 0x8000 the first two fields are the outer and inner index of a delta set in the store.
    if (deltaFormat != 0x8000) continue;  // a hinting device table
    const TItemVariationStore& store = font.ItemVariationStore();
    TVarTupleRefs tuples;
    store.ApplicableTuples(outer, tuples);
    for (int t = 0; t < tuples.Count(); ++t) {
      TVarTuple tuple = *tuples.Items(t);
      TFontMaster* master = font.FontMasters().ForceMaster(tuple, true);
      const int32_t delta = store.GetDelta(tuple, outer, inner);
      // A master's anchor holds the full coordinate, not the delta: 500 with delta -20 gives 480.
      // The sum can leave the 16-bit range, so 32000 with delta 1000 is held at 32767.
      fFeatureSet.Anchors().ForceAnchor(aGlyph, caretClass, false, k, master)->SetXCoord(ClampToInt16(int64_t{coordinate} + delta));
    }
  }
}

void TGDEFOpenTypeFeatureSetReader::ReadMarkAttachClassDef(TStream& aStream, int64_t aOffset) {
  SeekTo(aStream, aOffset, 2);
  TOTClassDef classDef;
  ReadStructure([&] { classDef.LoadFromStream(aStream); });
  TGlyphClassList& classes = fFeatureSet.GlyphClasses();
  TFontContainer& font = *fFeatureSet.FontContainer();
  // Takes slot 0 so that position equals class number, provided the list was empty before.
  fFeatureSet.AttachmentClasses().Add(classes.Class0());
  // A lookup names its attachment class in eight bits: higher classes can
  // never be used (and a damaged class number would ask for thousands).
  const int32_t count = std::min(classDef.ClassCount(), kMaxMarkAttachmentClasses);
  // A class without valid glyphs is still added; skipping it would shift the number of each class
  // after it.
  for (int32_t n = 1; n < count; ++n) {
    TGlyphIdList ids;
    for (GlyphID id : classDef.GetClass(n).Items())
      if (font.ValidGlyphId(id)) ids.Add(id);
    TGlyphClass* glyphClass = classes.AddGlyphClass(TGlyphClassSource::gcsFont, "").release();
    classes.Add(glyphClass);
    glyphClass->AddGlyphByIDs(ids);
    classes.CreateUniqueAutoClassName(glyphClass, "MarkAttachmentClass");
    fFeatureSet.AttachmentClasses().Add(glyphClass);
  }
}

void TGDEFOpenTypeFeatureSetReader::ReadMarkGlyphSetsDef(TStream& aStream, int64_t aOffset) {
  SeekTo(aStream, aOffset, 4);
  ReadUInt16BE(aStream);  // format
  const int32_t count = ReadUInt16BE(aStream);
  SeekTo(aStream, aOffset + 4, 4 * int64_t{count});
  std::vector<int64_t> offsets(static_cast<size_t>(count));
  for (int64_t& offset : offsets) offset = ReadUInt32BE(aStream);

  TGlyphClassList& classes = fFeatureSet.GlyphClasses();
  TFontContainer& font = *fFeatureSet.FontContainer();
  // Position in FilterClasses is the set number that lookups refer to, so a set left empty by
  // invalid glyph ids is added as well.
  for (int64_t offset : offsets) {
    SeekTo(aStream, aOffset + offset, 2);
    TOpenTypeCoverageTable coverage(&fFeatureSet);
    ReadStructure([&] { coverage.LoadFromStream(aStream); });
    TGlyphIdList ids;
    for (GlyphID id : coverage.Items())
      if (font.ValidGlyphId(id)) ids.Add(id);
    TGlyphClass* glyphClass = classes.AddGlyphClass(TGlyphClassSource::gcsGDEF, "").release();
    classes.Add(glyphClass);
    glyphClass->AddGlyphByIDs(ids);
    classes.CreateUniqueAutoClassName(glyphClass, "MarkFilteringSet");
    fFeatureSet.FilterClasses().Add(glyphClass);
  }
}

}  // namespace vc
