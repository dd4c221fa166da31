/*
 * Writes each table as big-endian fields into a local memory stream and hands the result over in
 * one final copy. The fvar, avar and gvar routines work from the axes in use, while STAT lists the
 * whole axis list. gvar, HVAR and MVAR take their deltas from interpolators over the masters, and
 * the latter two gather them in an item variation store whose regions are made on demand. Offsets
 * are computed from fixed header sizes before the parts they point at are written, so the order of
 * the writes has to match that arithmetic.
 */
#include "tables/var_exporter.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/parallel_for.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/interpolators.h"
#include "variation/item_variation_store.h"
#include "variation/item_variation_store_builder.h"
#include "variation/style_attributes.h"
#include "variation/tuple_variations.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// Copies a finished table into the destination stream at its position.
void Deliver(TMemoryStream& aTable, TStream& aStream) {
  // An empty buffer is a normal case: a STAT table without axis values delivers an empty value
  // block here.
  if (aTable.Size() > 0) aStream.WriteBuffer(aTable.Memory(), aTable.Size());
}

// The pointers refer into aAxes, so the list must not change while they are in use. fvar writes
// its axis records and its instance coordinates from one such vector, which keeps the two in the
// same order.
std::vector<TVariationAxis*> UsedAxes(TVariationAxes& aAxes) {
  std::vector<TVariationAxis*> used;
  for (int i = 0; i < aAxes.Count(); ++i)
    if (aAxes[i].axisUsed) used.push_back(&aAxes[i]);
  return used;
}

// Every glyph's interpolator made (it reads the glyph's own layers, the
// axes and the masters, and caches into the glyph's layers only) and its
// headers' PrepareForSave, spread over worker threads. What making a
// glyph's interpolator raises is kept in aMakeFailures at its index (that
// glyph's entry stays null), what its preparation raises in aFailures.
void PrepareGlyphVariations(TFontContainer& aFont, std::vector<TGlyphLayerInterpolator*>& aInterpolators,
                            std::vector<std::exception_ptr>& aMakeFailures,
                            std::vector<std::exception_ptr>& aFailures) {
  // Glyphs are taken in small batches (one glyph's work is short), by a
  // thread for every 64 of them at most.
  ParallelForEachIndex(aInterpolators.size(), 16, std::min<size_t>(8, aInterpolators.size() / 64 + 1), [&](size_t i) {
    TGlyphLayers* layers = aFont.Items(int(i))->Layers();
    // A glyph without layers keeps its null entry, and the writing loop in SaveToStreamGvar then
    // gives it an empty record.
    if (!layers) return;
    // The two steps have separate try blocks because their failures surface at different times:
    // the first kind before any record is written, the second when the glyph's turn comes in the
    // writing loop.
    try {
      aInterpolators[i] = layers->PrepareInterpolator();
    } catch (...) {
      // Kept as an exception_ptr so that the caller can rethrow in glyph order, whichever thread
      // failed first.
      aMakeFailures[i] = std::current_exception();
      return;
    }
    try {
      aInterpolators[i]->TupleVariationHeaders().PrepareForSave();
    } catch (...) {
      // The interpolator stays set, so the writing loop can still list its skipped masters before
      // it rethrows this.
      aFailures[i] = std::current_exception();
    }
  });
}

// An axis index of a STAT value record: the item index of the pair's axis.
int StatAxisIndex(const TAxisItem& aItem) { return aItem.axis ? aItem.axis->ItemIndex() : -1; }

}  // namespace

TVarExporter::TVarExporter(TFontContainer& aFontContainer) : fFontContainer(aFontContainer) {}

void TVarExporter::AddWarning(const std::string& aText) {
  LogWarning(aText);
  fWarnings.push_back(aText);
}

void TVarExporter::SaveToStreamFvar(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  TVarInstances& instances = fFontContainer.VarInstances();
  const std::vector<TVariationAxis*> used = UsedAxes(axes);
  const bool withPostScript = instances.IncludesPostScriptNames();
  // Four bytes per coordinate, plus the subfamily name ID and the flags, plus two bytes for a
  // PostScript name ID. With two axes that is 12 bytes, or 14 with the names. The size holds for
  // the whole table, so the last field is written for all included instances or for none.
  const int64_t instanceSize = 4 * int64_t(used.size()) + (withPostScript ? 6 : 4);

  TMemoryStream table;
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, 0);
  // The axis records start right behind the 16-byte header. The word after this offset is a
  // reserved field that the format fixes at 2.
  WriteUInt16BE(table, 16);
  WriteUInt16BE(table, 2);
  WriteUInt16BE(table, axes.Used());
  // An axis record is a tag, three 16.16 values, flags and a name ID: 4 + 12 + 2 + 2 = 20 bytes.
  WriteUInt16BE(table, 20);
  WriteUInt16BE(table, instances.IncludesCount());
  WriteUInt16BE(table, instanceSize);
  for (const TVariationAxis* axis : used) {
    WriteTag(table, axis->AxisTag);
    WriteFixed(table, axis->minValue);
    WriteFixed(table, axis->defaultValue);
    WriteFixed(table, axis->maxValue);
    WriteUInt16BE(table, axis->Flags());
    WriteUInt16BE(table, axis->axisNameID);
  }
  for (int i = 0; i < instances.Count(); ++i) {
    const TVarInstance& instance = instances[i];
    // The instances passed over here must be the ones IncludesCount() left out, since the header
    // already holds that count.
    if (!instance.Include) continue;
    WriteUInt16BE(table, instance.SubfamilyNameID);
    WriteUInt16BE(table, 0);
    for (const TVariationAxis* axis : used) {
      // The coordinate is found by the axis's location index, not by the axis's place in this
      // loop.
      const int at = axis->LocationIndex();
      if (at < 0 || at >= instance.Coordinates.Count())
        RaiseError("Instance %d has no coordinate for axis %s", {i, TagToString(axis->AxisTag)});
      // The model holds design-space coordinates and the table wants user values, the reverse of
      // the conversion made by the importer's InstantiateMasters.
      WriteFixed(table, axis->DesignSpaceToUser(instance.Coordinates[at]));
    }
    if (withPostScript) WriteUInt16BE(table, instance.PostScriptNameID);
  }
  Deliver(table, aStream);
}

void TVarExporter::SaveToStreamAvar(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  TMemoryStream table;
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, 0);
  WriteUInt16BE(table, 0);
  WriteUInt16BE(table, axes.Used());
  // The segment maps carry neither tags nor offsets. A reader pairs them with the axes by order
  // alone, so an axis that wrote nothing would shift the maps of those after it.
  for (const TVariationAxis* axis : UsedAxes(axes)) axis->SaveValueMapsToStream(table);
  Deliver(table, aStream);
}

// Glyph records go to one buffer while the offsets note where each ends. The header needs the
// shared tuple count and the offset format, which are known only after the last record, so it goes
// to a second buffer afterwards.
void TVarExporter::SaveToStreamGvar(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  const int axisCount = axes.Used();
  const int glyphCount = fFontContainer.Count();

  // The glyphs' interpolators are made and the point numbers of every
  // glyph chosen on worker threads, glyph by glyph; a glyph whose
  // interpolator could not be made fails the table before anything is
  // written (the first such glyph in glyph order). Then the records are
  // written in glyph order, sharing the tuples.
  std::vector<TGlyphLayerInterpolator*> interpolators(static_cast<size_t>(glyphCount), nullptr);
  std::vector<std::exception_ptr> makeFailures(static_cast<size_t>(glyphCount));
  std::vector<std::exception_ptr> failures(static_cast<size_t>(glyphCount));
  PrepareGlyphVariations(fFontContainer, interpolators, makeFailures, failures);
  for (const std::exception_ptr& failure : makeFailures)
    if (failure) std::rethrow_exception(failure);

  TMemoryStream data;
  TVarTuples sharedTuples;
  TOffsets offsets;
  // There is one offset more than there are glyphs: record i spans offset i to offset i + 1. A
  // glyph that writes nothing repeats the previous offset and so has length 0.
  offsets.Add(0);
  for (int i = 0; i < glyphCount; ++i) {
    TGlyphContainer* glyph = fFontContainer.Items(i);
    if (TGlyphLayerInterpolator* interpolator = interpolators[size_t(i)]) {
      for (TFontMaster* master : interpolator->SkippedMasters())
        AddWarning("Glyph " + glyph->Name() + ": no region for master " + master->GetName());
      // Raised at the glyph's turn, so the warnings of this glyph and those before it are already
      // listed.
      if (failures[size_t(i)]) std::rethrow_exception(failures[size_t(i)]);
      // The shared tuples build up from glyph to glyph, which is why this loop runs on one thread.
      if (interpolator->TupleVariationHeaders().SaveToStream(data, sharedTuples) ==
          TGlyphVariationsSaved::gvsIncompatible)
        AddWarning("Glyph " + glyph->Name() + ": written without variations (incompatible masters)");
    }
    // The offsets are kept as int32_t, so the size is checked before the cast.
    if (data.Size() > INT32_MAX) RaiseError("The glyph variation data exceeds 2 GB");
    offsets.Add(static_cast<int32_t>(data.Size()));
  }
  // Has to follow the last Add and precede the questions about format and size. The 16-bit form
  // stores halved offsets, so the highest position it can express is 2 * 0xFFFF = 0x1FFFE.
  offsets.Finalize();
  const bool longOffsets = offsets.Format() == TOffsetFormat::ofuint32;

  TMemoryStream table;
  // Three glyphs with 16-bit offsets take four entries of 2 bytes, which puts the shared tuples at
  // 20 + 8 = 28.
  const int64_t sharedTuplesOffset = 20 + offsets.Size();
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, 0);
  WriteUInt16BE(table, axisCount);
  WriteUInt16BE(table, sharedTuples.Count());
  WriteUInt32BE(table, sharedTuplesOffset);
  WriteUInt16BE(table, glyphCount);
  WriteUInt16BE(table, longOffsets ? 1 : 0);
  // A shared tuple takes 2 bytes per axis. Five tuples over two axes, starting at 28, put the
  // glyph data at 28 + 20 = 48.
  WriteUInt32BE(table, sharedTuplesOffset + int64_t(sharedTuples.Count()) * axisCount * 2);
  offsets.SaveToFontStream(table);
  sharedTuples.SaveToStream(table);
  if (longOffsets) {
    Deliver(data, table);
  } else {
    static const uint8_t zero = 0;
    for (int i = 0; i < glyphCount; ++i) {
      // These are positions in the unpadded buffer. Records of 5 and 4 bytes lie at 0 and 5 there,
      // but at 0 and 6 in the table once the first has its zero byte.
      const int64_t start = offsets.Get(i), length = offsets.Get(i + 1) - start;
      if (length > 0) table.WriteBuffer(data.Memory() + start, length);
      if (length % 2 != 0) table.WriteBuffer(&zero, 1);
    }
  }
  Deliver(table, aStream);
}

void TVarExporter::SaveToStreamHVAR(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  TItemVariationStore store;
  TDeltaSetIndexMap advanceMap;
  for (int i = 0; i < fFontContainer.Count(); ++i) {
    // Made for a glyph without layers too, because the map is indexed by glyph.
    auto entry = std::make_unique<TItemVariationOptimizeEntry>();
    if (TGlyphLayers* layers = fFontContainer.Items(i)->Layers()) {
      TGlyphLayerInterpolatorAdvanceWidth interpolator(&axes, *layers);
      interpolator.Prepare();
      TTupleVariationHeadersAdvanceWidth& headers = interpolator.TupleVariationHeaders();
      for (int h = 0; h < headers.Count(); ++h) {
        const TTupleVariationHeaderAdvanceWidth& header = *headers[h];
        // Skipping a zero delta before ForceRegion also keeps the store free of a region that only
        // zeros would use.
        if (header.DeltaAdvanceWidth() == 0) continue;
        entry->Add(store.ForceRegion(header), header.DeltaAdvanceWidth());
      }
    }
    // The map gets the record's address before the entry is moved into the store. Moving the
    // unique_ptr leaves the object in place, so the address stays good, and the map is saved only
    // after the collected entries are processed.
    advanceMap.Add(&entry->ValueRecord());
    store.CollectVariation(std::move(entry));
  }
  store.ProcessCollectedEntries();

  TMemoryStream storeBytes;
  // Saved to a buffer of its own because the header needs its size: a store of 100 bytes puts the
  // advance map at 120.
  store.SaveToStream(storeBytes, axes);
  TMemoryStream table;
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, 0);
  WriteUInt32BE(table, 20);
  WriteUInt32BE(table, 20 + storeBytes.Size());
  WriteUInt32BE(table, 0);
  WriteUInt32BE(table, 0);
  Deliver(storeBytes, table);
  advanceMap.SaveToStream(table);
  Deliver(table, aStream);
}

void TVarExporter::SaveToStreamMVAR(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  TFontMetricsInterpolator& interpolator = *fFontContainer.FontMasters().GetMetricsInterpolator();
  for (TFontMaster* master : interpolator.SkippedMasters())
    AddWarning("Font metrics: no region for master " + master->GetName());
  TFontMetricsHeaders& headers = interpolator.FontMetricsHeaders();

  TItemVariationStore store;
  TMVValueRecords records;
  const auto& values = TVariationMetrics::Values();
  const TFontMaster* defaultMaster = fFontContainer.FontMasters().DefaultMaster();
  for (int k = 0; k < TVariationMetrics::kValueCount; ++k) {
    // The last gasp range ends at 0xFFFF wherever the font is instanced (the
    // table requires it): a master without gasp values does not move it.
    const std::string_view tag = values[size_t(k)].Tag;
    // Gasp values below 0xFFFF in the default master are still written.
    if (defaultMaster && tag.substr(0, 3) == "gsp" && defaultMaster->Metrics().*values[size_t(k)].Field == 0xFFFF)
      continue;
    TItemVariationDataSubtable deltas;
    // One row per metric, growing in step with the region indexes, so that column n belongs to
    // region n. Deltas of 0, 12 and -5 over three headers give two regions and the row 12, -5.
    TDeltaSet& row = deltas.AddDeltaSet();
    for (int h = 0; h < headers.Count(); ++h) {
      const TFontMetricsHeader& header = *headers[h];
      const int32_t delta = header.Delta(k);
      if (delta == 0) continue;
      deltas.RegionIndexes().Add(store.ForceRegion(header));
      row.Add(delta);
    }
    // A metric without deltas gets no record, which readers take as no variation.
    if (deltas.RegionIndexes().Count() == 0) continue;
    TMVValueRecord& record = records.Add();
    record.valueTag = TTag(values[size_t(k)].Tag);
    // The record goes along to receive the outer and inner index written below.
    store.MergeVariation(deltas, record);
  }
  // The format requires tag order, which lets readers search the records by halves.
  records.SortByTag();

  TMemoryStream table;
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, 0);
  WriteUInt16BE(table, 0);
  WriteUInt16BE(table, 8);
  WriteUInt16BE(table, records.Count());
  // Three records put the store at 12 + 24 = 36.
  WriteUInt16BE(table, 12 + 8 * int64_t(records.Count()));
  for (int i = 0; i < records.Count(); ++i) {
    const TMVValueRecord& record = records.Items(i);
    WriteTag(table, record.valueTag);
    WriteUInt16BE(table, record.deltaSetOuterIndex);
    WriteUInt16BE(table, record.deltaSetInnerIndex);
  }
  store.SaveToStream(table, axes);
  Deliver(table, aStream);
}

void TVarExporter::SaveToStreamSTAT(TStream& aStream) {
  TVariationAxes& axes = fFontContainer.VariationAxes();
  TStyleAttributes& attributes = fFontContainer.StyleAttributes();
  TStatAxisValues& values = attributes.StatAxisValues;
  // Comes first because the axis values name their axes by item index, which has to match the
  // order of the design-axis records.
  axes.RebuildIds();

  // A value table of a format the table does not define would be a bare
  // format word that readers take for the start of a real record: such
  // values are left out.
  std::vector<const TStatAxisValue*> written;
  for (int i = 0; i < values.Count(); ++i)
    if (values.Items(i).format >= 1 && values.Items(i).format <= 4) written.push_back(&values.Items(i));

  TMemoryStream valueData;
  std::vector<int64_t> valueOffsets;
  const int64_t arraySize = 2 * int64_t(written.size());
  for (const TStatAxisValue* value : written) {
    // Offsets count from the start of the offset array and so include its own size. With two
    // values, the first 12 bytes long, they are 4 and 16.
    valueOffsets.push_back(arraySize + valueData.Size());
    WriteUInt16BE(valueData, value->format);
    if (value->format == 4) {
      const TAxisCombinations& items = value->axisCombinations;
      WriteUInt16BE(valueData, items.Count());
      WriteUInt16BE(valueData, value->Flags());
      WriteUInt16BE(valueData, value->valueNameID);
      for (int k = 0; k < items.Count(); ++k) {
        WriteUInt16BE(valueData, StatAxisIndex(items.Items(k)));
        WriteFixed(valueData, items.Items(k).value);
      }
      continue;
    }
    if (value->axisCombinations.Count() == 0)
      RaiseError("STAT axis value %d (format %d) names no axis", {value->ItemIndex, int(value->format)});
    const TAxisItem& item = value->axisCombinations.Items(0);
    WriteUInt16BE(valueData, StatAxisIndex(item));
    WriteUInt16BE(valueData, value->Flags());
    WriteUInt16BE(valueData, value->valueNameID);
    WriteFixed(valueData, item.value);
    if (value->format == 2) {
      // Written as raw 16.16 integers, so an open range end such as 0x7FFFFFFF goes out unchanged.
      WriteInt32BE(valueData, value->rangeMinValue.AsInt32());
      WriteInt32BE(valueData, value->rangeMaxValue.AsInt32());
    } else if (value->format == 3) {
      WriteFixed(valueData, value->linkedValue);
    }
  }

  const int64_t axesOffset = axes.Count() > 0 ? 20 : 0;
  TMemoryStream table;
  WriteUInt16BE(table, 1);
  WriteUInt16BE(table, 2);
  WriteUInt16BE(table, 8);
  WriteUInt16BE(table, axes.Count());
  WriteUInt32BE(table, axesOffset);
  WriteUInt16BE(table, int64_t(written.size()));
  // The value offsets follow the header and the design axes; a table with
  // values but no axes still places them after its 20-byte header.
  WriteUInt32BE(table, written.empty() ? 0 : 20 + 8 * int64_t(axes.Count()));
  WriteUInt16BE(table, attributes.ElidedFallbackNameID);
  // Each record takes 8 bytes. Three axes therefore put the offset array at 20 + 24 = 44, the
  // position already given in the header.
  for (int i = 0; i < axes.Count(); ++i) {
    WriteTag(table, axes[i].AxisTag);
    WriteUInt16BE(table, axes[i].axisNameID);
    WriteUInt16BE(table, axes[i].axisOrdering);
  }
  for (int64_t offset : valueOffsets) WriteUInt16BE(table, offset);
  // The values must follow the offset array directly, as each offset assumes.
  Deliver(valueData, table);
  Deliver(table, aStream);
}

}  // namespace vc
