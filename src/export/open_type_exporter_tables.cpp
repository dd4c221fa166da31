// Building the table objects of one font file from the prepared working
// copy: the base tables and the glyph-level data (PrepareForSave), then the
// name, layout and variation tables (BuildTables), the colour tables the
// options keep (DropColorTables) and the raw tables (CopyRawTables).

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "export/open_type_exporter.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/table_name.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset_scripts.h"
#include "fontdata/opentype_script_tags.h"
#include "model/font_name_lists.h"
#include "model/font_palettes.h"
#include "model/fontcontainer.h"
#include "model/gasp_ranges.h"
#include "model/table_stream.h"
#include "model/glyphcontainer.h"
#include "model/kept_table_order.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/application_settings.h"
#include "runtime/parallel_for.h"
#include "tables/cff/cff_font.h"
#include "tables/cff/table_cff.h"
#include "tables/cff/table_cff2.h"
#include "tables/font_table_registry.h"
#include "tables/otlf_split.h"
#include "tables/table_cmap.h"
#include "tables/table_colr.h"
#include "tables/table_cpal.h"
#include "tables/table_gasp.h"
#include "tables/table_head.h"
#include "tables/table_hhea.h"
#include "tables/table_hmtx.h"
#include "tables/table_loca.h"
#include "tables/table_maxp.h"
#include "tables/table_meta.h"
#include "tables/table_os2.h"
#include "tables/table_ot_base.h"
#include "tables/table_post.h"
#include "tables/table_svg.h"
#include "tables/table_var_streams.h"
#include "tables/table_vhea.h"
#include "tables/table_vmtx.h"
#include "tables/true_type_to_cff.h"
#include "tables/var_exporter.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// A glyf table beyond this many bytes has no loca form.
constexpr int64_t kMaxGlyfSize = int64_t(UINT32_MAX);
// Below this glyf length every record is padded to an even length, so the
// short loca form can hold the offsets.
constexpr int64_t kShortLocaLimit = 0x20000;

template <class T>
T& AddTable(TFontTables& aTables, const char* aTag) {
  std::unique_ptr<TFontTable> table = CreateFontTableByTag(TTag(aTag));
  T* typed = dynamic_cast<T*>(table.get());
  if (!typed) RaiseFontExceptionFmt("No table class for %s", {aTag});
  aTables.Add(std::move(table));
  return *typed;
}

TMemoryStream& StreamOf(TFontTable& aTable) { return static_cast<TStreamTable&>(aTable).MemoryStream(); }

// Runs aAside on a thread of its own while aHere runs on the calling one;
// returns when both have ended. What aAside raised is raised again first,
// else what aHere raised. Without a thread to start, aAside runs first.
template <class TAside, class THere>
void RunBeside(const TAside& aAside, const THere& aHere) {
  std::exception_ptr asideError;
  std::thread thread;
  try {
    thread = std::thread([&] {
      try {
        aAside();
      } catch (...) {
        asideError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    aAside();
    aHere();
    return;
  }
  std::exception_ptr hereError;
  try {
    aHere();
  } catch (...) {
    hereError = std::current_exception();
  }
  thread.join();
  if (asideError) std::rethrow_exception(asideError);
  if (hereError) std::rethrow_exception(hereError);
}

}  // namespace

struct TOpenTypeExporter::TLayoutWriting {
  std::unique_ptr<TOpenTypeFeatureSplitter> Splitter;
  TAppSettings Settings;
  // The tables' streams; null for a table the file does not hold.
  TStream* GSUB = nullptr;
  TStream* GPOS = nullptr;
  TStream* GDEF = nullptr;
  bool Done = false;

  void Run() {
    Done = true;
    if (GSUB) Splitter->GSUBSet().SaveToFontStream(*GSUB, &Settings);
    if (GPOS) Splitter->GPOSSet().SaveToFontStream(*GPOS, &Settings);
    if (GDEF) Splitter->FeatureSet().SaveToFontGDEFStream(*GDEF);
  }
};

TVarInstance* TOpenTypeExporter::DefaultNamedInstance() const {
  TFontMaster* master = fFontContainer->FontMasters().DefaultMaster();
  if (!master) return nullptr;
  TVarInstance* instance = nullptr;
  return fFontContainer->VarInstances().FindByCoordinates(master->Coordinates(), instance) ? instance : nullptr;
}

bool TOpenTypeExporter::CopyHasHintingTables() const { return fFontContainer->HintingTables().Count() > 0; }

namespace {

// A byte copy of each raw table of the model, under its tag and of its kind
// (hinting or unknown).
template <class T>
void AddRawCopies(TFontTables& aTables, const TRawTableList<T>& aList) {
  for (int i = 0; i < aList.Count(); ++i) {
    T& source = aList.Items(i);
    auto table = std::make_unique<T>(source.TableTag());
    TMemoryStream& bytes = source.MemoryStream();
    if (bytes.Size() > 0) table->MemoryStream().WriteBuffer(bytes.Memory(), bytes.Size());
    aTables.Add(std::move(table));
  }
}

// A variable TrueType font is written without HVAR: with USE_MY_METRICS a
// shaper varies the composite's advance as the component's. The flag is
// cleared on the members of aLayer whose glyph's advance differs from the
// composite's in one of the composite's master layers (or that glyph has
// no layer for that master); true when any was cleared.
bool ClearUseMyMetricsThatVaryOtherwise(TGlyphContainer& aGlyph, TGlyphLayerNew& aLayer) {
  const TOutlineComponents& members = aLayer.Outline().Elements().OutlineComponents();
  bool cleared = false;
  for (int32_t k = 0; k < members.Count(); ++k) {
    TCompositeMember& member = *members[k];
    if (!member.UseMetrics) continue;
    const auto* placed = dynamic_cast<const TGlyphContainer*>(member.GetGlyph());
    bool same = placed != nullptr;
    const TGlyphLayers& layers = *aGlyph.Layers();
    for (int32_t i = 0; same && i < layers.Count(); ++i) {
      TGlyphLayerNew* master = layers.Items(i);
      if (master->LayerKind() != TGlyphLayerKind::glkMaster) continue;
      const TGlyphLayerNew* other = placed->Layers()->FindByMaster(master->MasterRef());
      same = other && other->Metrics().IntValueAW() == master->Metrics().IntValueAW();
    }
    if (!same) {
      member.UseMetrics = false;
      cleared = true;
    }
  }
  return cleared;
}

}  // namespace

void TOpenTypeExporter::PrepareForSave() {
  TFontContainer& font = *fFontContainer;
  if (!fMasterDst) RaiseFontException("No master was chosen for the export");
  const bool asCFF = fOptions.ExportAsCFF;
  const bool variable = fOptions.ExportVar == TExportVar::evVariable;
  const bool includeHinting = fOptions.IncludeHinting == TTTFETriStateValue::tsvDefault;

  font.BeginUpdate();
  try {
    // A1: the base tables.
    CheckAborted();
    Progress("Prepare for save", 10, true);
    TTableLoca* loca = nullptr;
    TTableGlyf* glyf = nullptr;
    TTableCFF* cff = nullptr;
    TTableCFF2* cff2 = nullptr;
    if (!asCFF) {
      glyf = &AddTable<TTableGlyf>(fFontTables, "glyf");
      loca = &AddTable<TTableLoca>(fFontTables, "loca");
    } else if (!variable) {
      cff = &AddTable<TTableCFF>(fFontTables, "CFF ");
    } else {
      cff2 = &AddTable<TTableCFF2>(fFontTables, "CFF2");
    }
    TTableCmap& cmap = AddTable<TTableCmap>(fFontTables, "cmap");
    TTableCOLR& colr = AddTable<TTableCOLR>(fFontTables, "COLR");
    TTableCPAL& cpal = AddTable<TTableCPAL>(fFontTables, "CPAL");
    TTableSVG& svg = AddTable<TTableSVG>(fFontTables, "SVG ");
    TTableHead& head = AddTable<TTableHead>(fFontTables, "head");
    TTableHhea& hhea = AddTable<TTableHhea>(fFontTables, "hhea");
    TTableHmtx& hmtx = AddTable<TTableHmtx>(fFontTables, "hmtx");
    TTableMaxp& maxp = AddTable<TTableMaxp>(fFontTables, "maxp");
    TTableOS_2& os2 = AddTable<TTableOS_2>(fFontTables, "OS/2");
    TTablePost& post = AddTable<TTablePost>(fFontTables, "post");
    const bool vertical = font.IncludesVertical();
    TTableVhea* vhea = vertical ? &AddTable<TTableVhea>(fFontTables, "vhea") : nullptr;
    TTableVmtx* vmtx = vertical ? &AddTable<TTableVmtx>(fFontTables, "vmtx") : nullptr;
    TGlobalMetrics& globals = font.GlobalMetrics();
    TTableMeta* meta = !globals.fDataDlng.empty() || !globals.fDataSlng.empty()
                           ? &AddTable<TTableMeta>(fFontTables, "meta")
                           : nullptr;

    // A2: PostScript glyph names.
    fGlyphNamesReplaced = 0;
    fGlyphNameExample.clear();
    if (fOptions.IncludeGlyphNames == TGlyphNameStyle::gnsRelease || asCFF) {
      std::vector<std::string> names;
      names.reserve(size_t(font.Count()));
      for (int32_t i = 0; i < font.Count(); ++i) names.push_back(font.Items(i)->Name());
      font.ForceValidPostScriptNames(asCFF);
      for (int32_t i = 0; i < font.Count(); ++i)
        if (font.Items(i)->Name() != names[size_t(i)] && ++fGlyphNamesReplaced == 1)
          fGlyphNameExample = names[size_t(i)] + " \u2192 " + font.Items(i)->Name();
    }

    // A3: outlines the format can hold.
    DecomposeAllHybrids(font);
    // CFF2 has no components: every master comes back exactly when the
    // layers are decomposed before the curves are converted.
    if (cff2) DecomposeAllComponents(font);
    if (!asCFF) {
      Progress("Force quadratic bezier curves", 15, true);
      font.ForceQuadraticBezierCurves();
    } else {
      Progress("Force cubic bezier curves", 15, true);
      font.ForceCubicBezierCurves();
      if (cff) {
        fCalculatedProperties = font.CalcCalculatedProperties(fMasterDst);
        fCFFConverter = std::make_unique<TTrueTypeToCFFConverter>(font, fMasterDst, fCalculatedProperties, *cff);
        fCFFConverter->Convert();
      } else {
        cff2->SetFontContainer(&font);
        cff2->SetDefaultMaster(fMasterDst);
      }
    }
    for (int32_t i = 0; i < font.Count(); ++i) font.Items(i)->ProcessElementsOutOfBounds();
    DecomposeSmartComponents();
    // TrueType points are written as integers: rounded in every master
    // layer (halves to even) before glyf and gvar are built, glyf holds the
    // default master exactly and the deltas are taken between written
    // values, so every master reads back as it was written.
    if (!asCFF) RoundAllCoordinates(font);

    // A4: style flags.
    if (TVarInstance* instance = DefaultNamedInstance()) {
      const std::string style = " " + instance->StyleName.DefaultName() + " ";
      bool regular = false, bold = false, italic = false;
      if (style == " Regular ") {
        regular = true;
        const TSingleNameList* typographic = SingleNameListByNameID(globals, instance, 16);
        if (typographic && !typographic->DefaultName().empty())
          regular = typographic->DefaultName() == instance->NameFontFamily.DefaultName() ||
                    instance->NameFontFamily.DefaultName().empty();
      } else {
        bold = style.find(" Bold ") != std::string::npos;
        italic = style.find(" Italic ") != std::string::npos;
      }
      int32_t selection = 0;
      if (italic) selection |= 1 << 0;
      if (bold) selection |= 1 << 5;
      if (regular) selection |= 1 << 6;
      if (!font.IsSymbol() && !font.IsVariable() && instance->NameWWSFamily.DefaultName().empty() &&
          instance->NameWWSSubfamily.DefaultName().empty())
        selection |= 1 << 8;
      instance->Selection = selection;
      int32_t flags = globals.fFlags | 0x3;
      if (includeHinting && !asCFF && CopyHasHintingTables()) {
        flags |= 0x8;
      } else {
        flags &= ~0x8;
      }
      globals.fFlags = flags;
      CheckAborted();
    }

    // A5: palettes, every one with the first palette's colour count (the
    // font's colour operations keep them equally long). A font without
    // colour glyphs loses CPAL again in step C.
    cpal.Clear();
    const TPalettesList& palettes = font.Palettes();
    if (palettes.Count() > 0) {
      const int32_t entries = palettes.Items(0).Count();
      if (entries > 0xFFFF) RaiseFontExceptionFmt("CPAL: %d palette entries exceed 65535", {entries});
      cpal.NumPaletteEntries = static_cast<uint16_t>(entries);
      for (int32_t p = 0; p < palettes.Count(); ++p) {
        const TFontPalette& palette = palettes.Items(p);
        cpal.Palettes.push_back(TCPALPalette{static_cast<int32_t>(cpal.Colors.size())});
        for (int32_t c = 0; c < entries; ++c)
          cpal.Colors.push_back(TCPALColor{c < palette.Count() ? palette.Colors(c) : TAlphaColor{0xFF000000u}});
      }
    }

    // A6.
    fCalculatedProperties = font.CalcCalculatedProperties(fMasterDst);

    // A7: glyph by glyph.
    std::vector<std::string> records;
    const bool colrWanted = fOptions.ColorFormat == TColorFormat::cfBoth || fOptions.ColorFormat == TColorFormat::cfCOLR;
    const bool svgWanted = fOptions.ColorFormat == TColorFormat::cfBoth ||
                           fOptions.ColorFormat == TColorFormat::cfSVGCPAL ||
                           fOptions.ColorFormat == TColorFormat::cfSVG;
    const bool names = !(asCFF && !variable) && (fOptions.IncludeGlyphNames == TGlyphNameStyle::gnsRelease ||
                                                  fOptions.IncludeGlyphNames == TGlyphNameStyle::gnsProduction);
    hmtx.SetAllowRepeatLastWidth(!asCFF);
    int32_t useMetricsCleared = 0;
    for (int32_t i = 0; i < font.Count(); ++i) {
      TGlyphContainer& glyph = *font.Items(i);
      if (colrWanted && glyph.ColorGlyphs().Count() > 0) {
        const TColorGlyphs& layers = glyph.ColorGlyphs();
        colr.BaseGlyphs.push_back(TColrBaseGlyph{i, static_cast<int32_t>(colr.GlyphLayers.size()), layers.Count()});
        for (int32_t k = 0; k < layers.Count(); ++k) {
          const TColorGlyph& layer = layers.Items(k);
          colr.GlyphLayers.push_back(TColrGlyphLayer{layer.fGlyph->GlyphIndex(), layer.fPaletteEntryIndex});
        }
      }
      if (svgWanted && !glyph.ColorSVGDocument().Bytes().empty())
        svg.AddDocument(static_cast<uint16_t>(i), glyph.EditColorSVGDocument());
      TGlyphLayers* layers = glyph.Layers();
      if (!layers) RaiseFontExceptionFmt("The glyph %s has no layers", {glyph.Name()});
      std::unique_ptr<TLayerInstance> instance = layers->InstanceNeededEx(fMasterDst);
      if (!instance || !instance->Layer())
        RaiseFontExceptionFmt("The glyph %s has no outline at the exported location", {glyph.Name()});
      TGlyphLayerNew& layer = *instance->Layer();
      if (!asCFF && variable && font.IsVariable() && ClearUseMyMetricsThatVaryOtherwise(glyph, layer))
        ++useMetricsCleared;
      if (!asCFF) {
        TMemoryStream record;
        layer.SaveToStreamTTF(record, includeHinting);
        records.emplace_back(reinterpret_cast<const char*>(record.Memory()), size_t(record.Size()));
      }
      TOutlineMetrics& metrics = layer.Metrics();
      hmtx.AddHorizontalMetrics(metrics.IntValueHmxtLSB(), metrics.IntValueAW());
      if (vmtx) vmtx->AddVerticalMetrics(metrics.IntValueHmxtTSB(), metrics.IntValueAH());
      if (names) post.AddPostScriptName(glyph.Name());
    }
    if (!asCFF) FillGlyf(records, *glyf, *loca);
    if (useMetricsCleared > 0)
      AddWarning(std::to_string(useMetricsCleared) + (useMetricsCleared == 1 ? " composite glyph" : " composite glyphs") +
                 " written without USE_MY_METRICS: the placed glyph's advance differs in a master, and without HVAR "
                 "the variable font would take it.");

    // A8: character map.
    CheckAborted();
    BuildCmap(cmap);

    // A9: gasp.
    TTableGasp* gasp = nullptr;
    TGaspRanges& ranges = font.GaspRanges();
    if (!asCFF && ranges.Count() > 0) {
      gasp = &AddTable<TTableGasp>(fFontTables, "gasp");
      for (int i = 0; i < ranges.Count(); ++i) {
        const TGaspRange& range = ranges.Items(i);
        if (range.RangeMaxPPEM < 0 || range.RangeMaxPPEM > 0xFFFF || range.RangeGaspBehavior < 0 ||
            range.RangeGaspBehavior > 0xFFFF)
          RaiseFontException("A gasp range does not fit 16 bits");
        gasp->AddRange(static_cast<uint16_t>(range.RangeMaxPPEM), static_cast<uint16_t>(range.RangeGaspBehavior));
      }
    }

    // A10: metric tables.
    std::unique_ptr<TMetricsInstance> master = font.FontMasters().MetricsNeeded(fMasterDst);
    const TVarInstance& instance = font.GetDefaultVarInstance();
    if (asCFF) {
      fVersion = 0x4F54544F;  // "OTTO"
    } else {
      fVersion = 0x00010000;
      loca->UpdateIndexToLocFormat();
      head.IndexToLocFormat = loca->indexToLocFormat;
    }
    head.MetricsExport(globals, instance, fCalculatedProperties);
    hmtx.UpdateNumberOfHMetrics();
    hhea.MetricsExport(globals, master->Metrics(), master->MetricsEx(), fCalculatedProperties,
                       hmtx.NumberOfHMetrics());
    maxp.ExportData(globals, fCalculatedProperties, font.Count(), asCFF, includeHinting);
    os2.ExportData(globals, master->Metrics(), instance, fCalculatedProperties, font.IsSymbol());
    post.ExportData(master->Metrics(), master->MetricsEx(), instance);
    if (vertical) {
      vmtx->UpdateNumberOfVMetrics();
      vhea->NumOfLongVerMetrics = vmtx->NumOfLongVerMetrics();
      vhea->MetricsExport(master->Metrics(), fCalculatedProperties);
    }
    if (gasp) gasp->MetricsExport(master->Metrics());
    if (meta) meta->GlobalMetricsExport(globals);
    Progress(20);
  } catch (...) {
    font.EndUpdate(false);
    throw;
  }
  font.EndUpdate(false);
}

namespace {

// aWork(glyph) for every glyph of aFont, glyph by glyph on worker threads,
// for work that writes nothing but the glyph's own layers and its mutation
// token. The token bumps are counted aside and replayed in glyph order, as
// the work one glyph after the other bumps them; a failure is raised again
// at its glyph, after the bumps of the glyphs before it.
template <class TWork>
void ForEachGlyphOnWorkers(TFontContainer& aFont, const TWork& aWork) {
  const size_t count = static_cast<size_t>(aFont.Count());
  std::vector<int32_t> bumps(count, 0);
  std::vector<std::exception_ptr> failures(count);
  ParallelForEachIndex(count, 16, std::min<size_t>(8, count / 64 + 1), [&](size_t i) {
    TDeferredLoadCapture capture;
    try {
      const TDeferredLoadScope scope(capture);
      aWork(*aFont.Items(static_cast<int32_t>(i)));
    } catch (...) {
      failures[i] = std::current_exception();
    }
    bumps[i] = capture.MutationBumps;
  });
  for (size_t i = 0; i < count; ++i) {
    if (IGlyphLayersHost* host = aFont.Items(static_cast<int32_t>(i))->Layers()->Host())
      for (int32_t b = 0; b < bumps[i]; ++b) host->BumpMutationToken();
    if (failures[i]) std::rethrow_exception(failures[i]);
  }
}

}  // namespace

// Rounding a glyph's points writes nothing but its own layers and token.
void TOpenTypeExporter::RoundAllCoordinates(TFontContainer& aFont) {
  ForEachGlyphOnWorkers(aFont, [](TGlyphContainer& aGlyph) {
    TGlyphLayers& layers = *aGlyph.Layers();
    for (int32_t j = 0; j < layers.Count(); ++j) layers.Items(j)->Outline().Elements().RoundCoordinates();
  });
}

void TOpenTypeExporter::DecomposeAllHybrids(TFontContainer& aFont) {
  // Decomposing a hybrid layer reads the glyphs it places: with one
  // anywhere the glyphs go one after the other.
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    const TGlyphLayers& layers = *aFont.Items(i)->Layers();
    for (int32_t j = 0; j < layers.Count(); ++j)
      if (layers.Items(j)->Outline().GlyphType() == TGlyphType::gtHybrid) {
        for (int32_t k = 0; k < aFont.Count(); ++k) aFont.Items(k)->DecomposeHybrids();
        return;
      }
  }
  // Otherwise each glyph's call decomposes nothing: it clears its layers'
  // element selections (settling their compatibility, which compares its
  // own layers) and invalidates its instance.
  ForEachGlyphOnWorkers(aFont, [](TGlyphContainer& aGlyph) { aGlyph.DecomposeHybrids(); });
}

void TOpenTypeExporter::DecomposeAllComponents(TFontContainer& aFont) {
  // Decomposing reads the placed glyphs' layers: one glyph after the other.
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    TGlyphLayers& layers = *aFont.Items(i)->Layers();
    for (int32_t j = 0; j < layers.Count(); ++j)
      if (layers.Items(j)->Outline().Elements().OutlineComponents().Count() > 0) {
        layers.Decompose();
        break;
      }
  }
}

void TOpenTypeExporter::DecomposeSmartComponents() {
  // The placed instances are read from the smart glyphs' layers: one glyph
  // after the other.
  for (int32_t i = 0; i < fFontContainer->Count(); ++i) {
    TGlyphContainer& glyph = *fFontContainer->Items(i);
    if (glyph.States().Contains(TGlyphContainerState::gsDeletePending)) continue;
    glyph.Layers()->DecomposeSmartComponents();
  }
}

void TOpenTypeExporter::FillGlyf(const std::vector<std::string>& aRecords, TTableGlyf& aGlyf, TTableLoca& aLoca) {
  int64_t total = 0;
  for (const std::string& record : aRecords) total += int64_t(record.size()) + int64_t(record.size() % 2);
  const bool pad = total < kShortLocaLimit;
  TMemoryStream& data = StreamOf(aGlyf);
  data.SetSize(0);
  aLoca.Clear();
  static const uint8_t zero = 0;
  for (const std::string& record : aRecords) {
    aLoca.AddOffset(data.Size());
    if (!record.empty()) data.WriteBuffer(record.data(), int64_t(record.size()));
    if (pad && record.size() % 2 != 0) data.WriteBuffer(&zero, 1);
    if (data.Size() > kMaxGlyfSize) RaiseFontException("The glyf table is larger than 4 GB");
  }
  aLoca.AddOffset(data.Size());
  aLoca.NumGlyphs = static_cast<uint16_t>(aRecords.size());
  // A glyf table that stays empty gets one zero byte.
  if (data.Size() == 0) data.WriteBuffer(&zero, 1);
}

void TOpenTypeExporter::BuildCmap(TTableCmap& aCmap) {
  TFontContainer& font = *fFontContainer;
  aCmap.Clear();
  TCharacterList& characters = font.Characters();
  if (characters.Count() == 0) return;
  const bool legacy = !fOptions.ExcludeLegacyFontData;
  int64_t highest = 0;
  for (int32_t i = 0; i < characters.Count(); ++i)
    highest = std::max<int64_t>(highest, characters.GetItem(i)->Codepoint());
  if (font.IsSymbol()) {
    if (legacy) aCmap.AddNewPlatform(1, 0);
    aCmap.AddNewPlatform(3, 0);
  } else if (font.GlobalMetrics().GetLastResort()) {
    aCmap.AddForLastResort();
  } else {
    if (legacy) aCmap.AddNewPlatform(1, 0);
    aCmap.AddNewPlatform(3, 1);
    aCmap.AddNewPlatform(0, 3);
    if (highest > 0xFFFF) {
      aCmap.AddNewPlatform(3, 10);
      aCmap.AddNewPlatform(0, 4);
    }
  }
  font.UpdateIndexes();
  auto addAll = [&] {
    for (int32_t i = 0; i < characters.Count(); ++i) {
      const TCharacterContainer* c = characters.GetItem(i);
      aCmap.AddCharacterEx(static_cast<uint16_t>(c->Glyph()->GlyphIndex()), static_cast<int32_t>(c->Codepoint()),
                           !font.IsSymbol());
    }
  };
  addAll();
  // A BMP font whose format 4 subtable would not fit gets the format 12
  // subtable as well, so every character is written.
  if (!font.IsSymbol() && !font.GlobalMetrics().GetLastResort() && highest <= 0xFFFF) {
    const TCmapEncodingSubTable* bmp = aCmap.GetCmapEncodingSubTable(3, 1);
    if (bmp && !bmp->Format4Fits()) {
      aCmap.AddNewPlatform(3, 10);
      aCmap.AddNewPlatform(0, 4);
      aCmap.Clear();
      if (legacy) aCmap.AddNewPlatform(1, 0);
      aCmap.AddNewPlatform(3, 1);
      aCmap.AddNewPlatform(0, 3);
      aCmap.AddNewPlatform(3, 10);
      aCmap.AddNewPlatform(0, 4);
      addAll();
    }
  }
  // The Macintosh subtable's byte format holds glyphs up to 255 only; a
  // font with more glyphs in it gets the trimmed-array format, which
  // holds them all.
  if (TCmapEncodingSubTable* mac = aCmap.GetCmapEncodingSubTable(1, 0)) {
    const auto& list = mac->CharacterToGlyphIndexMappings.CharacterToGlyphIndexMappingsList;
    if (std::any_of(list.begin(), list.end(), [](const auto& m) { return m.GlyphIndex > 255; }))
      mac->SetSubTableFormat(6);
  }
  TUniVarSequences& sequences = font.UniVarSequences();
  if (sequences.Count() > 0) {
    aCmap.AddNewPlatform(0, 5);
    TCmapEncodingSubTable* uvs = aCmap.GetCmapEncodingSubTable(0, 5);
    for (int32_t i = 0; i < sequences.Count(); ++i) {
      const TUniVarSequence& sequence = sequences.Items(i);
      TGlyphContainer* glyph = sequence.Glyph;
      if (!glyph) continue;
      const bool isDefault = font.CharacterByCodepoint(sequence.Base) &&
                             font.CharacterByCodepoint(sequence.Base)->Glyph() == glyph;
      uvs->UnicodeVariationSequences().AddSequence(sequence.Base, sequence.Selector,
                                                   isDefault ? -sequence.Base : glyph->GlyphIndex());
    }
  }
}

void TOpenTypeExporter::BuildTables() {
  TFontContainer& font = *fFontContainer;
  const bool asCFF = fOptions.ExportAsCFF;
  // B1: hinting tables.
  CheckAborted();
  Progress(21);
  if (fOptions.IncludeHinting == TTTFETriStateValue::tsvDefault && !asCFF)
    AddRawCopies(fFontTables, font.HintingTables());

  // B2: name table.
  TTableName& name = AddTable<TTableName>(fFontTables, "name");
  const bool legacy = !fOptions.ExcludeLegacyFontData;
  if (legacy) name.AddPlatform(1, 0);
  name.AddPlatform(3, font.IsSymbol() ? 0 : 1);
  TGlobalMetrics& g = font.GlobalMetrics();
  TVarInstance* instance = DefaultNamedInstance();
  auto write = [&](TSingleNameList* aList, uint16_t aNameID) {
    if (!aList) return;
    aList->ClearEmpty();
    if (aList->Count() > 0) name.FromSingleNameList(*aList, aNameID);
  };
  auto nameOf = [&](int32_t aNameID) { return SingleNameListByNameID(g, instance, aNameID); };
  write(nameOf(0), 0);
  if (instance) {
    TSingleNameList* family = nameOf(1);
    TSingleNameList* typoFamily = nameOf(16);
    const bool hasFamily = family && !family->DefaultName().empty();
    write(hasFamily ? family : typoFamily, 1);
    if (hasFamily && typoFamily && !typoFamily->Same(*family)) write(typoFamily, 16);
    TSingleNameList* subfamily = nameOf(2);
    TSingleNameList* typoSubfamily = nameOf(17);
    const bool hasSubfamily = subfamily && !subfamily->DefaultName().empty();
    if (!hasSubfamily && typoSubfamily && typoSubfamily->DefaultName().empty())
      typoSubfamily->SetDefaultName("Regular");
    write(hasSubfamily ? subfamily : typoSubfamily, 2);
    if (hasSubfamily && typoSubfamily && !typoSubfamily->Same(*subfamily)) write(typoSubfamily, 17);
    for (int32_t id : {3, 4, 5, 6}) write(nameOf(id), static_cast<uint16_t>(id));
  }
  for (int32_t id : {7, 8, 9, 10, 11, 12, 13, 14}) write(nameOf(id), static_cast<uint16_t>(id));
  if (instance) write(nameOf(18), 18);
  write(nameOf(19), 19);
  if (instance)
    for (int32_t id : {20, 21, 22}) write(nameOf(id), static_cast<uint16_t>(id));
  write(nameOf(23), 23);
  write(nameOf(24), 24);
  if (font.IsVariable()) write(nameOf(25), 25);
  font.FeatureSet().FeatureParams().AddToName(name, font.FeatureSet().Features());

  // B3: layout tables. A variable TrueType font writes their data on a
  // thread of its own beside gvar (which reads the glyphs' layers, the
  // axes and the masters, as the layout writing does, and changes only the
  // layers' interpolation caches); what comes between changes nothing the
  // layout writing reads.
  const bool variable = fOptions.ExportVar == TExportVar::evVariable && font.IsVariable();
  TLayoutWriting layout;
  const bool besideGvar = variable && !asCFF;
  BuildLayoutTables(besideGvar ? &layout : nullptr);

  // B4: variation tables.
  TVarExporter writer(font);
  try {
    CheckAborted();
    Progress("Collecting variable font data", 47, true);
    if (!variable) font.RemoveVar();
    if (font.VariationAxes().Count() > 0) {
      font.VariationAxes().AddToName(name.NameList);
      font.StyleAttributes().AddToName(name.NameList);
      writer.SaveToStreamSTAT(StreamOf(AddTable<TTableSTAT>(fFontTables, "STAT")));
    }
    if (variable) {
      font.VarInstances().AddToName(name.NameList);
      font.VariationAxes().Optimize();
      Progress("Collecting variable font data.", 50, true);
      if (font.VariationAxes().HasAxisValueMaps())
        writer.SaveToStreamAvar(StreamOf(AddTable<TTableAvar>(fFontTables, "avar")));
      Progress("Collecting variable font data..", 54, true);
      writer.SaveToStreamFvar(StreamOf(AddTable<TTableFvar>(fFontTables, "fvar")));
      Progress("Collecting variable font data...", 58, true);
      if (!asCFF) {
        TMemoryStream& gvar = StreamOf(AddTable<TTableGvar>(fFontTables, "gvar"));
        RunBeside([&] { layout.Run(); }, [&] { writer.SaveToStreamGvar(gvar); });
      }
      Progress("Collecting variable font data....", 62, true);
      if (asCFF) writer.SaveToStreamHVAR(StreamOf(AddTable<TTableHVAR>(fFontTables, "HVAR")));
      font.FontMasters().NormalizeCaret();
      Progress("Collecting variable font data.....", 63, true);
      if (font.FontMasters().HasVariableMetrics())
        writer.SaveToStreamMVAR(StreamOf(AddTable<TTableMVAR>(fFontTables, "MVAR")));
      Progress("Collecting variable font data......", 63, true);
    }
  } catch (...) {
    // The layout writing came first: what it raises is raised instead.
    const std::exception_ptr error = std::current_exception();
    if (besideGvar && !layout.Done) layout.Run();
    std::rethrow_exception(error);
  }
  fWarnings.insert(fWarnings.end(), writer.Warnings().begin(), writer.Warnings().end());
  Progress(65);

  // B5: layout clean-up.
  int32_t maxContext = 0;
  for (const char* tag : {"GPOS", "GSUB"}) {
    TFontTable* table = fFontTables.TableByName(TTag(tag));
    if (table && table->IsEmpty()) {
      fFontTables.DeleteTableByName(TTag(tag));
      table = nullptr;
    }
    if (auto* gsub = dynamic_cast<TTableGSUB*>(table)) maxContext = std::max(maxContext, gsub->MaxContext());
    if (auto* gpos = dynamic_cast<TTableGPOS*>(table)) maxContext = std::max(maxContext, gpos->MaxContext());
  }
  if (TTableOS_2* os2 = FontTableOS_2()) os2->usMaxContext = static_cast<uint16_t>(std::min(maxContext, 0xFFFF));
  if (legacy && !fOptions.ExcludeDSIG && (FontTableGSUB() || FontTableGPOS()))
    fFontTables.Add(CreateFontTableByTag(TTag("DSIG")));
  Progress(66);
}

void TOpenTypeExporter::BuildLayoutTables(TLayoutWriting* aDeferred) {
  TOpenTypeFeatureSet& features = fFontContainer->FeatureSet();
  CheckAborted();
  Progress("Collecting OpenType layout features", 22, true);
  fFeatureTags.clear();
  features.PrepareBeforeSplit();
  TLayoutWriting own;
  TLayoutWriting& writing = aDeferred ? *aDeferred : own;
  writing.Splitter = std::make_unique<TOpenTypeFeatureSplitter>(features);
  TOpenTypeFeatureSplitter& splitter = *writing.Splitter;
  splitter.Split();
  Progress(23);
  TOpenTypeFeatureSet& gsub = splitter.GSUBSet();
  TOpenTypeFeatureSet& gpos = splitter.GPOSSet();
  const TOpenTypeScriptTag latn(MakeOTTag('l', 'a', 't', 'n'));
  if (!fOptions.ExportAsCFF && gpos.Scripts().FindByTag(latn)) gsub.Scripts().ForceByEnum(latn);
  // A script of the imported GSUB or GPOS table whose features reach no
  // lookup of that kind (or that has no features) is not in the split
  // part; while the layout model keeps the script, the part gets it back
  // with an empty default language system. A table that only lists
  // scripts is kept so: without GPOS, shapers position marks their own way.
  const auto keepImportedScripts = [&](TOpenTypeFeatureSet& aPart, const std::vector<uint32_t>& aScripts) {
    for (const uint32_t tag : aScripts)
      if (!aPart.Scripts().FindByTag(tag) && features.Scripts().FindByTag(tag))
        aPart.Scripts().ForceByEnum(tag)->ForceLanguage(0);
  };
  keepImportedScripts(gsub, fFontContainer->ImportedTables().GSUBScripts);
  keepImportedScripts(gpos, fFontContainer->ImportedTables().GPOSScripts);
  for (TOpenTypeFeatureSet* part : {&gsub, &gpos})
    for (int32_t i = 0; i < part->Features().Count(); ++i) {
      const TTag tag(std::string(part->Features().Get(i)->Tag().Tag().data(), 4));
      if (std::find(fFeatureTags.begin(), fFeatureTags.end(), tag) == fFeatureTags.end()) fFeatureTags.push_back(tag);
    }
  std::sort(fFeatureTags.begin(), fFeatureTags.end());
  writing.Settings.FontExportCompressOTLF = fOptions.CompressOTLF;
  bool written = false;
  // A part without scripts is written only where the imported file had the
  // table: an empty GPOS still tells shapers not to place marks their own
  // way, so leaving it out changes how text renders.
  const std::vector<std::string>& importedTables = fFontContainer->ImportedTables().Tables;
  auto writePart = [&]<class T>(TOpenTypeFeatureSet& aPart, const char* aTag, int aPercent) -> TStream* {
    CheckAborted();
    if (aPart.Scripts().Count() == 0 &&
        std::find(importedTables.begin(), importedTables.end(), aTag) == importedTables.end())
      return nullptr;
    T& table = AddTable<T>(fFontTables, aTag);
    table.SetMaxContext(aPart.GetMaxContext());
    Progress(aPercent);
    if (!aDeferred) aPart.SaveToFontStream(table.Data(), &writing.Settings);
    written = true;
    return &table.Data();
  };
  writing.GSUB = writePart.operator()<TTableGSUB>(gsub, "GSUB", 25);
  writing.GPOS = writePart.operator()<TTableGPOS>(gpos, "GPOS", 35);
  CheckAborted();
  if (written) {
    Progress(45);
    writing.GDEF = &AddTable<TTableGDEF>(fFontTables, "GDEF").Data();
    if (!aDeferred) features.SaveToFontGDEFStream(*writing.GDEF);
  }
  Progress(46);
}

void TOpenTypeExporter::AddWarning(const std::string& aLine) {
  if (std::find(fWarnings.begin(), fWarnings.end(), aLine) == fWarnings.end()) fWarnings.push_back(aLine);
}

void TOpenTypeExporter::AddFileWarnings() {
  TFontContainer& font = *fFontContainer;
  const TFontContainer::TImportedTables& imported = font.ImportedTables();
  const auto list = [](const std::vector<std::string>& aItems) {
    std::string text;
    for (const std::string& item : aItems) text += (text.empty() ? "" : ", ") + item;
    return text;
  };
  const auto count = [](size_t aCount, const char* aOne, const char* aMany) {
    return std::to_string(aCount) + " " + (aCount == 1 ? aOne : aMany);
  };
  if (!imported.Tables.empty()) {
    std::vector<std::string> written, leftOut, added;
    for (int i = 0; i < fFontTables.Count(); ++i)
      written.push_back(TagToString(PadTag(fFontTables.Get(i)->TableTag())));
    for (const std::string& tag : imported.Tables)
      if (std::find(written.begin(), written.end(), tag) == written.end() &&
          std::find(leftOut.begin(), leftOut.end(), tag) == leftOut.end())
        leftOut.push_back(tag);
    for (const std::string& tag : written)
      if (std::find(imported.Tables.begin(), imported.Tables.end(), tag) == imported.Tables.end())
        added.push_back(tag);
    std::sort(leftOut.begin(), leftOut.end());
    std::sort(added.begin(), added.end());
    if (!leftOut.empty()) AddWarning(count(leftOut.size(), "table left out: ", "tables left out: ") + list(leftOut));
    if (!added.empty()) AddWarning(count(added.size(), "table added: ", "tables added: ") + list(added));
  }
  if (!fGlyphsLeftOut.empty()) {
    constexpr size_t kNamesShown = 10;
    std::string names;
    for (size_t i = 0; i < fGlyphsLeftOut.size() && i < kNamesShown; ++i)
      names += (i == 0 ? "" : ", ") + (fGlyphsLeftOut[i].empty() ? std::string("(unnamed)") : fGlyphsLeftOut[i]);
    if (fGlyphsLeftOut.size() > kNamesShown)
      names += " and " + std::to_string(fGlyphsLeftOut.size() - kNamesShown) + " more";
    AddWarning(count(fGlyphsLeftOut.size(), "glyph left out: ", "glyphs left out: ") + names + ".");
  }
  if (fGlyphNamesReplaced > 0)
    AddWarning(count(size_t(fGlyphNamesReplaced), "glyph name replaced by its production name",
                     "glyph names replaced by production names") +
               ", such as " + fGlyphNameExample + ".");
  if (!font.IsSymbol() && !imported.MacintoshControlCodes.empty()) {
    std::vector<std::string> codes;
    for (const int32_t code : imported.MacintoshControlCodes)
      if (font.CharacterByCodepoint(code)) {
        char text[12];
        snprintf(text, sizeof text, "U+%04X", unsigned(code));
        codes.push_back(text);
      }
    if (!codes.empty())
      AddWarning(count(codes.size(), "control character of the Macintosh character map written",
                       "control characters of the Macintosh character map written") +
                 " to the Unicode character maps too: " + list(codes) + ".");
  }
  if (TTableCFF* cff = FontTableCFF();
      cff && cff->CFFFont().Count() > 0 && cff->CFFFont().GetItem(0)->CharSet().NeedsCIDKeys())
    AddWarning(count(size_t(font.Count()), "glyph written CID-keyed, without its glyph name",
                     "glyphs written CID-keyed, without glyph names") +
               ": the names do not fit the CFF table's strings.");
  if (fNotdefOutlineAdded) AddWarning("The .notdef glyph had no outline and was given the default one.");
}

void TOpenTypeExporter::DropColorTables() {
  TTableCOLR* colr = FontTableCOLR();
  TTableSVG* svg = FontTableSVG();
  const bool empty = (!colr || colr->IsEmpty()) && (!svg || svg->IsEmpty());
  auto drop = [this](const char* aTag) {
    if (fFontTables.TableByName(TTag(aTag))) fFontTables.DeleteTableByName(TTag(aTag));
  };
  if (empty || fOptions.ColorFormat == TColorFormat::cfNone) {
    drop("COLR");
    drop("CPAL");
    drop("SVG ");
    return;
  }
  switch (fOptions.ColorFormat) {
    case TColorFormat::cfCOLR:
      drop("SVG ");
      break;
    case TColorFormat::cfSVGCPAL:
      drop("COLR");
      break;
    case TColorFormat::cfSVG:
      drop("COLR");
      drop("CPAL");
      break;
    default:
      break;
  }
  // A colour table without content is not written: an empty COLR or CPAL
  // kept by the format would describe no glyphs or no palette.
  if (TTableCOLR* kept = FontTableCOLR(); kept && kept->IsEmpty()) drop("COLR");
  if (TTableCPAL* kept = FontTableCPAL(); kept && kept->Palettes.empty()) drop("CPAL");
  if (TTableSVG* kept = FontTableSVG(); kept && kept->IsEmpty()) drop("SVG ");
}

void TOpenTypeExporter::CopyRawTables() {
  TFontContainer& font = *fFontContainer;
  TUnknownTables& tables = font.UnknownTables();
  font.UpdateIndexes();
  std::unordered_map<int64_t, int32_t> written;
  written.reserve(size_t(font.Count()));
  for (int32_t i = 0; i < font.Count(); ++i) written.emplace(font.Items(i)->StableId(), i);
  // The written id of each glyph of the source, -1 for one left out.
  static const std::vector<int64_t> kNone;
  static const std::vector<TKeptTableGlyphs> kNoTables;
  const std::vector<int64_t>& sourceIds = fGlyphFilter ? fGlyphFilter->SourceGlyphIds() : kNone;
  const std::vector<TKeptTableGlyphs>& keptTables = fGlyphFilter ? fGlyphFilter->KeptTables() : kNoTables;
  const std::vector<int32_t> newIds = KeptTableNewIds(sourceIds, written);
  bool unchanged = sourceIds.size() == size_t(font.Count());
  for (size_t g = 0; unchanged && g < newIds.size(); ++g) unchanged = newIds[g] == int32_t(g);
  std::vector<std::string> renumbered;
  for (int i = 0; i < tables.Count(); ++i) {
    TTableUnknown& source = tables.Items(i);
    const std::string tag = TagToString(PadTag(source.TableTag()));
    TMemoryStream& bytes = source.MemoryStream();
    std::string data(reinterpret_cast<const char*>(bytes.Memory()), size_t(bytes.Size()));
    const TKeptTableGlyphs* kept =
        size_t(i) < keptTables.size() && keptTables[size_t(i)].Tag() == tag ? &keptTables[size_t(i)] : nullptr;
    // A table added after the copy was read is read now.
    std::optional<TKeptTableGlyphs> reread;
    if (!kept) kept = &reread.emplace(ReadKeptTable(tables, i, int32_t(sourceIds.size())));
    if (!kept->Readable()) {
      if (!unchanged) {
        AddWarning("Table '" + tag + "' left out: its glyph references cannot be read (" + kept->Problem() +
                   "), and the file does not keep every glyph at its place.");
        continue;
      }
      AddWarning("Table '" + tag + "' copied unchanged with every glyph kept: its glyph references cannot be read (" +
                 kept->Problem() + ").");
    } else {
      std::string problem;
      std::string out;
      std::vector<uint16_t> leftOut;
      if (!kept->Renumber(newIds, font.Count(), out, problem, &leftOut)) {
        AddWarning("Table '" + tag + "' left out: its glyph ids cannot be renumbered (" + problem + ").");
        continue;
      }
      if (out != data) renumbered.push_back(tag);
      data = std::move(out);
      // A bitmap pair says it once, by its data table.
      const std::string companion = TKeptTableGlyphs::CompanionTag(tag);
      if (!leftOut.empty() && (tag == "sbix" || tag == "EBDT" || tag == "CBDT"))
        AddWarning(std::to_string(leftOut.size()) + (leftOut.size() == 1 ? " glyph's bitmaps" : " glyphs' bitmaps") +
                   " left out of '" + (companion.empty() ? tag : companion + "' and '" + tag) +
                   "' with the glyphs that are not written.");
    }
    auto table = std::make_unique<TTableUnknown>(source.TableTag());
    if (!data.empty()) table->MemoryStream().WriteBuffer(data.data(), int64_t(data.size()));
    fFontTables.Add(std::move(table));
  }
  if (!renumbered.empty()) {
    std::sort(renumbered.begin(), renumbered.end());
    std::string list;
    for (const std::string& tag : renumbered) list += (list.empty() ? "" : ", ") + tag;
    AddWarning(std::to_string(renumbered.size()) + (renumbered.size() == 1 ? " table" : " tables") +
               " changed: " + list + " (glyph ids renumbered to the written glyph order).");
  }
}

}  // namespace vc
