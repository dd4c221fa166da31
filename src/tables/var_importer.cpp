/*
 * Turns the variation tables of a font being read into axes, named instances, masters and glyph
 * layers of the model. fvar has to come first, since it makes the axes that the avar, gvar, MVAR,
 * HVAR and VVAR routines depend on. gvar and MVAR just park their data in members;
 * InstantiateMasters makes masters and layers from both, and HVAR and VVAR then set metrics on
 * such layers. TVarTableWindow checks offsets and counts against the table's end. fvar, gvar, STAT
 * and MVAR are parsed into locals, and the model or the members change once the parsing has
 * succeeded.
 */
#include "tables/var_importer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "fontdata/font_data_types_geometry.h"
#include "fontdata/font_stream_helpers.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_metrics.h"
#include "runtime/parallel_for.h"
#include "runtime/streams_stream.h"
#include "runtime/streams_substream.h"
#include "runtime/utils_garbagecollector.h"
#include "variation/font_masters.h"
#include "variation/item_variation_scalars.h"
#include "variation/item_variation_store.h"
#include "variation/style_attributes.h"
#include "variation/tuple_variations.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {

// The bytes of one table: from the stream position at entry to the stream's
// end. Every read position is checked against it before the stream moves.
class TVarTableWindow {
public:
  // The window begins wherever the stream stands, so the caller must position the stream at the
  // table first. fSize is computed from fStart, which works because fStart is declared before it.
  // A start beyond the stream's end gives size 0 instead of a negative one.
  TVarTableWindow(TStream& aStream, const char* aTag)
      : fStream(aStream), fStart(aStream.Position()), fSize(std::max<int64_t>(0, aStream.Size() - fStart)),
        fTag(aTag) {}

  int64_t Start() const { return fStart; }
  int64_t Size() const { return fSize; }
  // Raises EReadException unless [aOffset, aOffset + aLength) lies inside.
  void Need(int64_t aOffset, int64_t aLength, const char* aWhat) const {
    // The length is compared with what remains after the offset and is not added to it, so large
    // values cannot overflow. In a table of 100 bytes, offset 96 passes with length 4 and raises
    // with length 5, while offset 100 with length 0 passes.
    if (aOffset < 0 || aLength < 0 || aOffset > fSize || aLength > fSize - aOffset)
      throw EReadException(std::string(fTag) + ": " + aWhat + " past the end of the table");
  }
  // Moves to aOffset after checking that aLength bytes lie there.
  void Seek(int64_t aOffset, int64_t aLength, const char* aWhat) {
    // The check comes before the move, so a failure leaves the stream where it was.
    Need(aOffset, aLength, aWhat);
    fStream.SetPosition(fStart + aOffset);
  }
  TStream& Stream() { return fStream; }

private:
  TStream& fStream;
  int64_t fStart;
  int64_t fSize;
  // Just the pointer is kept, so the text must outlive the window; the routines here pass string
  // literals.
  const char* fTag;
};

namespace {

double Fixed(TStream& aStream) { return FixedToDouble(ReadInt32BE(aStream)); }

// The axes in use by location index.
std::vector<TVariationAxis*> UsedAxes(TVariationAxes& aAxes) {
  // Slot k belongs to the axis with location index k, which lets coordinate k of an instance be
  // paired with result[k]. A slot that no axis claims stays null, so callers have to test for it.
  std::vector<TVariationAxis*> result(static_cast<size_t>(aAxes.Used()), nullptr);
  for (int i = 0; i < aAxes.Count(); ++i) {
    TVariationAxis& axis = aAxes[i];
    const int k = axis.LocationIndex();
    if (axis.axisUsed && k >= 0 && k < static_cast<int>(result.size())) result[static_cast<size_t>(k)] = &axis;
  }
  return result;
}

}  // namespace

// The members start as empty objects and not as null, so InstantiateMasters can also run for a
// font that had no gvar or MVAR table.
TVarImporter::TVarImporter(TFontContainer& aFontContainer)
    : fFontContainer(aFontContainer),
      fGlyphVariations(std::make_unique<TGlyphVariations>()),
      fValueRecords(std::make_unique<TMVValueRecords>()),
      fItemVariationStore(std::make_unique<TItemVariationStore>()) {}

// The glyphs' variation records are many small objects that nothing reads
// once the master layers are made: the collector's thread frees them.
TVarImporter::~TVarImporter() { TGarbageCollector::Collect(std::move(fGlyphVariations)); }

// A variation table in a font without axes costs a warning, not an exception, so the import can go
// on without it.
bool TVarImporter::FontIsVariable(const char* aTag) {
  if (fFontContainer.VariationAxes().Used() > 0) return true;
  Warn(std::string("The font has no variation axes; its ") + aTag + " table is ignored.");
  return false;
}

// ---- fvar ------------------------------------------------------------------

void TVarImporter::LoadFromStreamFvar(TStream& aStream) {
  TVarTableWindow t(aStream, "fvar");
  t.Need(0, 16, "header");
  const uint16_t major = ReadUInt16BE(aStream);
  const uint16_t minor = ReadUInt16BE(aStream);
  if (major != 1) RaiseFontExceptionFmt("Unknown fvar table version (%d.%d)", {major, minor});
  const uint16_t axesArrayOffset = ReadUInt16BE(aStream);
  ReadUInt16BE(aStream);  // reserved
  const uint16_t axisCount = ReadUInt16BE(aStream);
  const uint16_t axisSize = ReadUInt16BE(aStream);
  const uint16_t instanceCount = ReadUInt16BE(aStream);
  const uint16_t instanceSize = ReadUInt16BE(aStream);
  // axisSize is used as the stride, so longer records are accepted and their tails skipped. 20
  // bytes is what the fields read below take up.
  if (axisCount > 0 && axisSize < 20) throw EReadException("fvar: axis records shorter than 20 bytes");
  const int64_t coordinatesSize = int64_t(axisCount) * 4;
  // Besides its coordinates a record needs the subfamily name ID and the flags. With two axes the
  // least size is 8 + 4 = 12.
  if (instanceCount > 0 && instanceSize < coordinatesSize + 4)
    throw EReadException("fvar: instance records shorter than their coordinates");
  // The header gives no offset for the instances: they follow the axis records directly. Two axes
  // of 20 bytes starting at 16 put them at 56.
  const int64_t instancesOffset = int64_t(axesArrayOffset) + int64_t(axisCount) * axisSize;
  t.Need(axesArrayOffset, int64_t(axisCount) * axisSize, "axis records");
  t.Need(instancesOffset, int64_t(instanceCount) * instanceSize, "instance records");

  struct TAxisRecord {
    TTag tag;
    double min = 0, def = 0, max = 0;
    uint16_t flags = 0, nameID = 0;
  };
  // Axes and instances are read into locals first, so a bad record raises before the font has
  // gained any axis.
  std::vector<TAxisRecord> axes(axisCount);
  for (int i = 0; i < axisCount; ++i) {
    t.Seek(axesArrayOffset + int64_t(i) * axisSize, 20, "axis record");
    TAxisRecord& a = axes[static_cast<size_t>(i)];
    a.tag = ReadTag(aStream);
    a.min = Fixed(aStream);
    a.def = Fixed(aStream);
    a.max = Fixed(aStream);
    a.flags = ReadUInt16BE(aStream);
    a.nameID = ReadUInt16BE(aStream);
    // Equal values pass, so an axis whose minimum, default and maximum coincide is accepted.
    if (!(a.min <= a.def && a.def <= a.max))
      throw EReadException("fvar: axis " + TagToString(a.tag) + " has its default outside its range");
  }
  struct TInstanceRecord {
    uint16_t subfamilyNameID = 0, flags = 0;
    std::vector<float> coordinates;
    int32_t postScriptNameID = -1;
  };
  std::vector<TInstanceRecord> instances(instanceCount);
  for (int i = 0; i < instanceCount; ++i) {
    t.Seek(instancesOffset + int64_t(i) * instanceSize, instanceSize, "instance record");
    TInstanceRecord& r = instances[static_cast<size_t>(i)];
    r.subfamilyNameID = ReadUInt16BE(aStream);
    r.flags = ReadUInt16BE(aStream);
    for (int k = 0; k < axisCount; ++k) r.coordinates.push_back(static_cast<float>(Fixed(aStream)));
    // The PostScript name ID counts as present just when the record is exactly 6 bytes longer than
    // its coordinates. With two axes a size of 14 has it; a size of 12 leaves the ID at -1.
    if (instanceSize == coordinatesSize + 6) r.postScriptNameID = ReadUInt16BE(aStream);
  }

  TVariationAxes& fontAxes = fFontContainer.VariationAxes();
  for (size_t i = 0; i < axes.size(); ++i) {
    TVariationAxis* axis = fontAxes.AddVariationAxis(-1);
    axis->axisUsed = true;
    // The table's values are assigned after this call, so they are the ones that remain whatever
    // the tag sets up.
    axis->InitByTag(axes[i].tag);
    axis->minValue = axes[i].min;
    axis->defaultValue = axes[i].def;
    axis->maxValue = axes[i].max;
    axis->axisHidden = (axes[i].flags & 1) != 0;
    axis->axisNameID = axes[i].nameID;
    axis->SetSelected(i == 0);
  }
  fontAxes.RebuildIds();
  for (TInstanceRecord& r : instances) {
    TVarInstance* instance = fFontContainer.VarInstances().AddInstance();
    instance->Include = true;
    instance->SubfamilyNameID = r.subfamilyNameID;
    instance->flags = r.flags;
    // These are still user values. InstantiateMasters later converts them to design space in
    // place.
    for (float c : r.coordinates) instance->Coordinates.Add(c);
    instance->PostScriptNameID = r.postScriptNameID;
  }
}

// ---- avar ------------------------------------------------------------------

void TVarImporter::LoadFromStreamAvar(TStream& aStream) {
  if (!FontIsVariable("avar")) return;
  TVarTableWindow t(aStream, "avar");
  t.Need(0, 8, "header");
  const uint16_t major = ReadUInt16BE(aStream);
  const uint16_t minor = ReadUInt16BE(aStream);
  if (major != 1) {
    // An unknown version costs just the value maps, so it is a warning here, whereas fvar, gvar
    // and MVAR raise.
    Warn(SafeFormat("The avar table of version %d.%d is not supported; the axes keep no value maps.",
                    {major, minor}));
    return;
  }
  ReadUInt16BE(aStream);  // reserved
  const uint16_t axisCount = ReadUInt16BE(aStream);
  TVariationAxes& axes = fFontContainer.VariationAxes();
  // Fewer maps than axes are accepted, and the axes beyond the count keep what they have.
  if (axisCount > axes.Count()) RaiseError("Unexpected value for AxisCount in avar");
  // The maps are loaded straight into the axes, so copies are taken first. If the third axis
  // fails, the first two are restored along with it before the exception goes on.
  std::vector<TAxisValueMaps> before(axisCount);
  for (int i = 0; i < axisCount; ++i) before[static_cast<size_t>(i)].Assign(axes[i].AxisValueMaps);
  try {
    for (int i = 0; i < axisCount; ++i) {
      axes[i].AxisValueMaps.Clear();
      // The maps follow one another without offsets, so each load must begin where the one before
      // it stopped.
      axes[i].LoadValueMapsFromStream(aStream);
    }
  } catch (...) {
    for (int i = 0; i < axisCount; ++i) axes[i].AxisValueMaps.Assign(before[static_cast<size_t>(i)]);
    throw;
  }
}

// ---- gvar ------------------------------------------------------------------

void TVarImporter::LoadFromStreamGvar(TStream& aStream) {
  if (!FontIsVariable("gvar")) return;
  TVarTableWindow t(aStream, "gvar");
  t.Need(0, 20, "header");
  const uint16_t major = ReadUInt16BE(aStream);
  const uint16_t minor = ReadUInt16BE(aStream);
  if (major != 1) RaiseFontExceptionFmt("Unknown gvar table version (%d.%d)", {major, minor});
  const uint16_t axisCount = ReadUInt16BE(aStream);
  // The axis count fixes the width of each tuple in the table, so it has to equal the number of
  // axes in use.
  if (axisCount != fFontContainer.VariationAxes().Used()) RaiseError("Unexpected value for AxisCount in gvar");
  const uint16_t sharedTupleCount = ReadUInt16BE(aStream);
  const uint32_t sharedTuplesOffset = ReadUInt32BE(aStream);
  const uint16_t glyphCount = ReadUInt16BE(aStream);
  // Records are matched to glyphs by index alone, so the counts must agree.
  if (glyphCount != fFontContainer.GlyphCount()) RaiseError("Unexpected value for GlyphCount in gvar");
  const uint16_t flags = ReadUInt16BE(aStream);
  const uint32_t dataArrayOffset = ReadUInt32BE(aStream);
  const bool longOffsets = (flags & 1) != 0;

  const int64_t offsetCount = int64_t(glyphCount) + 1;
  t.Need(20, offsetCount * (longOffsets ? 4 : 2), "glyph offsets");
  std::vector<int64_t> offsets(static_cast<size_t>(offsetCount));
  // Short offsets are stored halved: 0x0010 means byte 32. Long ones are plain byte positions.
  // Both are widened to 64 bits, so adding the data array's offset later cannot wrap.
  for (auto& o : offsets) o = longOffsets ? int64_t(ReadUInt32BE(aStream)) : int64_t(ReadUInt16BE(aStream)) * 2;
  for (int64_t i = 1; i < offsetCount; ++i)
    if (offsets[static_cast<size_t>(i)] < offsets[static_cast<size_t>(i - 1)])
      throw EReadException(SafeFormat("gvar: the offset of glyph %d goes down", {int(i)}));
  // As the offsets do not go down, the last one is the largest, and this one check covers all the
  // records. The threaded reading below relies on it, because it takes its bytes by pointer and
  // not through the window.
  t.Need(dataArrayOffset, offsets.back(), "glyph variation data");

  TVarTuples sharedTuples;
  t.Seek(sharedTuplesOffset, int64_t(sharedTupleCount) * axisCount * 2, "shared tuples");
  sharedTuples.LoadFromStream(aStream, sharedTupleCount, axisCount);

  // Each glyph's record reads nothing but its own list and default
  // outline: from memory, the records are read on several threads first;
  // the errors are then reported in glyph order, as one by one.
  // The lists are made there too: making one reads nothing but its glyph's
  // layers.
  std::vector<std::unique_ptr<TTupleVariationHeaders>> lists(glyphCount);
  // Also tells the loop below which way the records were read: it is filled when they were read on
  // threads and stays empty when they are still to be read from the stream.
  std::vector<std::exception_ptr> errors;
  // Layers() is dereferenced, so the glyphs must have their layer stacks before gvar is read.
  const auto makeList = [&](int aGlyph) {
    lists[size_t(aGlyph)] = std::make_unique<TTupleVariationHeaders>(*fFontContainer.Items(aGlyph)->Layers());
  };
  // Several threads cannot share one stream position, so the threaded way needs a stream whose
  // bytes are in memory. Fonts below 512 glyphs, and other kinds of stream, are read one record at
  // a time.
  auto* memory = dynamic_cast<TMemoryStream*>(&aStream);
  if (memory && glyphCount >= 512) {
    errors.resize(glyphCount);
    // Memory() is the start of the whole stream, so the table's own start has to be added to the
    // offset within the table.
    const uint8_t* records = memory->Memory() + t.Start() + dataArrayOffset;
    ParallelForEachIndex(glyphCount, 64, 8, [&](size_t aGlyph) {
      makeList(static_cast<int>(aGlyph));
      const int64_t begin = offsets[aGlyph];
      const int64_t length = offsets[aGlyph + 1] - begin;
      // An empty record is valid: the glyph keeps its empty list and has no variations.
      if (length <= 0) return;
      try {
        lists[aGlyph]->LoadFromBytes(records + begin, length, axisCount, sharedTuples);
      } catch (...) {
        errors[aGlyph] = std::current_exception();
      }
    });
  } else {
    for (int i = 0; i < glyphCount; ++i) makeList(i);
  }
  auto variations = std::make_unique<TGlyphVariations>();
  for (int i = 0; i < glyphCount; ++i) {
    std::unique_ptr<TTupleVariationHeaders>& headers = lists[size_t(i)];
    const int64_t begin = offsets[static_cast<size_t>(i)];
    const int64_t length = offsets[static_cast<size_t>(i) + 1] - begin;
    if (length > 0) {
      // Done in the threaded case too, where the record is then skipped by its length, so the
      // stream moves as it would after reading it.
      t.Seek(int64_t(dataArrayOffset) + begin, length, "glyph variation data");
      try {
        if (errors.empty())
          headers->LoadFromStream(aStream, length, axisCount, sharedTuples);
        else if (errors[size_t(i)])
          std::rethrow_exception(errors[size_t(i)]);
        else
          aStream.Seek(length, TSeekOrigin::soCurrent);
      } catch (const Exception& e) {
        // A failed load can leave the list partly filled, so a new empty one replaces it. This
        // glyph loses its variations and the others keep theirs. An error of a type not derived
        // from Exception is not caught here and ends the routine.
        headers = std::make_unique<TTupleVariationHeaders>(*fFontContainer.Items(i)->Layers());
        Warn(SafeFormat("Glyph %d: variation data could not be read: %s", {i, std::string(e.what())}));
      }
    }
    // Added for empty records as well, so that the position in the list stays the glyph index.
    variations->Add(std::move(headers));
  }
  // Replaced as the last step, so an exception above leaves the earlier content in place.
  fGlyphVariations = std::move(variations);
}

// ---- STAT ------------------------------------------------------------------

void TVarImporter::LoadFromStreamSTAT(TStream& aStream) {
  TVarTableWindow t(aStream, "STAT");
  t.Need(0, 4, "header");
  const uint16_t major = ReadUInt16BE(aStream);
  const uint16_t minor = ReadUInt16BE(aStream);
  if (major != 1) return;
  // Version 1.0 lacks the elided fallback name ID and has a header of 4 + 14 = 18 bytes; with a
  // later minor version it has 4 + 16 = 20.
  t.Need(4, minor != 0 ? 16 : 14, "header");
  const uint16_t designAxisSize = ReadUInt16BE(aStream);
  const uint16_t designAxisCount = ReadUInt16BE(aStream);
  const uint32_t designAxesOffset = ReadUInt32BE(aStream);
  const uint16_t axisValueCount = ReadUInt16BE(aStream);
  const uint32_t offsetToAxisValueOffsets = ReadUInt32BE(aStream);
  int32_t elidedFallbackNameID = -1;
  if (minor != 0) elidedFallbackNameID = ReadUInt16BE(aStream);

  struct TDesignAxisRecord {
    TTag tag;
    uint16_t nameID = 0, ordering = 0;
  };
  std::vector<TDesignAxisRecord> designAxes;
  // A record below 8 bytes cannot hold tag, name ID and ordering. The design axes are then left
  // out, and a value that names one raises in axisIndex.
  if (designAxisCount > 0 && designAxesOffset > 0 && designAxisSize > 7) {
    t.Need(designAxesOffset, int64_t(designAxisCount) * designAxisSize, "design axes");
    for (int i = 0; i < designAxisCount; ++i) {
      t.Seek(int64_t(designAxesOffset) + int64_t(i) * designAxisSize, 8, "design axis");
      TDesignAxisRecord r;
      r.tag = ReadTag(aStream);
      r.nameID = ReadUInt16BE(aStream);
      r.ordering = ReadUInt16BE(aStream);
      designAxes.push_back(r);
    }
  }

  struct TValueRecord {
    uint16_t format = 0, flags = 0, nameID = 0;
    std::vector<std::pair<int, double>> values;  // design-axis index, value
    int32_t rangeMin = 0, rangeMax = 0;
    double linked = 0;
    bool selected = false;
  };
  auto axisIndex = [&](uint16_t aIndex) {
    // Values name axes by position in this table's own list, which can differ from the font's, so
    // the index is checked against designAxes.
    if (aIndex >= designAxes.size()) RaiseError("Axis not found in VariationAxes");
    return int(aIndex);
  };
  std::vector<TValueRecord> records;
  if (axisValueCount > 0) t.Need(offsetToAxisValueOffsets, int64_t(axisValueCount) * 2, "axis value offsets");
  for (int i = 0; i < axisValueCount; ++i) {
    t.Seek(int64_t(offsetToAxisValueOffsets) + 2 * int64_t(i), 2, "axis value offset");
    // An axis value's offset counts from the start of the offset array. With the array at 44, an
    // offset of 4 leads to byte 48.
    const int64_t at = int64_t(offsetToAxisValueOffsets) + ReadUInt16BE(aStream);
    t.Seek(at, 2, "axis value");
    TValueRecord r;
    r.format = ReadUInt16BE(aStream);
    // The value is dropped without an error, since the layout behind an unknown format word is not
    // known.
    if (r.format < 1 || r.format > 4) continue;
    r.selected = i == 0;
    if (r.format == 4) {
      t.Need(at + 2, 6, "axis value");
      const uint16_t count = ReadUInt16BE(aStream);
      r.flags = ReadUInt16BE(aStream);
      r.nameID = ReadUInt16BE(aStream);
      // Each pair is a 2-byte axis index and a 4-byte value, so three pairs need 18 bytes from
      // here on.
      t.Need(at + 8, int64_t(count) * 6, "axis value");
      for (int k = 0; k < count; ++k) {
        // The index is read in a statement of its own. As two arguments of one call, the two reads
        // would have no fixed order.
        const int index = axisIndex(ReadUInt16BE(aStream));
        r.values.emplace_back(index, Fixed(aStream));
      }
    } else {
      t.Need(at + 2, r.format == 1 ? 10 : 14, "axis value");
      const int index = axisIndex(ReadUInt16BE(aStream));
      r.flags = ReadUInt16BE(aStream);
      r.nameID = ReadUInt16BE(aStream);
      r.values.emplace_back(index, Fixed(aStream));
      if (r.format == 2) {
        // Kept as raw 16.16 integers, so the extremes that stand for an open range are not altered
        // by a conversion.
        r.rangeMin = ReadInt32BE(aStream);
        r.rangeMax = ReadInt32BE(aStream);
      } else if (r.format == 3) {
        r.linked = Fixed(aStream);
      }
    }
    records.push_back(std::move(r));
  }

  // Parsing is complete; the font is changed from here on.
  TVariationAxes& axes = fFontContainer.VariationAxes();
  TStyleAttributes& style = fFontContainer.StyleAttributes();
  if (minor != 0) style.ElidedFallbackNameID = elidedFallbackNameID;
  for (const TDesignAxisRecord& r : designAxes) {
    // An axis the font already has keeps its name ID and range and takes just the ordering. One
    // known to STAT alone is added out of use, so it does not count as a dimension of the
    // variation space.
    TVariationAxis* axis = axes.FindByTag(r.tag);
    if (!axis) {
      axis = axes.AddVariationAxis(-1);
      axis->axisUsed = false;
      axis->InitByTag(r.tag);
      axis->axisNameID = r.nameID;
    }
    axis->axisOrdering = r.ordering;
  }
  axes.RebuildIds();
  for (const TValueRecord& r : records) {
    TStatAxisValue* value = style.StatAxisValues.AddStatAxisValue();
    value->format = r.format;
    value->Selected = r.selected;
    value->SetFlags(r.flags);
    value->valueNameID = r.nameID;
    // The index is translated through the tag because the font may list its axes in another order:
    // design axis 0 may be the font's axis 1. The look-up finds an axis, since the loop above
    // added those that were absent.
    for (const auto& [index, v] : r.values)
      value->AddAxisValue(axes.FindByTag(designAxes[static_cast<size_t>(index)].tag), v);
    if (r.format == 2) {
      value->rangeMinValue = TFixedRec::FromInt32(r.rangeMin);
      value->rangeMaxValue = TFixedRec::FromInt32(r.rangeMax);
    } else if (r.format == 3) {
      value->linkedValue = r.linked;
    }
  }
}

// ---- MVAR ------------------------------------------------------------------

void TVarImporter::LoadFromStreamMVAR(TStream& aStream) {
  if (!FontIsVariable("MVAR")) return;
  TVarTableWindow t(aStream, "MVAR");
  t.Need(0, 12, "header");
  const uint16_t major = ReadUInt16BE(aStream);
  const uint16_t minor = ReadUInt16BE(aStream);
  if (major != 1) RaiseFontExceptionFmt("Unknown MVAR table version (%d.%d)", {major, minor});
  ReadUInt16BE(aStream);  // reserved
  const uint16_t recordSize = ReadUInt16BE(aStream);
  const uint16_t recordCount = ReadUInt16BE(aStream);
  const uint16_t storeOffset = ReadUInt16BE(aStream);
  // recordSize serves as the stride, so longer records are accepted and their tails skipped.
  if (recordCount > 0 && recordSize < 8) throw EReadException("MVAR: value records shorter than 8 bytes");
  t.Need(12, int64_t(recordCount) * recordSize, "value records");
  auto records = std::make_unique<TMVValueRecords>();
  for (int i = 0; i < recordCount; ++i) {
    t.Seek(12 + int64_t(i) * recordSize, 8, "value record");
    TMVValueRecord& r = records->Add();
    r.valueTag = ReadTag(aStream);
    r.deltaSetOuterIndex = ReadUInt16BE(aStream);
    r.deltaSetInnerIndex = ReadUInt16BE(aStream);
  }
  auto store = std::make_unique<TItemVariationStore>();
  // An offset of 0 means that there is no store; the records then go with an empty one.
  if (storeOffset != 0) {
    t.Need(storeOffset, 0, "item variation store");
    // Offsets inside the store count from its own first byte, so it is read through a substream
    // that begins there.
    TSubStream window(aStream, t.Start() + storeOffset, t.Size() - storeOffset);
    store->LoadFromStream(window, fFontContainer.VariationAxes().Used());
  }
  // Both members are replaced together once both have loaded, so the records' indexes refer to the
  // store that came with them.
  fValueRecords = std::move(records);
  fItemVariationStore = std::move(store);
}

// ---- masters ---------------------------------------------------------------

void TVarImporter::InstantiateMasters() {
  // The steps build on one another. The masters must exist before MVAR can be applied to them, and
  // those named by glyph regions become primary after the existing primary masters have had their
  // values. The glyph layers come last, from masters looked up afresh. The instance coordinates
  // are converted in place, so a second run would convert them twice.
  TVariationAxes& axes = fFontContainer.VariationAxes();
  TFontMasters& masters = fFontContainer.FontMasters();

  // 1. Named instances from user to design coordinates.
  const std::vector<TVariationAxis*> used = UsedAxes(axes);
  TVarInstances& instances = fFontContainer.VarInstances();
  for (int i = 0; i < instances.Count(); ++i) {
    TVarCoordinates& c = instances[i].Coordinates;
    // Stops at the shorter of the two lists, and a coordinate whose slot has no axis keeps its
    // value.
    for (int k = 0; k < c.Count() && k < static_cast<int>(used.size()); ++k)
      if (used[static_cast<size_t>(k)])
        c.Put(k, static_cast<float>(used[static_cast<size_t>(k)]->UserToDesignSpace(c[k])));
  }

  // 2. A master at every start, peak and end of the glyphs' regions.
  // Glyphs share their regions: the walk over every glyph's headers (peak,
  // start and end of each) is made once, each tuple noted by the index of
  // its first equal (so the indices first appear in the walk in their
  // order); each look-up of the masters then finds each distinct tuple's
  // master once, in that order. Every tuple read from gvar is
  // a 2.14 value, so equal tuples are equal coordinates and the master
  // found first stays the one found. A header whose region is the one its
  // shared peak implies has the same three tuples as every other header
  // of that shared peak: their indices are found once per shared tuple.
  struct TVisit {
    TTupleVariationHeaders* Headers;
    // An index into distinct, and likewise into the vector that forceMasters returns.
    size_t Tuple;
  };
  std::vector<TVisit> visits;
  // Holds pointers into the glyphs' headers, so those must stay unchanged until the last call of
  // forceMasters.
  std::vector<const TVarTuple*> distinct;
  {
    size_t headerCount = 0;
    for (int g = 0; g < fGlyphVariations->Count(); ++g) headerCount += size_t(fGlyphVariations->Items(g)->Count());
    // Three tuples per header is the upper limit, as repeated visits are left out.
    visits.reserve(headerCount * 3);
    std::map<std::vector<double>, size_t> seen;
    // Glyphs mostly list the same regions in the same order: the tuple
    // found last at the same header and place is tried first.
    std::vector<size_t> recent;
    // Indexed by the number of the shared region. SIZE_MAX in the first place marks a region whose
    // tuples have not been looked up yet.
    std::vector<std::array<size_t, 3>> byShared;
    for (int g = 0; g < fGlyphVariations->Count(); ++g) {
      TTupleVariationHeaders& headers = *fGlyphVariations->Items(g);
      // The next glyph's headers are far apart in memory: they are asked
      // for while this glyph's are walked.
      if (g + 1 < fGlyphVariations->Count()) {
        const TTupleVariationHeaders& next = *fGlyphVariations->Items(g + 1);
        for (int h = 0; h < next.Count(); ++h) __builtin_prefetch(next.Items(h));
      }
      // The vector grows and does not shrink, so entries left by an earlier glyph remain as hints.
      // A stale hint does no harm because its values are compared before it is used; SIZE_MAX
      // means that there is none.
      if (recent.size() < size_t(headers.Count()) * 3) recent.resize(size_t(headers.Count()) * 3, SIZE_MAX);
      // A glyph's headers name most of its tuples several times: a visit
      // repeating one of the glyph's (of the first 64 tuples) would make
      // nothing, and is left out.
      uint64_t visited = 0;
      const auto visit = [&](size_t aIndex) {
        // Bit n stands for distinct tuple n, so indices from 64 up cannot be noted and may be
        // listed more than once for a glyph.
        if (aIndex < 64) {
          const uint64_t bit = uint64_t{1} << aIndex;
          if (visited & bit) return;
          visited |= bit;
        }
        visits.push_back({&headers, aIndex});
      };
      for (int h = 0; h < headers.Count(); ++h) {
        const TTupleVariationHeader& header = *headers.Items(h);
        const int shared = header.SharedRegion();
        // The first header with, say, shared region 5 takes the long way below and stores its
        // three indices. Later headers with region 5 take them from here without comparing any
        // tuple.
        if (shared >= 0 && size_t(shared) < byShared.size() && byShared[size_t(shared)][0] != SIZE_MAX) {
          for (size_t index : byShared[size_t(shared)]) visit(index);
          continue;
        }
        // Each header has three slots in the order peak, start, end; header 2 uses slots 6 to 8.
        size_t* last = &recent[size_t(h) * 3];
        for (const TVarTuple* tuple : {&header.PeakTuple(), &header.StartTuple(), &header.EndTuple()}) {
          size_t index = *last;
          if (index == SIZE_MAX || distinct[index]->Items() != tuple->Items()) {
            auto known = seen.find(tuple->Items());
            if (known == seen.end()) {
              // The new index is the size of distinct before the push_back that follows, so the
              // tuple ends up at exactly that position. The first tuple gets 0.
              known = seen.emplace(tuple->Items(), distinct.size()).first;
              distinct.push_back(tuple);
            }
            index = *last = known->second;
          }
          visit(index);
          ++last;
        }
        if (shared >= 0) {
          // A region number may skip ahead, so the gap is filled with entries marked as not yet
          // looked up.
          if (byShared.size() <= size_t(shared)) byShared.resize(size_t(shared) + 1, {SIZE_MAX, SIZE_MAX, SIZE_MAX});
          // The loop above has left this header's three indices in recent, whether they came from
          // a hint or from the map.
          for (size_t k = 0; k < 3; ++k) byShared[size_t(shared)][k] = recent[size_t(h) * 3 + k];
        }
      }
    }
  }
  // Called twice: first to make the masters the regions need, then to find them again for the
  // layers. Each distinct tuple is looked up once, on a copy, so the header's own tuple is left
  // alone.
  const auto forceMasters = [&] {
    std::vector<TFontMaster*> found(distinct.size(), nullptr);
    for (size_t i = 0; i < distinct.size(); ++i) {
      TVarTuple copy;
      copy.Assign(*distinct[i]);
      found[i] = masters.ForceMaster(copy, true);
    }
    return found;
  };
  // In the walk's order, a master first appears with its first tuple.
  std::vector<TFontMaster*> fromRegions;
  for (TFontMaster* master : forceMasters())
    if (!master->IsPrimary() && std::find(fromRegions.begin(), fromRegions.end(), master) == fromRegions.end())
      fromRegions.push_back(master);
  // Collected before ForcePrimary is called, so it holds the masters that are not primary at this
  // point, including any that no glyph region names.
  std::vector<TFontMaster*> intermediates;
  for (int m = 0; m < masters.Count(); ++m)
    if (!masters[m].IsPrimary()) intermediates.push_back(&masters[m]);

  // 3. Metrics.
  ApplyMetricsVariations();
  // Follows ApplyMetricsVariations, which passes over masters that are not primary. The masters
  // made primary here get their MVAR values in the loop below.
  for (TFontMaster* master : fromRegions) masters.ForcePrimary(master);
  masters.InvalidateInstance();
  // Intermediate masters interpolate their metrics, which loses what MVAR
  // says off the axes (corner regions): where MVAR's values differ, the
  // master becomes primary with them.
  if (fValueRecords->Count() > 0 && masters.DefaultMaster()) {
    const TFontMaster& def = *masters.DefaultMaster();
    for (TFontMaster* master : intermediates) {
      // MVAR deltas count from the default master's metrics, so those are the starting point, not
      // what the master held before.
      master->Metrics().Assign(def.Metrics());
      for (int r = 0; r < fValueRecords->Count(); ++r) fItemVariationStore->Apply(*master, fValueRecords->Items(r));
      // A master that has become primary keeps the metrics just computed. The others go on to be
      // compared with what interpolation would give.
      if (master->IsPrimary()) continue;
      std::unique_ptr<TMetricsInstance> needed = masters.MetricsNeeded(master);
      // Where interpolation already gives MVAR's values, the master can stay an intermediate one.
      if (needed->Metrics().SameValues(master->Metrics())) continue;
      std::vector<int32_t> values;
      // The values are saved and written back around ForcePrimary, so the result does not depend
      // on what that call does to the metrics. Both loops follow the order of Values(), which
      // pairs values[k] with field k.
      for (const auto& info : TVariationMetrics::Values()) values.push_back(master->Metrics().*info.Field);
      // Released first, so the instance does not outlive the change to the masters it was made
      // from.
      needed.reset();
      masters.ForcePrimary(master);
      for (size_t k = 0; k < values.size(); ++k) master->Metrics().*TVariationMetrics::Values()[k].Field = values[k];
    }
    masters.InvalidateInstance();
    TVariationRegionList& regions = fItemVariationStore->VariationRegionList();
    for (int i = 0; i < regions.Count(); ++i) {
      TFontMaster* found = nullptr;
      if (!masters.FindByTuple(regions.Items(i).PeakTuple(), found))
        Warn("An MVAR region peaks at " + axes.DisplayName(regions.Items(i).PeakTuple()) +
             ", where the font has no master; its metrics are interpolated there.");
    }
  }

  // 4. Every glyph's layer at each master its regions name.
  std::vector<std::pair<TTupleVariationHeaders*, TFontMaster*>> layers;
  layers.reserve(visits.size());
  // Looks the masters up by tuple again, since those kept in step 2 are just the ones that were
  // not primary, without their tuples.
  const std::vector<TFontMaster*> found = forceMasters();
  // visit.Tuple indexes found directly, because forceMasters keeps the order of distinct.
  for (const TVisit& visit : visits) layers.emplace_back(visit.Headers, found[visit.Tuple]);
  TTupleVariationHeaders::GenerateLayers(layers);
}

void TVarImporter::ApplyMetricsVariations() {
  TFontMasters& masters = fFontContainer.FontMasters();
  if (fValueRecords->Count() == 0) return;
  for (int m = 0; m < masters.Count(); ++m) {
    TFontMaster& master = masters[m];
    // Masters that are not primary are left to InstantiateMasters, which compares them with their
    // interpolated metrics.
    if (!master.IsPrimary()) continue;
    for (int r = 0; r < fValueRecords->Count(); ++r) fItemVariationStore->Apply(master, fValueRecords->Items(r));
  }
  masters.InvalidateInstance();
}

// ---- HVAR and VVAR ---------------------------------------------------------

void TVarImporter::InitMasterAdvances() {
  // Gives the other master layers the default layer's advances, which means no variation.
  // ApplyMetricDeltas later replaces these with the default plus a delta, so running this after
  // HVAR or VVAR would undo them.
  const TFontMaster* defaultMaster = fFontContainer.FontMasters().DefaultMaster();
  for (int i = 0; i < fFontContainer.GlyphCount(); ++i) {
    TGlyphLayers& layers = *fFontContainer.Items(i)->Layers();
    const TGlyphLayerMaster* def = layers.DefaultMaster();
    if (!def) continue;
    for (int l = 0; l < layers.Count(); ++l) {
      auto* layer = dynamic_cast<TGlyphLayerMaster*>(layers[l]);
      // Leaves out layers that belong to no master as well as the default's, which is the source
      // of the values.
      if (!layer || layer == def || !layer->Master() || layer->Master() == defaultMaster) continue;
      layer->Metrics().InitAW(def->Metrics().AdvanceWidth());
      layer->Metrics().InitAH(def->Metrics().AdvanceHeight());
    }
  }
}

void TVarImporter::LoadFromStreamHVAR(TStream& aStream) { LoadMetricsVariations(aStream, false); }

void TVarImporter::LoadFromStreamVVAR(TStream& aStream) { LoadMetricsVariations(aStream, true); }

// HVAR and VVAR have the same header, except that VVAR ends with one more offset, for the vertical
// origins. The layers at the masters must already exist, because the deltas are written into them.
void TVarImporter::LoadMetricsVariations(TStream& aStream, bool aVertical) {
  const char* tag = aVertical ? "VVAR" : "HVAR";
  if (!FontIsVariable(tag)) return;
  TVarTableWindow t(aStream, tag);
  t.Need(0, 4, "header");
  const uint16_t major = ReadUInt16BE(aStream);
  ReadUInt16BE(aStream);
  if (major != 1) return;
  // Behind the version come four 32-bit offsets in HVAR and five in VVAR: 16 or 20 bytes.
  t.Need(4, aVertical ? 20 : 16, "header");
  const uint32_t storeOffset = ReadUInt32BE(aStream);
  const uint32_t advanceOffset = ReadUInt32BE(aStream);
  // These reads also carry the stream on to the vertical origin offset that VVAR has behind them.
  ReadUInt32BE(aStream);  // side-bearing maps: not read
  ReadUInt32BE(aStream);
  const uint32_t originOffset = aVertical ? ReadUInt32BE(aStream) : 0;
  if (storeOffset == 0) return;
  t.Need(storeOffset, 0, "item variation store");
  TItemVariationStore store;
  {
    TSubStream window(aStream, t.Start() + storeOffset, t.Size() - storeOffset);
    store.LoadFromStream(window, fFontContainer.VariationAxes().Used());
  }
  std::vector<TDeltaSetEntry> advances, origins;
  // Both maps are read before any delta is applied, so an origin map of unknown format leaves the
  // advances alone too.
  if (!ReadDeltaSetIndexMap(t, advanceOffset, tag, advances)) return;
  if (originOffset != 0 && !ReadDeltaSetIndexMap(t, originOffset, tag, origins)) return;
  ApplyMetricDeltas(store, advances, aVertical ? TMetricKind::mkAdvanceHeight : TMetricKind::mkAdvanceWidth);
  // A missing advance map means a direct mapping by glyph index, but a missing origin map means no
  // origin data, so the vertical offsets are left as they are.
  if (originOffset != 0) ApplyMetricDeltas(store, origins, TMetricKind::mkVerticalOrigin);
}

// Fills aEntries with one index pair per glyph. Returns false for an unknown format, after a
// warning; a map that runs past the table raises.
bool TVarImporter::ReadDeltaSetIndexMap(TVarTableWindow& t, uint32_t aOffset, const char* aTag,
                                        std::vector<TDeltaSetEntry>& aEntries) {
  TStream& aStream = t.Stream();
  const int glyphCount = fFontContainer.GlyphCount();
  aEntries.assign(static_cast<size_t>(glyphCount), TDeltaSetEntry{});
  if (aOffset == 0) {
    // Without a map the inner index is the glyph index, and the outer index keeps its initial
    // value.
    for (int i = 0; i < glyphCount; ++i) aEntries[static_cast<size_t>(i)].Inner = i;
    return true;
  }
  t.Seek(aOffset, 2, "delta-set index map");
  const uint8_t format = ReadUInt8(aStream);
  const uint8_t entryFormat = ReadUInt8(aStream);
  if (format > 1) {
    Warn(SafeFormat("%s: delta-set index map of unknown format %d; the table is ignored.",
                    {std::string(aTag), int(format)}));
    return false;
  }
  // Format 0 has a 16-bit count and format 1 a 32-bit one, so the entries begin 4 or 6 bytes into
  // the map.
  t.Need(aOffset + 2, format == 0 ? 2 : 4, "delta-set index map");
  const uint32_t mapCount = format == 0 ? ReadUInt16BE(aStream) : ReadUInt32BE(aStream);
  // Bits 4 and 5 hold the entry size less one, and the low four bits the number of inner bits less
  // one. An entry format of 0x17 means 2-byte entries with 8 inner bits.
  const int entrySize = ((entryFormat >> 4) & 3) + 1;
  const int innerBits = (entryFormat & 0x0F) + 1;
  // Entries beyond the font's last glyph are neither read nor required to lie inside the table.
  const int64_t read = std::min<int64_t>(mapCount, glyphCount);
  t.Need(aOffset + (format == 0 ? 4 : 6), read * entrySize, "delta-set index map");
  TDeltaSetEntry last;
  for (int i = 0; i < glyphCount; ++i) {
    // Glyphs past the end of the map share its last entry: with three entries and five glyphs,
    // glyphs 3 and 4 use that of glyph 2. An empty map leaves them all at the initial pair.
    if (i < read) {
      const uint32_t entry = ReadUIntN(aStream, entrySize);
      // The low bits are the inner index and the rest the outer one. With 8 inner bits the entry
      // 0x0305 gives inner 5 and outer 3.
      last.Inner = static_cast<int>(entry & ((1u << innerBits) - 1));
      last.Outer = static_cast<int>(entry >> innerBits);
    }
    aEntries[static_cast<size_t>(i)] = last;
  }
  return true;
}

void TVarImporter::ApplyMetricDeltas(const TItemVariationStore& aStore, const std::vector<TDeltaSetEntry>& aEntries,
                                     TMetricKind aKind) {
  const TFontMaster* defaultMaster = fFontContainer.FontMasters().DefaultMaster();
  // The object has a name so that it lives until the function returns; an unnamed temporary would
  // be gone before the loop starts.
  const TDeltaScalarCacheScope scalars(aStore);
  for (int i = 0; i < fFontContainer.GlyphCount() && i < static_cast<int>(aEntries.size()); ++i) {
    TGlyphLayers& layers = *fFontContainer.Items(i)->Layers();
    const TGlyphLayerMaster* def = layers.DefaultMaster();
    if (!def) continue;
    const TOutlineMetrics& m = def->Metrics();
    // The base is the default layer's own value for this metric, rounded to a whole number once
    // per glyph and used for each of its layers.
    const double base = static_cast<double>(RoundToInt(aKind == TMetricKind::mkAdvanceWidth    ? m.AdvanceWidth()
                                                       : aKind == TMetricKind::mkAdvanceHeight ? m.AdvanceHeight()
                                                                                               : m.VerticalOffset()));
    const TDeltaSetEntry& e = aEntries[static_cast<size_t>(i)];
    for (int l = 0; l < layers.Count(); ++l) {
      auto* layer = dynamic_cast<TGlyphLayerMaster*>(layers[l]);
      // The default master's layer is skipped because it holds the base itself and has to stay
      // unchanged.
      if (!layer || !layer->Master() || layer->Master() == defaultMaster) continue;
      const TVarTuple* tuple = layer->Master()->GetTuple();
      if (!tuple) continue;
      // The delta is added to the default's value and not to what the layer holds now, so applying
      // the same table again gives the same result. A base of 500 and a delta of -20 give 480.
      const double value = base + aStore.GetDelta(*tuple, e.Outer, e.Inner);
      TOutlineMetrics& target = layer->Metrics();
      switch (aKind) {
        case TMetricKind::mkAdvanceWidth: target.InitAW(value); break;
        case TMetricKind::mkAdvanceHeight: target.InitAH(value); break;
        case TMetricKind::mkVerticalOrigin: target.SetVerticalOffset(value); break;
      }
    }
  }
}

}  // namespace vc
