/*
 * Lays out the GDEF parts in a memory table and fills in the header last, once the offsets are
 * known. SaveToStream drives the rest: it writes the caret list into a stream of its own, picks
 * the version, reserves the header and lets the part writers append behind it. The caret list and
 * the mark glyph sets count offsets from their own first byte, so they can be appended wherever
 * the table has got to. A header offset left at 0 means that the part is absent.
 */
#include "layout/binary/otlf_gdef_writer.h"

#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "layout/binary/otlf_common_coverage.h"
#include "layout/binary/otlf_table_optimizer.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_common_classdef.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "variation/item_variation_store.h"

namespace vc {

namespace {

// An empty vector may hand out a null data pointer, so an empty source skips the write.
void AppendStream(TStream& aTarget, const TMemoryStream& aSource) {
  if (!aSource.Bytes().empty()) aTarget.WriteBuffer(aSource.Bytes().data(), static_cast<int64_t>(aSource.Bytes().size()));
}

}  // namespace

TGDEFOpenTypeFeatureSetWriter::TGDEFOpenTypeFeatureSetWriter(TOpenTypeFeatureSet* aFeatureSet)
    : fFeatureSet(aFeatureSet) {
  CheckCondition(fFeatureSet != nullptr, "FeatureSet is not assigned!");
}

// The first test makes a repeated assignment harmless and lets a mark win over later calls: a
// glyph put into class 1 and then 3 moves to 3, and a further call with 1 leaves it there. A glyph
// in class 4 accepts 4 again and raises for another class.
void TGDEFOpenTypeFeatureSetWriter::SetGlyphClass(TOTClassDef& aClassDef, int32_t aGlyphId, int32_t aClass) {
  const int32_t old = aClassDef.ClassOf(aGlyphId);
  if (old == aClass || old == 3) return;
  if (old == -1) {
    aClassDef.AddSingle(aClass, static_cast<GlyphID>(aGlyphId));
  } else if (old == 1 || old == 2) {
    aClassDef.MoveToClass(static_cast<GlyphID>(aGlyphId), old, aClass);
  } else {
    RaiseError("Cannot add glyphid \"%d\" to class \"%d\" because it is already defined in class \"%d\"",
               {aGlyphId, aClass, old});
  }
}

// Glyphs of other types are left out of the definition, which OpenType reads as class 0.
void TGDEFOpenTypeFeatureSetWriter::BuildGlyphClassDef(TOTClassDef& aClassDef) {
  for (const TGlyphContainer* glyph : fFeatureSet->FontContainer()->List()) {
    int32_t cls = 0;
    switch (glyph->OTTypeUsed()) {
      case TGlyphOpenTypeType::gotBase: cls = 1; break;
      case TGlyphOpenTypeType::gotLigature: cls = 2; break;
      case TGlyphOpenTypeType::gotMark: cls = 3; break;
      case TGlyphOpenTypeType::gziZavionent: cls = 4; break;
      default: continue;
    }
    // A direct call: the virtual one would read a third line of every glyph.
    SetGlyphClass(aClassDef, glyph->TGlyphContainer::GlyphIndex(), cls);
  }
}

bool TGDEFOpenTypeFeatureSetWriter::WriteGlyphClassDef(TStream& aStream) {
  TOTClassDef classDef;
  BuildGlyphClassDef(classDef);
  // Returning before anything is written lets SaveToStream keep the offset 0 for this part.
  if (classDef.GetClassCount() <= 1) return false;
  classDef.SaveToStream(aStream);
  return true;
}

void TGDEFOpenTypeFeatureSetWriter::WriteLigCaretList(TMemoryStream& aStream) {
  const TAnchorClass* caret = fFeatureSet->AnchorClasses().FindClass("caret");
  if (!caret) return;
  TFontContainer& font = *fFeatureSet->FontContainer();
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  TOpenTypeCoverageTable coverage(fFeatureSet);
  std::vector<const TGlyphContainer*> glyphs;
  // The n-th LigGlyph offset belongs to the n-th covered glyph, so the coverage and the glyph list
  // are filled in the same pass.
  for (const TGlyphContainer* glyph : font.List())
    if (anchors.FindAnchorSet(glyph, caret, false)) {
      coverage.Add(static_cast<GlyphID>(glyph->GlyphIndex()));
      glyphs.push_back(glyph);
    }
  // The stream stays empty here, and SaveToStream takes its size as the sign of whether there is a
  // caret list.
  if (glyphs.empty()) return;

  const int64_t start = aStream.Position();
  TTableOptimizer optimizer(&aStream, static_cast<int32_t>(start));
  WriteUInt16BE(aStream, optimizer.OptStoreCoverage(aStream, static_cast<int32_t>(start), TOffsetFormat::ofuint16, coverage));
  WriteUInt16BE(aStream, static_cast<int64_t>(glyphs.size()));
  TFontAnchorSource source(*fFeatureSet);
  for (const TGlyphContainer* glyph : glyphs) {
    const TVarAnchorSet* set = anchors.FindAnchorSet(glyph, caret, false);
    const TVarAnchorLayerPrimary* layer = set->AnchorsLayers().DefaultMaster();
    // A glyph whose set has no default-master layer still gets a LigGlyph table, with zero carets,
    // because the coverage already lists it.
    const int32_t count = layer ? layer->Anchors().Count() : 0;
    std::vector<TOptimizerCaret> carets(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
      TOptimizerAnchor anchor;
      if (!source.FindAnchor(glyph, caret, false, k, anchor)) continue;  // a caret at 0
      carets[static_cast<size_t>(k)].Coord = anchor.X;
      carets[static_cast<size_t>(k)].HasVariation = anchor.HasXVariation;
      carets[static_cast<size_t>(k)].Variation = anchor.XVariation;
    }
    // The position is taken before the write moves the stream, so it is that of the offset field
    // itself.
    WriteUInt16BE(aStream, optimizer.OptStoreLigatureGlyph(aStream, static_cast<int32_t>(aStream.Position()),
                                                            TOffsetFormat::ofuint16, carets));
  }
  // Runs after the last offset field, since the shared structures go behind the offset array.
  optimizer.ProcessAll(aStream, static_cast<int32_t>(start));
}

void TGDEFOpenTypeFeatureSetWriter::WriteMarkGlyphSetsDef(TStream& aStream) {
  TGlyphClassReferenceList& classes = fFeatureSet->FilterClasses();
  const int32_t count = classes.Count();
  if (count > 0xFFFF) RaiseError("GDEF MarkGlyphSetsDef: too many mark glyph sets (%d)", {count});
  TMemoryStream table;
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, count);
  const int64_t offsets = table.Position();
  for (int32_t i = 0; i < count; ++i) WriteUInt32BE(table, 0);
  for (int32_t i = 0; i < count; ++i) {
    // Offsets are 32-bit and count from the version word: with two sets the first coverage starts
    // at 4 + 2 * 4 = 12. The loop patches the slot, then returns to the end to append the
    // coverage.
    const int64_t at = table.Size();
    table.SetPosition(offsets + 4 * int64_t{i});
    WriteUInt32BE(table, at);
    table.Seek(0, TSeekOrigin::soEnd);
    TOpenTypeCoverageTable coverage(fFeatureSet);
    classes.Get(i)->BuildCoverageTable(coverage);
    coverage.SaveToStream(table);
  }
  AppendStream(aStream, table);
}

void TGDEFOpenTypeFeatureSetWriter::SaveToStream(TStream& aStream) {
  fStartPos = aStream.Position();
  TFontContainer& font = *fFeatureSet->FontContainer();

  TMemoryStream carets;
  // The carets come first because storing them may add deltas to the item variation store, and the
  // version choice below depends on whether that store is empty.
  WriteLigCaretList(carets);
  TItemVariationStore& store = font.ItemVariationStore();
  const int minor = !store.IsEmpty() ? 3 : fFeatureSet->FilterClasses().Count() > 0 ? 2 : 0;
  // Two version words and four 16-bit offsets make 12 bytes; the mark glyph sets offset adds 2 and
  // the 32-bit store offset another 4.
  const int64_t headerSize = minor == 3 ? 18 : minor == 2 ? 14 : 12;

  // The table is built apart from the output, offsets from its first byte.
  TMemoryStream table;
  table.SetSize(headerSize);
  table.Seek(0, TSeekOrigin::soEnd);
  // Taken before a part is written, so the value is the place where that part will start.
  auto offset16 = [&](const char* aPart) {
    const int64_t at = table.Position();
    if (at > 0xFFFF) RaiseError("GDEF %s offset %d exceeds 65535", {std::string(aPart), at});
    return at;
  };
  int64_t glyphClassDefOffset = 0, ligCaretListOffset = 0, markGlyphSetsDefOffset = 0, itemVarStoreOffset = 0;
  {
    const int64_t at = offset16("GlyphClassDef");
    if (WriteGlyphClassDef(table)) glyphClassDefOffset = at;
  }
  if (carets.Size() > 0) {
    ligCaretListOffset = offset16("LigCaretList");
    AppendStream(table, carets);
  }
  // Version 1.3 also has this field, so a font with a store but no filter classes gets a
  // definition with a count of 0.
  if (minor >= 2) {
    markGlyphSetsDefOffset = offset16("MarkGlyphSetsDef");
    WriteMarkGlyphSetsDef(table);
  }
  if (minor == 3) {
    itemVarStoreOffset = table.Position();
    store.SaveToStream(table, font.VariationAxes());
  }

  table.SetPosition(0);
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, minor);
  WriteUInt16BE(table, glyphClassDefOffset);
  WriteUInt16BE(table, 0);  // attachListOffset
  WriteUInt16BE(table, ligCaretListOffset);
  WriteUInt16BE(table, 0);  // markAttachClassDefOffset
  if (minor >= 2) WriteUInt16BE(table, markGlyphSetsDefOffset);
  if (minor == 3) WriteUInt32BE(table, itemVarStoreOffset);
  AppendStream(aStream, table);
}

}  // namespace vc
