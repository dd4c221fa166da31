#include "fontdata/kept_bitmap_tables.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace vc {

namespace {

std::string At(size_t aAt) { return " at byte " + std::to_string(aAt); }

// Bounds-checked big-endian reads of one table; its tag names it in the
// messages.
class TTableBytes {
public:
  TTableBytes(std::string aTag, const std::string& aBytes) : fTag(std::move(aTag)), fBytes(aBytes) {}

  const std::string& Tag() const { return fTag; }
  size_t Size() const { return fBytes.size(); }

  // aLength bytes at aAt lie inside the table.
  void Need(size_t aAt, size_t aLength, const std::string& aWhat) const {
    if (aAt > fBytes.size() || aLength > fBytes.size() - aAt)
      throw TBitmapTableDamage(aWhat + At(aAt) + " of " + fTag + " runs past the table's end");
  }
  uint8_t U8(size_t aAt) const {
    Value(aAt, 1);
    return uint8_t(fBytes[aAt]);
  }
  uint16_t U16(size_t aAt) const {
    Value(aAt, 2);
    return uint16_t((uint8_t(fBytes[aAt]) << 8) | uint8_t(fBytes[aAt + 1]));
  }
  uint32_t U32(size_t aAt) const {
    Value(aAt, 4);
    return (uint32_t(uint8_t(fBytes[aAt])) << 24) | (uint32_t(uint8_t(fBytes[aAt + 1])) << 16) |
           (uint32_t(uint8_t(fBytes[aAt + 2])) << 8) | uint8_t(fBytes[aAt + 3]);
  }
  std::string Bytes(size_t aAt, size_t aLength) const {
    Value(aAt, aLength);
    return fBytes.substr(aAt, aLength);
  }

  [[noreturn]] void Damage(const std::string& aWhat) const { throw TBitmapTableDamage(aWhat + " of " + fTag); }
  // aWhat at byte aAt of the table, and what is wrong with it.
  [[noreturn]] void Fault(const std::string& aWhat, size_t aAt, const std::string& aProblem) const {
    throw TBitmapTableDamage(aWhat + At(aAt) + " of " + fTag + " " + aProblem);
  }

  // The version at aAt: aMajor.0.
  void Version(size_t aAt, uint16_t aMajor) const {
    const uint16_t major = U16(aAt), minor = U16(aAt + 2);
    if (major != aMajor || minor != 0)
      throw TBitmapTableDamage("the " + fTag + " version " + std::to_string(major) + "." + std::to_string(minor) +
                               " is unknown");
  }

  // A glyph id read at aAt, below aNumGlyphs.
  uint16_t Glyph(size_t aAt, int32_t aNumGlyphs) const {
    const uint16_t glyph = U16(aAt);
    if (glyph >= aNumGlyphs)
      Fault("the glyph id " + std::to_string(glyph), aAt,
            "is beyond the font's " + std::to_string(aNumGlyphs) + " glyphs");
    return glyph;
  }

private:
  void Value(size_t aAt, size_t aLength) const {
    if (aAt > fBytes.size() || aLength > fBytes.size() - aAt)
      throw TBitmapTableDamage("a value" + At(aAt) + " of " + fTag + " lies past the table's end");
  }

  std::string fTag;
  const std::string& fBytes;
};

// The parts of a table read so far, so that no byte is read as two
// parts: a table whose parts overlap is refused, which also bounds the
// work of reading it by its size.
class TTableParts {
public:
  explicit TTableParts(const TTableBytes& aTable) : fTable(aTable) {}
  void Add(size_t aAt, size_t aLength, const std::string& aWhat) {
    fTable.Need(aAt, aLength, aWhat);
    if (aLength == 0) return;
    const auto next = fParts.lower_bound(aAt);
    const bool overlapsNext = next != fParts.end() && next->first < aAt + aLength;
    const bool overlapsPrevious = next != fParts.begin() && std::prev(next)->second > aAt;
    if (overlapsNext || overlapsPrevious) fTable.Fault(aWhat, aAt, "overlaps another part");
    fParts.emplace(aAt, aAt + aLength);
  }

private:
  const TTableBytes& fTable;
  std::map<size_t, size_t> fParts;  // start -> end
};

void PutU16(std::string& aOut, uint32_t aValue) {
  aOut += char((aValue >> 8) & 0xFF);
  aOut += char(aValue & 0xFF);
}

void PutU32(std::string& aOut, uint32_t aValue) {
  PutU16(aOut, aValue >> 16);
  PutU16(aOut, aValue & 0xFFFF);
}

void SetU16(std::string& aOut, size_t aAt, uint32_t aValue) {
  aOut[aAt] = char((aValue >> 8) & 0xFF);
  aOut[aAt + 1] = char(aValue & 0xFF);
}

void SetU32(std::string& aOut, size_t aAt, uint32_t aValue) {
  SetU16(aOut, aAt, aValue >> 16);
  SetU16(aOut, aAt + 2, aValue & 0xFFFF);
}

int32_t NewId(const std::vector<int32_t>& aNewIds, uint32_t aGlyph) {
  if (aGlyph >= aNewIds.size() || aNewIds[aGlyph] < 0 || aNewIds[aGlyph] > 0xFFFF) return -1;
  return aNewIds[aGlyph];
}

// The bitmaps of one strike that stay: a bitmap stays when its glyph has
// a new id and no glyph it is made of (aParts) lost its bitmap in the
// strike or has no new id. aGlyphs[i] and aParts[i] belong to bitmap i.
std::vector<bool> Staying(const std::vector<uint16_t>& aGlyphs, const std::vector<const std::vector<uint16_t>*>& aParts,
                          const std::vector<int32_t>& aNewIds) {
  std::vector<bool> stays(aGlyphs.size(), true);
  // Which bitmaps are made of each glyph, and the glyphs left out so far.
  std::unordered_map<uint16_t, std::vector<size_t>> usedBy;
  std::vector<uint16_t> pending;
  for (size_t i = 0; i < aGlyphs.size(); ++i) {
    for (const uint16_t part : *aParts[i]) {
      usedBy[part].push_back(i);
      if (NewId(aNewIds, part) < 0) stays[i] = false;
    }
    if (NewId(aNewIds, aGlyphs[i]) < 0) stays[i] = false;
  }
  for (size_t i = 0; i < aGlyphs.size(); ++i)
    if (!stays[i]) pending.push_back(aGlyphs[i]);
  while (!pending.empty()) {
    const uint16_t glyph = pending.back();
    pending.pop_back();
    const auto users = usedBy.find(glyph);
    if (users == usedBy.end()) continue;
    for (const size_t user : users->second)
      if (stays[user]) {
        stays[user] = false;
        pending.push_back(aGlyphs[user]);
      }
  }
  return stays;
}

const std::vector<uint16_t> kNoParts;

}  // namespace

// ---- EBLC/EBDT and CBLC/CBDT -------------------------------------------------

// Reads the location table's strikes and their bitmaps.
class TBitmapLocationReader {
public:
  TBitmapLocationReader(const TTableBytes& aLocations, const TTableBytes& aData, int32_t aNumGlyphs)
      : fLoc(aLocations), fData(aData), fNumGlyphs(aNumGlyphs), fParts(aLocations), fOwner(size_t(std::max(aNumGlyphs, 0)), 0) {}

  void Strike(size_t aRecord, uint32_t aIndex, TBitmapLocations::TStrike& aOut) {
    aOut.Record = fLoc.Bytes(aRecord, 48);
    const uint32_t array = fLoc.U32(aRecord), count = fLoc.U32(aRecord + 8);
    const std::string strike = "strike " + std::to_string(aIndex);
    fParts.Add(array, size_t(count) * 8, "the index subtable array of " + strike);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t record = array + 8 * size_t(i);
      const uint16_t first = fLoc.U16(record), last = fLoc.U16(record + 2);
      if (first > last) fLoc.Fault("the index subtable record", record, "ends before it starts");
      fLoc.Glyph(record + 2, fNumGlyphs);
      TBitmapLocations::TSubtable& subtable = aOut.Subtables.emplace_back();
      Subtable(array + fLoc.U32(record + 4), first, last, aIndex + 1, subtable);
    }
  }

private:
  void Subtable(size_t aAt, uint16_t aFirst, uint16_t aLast, uint32_t aStrike, TBitmapLocations::TSubtable& aOut) {
    const std::string what = "the index subtable";
    fLoc.Need(aAt, 8, what);
    aOut.IndexFormat = fLoc.U16(aAt);
    aOut.ImageFormat = fLoc.U16(aAt + 2);
    aOut.ImageSize = 0;
    const uint32_t imageData = fLoc.U32(aAt + 4);
    static const uint16_t kImageFormats[] = {1, 2, 5, 6, 7, 8, 9, 17, 18, 19};
    if (std::find(std::begin(kImageFormats), std::end(kImageFormats), aOut.ImageFormat) == std::end(kImageFormats))
      fLoc.Fault("the image format " + std::to_string(aOut.ImageFormat) + " of the index subtable", aAt, "is unknown");
    const size_t glyphs = size_t(aLast) - aFirst + 1;
    const auto add = [&](uint16_t aGlyph, size_t aOffset, size_t aLength) {
      Bitmap(aGlyph, size_t(imageData) + aOffset, aLength, aOut.ImageFormat, aStrike, aOut.Bitmaps);
    };
    const auto inRange = [&](size_t aGlyphAt) {
      const uint16_t glyph = fLoc.Glyph(aGlyphAt, fNumGlyphs);
      if (glyph < aFirst || glyph > aLast)
        fLoc.Fault("the glyph " + std::to_string(glyph), aGlyphAt,
                   "lies outside its index subtable's range " + std::to_string(aFirst) + " to " +
                       std::to_string(aLast));
      return glyph;
    };
    switch (aOut.IndexFormat) {
      case 1:
      case 3: {
        // An offset per glyph of the range and one past the last: a glyph
        // whose two offsets are equal has no bitmap.
        const size_t size = aOut.IndexFormat == 1 ? 4 : 2;
        fParts.Add(aAt, 8 + size * (glyphs + 1), what);
        const auto offset = [&](size_t i) {
          return size == 4 ? fLoc.U32(aAt + 8 + 4 * i) : uint32_t(fLoc.U16(aAt + 8 + 2 * i));
        };
        for (size_t i = 0; i < glyphs; ++i) {
          const uint32_t start = offset(i), end = offset(i + 1);
          if (end < start) fLoc.Fault("the offsets of the index subtable", aAt, "decrease");
          if (end > start) add(uint16_t(aFirst + i), start, end - start);
        }
        break;
      }
      case 2:
      case 5: {
        // Images of one size, with the metrics here: every glyph of the
        // range (format 2) or of the list (format 5) has one.
        aOut.ImageSize = fLoc.U32(aAt + 8);
        aOut.BigMetrics = fLoc.Bytes(aAt + 12, 8);
        if (aOut.ImageSize == 0) fLoc.Fault("the index subtable", aAt, "gives its images no size");
        if (aOut.IndexFormat == 2) {
          fParts.Add(aAt, 20, what);
          for (size_t i = 0; i < glyphs; ++i) add(uint16_t(aFirst + i), i * aOut.ImageSize, aOut.ImageSize);
        } else {
          const uint32_t count = fLoc.U32(aAt + 20);
          fParts.Add(aAt, 24 + 2 * size_t(count), what);
          for (size_t i = 0; i < count; ++i) add(inRange(aAt + 24 + 2 * i), i * aOut.ImageSize, aOut.ImageSize);
        }
        break;
      }
      case 4: {
        // Glyph and offset pairs, and one past the last for the end.
        const uint32_t count = fLoc.U32(aAt + 8);
        fParts.Add(aAt, 12 + 4 * (size_t(count) + 1), what);
        for (size_t i = 0; i < count; ++i) {
          const size_t pair = aAt + 12 + 4 * i;
          const uint16_t start = fLoc.U16(pair + 2), end = fLoc.U16(pair + 6);
          if (end < start) fLoc.Fault("the offsets of the index subtable", aAt, "decrease");
          const uint16_t glyph = inRange(pair);
          if (end > start) add(glyph, start, end - start);
        }
        break;
      }
      default:
        fLoc.Fault("the index subtable", aAt, "has the unknown format " + std::to_string(aOut.IndexFormat));
    }
  }

  // The bitmap of aGlyph: aLength bytes at aAt of the data table, of
  // image format aFormat.
  void Bitmap(uint16_t aGlyph, size_t aAt, size_t aLength, uint16_t aFormat, uint32_t aStrike,
              std::vector<TBitmapLocations::TBitmap>& aOut) {
    const std::string what = "the bitmap of glyph " + std::to_string(aGlyph);
    if (fOwner[aGlyph] == aStrike)
      fLoc.Damage("the glyph " + std::to_string(aGlyph) + " has two bitmaps in strike " + std::to_string(aStrike - 1));
    fOwner[aGlyph] = aStrike;
    fData.Need(aAt, aLength, what);
    // Bitmaps are written again one after the other: located more than
    // once, their bytes would be written as often.
    fBitmapBytes += aLength;
    if (fBitmapBytes > fData.Size() - 4)
      fData.Damage("bitmaps overlap in the data");
    // The bytes before the image: small (5 bytes) or big (8) metrics, and
    // the byte count of a colour image or the component count.
    size_t header = 0;
    switch (aFormat) {
      case 1: case 2: case 8: case 17: header = 5; break;
      case 6: case 7: case 9: case 18: header = 8; break;
      default: break;
    }
    TBitmapLocations::TBitmap& bitmap = aOut.emplace_back(TBitmapLocations::TBitmap{aGlyph, uint32_t(aAt), uint32_t(aLength), {}});
    const auto shorter = [&] {
      fData.Fault(what, aAt, "is shorter than its image format " + std::to_string(aFormat) + " needs");
    };
    if (aLength < header) shorter();
    if (aFormat >= 17) {
      if (aLength < header + 4 || fData.U32(aAt + header) > aLength - header - 4) shorter();
    } else if (aFormat == 8 || aFormat == 9) {
      // Format 8 pads its small metrics to 6 bytes; then the components,
      // each a glyph id and an x and y offset.
      const size_t count = aFormat == 8 ? 6 : 8;
      if (aLength < count + 2) shorter();
      const uint16_t components = fData.U16(aAt + count);
      if (aLength < count + 2 + 4 * size_t(components)) shorter();
      for (size_t i = 0; i < components; ++i) bitmap.Components.push_back(fData.Glyph(aAt + count + 2 + 4 * i, fNumGlyphs));
    }
  }

  const TTableBytes& fLoc;
  const TTableBytes& fData;
  int32_t fNumGlyphs;
  TTableParts fParts;
  // The strike (its index + 1) that last gave each glyph a bitmap.
  std::vector<uint32_t> fOwner;
  // The bytes of the bitmaps read, each counted as often as it is located.
  size_t fBitmapBytes = 0;
};

TBitmapLocations::TBitmapLocations(const std::string& aLocationTag, const std::string& aLocations,
                                   const std::string& aData, int32_t aNumGlyphs) {
  const bool colour = aLocationTag == "CBLC";
  const TTableBytes loc(aLocationTag, aLocations), data(colour ? "CBDT" : "EBDT", aData);
  loc.Version(0, colour ? 3 : 2);
  data.Version(0, colour ? 3 : 2);
  fLocationHeader = aLocations.substr(0, 4);
  fDataHeader = aData.substr(0, 4);
  const uint32_t strikes = loc.U32(4);
  loc.Need(8, 48 * size_t(strikes), "the strike record array");
  TBitmapLocationReader reader(loc, data, aNumGlyphs);
  fStrikes.resize(strikes);
  for (uint32_t s = 0; s < strikes; ++s) reader.Strike(8 + 48 * size_t(s), s, fStrikes[s]);
}

std::vector<uint16_t> TBitmapLocations::Glyphs() const {
  std::vector<uint16_t> glyphs;
  for (const TStrike& strike : fStrikes)
    for (const TSubtable& subtable : strike.Subtables)
      for (const TBitmap& bitmap : subtable.Bitmaps) {
        glyphs.push_back(bitmap.Glyph);
        glyphs.insert(glyphs.end(), bitmap.Components.begin(), bitmap.Components.end());
      }
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  return glyphs;
}

namespace {

// Whether an index subtable of aFormat whose last glyph is aLast and whose
// images take aBytes can take the glyph aId with an image of aLength bytes.
bool Extends(uint16_t aFormat, int32_t aLast, int32_t aId, size_t aBytes, size_t aLength) {
  switch (aFormat) {
    case 2: return aId == aLast + 1;
    case 3:
    case 4: return aBytes + aLength <= 0xFFFF;  // 16-bit offsets
    default: return true;
  }
}

}  // namespace

void TBitmapLocations::Write(const TBitmapRenumbering& aTo, const std::string* aData, std::string& aLocationsOut,
                             std::string& aDataOut, std::vector<uint16_t>& aLeftOut) const {
  std::string loc = fLocationHeader;
  PutU32(loc, uint32_t(fStrikes.size()));
  for (const TStrike& strike : fStrikes) loc += strike.Record;
  std::string data = aData ? fDataHeader : std::string();
  size_t dataSize = fDataHeader.size();
  for (size_t s = 0; s < fStrikes.size(); ++s) {
    const TStrike& strike = fStrikes[s];
    std::vector<uint16_t> glyphs;
    std::vector<const std::vector<uint16_t>*> parts;
    // The bitmaps that stay, with their new ids.
    struct TPlaced {
      int32_t Id;
      uint32_t Subtable;
      const TBitmap* Bitmap;
    };
    std::vector<TPlaced> placed;
    for (uint32_t t = 0; t < strike.Subtables.size(); ++t)
      for (const TBitmap& bitmap : strike.Subtables[t].Bitmaps) {
        glyphs.push_back(bitmap.Glyph);
        parts.push_back(&bitmap.Components);
        placed.push_back({NewId(aTo.NewIds, bitmap.Glyph), t, &bitmap});
      }
    const std::vector<bool> stays = Staying(glyphs, parts, aTo.NewIds);
    size_t kept = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
      if (stays[i])
        placed[kept++] = placed[i];
      else
        aLeftOut.push_back(glyphs[i]);
    }
    placed.resize(kept);
    std::stable_sort(placed.begin(), placed.end(), [](const TPlaced& a, const TPlaced& b) { return a.Id < b.Id; });
    for (size_t i = 1; i < placed.size(); ++i)
      if (placed[i].Id == placed[i - 1].Id)
        throw TBitmapTableDamage("two glyphs of strike " + std::to_string(s) + " would get the id " +
                                 std::to_string(placed[i].Id));
    // Runs of bitmaps from one subtable that its formats can hold.
    struct TRun {
      size_t Begin, End;
    };
    std::vector<TRun> runs;
    size_t runBytes = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
      const TBitmap* bitmap = placed[i].Bitmap;
      const TSubtable& subtable = strike.Subtables[placed[i].Subtable];
      if (runs.empty() || placed[i].Subtable != placed[runs.back().Begin].Subtable ||
          !Extends(subtable.IndexFormat, placed[i - 1].Id, placed[i].Id, runBytes, bitmap->Length)) {
        runs.push_back({i, i});
        runBytes = 0;
      }
      runs.back().End = i + 1;
      runBytes += bitmap->Length;
    }
    // The index subtable records, then the subtables, each at a multiple
    // of 4 bytes.
    const size_t array = loc.size();
    loc.resize(array + 8 * runs.size(), '\0');
    for (size_t r = 0; r < runs.size(); ++r) {
      const TRun& run = runs[r];
      const TSubtable& subtable = strike.Subtables[placed[run.Begin].Subtable];
      const auto first = uint16_t(placed[run.Begin].Id), last = uint16_t(placed[run.End - 1].Id);
      SetU16(loc, array + 8 * r, first);
      SetU16(loc, array + 8 * r + 2, last);
      SetU32(loc, array + 8 * r + 4, uint32_t(loc.size() - array));
      PutU16(loc, subtable.IndexFormat);
      PutU16(loc, subtable.ImageFormat);
      PutU32(loc, uint32_t(dataSize));
      const size_t imageData = dataSize;
      // The images, in the order of their glyphs; the components of a
      // composite named by their new ids.
      std::vector<uint32_t> starts;
      for (size_t i = run.Begin; i < run.End; ++i) {
        const TBitmap* bitmap = placed[i].Bitmap;
        starts.push_back(uint32_t(dataSize - imageData));
        if (aData) {
          const size_t at = data.size();
          data.append(*aData, bitmap->Offset, bitmap->Length);
          const size_t components = subtable.ImageFormat == 8 ? at + 8 : at + 10;
          for (size_t k = 0; k < bitmap->Components.size(); ++k)
            SetU16(data, components + 4 * k, uint32_t(NewId(aTo.NewIds, bitmap->Components[k])));
        }
        dataSize += bitmap->Length;
      }
      const auto end = uint32_t(dataSize - imageData);
      switch (subtable.IndexFormat) {
        case 1:
        case 3: {
          // Glyphs of the range without a bitmap get no bytes.
          size_t next = run.Begin;
          for (int32_t g = first; g <= last + 1; ++g) {
            while (next < run.End && placed[next].Id < g) ++next;
            const uint32_t offset = next < run.End ? starts[next - run.Begin] : end;
            subtable.IndexFormat == 1 ? PutU32(loc, offset) : PutU16(loc, offset);
          }
          break;
        }
        case 2:
          PutU32(loc, subtable.ImageSize);
          loc += subtable.BigMetrics;
          break;
        case 4:
          PutU32(loc, uint32_t(run.End - run.Begin));
          for (size_t i = run.Begin; i < run.End; ++i) {
            PutU16(loc, uint32_t(placed[i].Id));
            PutU16(loc, starts[i - run.Begin]);
          }
          PutU16(loc, 0);
          PutU16(loc, end);
          break;
        case 5:
          PutU32(loc, subtable.ImageSize);
          loc += subtable.BigMetrics;
          PutU32(loc, uint32_t(run.End - run.Begin));
          for (size_t i = run.Begin; i < run.End; ++i) PutU16(loc, uint32_t(placed[i].Id));
          break;
        default:
          break;
      }
      loc.resize((loc.size() + 3) & ~size_t(3), '\0');
    }
    // The strike's record: where its subtables are, and its glyph range.
    const size_t record = 8 + 48 * s;
    SetU32(loc, record, uint32_t(array));
    SetU32(loc, record + 4, uint32_t(loc.size() - array));
    SetU32(loc, record + 8, uint32_t(runs.size()));
    SetU16(loc, record + 40, placed.empty() ? 0 : uint32_t(placed.front().Id));
    SetU16(loc, record + 42, placed.empty() ? 0 : uint32_t(placed.back().Id));
  }
  std::sort(aLeftOut.begin(), aLeftOut.end());
  aLeftOut.erase(std::unique(aLeftOut.begin(), aLeftOut.end()), aLeftOut.end());
  aLocationsOut = std::move(loc);
  aDataOut = std::move(data);
}

// ---- sbix --------------------------------------------------------------------

TSbixTable::TSbixTable(const std::string& aBytes, int32_t aNumGlyphs) {
  const TTableBytes table("sbix", aBytes);
  const uint16_t version = table.U16(0);
  if (version != 1) throw TBitmapTableDamage("the sbix version " + std::to_string(version) + " is unknown");
  fHeader = table.Bytes(0, 4);
  const uint32_t strikes = table.U32(4);
  table.Need(8, 4 * size_t(strikes), "the strike offset array");
  TTableParts parts(table);
  // Images are written again one after the other: the bytes of images
  // located more than once would be written as often.
  size_t imageBytes = 0;
  fStrikes.resize(strikes);
  for (uint32_t s = 0; s < strikes; ++s) {
    const size_t at = table.U32(8 + 4 * size_t(s));
    const std::string strike = "strike " + std::to_string(s);
    // ppem, ppi, and an image offset per glyph and one past the last.
    parts.Add(at, 4 + 4 * (size_t(aNumGlyphs) + 1), strike);
    fStrikes[s].Header = table.U32(at);
    for (int32_t g = 0; g < aNumGlyphs; ++g) {
      const uint32_t start = table.U32(at + 4 + 4 * size_t(g)), end = table.U32(at + 8 + 4 * size_t(g));
      if (end < start)
        throw TBitmapTableDamage("the image offsets of " + strike + " of sbix decrease at glyph " + std::to_string(g));
      if (end == start) continue;
      const size_t image = at + start, length = end - start;
      const std::string what = "the image of glyph " + std::to_string(g) + " in " + strike;
      table.Need(image, length, what);
      imageBytes += length;
      if (imageBytes > aBytes.size()) table.Damage("images overlap in the data");
      // Its origin, its graphic type, then its data: for 'dupe' the glyph
      // whose image it repeats.
      if (length < 8) table.Fault(what, image, "is shorter than its header");
      int32_t repeats = -1;
      if (table.Bytes(image + 4, 4) == "dupe") {
        if (length < 10) table.Fault(what, image, "repeats no glyph");
        repeats = table.Glyph(image + 8, aNumGlyphs);
      }
      fStrikes[s].Images.push_back({uint16_t(g), uint32_t(image), uint32_t(length), repeats});
    }
  }
}

std::vector<uint16_t> TSbixTable::Glyphs() const {
  std::vector<uint16_t> glyphs;
  for (const TStrike& strike : fStrikes)
    for (const TImage& image : strike.Images) {
      glyphs.push_back(image.Glyph);
      if (image.Repeats >= 0) glyphs.push_back(uint16_t(image.Repeats));
    }
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  return glyphs;
}

void TSbixTable::Write(const TBitmapRenumbering& aTo, const std::string& aBytes, std::string& aOut,
                       std::vector<uint16_t>& aLeftOut) const {
  const auto written = size_t(std::max(aTo.WrittenGlyphs, 0));
  std::string out = fHeader;
  PutU32(out, uint32_t(fStrikes.size()));
  out.resize(out.size() + 4 * fStrikes.size(), '\0');
  for (size_t s = 0; s < fStrikes.size(); ++s) {
    const TStrike& strike = fStrikes[s];
    std::vector<uint16_t> glyphs;
    std::vector<std::vector<uint16_t>> repeated;
    for (const TImage& image : strike.Images) {
      glyphs.push_back(image.Glyph);
      repeated.push_back(image.Repeats >= 0 ? std::vector<uint16_t>{uint16_t(image.Repeats)} : kNoParts);
    }
    std::vector<const std::vector<uint16_t>*> parts;
    for (const auto& r : repeated) parts.push_back(&r);
    const std::vector<bool> stays = Staying(glyphs, parts, aTo.NewIds);
    // The image of each written glyph.
    std::vector<const TImage*> images(written, nullptr);
    for (size_t i = 0; i < strike.Images.size(); ++i) {
      if (!stays[i]) {
        aLeftOut.push_back(glyphs[i]);
        continue;
      }
      const auto id = size_t(NewId(aTo.NewIds, glyphs[i]));
      if (id >= written)
        throw TBitmapTableDamage("the new id " + std::to_string(id) + " of glyph " + std::to_string(glyphs[i]) +
                                 " lies beyond the " + std::to_string(written) + " glyphs written");
      if (images[id])
        throw TBitmapTableDamage("two glyphs of strike " + std::to_string(s) + " would get the id " +
                                 std::to_string(id));
      images[id] = &strike.Images[i];
    }
    const size_t at = out.size();
    SetU32(out, 8 + 4 * s, uint32_t(at));
    PutU32(out, strike.Header);
    const size_t offsets = out.size();
    out.resize(offsets + 4 * (written + 1), '\0');
    for (size_t g = 0; g < written; ++g) {
      SetU32(out, offsets + 4 * g, uint32_t(out.size() - at));
      if (const TImage* image = images[g]) {
        const size_t start = out.size();
        out.append(aBytes, image->Offset, image->Length);
        if (image->Repeats >= 0) SetU16(out, start + 8, uint32_t(NewId(aTo.NewIds, uint32_t(image->Repeats))));
      }
    }
    SetU32(out, offsets + 4 * written, uint32_t(out.size() - at));
  }
  std::sort(aLeftOut.begin(), aLeftOut.end());
  aLeftOut.erase(std::unique(aLeftOut.begin(), aLeftOut.end()), aLeftOut.end());
  aOut = std::move(out);
}

}  // namespace vc
