// The import steps of TOpenTypeImporter: what each takes from which table
// and where it puts it in the font container.

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>
#include <vector>

#include "fontdata/table_name.h"
#include "layout/binary/otlf_reader.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_variation_rows.h"
#include "model/font_name_lists.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/parallel_for.h"
#include "runtime/utils_format.h"
#include "runtime/utils_exceptionhandler.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/cff/cff2_importer.h"
#include "tables/cff/cff_charstrings.h"
#include "tables/cff/table_cff.h"
#include "tables/kern_converter.h"
#include "tables/layout_table_stream.h"
#include "tables/open_type_importer.h"
#include "tables/otlf_featurearray.h"
#include "tables/otlf_reader_gdef.h"
#include "tables/table_cmap.h"
#include "tables/table_colr.h"
#include "tables/table_cpal.h"
#include "tables/table_gasp.h"
#include "tables/table_head.h"
#include "tables/table_kern.h"
#include "tables/table_hhea.h"
#include "tables/table_hmtx.h"
#include "tables/table_loca.h"
#include "tables/table_maxp.h"
#include "tables/table_meta.h"
#include "tables/table_os2.h"
#include "tables/table_ot_base.h"
#include "tables/table_post.h"
#include "tables/table_svg.h"
#include "tables/table_tsiv.h"
#include "tables/table_vhea.h"
#include "tables/table_vmtx.h"
#include "tables/var_importer.h"
#include "variation/font_masters.h"
#include "variation/item_variation_scalars.h"
#include "variation/variation_axes.h"

namespace vc {

IVOLTSourceCompiler* RegisteredVOLTSourceCompiler();

namespace {

// Fills the box caches of every default-layer outline that has only
// contours, on several threads: each such outline's boxes depend on its own
// points alone. Outlines with components (whose boxes read other glyphs),
// masks or strokes are left to be measured where they are first asked.
// The layers are those of the default master, which must be primary: a
// layer's italic angle is then read from the master, not interpolated.
void MeasureSimpleOutlines(TFontContainer& aFont) {
  const TFontMaster* master = aFont.FontMasters().DefaultMaster();
  if (!master || !master->IsPrimary()) return;
  std::vector<TOutlineBase*> outlines;
  outlines.reserve(static_cast<size_t>(aFont.Count()));
  for (TGlyphContainer* glyph : aFont.List()) {
    TGlyphLayerMaster* layer = glyph->Layers()->DefaultMaster();
    if (!layer || layer->MasterRef() != master || layer->HasPathDecorations()) continue;
    TOutlineBase& outline = layer->Outline();
    bool simple = true;
    for (const auto& e : outline.Elements())
      if (!e->AsPath() || e->Mask() || e->IsStroked()) simple = false;
    if (simple && outline.Elements().Count() > 0) outlines.push_back(&outline);
  }
  if (outlines.size() < 512) return;
  ParallelForEachIndex(outlines.size(), 128, 8, [&](size_t aIndex) {
    try {
      outlines[aIndex]->BoundingBoxInkFlattened();
    } catch (...) {
      // Measured again, and raised, where the box is first asked for.
    }
  });
}

}  // namespace

// ---------------------------------------------------------------- characters

void TOpenTypeImporter::ImportCharacters() {
  const TTableCmap* cmap = Table<TTableCmap>("cmap");
  if (!cmap) return;
  TFontContainer& font = *fFontContainer;
  font.Characters().Clear();
  // Names are still empty here, so glyph 0 counts as ".notdef".
  const bool ignoreGlyph0 = font.Count() > 0;
  // The code points mapped so far: a bit per Unicode code point, a set for
  // the codes beyond.
  std::vector<uint64_t> unicodeMapped((0x110000 + 63) / 64, 0);
  std::unordered_set<int64_t> otherMapped;
  size_t mappedCount = 0;
  const auto firstTime = [&](int64_t aCode) {
    if (aCode >= 0 && aCode < 0x110000) {
      uint64_t& word = unicodeMapped[static_cast<size_t>(aCode >> 6)];
      const uint64_t bit = uint64_t{1} << (aCode & 63);
      if (word & bit) return false;
      word |= bit;
    } else if (!otherMapped.insert(aCode).second) {
      return false;
    }
    ++mappedCount;
    return true;
  };
  const auto add = [&](int64_t aCode, int32_t aGlyph) {
    if ((ignoreGlyph0 && aGlyph == 0) || !font.ValidGlyphId(aGlyph)) return;
    if (!firstTime(aCode)) return;
    font.AddCharacter(aCode, aGlyph);
  };
  const auto addAll = [&](const TCmapEncodingSubTable* aSubTable) {
    if (!aSubTable) return;
    for (const TCharacterToGlyphIndexMapping& m : aSubTable->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList)
      add(m.Character, m.GlyphIndex);
  };
  const TCmapMappingTable& records = cmap->CmapMappingTable;
  // Room for the Unicode subtables' mappings, which most fonts' characters
  // are.
  {
    size_t unicode = 0;
    for (const TCmapEncodingSubTable* table : {cmap->GetCmapEncodingSubTable(3, 1), cmap->GetCmapEncodingSubTable(3, 10)})
      if (table) unicode += table->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList.size();
    font.Characters().Reserve(static_cast<int32_t>(std::min<size_t>(unicode, 0x110000)));
  }

  addAll(cmap->GetCmapEncodingSubTable(3, 1));
  if (const TCmapEncodingSubTable* full = cmap->GetCmapEncodingSubTable(3, 10)) {
    addAll(full);
    fLastResort = full->SubTableFormat() == 13;
  }
  if (mappedCount == 0)
    if (const TCmapEncodingSubTable* symbol = cmap->GetCmapEncodingSubTable(3, 0)) {
      font.SetIsSymbol(true);
      addAll(symbol);
    }
  if (!font.IsSymbol()) {
    if (mappedCount == 0)
      for (int i = 0; i < records.Count(); ++i) {
        const TCmapEncodingTableEntry* entry = records.Get(i);
        const uint16_t encoding = entry->PlatformSpecificEncodingID;
        if (entry->PlatFormID == 3 && encoding != 0 && encoding != 1 && encoding != 10)
          addAll(entry->CmapEncodingSubTable.get());
      }
    const bool wasEmpty = mappedCount == 0;
    if (const TCmapEncodingSubTable* mac = cmap->GetCmapEncodingSubTable(1, 0))
      for (const TCharacterToGlyphIndexMapping& m : mac->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList) {
        const int32_t code = m.Character;
        if (code == 0 || code == 8 || code == 9 || code == 13 || code == 29) {
          const size_t before = mappedCount;
          add(code, m.GlyphIndex);
          // A control character only the Macintosh map has: the exporter
          // tells that it writes it to the Unicode maps too.
          if (!wasEmpty && mappedCount != before) font.ImportedTables().MacintoshControlCodes.push_back(code);
        } else if (wasEmpty) {
          const int unicode = MacRomanToUnicode(code);
          if (unicode >= 0) add(unicode, m.GlyphIndex);
        }
      }
    if (mappedCount == 0)
      for (int i = 0; i < records.Count(); ++i)
        if (records.Get(i)->PlatFormID == 0) addAll(records.Get(i)->CmapEncodingSubTable.get());
  }

  if (const TCmapEncodingSubTable* uvs = cmap->GetCmapEncodingSubTable(0, 5))
    for (const TVariationSequence& seq : uvs->UnicodeVariationSequences().Items) {
      TGlyphContainer* glyph = nullptr;
      if (seq.GlyphIndex < 0) {
        if (!font.GlyphByCodepoint(seq.Base, glyph)) continue;
      } else if (font.ValidGlyphId(seq.GlyphIndex)) {
        glyph = font.Items(seq.GlyphIndex);
      } else {
        continue;
      }
      font.UniVarSequences().AddSequence(seq.Base, seq.Selector, glyph);
    }
}

// ---------------------------------------------------------------- metrics

void TOpenTypeImporter::ImportGlobalMetrics() {
  TGlobalMetrics& metrics = fFontContainer->GlobalMetrics();
  Table<TTableHead>("head")->GlobalMetricsImport(metrics);
  if (const TTableOS_2* os2 = Table<TTableOS_2>("OS/2")) os2->GlobalMetricsImport(metrics);
  if (const TTableMaxp* maxp = Table<TTableMaxp>("maxp")) maxp->GlobalMetricsImport(metrics);
  if (const TTableMeta* meta = Table<TTableMeta>("meta")) meta->GlobalMetricsImport(metrics);
  if (fLastResort) metrics.SetLastResort(true);
}

void TOpenTypeImporter::ImportGaspRanges() {
  const TTableGasp* gasp = Table<TTableGasp>("gasp");
  if (!gasp) return;
  TGaspRanges& ranges = fFontContainer->GaspRanges();
  for (int i = 0; i < gasp->Count(); ++i) ranges.AddGaspRange(gasp->Get(i)->RangeMaxPPEM, gasp->Get(i)->RangeGaspBehavior);
}

void TOpenTypeImporter::ImportDefaultInstance() {
  TFontContainer& font = *fFontContainer;
  TVarInstances& instances = font.VarInstances();
  TVarInstance* defaultInstance = nullptr;
  if (TFontMaster* master = font.FontMasters().DefaultMaster())
    instances.FindByCoordinates(master->Coordinates(), defaultInstance);
  if (!defaultInstance) return;
  if (const TTableOS_2* os2 = Table<TTableOS_2>("OS/2")) os2->VarInstanceImport(*defaultInstance);
  for (int i = 0; i < instances.Count(); ++i) {
    TVarInstance& instance = instances.Items(i);
    instance.WeightClass = defaultInstance->WeightClass;
    instance.WidthClass = defaultInstance->WidthClass;
    instance.FamilyClass = defaultInstance->FamilyClass;
    instance.Panose = defaultInstance->Panose;
  }
  for (int i = 0; i < instances.Count(); ++i) font.UpdateAxisValues(instances.Items(i));
}

void TOpenTypeImporter::ImportDefaultMasterMetrics() {
  TFontContainer& font = *fFontContainer;
  const TTableHhea* hhea = Table<TTableHhea>("hhea");
  if (!hhea) RaiseFontException("The font is not valid, as the hhea table is missing.");
  TFontMaster* master = font.FontMasters().DefaultMaster();
  TVariationMetrics& metrics = master->Metrics();
  TMetricsExtended& extended = master->MetricsEx();
  const double unitsPerEm = font.GlobalMetrics().fUnitsPerEm;

  hhea->VariationMetricsImport(metrics, extended);
  const TTablePost* post = Table<TTablePost>("post");
  if (post) post->GlobalMetricsImport(extended);
  if (const TTableVhea* vhea = Table<TTableVhea>("vhea")) {
    font.SetIncludesVertical(true);
    vhea->VariationMetricsImport(metrics);
  } else {
    if (metrics.f_vasc == 0) metrics.f_vasc = static_cast<int32_t>(RoundToInt(unitsPerEm * 0.5));
    if (metrics.f_vdsc == 0) metrics.f_vdsc = static_cast<int32_t>(-RoundToInt(unitsPerEm * 0.5));
  }
  if (const TTableOS_2* os2 = Table<TTableOS_2>("OS/2")) {
    os2->VariationMetricsImport(metrics);
  } else {
    metrics.f_hasc = extended.fAscender;
    metrics.f_hdsc = extended.fDescender;
    metrics.f_hlgp = extended.fLineGap;
    metrics.f_hcla = extended.fAscender;
    metrics.f_hcld = extended.fDescender;
  }
  if (metrics.f_hcla == 0 && metrics.f_hcld == 0) {
    metrics.f_hcla = extended.fAscender;
    metrics.f_hcld = extended.fDescender;
  }
  if (metrics.f_xhgt == 0) metrics.f_xhgt = static_cast<int32_t>(RoundToInt(unitsPerEm * 0.5));
  if (metrics.f_cpht == 0) metrics.f_cpht = static_cast<int32_t>(RoundToInt(unitsPerEm * 0.7));
  if (post) post->VariationMetricsImport(metrics);
  if (const TTableGasp* gasp = Table<TTableGasp>("gasp")) gasp->VariationMetricsImport(metrics);
}

// ---------------------------------------------------------------- outlines

void TOpenTypeImporter::RetrieveOutlines() {
  if (!fOutlinesNeeded) return;
  TFontContainer& font = *fFontContainer;
  TFontMaster* master = font.FontMasters().DefaultMaster();
  // Large fonts make and add the missing default layers on several threads
  // (adding one writes nothing but its glyph's layers and its glyph's
  // mutation token); the token bumps are counted aside and replayed in
  // glyph order, as AddMaster one glyph after the other bumps them.
  if (font.Count() >= 512) {
    std::vector<int32_t> bumps(static_cast<size_t>(font.Count()), 0);
    ParallelForEachIndex(bumps.size(), 128, 8, [&](size_t aIndex) {
      TGlyphLayers* layers = font.Items(static_cast<int32_t>(aIndex))->Layers();
      if (layers->DefaultMaster()) return;
      auto layer = std::make_unique<TGlyphLayerMaster>(layers, master);
      TDeferredLoadCapture capture;
      {
        const TDeferredLoadScope scope(capture);
        layers->Add(std::move(layer));
        layers->Changed();
      }
      bumps[aIndex] = capture.MutationBumps;
    });
    for (int32_t i = 0; i < font.Count(); ++i)
      if (IGlyphLayersHost* host = font.Items(i)->Layers()->Host())
        for (int32_t b = 0; b < bumps[static_cast<size_t>(i)]; ++b) host->BumpMutationToken();
  } else {
    for (int32_t i = 0; i < font.Count(); ++i) {
      TGlyphLayers* layers = font.Items(i)->Layers();
      if (!layers->DefaultMaster()) layers->AddMaster(master);
    }
  }

  if (Table<TTableLoca>("loca") && Table<TTableGlyf>("glyf")) {
    if (fVersion.Major != 1 || fVersion.Minor != 0) {
      Warn("Unknown font format (version number %d.%d).", {int64_t{fVersion.Major}, int64_t{fVersion.Minor}});
      fVersion.Major = 1;
    }
    RetrieveOutlinesFromGlyfTable();
  } else {
    const uint32_t version = (uint32_t(uint16_t(fVersion.Major)) << 16) | fVersion.Minor;
    if (version != 0x4F54544Fu && version != 0x544F4F54u)
      RaiseFontExceptionFmt("The font contains an unknown sfnt version (version number %d.%d).",
                            {int64_t{fVersion.Major}, int64_t{fVersion.Minor}});
    fVersion.Major = 0x4F54;
    fVersion.Minor = 0x544F;
    RetrieveOutlinesFromCFFTable();
    fFontWasCFF = true;
    // Nothing after the outlines reads the CFF table (its glyph names were
    // taken with them); its parsed charstrings are the largest part of a
    // big font's tables and would stay until the import ends.
    fFontTables->DeleteTableByName(TTag("CFF "));
  }

  // A glyph whose layers hold only paths with points is left as it is by
  // both passes (nothing to link, delete or place) and no pass over another
  // glyph changes its elements: large fonts tell those glyphs on several
  // threads (telling only reads) and the passes skip them.
  const std::vector<TGlyphContainer*>& glyphs = font.List();
  std::vector<uint8_t> plain;
  if (glyphs.size() >= 512) {
    plain.assign(glyphs.size(), 0);
    ParallelForEachIndex(plain.size(), 256, 8, [&](size_t aIndex) {
      const TGlyphLayers& layers = *glyphs[aIndex]->Layers();
      bool only = true;
      for (int32_t k = 0; only && k < layers.Count(); ++k)
        only = layers.Items(k)->Outline().Elements().HoldsOnlyValidPaths();
      plain[aIndex] = only ? 1 : 0;
    });
  }
  const auto skipped = [&](size_t aIndex) { return !plain.empty() && plain[aIndex] != 0; };
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (!skipped(i)) glyphs[i]->InitCompositeConnections();
  for (size_t i = 0; i < glyphs.size(); ++i)
    if (!skipped(i))
      if (TOutlineBase* outline = glyphs[i]->MainOutline()) outline->FixAllNotAreXYValues();
}

void TOpenTypeImporter::RetrieveOutlinesFromGlyfTable() {
  TExceptionHandler::StoreInfo("RetrieveOutlines", "GLYF");
  TTableLoca* loca = Table<TTableLoca>("loca");
  TTableGlyf* glyf = Table<TTableGlyf>("glyf");
  const TTableMaxp* maxp = Table<TTableMaxp>("maxp");
  const TTablePost* post = Table<TTablePost>("post");
  if (!loca || !glyf || !maxp || !Table<TTableHmtx>("hmtx"))
    RaiseFontException("The font is not valid, as maxp, glyf, loca, post and/ or hmtx table(s) are missing!");
  TFontContainer& font = *fFontContainer;
  TMemoryStream& data = glyf->MemoryStream();
  const int64_t dataSize = data.GetSize();
  const int32_t glyphCount = std::min<int32_t>(maxp->NumGlyphs(), font.Count());
  const int32_t locaGlyphs = std::max(0, loca->Count() - 1);
  const auto window = [&](int32_t aGlyph, int64_t& aBegin, int64_t& aEnd) {
    aBegin = aEnd = 0;
    if (aGlyph < locaGlyphs) {
      aBegin = loca->IndexToLocationList[static_cast<size_t>(aGlyph)].Offset;
      aEnd = loca->IndexToLocationList[static_cast<size_t>(aGlyph) + 1].Offset;
    }
  };
  const auto readable = [&](int64_t aBegin, int64_t aEnd) { return aEnd >= aBegin && aEnd <= dataSize; };

  // The simple records are decoded first, on several threads (decoding
  // touches no glyph); the glyphs then take them over in glyph order, so
  // that what the font gets, and every warning, is as one by one.
  struct TDecoded {
    TOutlineBase::TSimpleGlyfValues Values;
    std::exception_ptr Error;
    bool Simple = false;
  };
  std::vector<TDecoded> decoded;
  if (glyphCount >= 512) {
    decoded.resize(static_cast<size_t>(glyphCount));
    ParallelForEachIndex(static_cast<size_t>(glyphCount), 128, 8, [&](size_t aIndex) {
      const auto aGlyph = static_cast<int32_t>(aIndex);
      int64_t begin, end;
      window(aGlyph, begin, end);
      if (begin == end || begin < 0 || !readable(begin, end)) return;
      TDecoded& d = decoded[static_cast<size_t>(aGlyph)];
      try {
        d.Simple = TOutlineBase::DecodeSimpleGlyfRecord(data.Memory() + begin, static_cast<size_t>(end - begin),
                                                        aGlyph, d.Values);
      } catch (...) {
        d.Error = std::current_exception();
      }
    });
  }

  int lastPercentage = -1;
  for (int32_t i = 0; i < glyphCount; ++i) {
    TGlyphContainer* glyph = font.Items(i);
    int64_t begin = 0;
    int64_t end = 0;
    window(i, begin, end);
    if (begin != end) {
      if (readable(begin, end)) {
        TOutlineBase& outline = glyph->Layers()->DefaultMaster()->Outline();
        try {
          if (decoded.empty()) {
            outline.LoadFromGlyfStream(data, i, begin, end);
          } else {
            TDecoded& d = decoded[static_cast<size_t>(i)];
            if (d.Error) std::rethrow_exception(d.Error);
            if (d.Simple)
              outline.TakeSimpleGlyfRecord(data, begin, d.Values);
            else
              outline.LoadFromGlyfStream(data, i, begin, end);
          }
        } catch (const std::exception& e) {
          outline.Clear();
          Warn("Glyph %d could not be read: %s", {int64_t{i}, std::string(e.what())});
        }
      } else {
        Warn("[fixed] Glyph index %d offsets not correct: GlyphOffsetBegin %d GlyphOffsetEnd %d", {int64_t{i}, begin, end});
      }
    }
    if (post) glyph->SetName(post->GetPostScriptName(i));
    const int percentage = static_cast<int>(std::lround(20.0 + 80.0 * i / glyphCount));
    if (percentage != lastPercentage) {
      DoProgress(percentage);
      lastPercentage = percentage;
    }
  }
  // The decoded values were made on the worker threads: the collector's
  // thread frees them, not this one.
  if (!decoded.empty()) TGarbageCollector::Collect(std::make_unique<std::vector<TDecoded>>(std::move(decoded)));
}

void TOpenTypeImporter::RetrieveOutlinesFromCFFTable() {
  TExceptionHandler::StoreInfo("RetrieveOutlines", "CFF");
  TTableCmap* cmap = Table<TTableCmap>("cmap");
  TTableCFF* cff = Table<TTableCFF>("CFF ");
  const TTablePost* post = Table<TTablePost>("post");
  TFontContainer& font = *fFontContainer;
  if (cmap && cff && post && Table<TTableHmtx>("hmtx")) {
    const int32_t count = std::min(font.Count(), cff->GlyphCount());
    // Large fonts run the charstrings of a batch of glyphs on several
    // threads first (running one changes nothing but its own state and
    // sink); the glyphs then take the drawn outlines over in glyph order,
    // so that what the font gets, and every warning, is as one by one.
    constexpr int32_t kBatch = 2048;
    struct TDrawn {
      TCFFRecordingSink Sink;
      std::exception_ptr Error;
    };
    std::vector<TDrawn> drawn;
    if (count >= 512) drawn.resize(static_cast<size_t>(std::min(count, kBatch)));
    int lastPercentage = -1;
    for (int32_t first = 0; first < count; first += kBatch) {
      const int32_t last = std::min(count, first + kBatch);
      if (!drawn.empty())
        ParallelForEachIndex(static_cast<size_t>(last - first), 32, 8, [&](size_t aIndex) {
          TDrawn& d = drawn[aIndex];
          d.Sink.Clear();
          d.Error = nullptr;
          TCFFGlyphState state;
          try {
            cff->DrawGlyph(first + static_cast<int32_t>(aIndex), cmap, d.Sink, state);
          } catch (...) {
            d.Error = std::current_exception();
          }
        });
      for (int32_t i = first; i < last; ++i) {
        TGlyphContainer* glyph = font.Items(i);
        TGlyphLayerMaster* layer = glyph->Layers()->DefaultMaster();
        try {
          if (drawn.empty()) {
            cff->GetGlyphOutlines(i, cmap, *layer);
          } else {
            TDrawn& d = drawn[static_cast<size_t>(i - first)];
            if (d.Error) std::rethrow_exception(d.Error);
            TCFFElementsSink sink(layer->Outline().Elements());
            d.Sink.Replay(sink);
          }
        } catch (const std::exception& e) {
          layer->Outline().Clear();
          Warn("Glyph %d could not be read: %s", {int64_t{i}, std::string(e.what())});
        }
        std::string name = post->GetPostScriptName(i);
        if (name.empty()) name = cff->GetGlyphName(i);
        glyph->SetName(name);
        const int percentage = static_cast<int>(std::lround(20.0 + 80.0 * i / count));
        if (percentage != lastPercentage) {
          DoProgress(percentage);
          lastPercentage = percentage;
        }
      }
    }
    return;
  }
  TTableOTBase* cff2 = Table<TTableOTBase>("CFF2");
  if (!cff2 || !post)
    RaiseFontException("The font is not valid, as maxp, CFF, CFF2, post and/ or hmtx table(s) are missing!");
  TCFF2Importer reader(font);
  cff2->Data().SetPosition(0);
  reader.LoadFromCFF2Table(cff2->Data());
  for (int32_t i = 0; i < font.Count(); ++i) font.Items(i)->SetName(post->GetPostScriptName(i));
}

// ---------------------------------------------------------------- advance widths

void TOpenTypeImporter::ImportAdvanceWidths() {
  const TTableHmtx* hmtx = Table<TTableHmtx>("hmtx");
  if (!hmtx) RaiseFontException("The font is not valid, as maxp, CFF, CFF2, post and/ or hmtx table(s) are missing!");
  const TTableVmtx* vmtx = Table<TTableVmtx>("vmtx");
  TFontContainer& font = *fFontContainer;
  const bool widthOnly = fFontWasCFF || (font.GlobalMetrics().fFlags & 0x0002) != 0;
  // The vertical metrics measure every glyph's ink box.
  if (vmtx) MeasureSimpleOutlines(font);
  for (int32_t i = 0; i < font.Count(); ++i) {
    TGlyphLayerMaster* layer = font.Items(i)->Layers()->DefaultMaster();
    if (!layer) continue;
    TOutlineMetrics& metrics = layer->Metrics();
    if (widthOnly)
      metrics.InitAW(hmtx->GetHorizontalMetricsWidth(i));
    else
      metrics.InitHmtxMetrics(hmtx->GetHorizontalMetricsLeftSide(i), hmtx->GetHorizontalMetricsWidth(i));
    if (vmtx) metrics.InitVerticalMetrics(vmtx->GetVerticalMetricsTopSide(i), vmtx->GetVerticalMetricsHeight(i));
  }
  // A side bearing that differs from the outline's left edge moves no
  // outline: most renderers draw glyf coordinates as they stand, so moving
  // the outline (and every component placing it back) would shift what an
  // unedited glyph draws. The export writes the left edge; say how many
  // glyphs that changes.
  int32_t differing = 0;
  for (TGlyphContainer* glyph : font.List())
    if (TGlyphLayerMaster* layer = glyph->Layers()->DefaultMaster())
      differing += std::fabs(layer->Metrics().HorDiff()) >= 0.5;
  if (differing > 0)
    Warn("%d glyphs' left side bearings differ from their outlines' left edges; the outlines are kept as drawn",
         {differing});
}

void TOpenTypeImporter::ImportLegacyAdvanceWidths() {
  const TTableHmtx* hmtx = Table<TTableHmtx>("hmtx");
  if (!hmtx) return;
  const TTableVmtx* vmtx = Table<TTableVmtx>("vmtx");
  TFontContainer& font = *fFontContainer;
  for (int32_t i = 0; i < font.Count(); ++i) {
    TGlyphLayerMaster* layer = font.Items(i)->Layers()->DefaultMaster();
    if (!layer) continue;
    layer->Metrics().InitMetricsVL13(hmtx->GetHorizontalMetricsLeftSide(i), hmtx->GetHorizontalMetricsWidth(i));
    if (vmtx)
      layer->Metrics().InitVerticalMetrics(vmtx->GetVerticalMetricsTopSide(i), vmtx->GetVerticalMetricsHeight(i));
  }
}

// ---------------------------------------------------------------- variations

bool TOpenTypeImporter::ImportVariations() {
  TVarImporter& importer = *fVarImporter;
  const auto load = [&](const char* aTag, void (TVarImporter::*aLoad)(TStream&)) {
    TStreamTable* table = Table<TStreamTable>(aTag);
    if (!table) return;
    table->MemoryStream().SetPosition(0);
    (importer.*aLoad)(table->MemoryStream());
  };
  load("gvar", &TVarImporter::LoadFromStreamGvar);
  if (CheckAbort()) return false;
  load("avar", &TVarImporter::LoadFromStreamAvar);
  if (CheckAbort()) return false;
  load("STAT", &TVarImporter::LoadFromStreamSTAT);
  if (CheckAbort()) return false;
  load("MVAR", &TVarImporter::LoadFromStreamMVAR);
  if (CheckAbort()) return false;
  importer.InstantiateMasters();
  ImportMasterItalicAngles();
  if (CheckAbort()) return false;
  if (Table<TTableOTBase>("CFF2")) {
    // The CFF2 reader made the master layers before hmtx was read: they
    // start from the default layer's advances, which HVAR and VVAR vary.
    importer.InitMasterAdvances();
    load("HVAR", &TVarImporter::LoadFromStreamHVAR);
    load("VVAR", &TVarImporter::LoadFromStreamVVAR);
  }
  return !CheckAbort();
}

void TOpenTypeImporter::ImportMasterItalicAngles() {
  TFontContainer& font = *fFontContainer;
  const TVariationAxes& axes = font.VariationAxes();
  TFontMasters& masters = font.FontMasters();
  for (int a = 0; a < axes.Count(); ++a) {
    const TVariationAxis& axis = axes[a];
    if (!axis.axisUsed || axis.AxisTag != TTag("slnt")) continue;
    for (int m = 0; m < masters.Count(); ++m) {
      TFontMaster& master = masters[m];
      if (master.GetIsPrimary() && a < master.Coordinates().Count())
        master.MetricsEx().SetItalicAngle(master.Coordinates()[a]);
    }
  }
  font.CalcCaretOffsets();
}

// ---------------------------------------------------------------- names

void TOpenTypeImporter::ImportNames() {
  const TTableName* name = Table<TTableName>("name");
  if (!name) return;
  TFontContainer& font = *fFontContainer;
  TVarInstance& instance = const_cast<TVarInstance&>(font.GetDefaultVarInstance());
  const bool symbol = font.IsSymbol();
  for (const auto& [nameID, list] : SingleNameListsByNameID(font.GlobalMetrics(), instance))
    name->FillSingleNameList(*list, static_cast<uint16_t>(nameID), symbol);

  if (const TNamePlatformList* windows = name->GetPlatform(3, symbol ? 0 : 1))
    for (const auto& language : windows->NameLanguageList)
      for (const auto& field : language->NameLanguageList) {
        font.FeatureSet().FeatureParams().ProcessNaming(language->LanguageID, field->NameID, field->NameString);
        font.VariationAxes().ProcessNaming(language->LanguageID, field->NameID, field->NameString);
        font.VarInstances().ProcessNaming(language->LanguageID, field->NameID, field->NameString);
        font.StyleAttributes().ProcessNaming(language->LanguageID, field->NameID, field->NameString);
      }
  font.FixFontNames();
}

// ---------------------------------------------------------------- colour documents

void TOpenTypeImporter::ImportPalettes() {
  TFontContainer& font = *fFontContainer;
  if (const TTableCPAL* cpal = Table<TTableCPAL>("CPAL")) {
    const int64_t colorCount = static_cast<int64_t>(cpal->Colors.size());
    for (const TCPALPalette& record : cpal->Palettes) {
      TFontPalette& palette = font.Palettes().Add();
      // A palette whose entries run past the colour records gets opaque
      // black there, so every palette keeps the table's entry count.
      for (int64_t i = 0; i < cpal->NumPaletteEntries; ++i) {
        const int64_t index = int64_t{record.FirstColorIndex} + i;
        palette.Add(index < colorCount ? cpal->Colors[size_t(index)].Color : 0xFF000000u);
      }
    }
  }
  font.InitPalette();
}

void TOpenTypeImporter::ImportColorLayers() {
  const TTableCOLR* colr = Table<TTableCOLR>("COLR");
  if (!colr) return;
  TFontContainer& font = *fFontContainer;
  const int64_t layerCount = static_cast<int64_t>(colr->GlyphLayers.size());
  for (const TColrBaseGlyph& base : colr->BaseGlyphs) {
    if (!font.ValidGlyphId(base.GlyphIndex) || base.NumLayers <= 0) continue;
    for (int64_t i = base.FirstLayerIndex; i < int64_t{base.FirstLayerIndex} + base.NumLayers; ++i) {
      if (i < 0 || i >= layerCount) continue;
      const TColrGlyphLayer& layer = colr->GlyphLayers[size_t(i)];
      if (font.ValidGlyphId(layer.GlyphIndex) && font.ValidPaletteId(layer.PaletteIndex))
        font.AddColorLayer(base.GlyphIndex, layer.GlyphIndex, layer.PaletteIndex);
    }
  }
}

void TOpenTypeImporter::ImportSVGDocuments() {
  const TTableSVG* svg = Table<TTableSVG>("SVG ");
  if (!svg) return;
  TFontContainer& font = *fFontContainer;
  for (const auto& record : svg->SVGDocuments) {
    if (record->EndGlyphID < record->StartGlyphID) continue;
    if (CheckAbort()) return;
    if (!font.ValidGlyphId(record->StartGlyphID)) continue;
    const std::string_view source(reinterpret_cast<const char*>(record->Document.Memory()),
                                  static_cast<size_t>(record->Document.Bytes().size()));
    std::string kept;
    if (!RemoveSVGDocumentRootId(source, "glyph" + std::to_string(record->StartGlyphID), kept)) kept = source;
    TMemoryStream& target = font.Items(record->StartGlyphID)->EditColorSVGDocument();
    target.Clear();
    target.WriteBuffer(kept.data(), static_cast<int64_t>(kept.size()));
    target.SetPosition(0);
  }
}

// ---------------------------------------------------------------- layout

namespace {

// The script tags of a GSUB or GPOS table's script list, in list order;
// what does not fit the table's bytes is left out.
std::vector<uint32_t> LayoutScriptTags(TMemoryStream& aData) {
  std::vector<uint32_t> tags;
  const auto* bytes = static_cast<const uint8_t*>(aData.Memory());
  const size_t size = static_cast<size_t>(aData.Size());
  const auto u16 = [&](size_t aAt) { return uint32_t(bytes[aAt]) << 8 | bytes[aAt + 1]; };
  if (size < 6) return tags;
  const size_t list = u16(4);
  if (list == 0 || list + 2 > size) return tags;
  const size_t count = u16(list);
  for (size_t i = 0; i < count && list + 2 + 6 * i + 6 <= size; ++i) {
    const size_t at = list + 2 + 6 * i;
    tags.push_back(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | u16(at + 2));
  }
  return tags;
}

}  // namespace

void TOpenTypeImporter::ImportOpenTypeFeatures() {
  TFontContainer& font = *fFontContainer;
  TOpenTypeFeatureSet& featureSet = font.FeatureSet();
  featureSet.Clear(true);
  TTableOTBase* gdef = Table<TTableOTBase>("GDEF");
  TTableOTBase* gsub = Table<TTableOTBase>("GSUB");
  TTableOTBase* gpos = Table<TTableOTBase>("GPOS");
  if (gsub && !gsub->IsEmpty()) font.ImportedTables().GSUBScripts = LayoutScriptTags(gsub->Data());
  if (gpos && !gpos->IsEmpty()) font.ImportedTables().GPOSScripts = LayoutScriptTags(gpos->Data());
  if (!gdef && !gsub && !gpos) return;
  // A font with layout tables states its glyph types in GDEF: a glyph the
  // table leaves without a class (or every glyph, without a class
  // definition) is unassigned, not automatic, so that no computed type
  // reaches GDEF when the font is written again.
  for (TGlyphContainer* glyph : font.List()) glyph->SetOTType(TGlyphOpenTypeType::gotUnassigned);

  if (gdef && !gdef->IsEmpty()) {
    TGDEFOpenTypeFeatureSetReader reader(featureSet);
    reader.SetOnWarning([this](const std::string& aText) { Warn("%s", {aText}); });
    gdef->Data().SetPosition(0);
    reader.LoadFromStream(gdef->Data());
  }
  const auto readLayout = [&](TTableOTBase* aTable, TOpenTypeFeatureSetReader& aReader) {
    if (!aTable || aTable->IsEmpty()) return;
    aReader.SetOnWarning([this](const std::string& aText, bool& aContinue) {
      Warn("%s", {aText});
      aContinue = true;
    });
    TMemoryStream& data = aTable->Data();
    TLayoutTableStream stream(data);
    data.SetPosition(data.Size());  // where reading the whole table leaves it
    aReader.LoadFromStream(stream);
  };
  TGSUBOpenTypeFeatureSetReader gsubReader(featureSet);
  TGPOSOpenTypeFeatureSetReader gposReader(featureSet);
  {
    // The layout reader asks the store (read with GDEF) for deltas at a
    // few locations, row after row; it does not change the store, and
    // removes no master.
    const TDeltaScalarCacheScope scalars(font.ItemVariationStore());
    const TVariationRowScope rows(font);
    // The references are counted once, after both tables (each reader
    // counts them when done, unless an update is open).
    const TFeatureSetUpdate update(featureSet);
    readLayout(gsub, gsubReader);
    readLayout(gpos, gposReader);
  }

  if (font.IsReadOnly()) return;
  featureSet.PrepareAfterLoad();
  featureSet.AnchorClasses().RebuildIds();
  {
    TFeatureSetUpdate update(featureSet);
    featureSet.Features().CreatePrettyNames(true);
    featureSet.Lookups().CreatePrettyNames(true);
  }
  // The glyph types and ligature component counts the layout implies.
  featureSet.MarkGlyphFlags(true);
  for (TGlyphContainer* glyph : font.List())
    if (glyph->OTType() == TGlyphOpenTypeType::gotLigature) glyph->SetLigaCompCount(glyph->LigaCompCountCalc());
}

void TOpenTypeImporter::ImportVOLTSource() {
  const TTableTSIV* tsiv = Table<TTableTSIV>("TSIV");
  if (!tsiv) return;
  IVOLTSourceCompiler* compiler = RegisteredVOLTSourceCompiler();
  if (!compiler) return;
  TFontContainer& font = *fFontContainer;
  TOpenTypeFeatureSet compiled(&font);
  std::vector<std::string> messages;
  if (compiler->CompileFeatureSet(tsiv->Data(), compiled, messages)) {
    if (compiled.Lookups().Count() > 0) font.FeatureSet().AssignVL14(compiled);
    return;
  }
  // The features read from GSUB and GPOS stay; the first error says why.
  std::string error = messages.empty() ? std::string("no message") : messages.front();
  for (const std::string& message : messages)
    if (message.rfind("[Error]", 0) == 0) {
      error = message;
      break;
    }
  fVOLTSourceError = SafeFormat("TSIV could not be compiled: %s", {error});
  fWarnings.push_back(fVOLTSourceError);
}

// ---------------------------------------------------------------- kerning

void TOpenTypeImporter::ImportKernTable() {
  const TTableKern* kern = Table<TTableKern>("kern");
  if (!kern) return;
  fLegacyKern = true;
  TKerningConverter().KernToGPOS(fFontContainer->FeatureSet(), *kern);
}

void TOpenTypeImporter::MergeKernTableFeature() {
  TOpenTypeFeatureSet& featureSet = fFontContainer->FeatureSet();
  const uint32_t kernTag = MakeOTTag("kern");
  TOpenTypeFeatureArray filter(featureSet);
  filter.RemoveGSUB();
  filter.RemoveAllFeaturesExcept(kernTag);
  filter.RemoveAllGPOSLookupsExcept(lkGPOSPairAdjustment);
  TAbstractFeatureSetLookup* converted = featureSet.Lookups().FindByName(TKerningConverter::kLookupName);
  if (!converted) return;
  if (filter.Count() == 0) {
    TOpenTypeFeatureScript* latin = featureSet.Scripts().ForceByEnum(TOpenTypeScriptTag(MakeOTTag("latn")));
    TOpenTypeFeatureLanguage* language = latin->ForceLanguage(TOpenTypeLanguageTag(0));
    TOpenTypeFeature* feature = featureSet.AddFeature(kernTag, false);
    feature->SetName(TKerningConverter::kLookupName);
    language->Features().Add(feature);
    feature->Lookups().Add(converted);
  } else {
    // The font's own GPOS kerning wins over the kern table.
    featureSet.DeleteLookup(converted);
  }
}

}  // namespace vc
