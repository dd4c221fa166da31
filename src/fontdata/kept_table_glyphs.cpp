/*
 * Finds the glyph ids held in a font table kept as bytes, and writes that table again for another
 * glyph order. The constructor picks a path by tag: bitmap tables go to the classes of
 * kept_bitmap_tables.h, while MATH and BASE are walked by a reader that leaves a list of sites,
 * the byte positions where glyph ids stand. Damaged or unknown tables are not thrown to the caller
 * but kept as a problem text, which Renumber hands back. Renumber patches a copy of the bytes site
 * by site, relying on the bounds the reader already checked, and sets its output only on success.
 */
#include "fontdata/kept_table_glyphs.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "fontdata/kept_bitmap_tables.h"

namespace vc {

namespace {

// A reader's complaint about the table's data.
struct TTableDamage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

// Walks one table's offsets and records its glyph-id sites. Every read is
// checked against the table's length; a subtable reached twice (shared by
// two offsets) is recorded once, so renumbering patches it once.
class TKeptTableReader {
public:
  // Holds a reference to the bytes, not a copy, so they must outlive the reader.
  TKeptTableReader(const std::string& aBytes, int32_t aNumGlyphs) : fBytes(aBytes), fNumGlyphs(aNumGlyphs) {}

  // Reads a big-endian value, so the bytes 01 02 give 258. Throws when either byte lies outside
  // the table; the other reading methods rely on this check.
  uint16_t U16(size_t aAt) const {
    if (aAt + 2 > fBytes.size())
      throw TTableDamage("a value at byte " + std::to_string(aAt) + " lies past the table's end");
    return static_cast<uint16_t>((uint8_t(fBytes[aAt]) << 8) | uint8_t(fBytes[aAt + 1]));
  }
  // The subtable aOffset bytes after aBase; 0 when the offset is null.
  size_t Sub(size_t aBase, size_t aOffsetAt) const {
    const uint16_t offset = U16(aOffsetAt);
    if (offset == 0) return 0;
    // An offset to exactly the table's end is refused too, since no byte of a subtable could stand
    // there.
    if (aBase + offset >= fBytes.size())
      throw TTableDamage("an offset at byte " + std::to_string(aOffsetAt) + " points past the table's end");
    return aBase + offset;
  }

  // Records one lone glyph id, checked against the font's glyph count before it becomes a site.
  void Glyph(size_t aAt) {
    CheckGlyph(U16(aAt), aAt);
    Add(aAt, 1, TKeptTableGlyphs::TSiteKind::skSingle);
  }

  // The record array of aCount records of aSize bytes at aAt.
  TKeptTableGlyphs::TRecords Records(size_t aAt, uint16_t aCount, uint16_t aSize) const {
    // The count is widened before multiplying, so a large count cannot wrap round and slip under
    // the check. RenumberCoverage later copies these records without checking again.
    if (aAt + size_t(aCount) * aSize > fBytes.size())
      throw TTableDamage("the records at byte " + std::to_string(aAt) + " run past the table's end");
    return {uint32_t(aAt), aCount, aSize};
  }

  // The coverage table that the offset at aOffsetAt, counted from aBase,
  // leads to (none for a null offset); its coverage indexes address
  // aRecords.
  void Coverage(size_t aBase, size_t aOffsetAt, const std::vector<TKeptTableGlyphs::TRecords>& aRecords = {}) {
    const size_t at = Sub(aBase, aOffsetAt);
    if (!at) return;
    Coverage(at, aRecords);
    // The call above has just made or found this site, so the lookup succeeds. Each offset that
    // leads to the coverage is remembered with its base, because all of them must be rewritten if
    // the table has to move.
    fSites.at(at).Referrers.push_back({uint32_t(aOffsetAt), uint32_t(aBase)});
  }

  // Checks and records the coverage table itself; the overload above resolves the offset first.
  // For format 1 the count is of glyphs, for format 2 of ranges, and the site keeps that meaning
  // in its Count.
  void Coverage(size_t aAt, const std::vector<TKeptTableGlyphs::TRecords>& aRecords) {
    const uint16_t format = U16(aAt);
    const uint16_t count = U16(aAt + 2);
    if (format == 1) {
      for (size_t i = 0; i < count; ++i) CheckGlyph(U16(aAt + 4 + 2 * i), aAt + 4 + 2 * i);
      Add(aAt, count, TKeptTableGlyphs::TSiteKind::skArray, aRecords);
    } else if (format == 2) {
      for (size_t i = 0; i < count; ++i) {
        const size_t record = aAt + 4 + 6 * i;
        const uint16_t first = U16(record), last = U16(record + 2);
        // The value is not used here; the read proves that the range's start index lies inside the
        // table, since renumbering reads it unchecked.
        U16(record + 4);
        if (first > last)
          throw TTableDamage("a coverage range at byte " + std::to_string(record) + " ends before it starts");
        // With first not above last, checking the last glyph covers the whole range.
        CheckGlyph(last, record + 2);
      }
      Add(aAt, count, TKeptTableGlyphs::TSiteKind::skRanges, aRecords);
    } else {
      throw TTableDamage("the coverage table at byte " + std::to_string(aAt) + " has the unknown format " +
                         std::to_string(format));
    }
  }

  // The glyphs of every site, ascending and once each.
  std::vector<uint16_t> Glyphs() const {
    std::vector<uint16_t> glyphs;
    for (const auto& [offset, site] : fSites) {
      for (size_t i = 0; i < site.Count; ++i) {
        if (site.Kind == TKeptTableGlyphs::TSiteKind::skRanges) {
          const size_t record = offset + 4 + 6 * i;
          // The counter is wider than a glyph id, so a range that ends at 65535 still ends the
          // loop.
          for (uint32_t g = U16(record); g <= U16(record + 2); ++g) glyphs.push_back(uint16_t(g));
        } else if (site.Kind == TKeptTableGlyphs::TSiteKind::skArray) {
          glyphs.push_back(U16(offset + 4 + 2 * i));
        } else {
          glyphs.push_back(U16(offset));
        }
      }
    }
    // Sites may name the same glyph many times, and unique drops only neighbouring repeats, so the
    // sort has to come first.
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    return glyphs;
  }

  // The map is keyed by byte offset, so the sites come out in table order, each offset once.
  std::vector<TKeptTableGlyphs::TSite> Sites() const {
    std::vector<TKeptTableGlyphs::TSite> sites;
    for (const auto& entry : fSites) sites.push_back(entry.second);
    return sites;
  }

  // ---- the formats ----------------------------------------------------------

  void ReadMATH() {
    if (U16(0) != 1) throw TTableDamage("the MATH version " + std::to_string(U16(0)) + " is unknown");
    // The constants hold no glyph ids.
    if (const size_t info = Sub(0, 6)) {
      // Italics correction, top accent attachment and kerning start with
      // their coverage, a count and a record per covered glyph (a value
      // record of 4 bytes, or four kern offsets); the extended shapes are
      // a coverage.
      for (const size_t at : {info, info + 2, info + 6})
        if (const size_t table = Sub(info, at))
          Coverage(table, table, {Records(table + 4, U16(table + 2), at == info + 6 ? 8 : 4)});
      // No records hang on the extended shapes' coverage, so only its glyph ids change when it is
      // renumbered.
      Coverage(info, info + 4);
    }
    if (const size_t variants = Sub(0, 8)) {
      // A construction offset per glyph of the vertical, then of the
      // horizontal coverage.
      const uint16_t vertical = U16(variants + 6), horizontal = U16(variants + 8);
      // Both construction arrays lie back to back from byte 10. With 3 vertical and 2 horizontal
      // glyphs, the vertical offsets start at byte 10 and the horizontal ones at byte 16.
      Coverage(variants, variants + 2, {Records(variants + 10, vertical, 2)});
      Coverage(variants, variants + 4, {Records(variants + 10 + 2 * size_t(vertical), horizontal, 2)});
      const size_t constructions = size_t(vertical) + horizontal;
      for (size_t i = 0; i < constructions; ++i)
        if (const size_t construction = Sub(variants, variants + 10 + 2 * i)) GlyphConstruction(construction);
    }
  }

  // Records the glyphs of one construction: the parts of its assembly, 10 bytes each, and its
  // ready-made variants, 4 bytes each. In both record kinds the glyph id comes first.
  void GlyphConstruction(size_t aAt) {
    if (const size_t assembly = Sub(aAt, aAt)) {
      // italicsCorrection (a value record), partCount, then the parts.
      const uint16_t parts = U16(assembly + 4);
      for (size_t i = 0; i < parts; ++i) Glyph(assembly + 6 + 10 * i);
    }
    const uint16_t variants = U16(aAt + 2);
    for (size_t i = 0; i < variants; ++i) Glyph(aAt + 4 + 4 * i);
  }

  // Walks the horizontal and the vertical axis down to their coordinates, the only places where
  // BASE holds glyph ids. A null offset on the way just ends that branch.
  void ReadBASE() {
    if (U16(0) != 1) throw TTableDamage("the BASE version " + std::to_string(U16(0)) + " is unknown");
    for (const size_t axisAt : {size_t(4), size_t(6)}) {
      const size_t axis = Sub(0, axisAt);
      if (!axis) continue;
      const size_t scripts = Sub(axis, axis + 2);
      if (!scripts) continue;
      const uint16_t count = U16(scripts);
      for (size_t i = 0; i < count; ++i)
        if (const size_t script = Sub(scripts, scripts + 2 + 6 * i + 4)) BaseScript(script);
    }
  }

  // Visits the coordinates of the script's baselines, then its default extents, then those of each
  // language. A language record is a 4-byte tag followed by the offset, hence the 4 added to its
  // position.
  void BaseScript(size_t aAt) {
    if (const size_t values = Sub(aAt, aAt)) {
      const uint16_t count = U16(values + 2);
      for (size_t i = 0; i < count; ++i)
        if (const size_t coord = Sub(values, values + 4 + 2 * i)) BaseCoord(coord);
    }
    if (const size_t minMax = Sub(aAt, aAt + 2)) MinMax(minMax);
    const uint16_t languages = U16(aAt + 4);
    for (size_t i = 0; i < languages; ++i)
      if (const size_t minMax = Sub(aAt, aAt + 6 + 6 * i + 4)) MinMax(minMax);
  }

  // Visits the minimum and maximum coordinates, then the pair of each feature record, whose two
  // offsets follow a 4-byte tag.
  void MinMax(size_t aAt) {
    for (const size_t at : {aAt, aAt + 2})
      if (const size_t coord = Sub(aAt, at)) BaseCoord(coord);
    const uint16_t features = U16(aAt + 4);
    for (size_t i = 0; i < features; ++i)
      for (const size_t at : {aAt + 6 + 8 * i + 4, aAt + 6 + 8 * i + 6})
        if (const size_t coord = Sub(aAt, at)) BaseCoord(coord);
  }

  void BaseCoord(size_t aAt) {
    // Format 2 aligns the coordinate to a point of a reference glyph.
    if (U16(aAt) == 2) Glyph(aAt + 4);
  }

private:
  void CheckGlyph(uint16_t aGlyph, size_t aAt) const {
    if (aGlyph >= fNumGlyphs)
      throw TTableDamage("the glyph id " + std::to_string(aGlyph) + " at byte " + std::to_string(aAt) +
                         " is beyond the font's " + std::to_string(fNumGlyphs) + " glyphs");
  }
  // A coverage reached twice addresses the records of both parents.
  void Add(size_t aAt, uint16_t aCount, TKeptTableGlyphs::TSiteKind aKind,
           const std::vector<TKeptTableGlyphs::TRecords>& aRecords = {}) {
    // An offset already known keeps its first entry, and only record arrays not yet listed are
    // added to it. Arrays are told apart by offset, so one reached twice is not listed, and later
    // reordered, twice.
    auto [it, added] = fSites.emplace(aAt, TKeptTableGlyphs::TSite{uint32_t(aAt), aCount, aKind, {}, {}});
    for (const TKeptTableGlyphs::TRecords& records : aRecords)
      if (std::none_of(it->second.Records.begin(), it->second.Records.end(),
                       [&](const auto& aKnown) { return aKnown.Offset == records.Offset; }))
        it->second.Records.push_back(records);
  }

  const std::string& fBytes;
  int32_t fNumGlyphs;
  std::map<size_t, TKeptTableGlyphs::TSite> fSites;
};

namespace {

// Tables that are known to hold no glyph ids.
bool HoldsNoGlyphs(const std::string& aTag) {
  // Tags are compared whole, so the padding space of a three-letter tag belongs to it.
  static const char* const kTags[] = {"cvt ", "fpgm", "prep", "ltag", "trak", "meta", "name", "OS/2", "EBSC"};
  return std::any_of(std::begin(kTags), std::end(kTags), [&](const char* aKnown) { return aTag == aKnown; });
}

// Writes the low 16 bits big-endian without a bounds check; the caller makes sure that both bytes
// exist.
void PutU16(std::string& aBytes, size_t aAt, uint32_t aValue) {
  aBytes[aAt] = char((aValue >> 8) & 0xFF);
  aBytes[aAt + 1] = char(aValue & 0xFF);
}

}  // namespace

// The mapping runs both ways, so the constructor can start from either half of a pair.
std::string TKeptTableGlyphs::CompanionTag(const std::string& aTag) {
  if (aTag == "EBLC") return "EBDT";
  if (aTag == "EBDT") return "EBLC";
  if (aTag == "CBLC") return "CBDT";
  if (aTag == "CBDT") return "CBLC";
  return "";
}

TKeptTableGlyphs::TKeptTableGlyphs(const std::string& aTag, const std::string& aBytes, int32_t aNumGlyphs,
                                   const std::string* aCompanion)
    : fTag(aTag), fBytes(aBytes), fNumGlyphs(aNumGlyphs) {
  if (!CompanionTag(fTag).empty() || fTag == "sbix") {
    try {
      if (fTag == "sbix") {
        fSbix = std::make_shared<const TSbixTable>(fBytes, aNumGlyphs);
        fGlyphs = fSbix->Glyphs();
      } else if (!aCompanion) {
        // Neither half can be read alone: one has the offsets, the other the bitmaps. The wording
        // depends on which half is missing.
        fProblem = fTag == "EBLC" || fTag == "CBLC" ? "no " + CompanionTag(fTag) + " table holds its bitmaps"
                                                    : "no " + CompanionTag(fTag) + " table locates its bitmaps";
        return;
      } else {
        // Whichever half this object keeps, the locations come first and the data second in the
        // call below; the flag also tells RenumberBitmaps which of the two outputs to return.
        fBitmapData = fTag == "EBDT" || fTag == "CBDT";
        const std::string locationTag = fBitmapData ? CompanionTag(fTag) : fTag;
        fBitmapLocations = std::make_shared<const TBitmapLocations>(
            locationTag, fBitmapData ? *aCompanion : fBytes, fBitmapData ? fBytes : *aCompanion, aNumGlyphs);
        fGlyphs = fBitmapLocations->Glyphs();
      }
      fReadable = true;
    } catch (const TBitmapTableDamage& e) {
      // Renumber chooses its path by these pointers, so none is left behind from a failed read.
      fBitmapLocations.reset();
      fSbix.reset();
      fProblem = e.what();
    }
    return;
  }
  TKeptTableReader reader(fBytes, aNumGlyphs);
  try {
    if (fTag == "MATH") {
      reader.ReadMATH();
    } else if (fTag == "BASE") {
      reader.ReadBASE();
    } else if (!HoldsNoGlyphs(fTag)) {
      fProblem = "no reader for this table";
      return;
    }
    // Taken over only once the whole table has been walked; damage found halfway leaves no partial
    // list of sites.
    fSites = reader.Sites();
    fGlyphs = reader.Glyphs();
    fReadable = true;
  } catch (const TTableDamage& e) {
    fProblem = e.what();
  }
}

namespace {

// Reads without a bounds check, so it may be used only at positions the reader has already read
// through.
uint32_t U16At(const std::string& aBytes, size_t aAt) {
  return uint32_t((uint8_t(aBytes[aAt]) << 8) | uint8_t(aBytes[aAt + 1]));
}

// Gives -1 for every glyph that cannot be written: one beyond the list, one marked as left out, or
// one whose new id does not fit 16 bits.
int32_t NewId(const std::vector<int32_t>& aNewIds, uint32_t aGlyph) {
  if (aGlyph >= aNewIds.size() || aNewIds[aGlyph] < 0 || aNewIds[aGlyph] > 0xFFFF) return -1;
  return aNewIds[aGlyph];
}

std::string LeftOut(uint32_t aGlyph) { return "the glyph " + std::to_string(aGlyph) + " it references is left out"; }

}  // namespace

// Rewrites one coverage table in ascending order of the new ids and moves the records it addresses
// along. It reads from fBytes, the source, and writes to aBytes, which may already hold the
// changes of earlier sites. One left-out glyph fails the whole table, as nothing is dropped from a
// coverage.
bool TKeptTableGlyphs::RenumberCoverage(const TSite& aSite, const std::vector<int32_t>& aNewIds, std::string& aBytes,
                                        std::string& aProblem) const {
  // Each covered glyph's new id and coverage index.
  struct TCovered {
    int32_t Id;
    uint32_t Index;
  };
  std::vector<TCovered> covered;
  const size_t array = aSite.Offset + 4;
  for (size_t i = 0; i < aSite.Count; ++i) {
    if (aSite.Kind == TSiteKind::skRanges) {
      const size_t record = array + 6 * i;
      const uint32_t first = U16At(fBytes, record), last = U16At(fBytes, record + 2);
      for (uint32_t g = first; g <= last; ++g) {
        if (NewId(aNewIds, g) < 0) return aProblem = LeftOut(g), false;
        // A range stores the coverage index of its first glyph only. A range 10 to 12 with start
        // index 5 gives glyph 12 the index 7.
        covered.push_back({NewId(aNewIds, g), U16At(fBytes, record + 4) + (g - first)});
      }
    } else {
      const uint32_t g = U16At(fBytes, array + 2 * i);
      if (NewId(aNewIds, g) < 0) return aProblem = LeftOut(g), false;
      covered.push_back({NewId(aNewIds, g), uint32_t(i)});
    }
  }
  const std::string at = " at byte " + std::to_string(aSite.Offset);
  // Coverage tables must list glyphs in ascending order, and the steps below compare neighbours,
  // so the sort comes before them.
  std::stable_sort(covered.begin(), covered.end(), [](const TCovered& a, const TCovered& b) { return a.Id < b.Id; });
  size_t ranges = covered.empty() ? 0 : 1;
  bool moved = false;
  for (size_t k = 0; k < covered.size(); ++k) {
    if (k > 0 && covered[k].Id == covered[k - 1].Id)
      return aProblem = "two glyphs of the coverage table" + at + " would get one id", false;
    // A new range starts at each gap: the ids 4, 5, 6, 9 make two ranges. A repeated id has
    // already returned above.
    if (k > 0 && covered[k].Id != covered[k - 1].Id + 1) ++ranges;
    // Glyphs 3 and 7 with the new ids 9 and 4 sort to the source indexes 1, 0, so their records
    // must change places. If the order stays the same, the records can stay too.
    moved = moved || covered[k].Index != k;
  }
  if (moved) {
    // The records follow their glyphs: each array must hold one record per
    // covered glyph, and the coverage indexes must name each once.
    std::vector<bool> named(covered.size(), false);
    for (const TCovered& c : covered) {
      // Indexes that are in bounds and never repeated are a full permutation, so no record is lost
      // or copied twice below.
      if (c.Index >= covered.size() || named[c.Index])
        return aProblem = "the coverage table" + at + " names its coverage indexes irregularly", false;
      named[c.Index] = true;
    }
    for (const TRecords& records : aSite.Records)
      if (records.Count != covered.size())
        return aProblem = "the records at byte " + std::to_string(records.Offset) + " are not one per glyph of the " +
                          "coverage table" + at,
               false;
  }
  // The bytes the old table occupies. A glyph array needs just as many again and stays in place; a
  // range table may break up. One range of 3 glyphs has 10 bytes: if the new ids are scattered,
  // three ranges need 22, but an array of 3 ids needs 10 and fits.
  const size_t capacity = 4 + (aSite.Kind == TSiteKind::skRanges ? 6 : 2) * size_t(aSite.Count);
  const size_t arraySize = 4 + 2 * covered.size(), rangesSize = 4 + 6 * ranges;
  const bool keepFormat = aSite.Kind == TSiteKind::skRanges ? rangesSize <= capacity : arraySize <= capacity;
  bool asRanges = keepFormat ? aSite.Kind == TSiteKind::skRanges : rangesSize <= capacity;
  size_t place = aSite.Offset;
  if (keepFormat || asRanges || arraySize <= capacity) {
    // Clears the whole old table, so a shorter new one leaves no stale ids behind it.
    std::fill(aBytes.begin() + aSite.Offset, aBytes.begin() + aSite.Offset + capacity, '\0');
  } else {
    // Too large for its bytes: the smaller format after the table's end
    // (at an even byte), reached by every offset that led to the old one.
    asRanges = rangesSize < arraySize;
    // Measured on the output, which an earlier site may have lengthened. Appending leaves every
    // other subtable where it was, so only the offsets to this coverage change.
    place = aBytes.size() + (aBytes.size() & 1);
    if (aSite.Referrers.empty()) return aProblem = "the coverage table" + at + " cannot move", false;
    // Offsets hold 16 bits and count from their own base, so each referrer is tested by itself,
    // and all of them before anything is written.
    for (const TReferrer& referrer : aSite.Referrers)
      if (place - referrer.Base > 0xFFFF)
        return aProblem = "the coverage table" + at + " must move past the table's end, which the offset at byte " +
                          std::to_string(referrer.At) + " cannot reach",
               false;
    aBytes.resize(place + (asRanges ? rangesSize : arraySize), '\0');
    for (const TReferrer& referrer : aSite.Referrers) PutU16(aBytes, referrer.At, uint32_t(place - referrer.Base));
  }
  PutU16(aBytes, place, asRanges ? 2 : 1);
  PutU16(aBytes, place + 2, uint32_t(asRanges ? ranges : covered.size()));
  size_t out = place + 4;
  for (size_t k = 0; k < covered.size(); ++k) {
    if (!asRanges) {
      PutU16(aBytes, out, uint32_t(covered[k].Id));
      out += 2;
    } else if (k == 0 || covered[k].Id != covered[k - 1].Id + 1) {
      size_t last = k;
      while (last + 1 < covered.size() && covered[last + 1].Id == covered[last].Id + 1) ++last;
      PutU16(aBytes, out, uint32_t(covered[k].Id));
      PutU16(aBytes, out + 2, uint32_t(covered[last].Id));
      // The start index is the position in the new order, which matches where the records are
      // copied below. The ids 4, 5, 6, 9 give the ranges 4 to 6 from index 0 and 9 to 9 from index
      // 3.
      PutU16(aBytes, out + 4, uint32_t(k));
      out += 6;
    }
  }
  // Copies from the untouched source, so no record is overwritten before it is read. Offsets
  // inside the records count from their parent table rather than from the record, so they stay
  // right after the move.
  if (moved)
    for (const TRecords& records : aSite.Records)
      for (size_t k = 0; k < covered.size(); ++k)
        std::copy_n(fBytes.begin() + records.Offset + size_t(covered[k].Index) * records.Size, records.Size,
                    aBytes.begin() + records.Offset + k * records.Size);
  return true;
}

// Has the bitmap classes write the table for the new ids. Both halves of a pair need the same new
// ids, since the offsets of one point into the other.
bool TKeptTableGlyphs::RenumberBitmaps(const std::vector<int32_t>& aNewIds, int32_t aWrittenGlyphs,
                                       std::string& aOut, std::string& aProblem,
                                       std::vector<uint16_t>* aLeftOut) const {
  // Unchanged: every glyph it holds keeps its id (sbix: every glyph, since
  // it has a record for each).
  bool unchanged = !fSbix || aWrittenGlyphs == fNumGlyphs;
  if (fSbix)
    for (int32_t g = 0; unchanged && g < fNumGlyphs; ++g) unchanged = NewId(aNewIds, uint32_t(g)) == g;
  else
    for (const uint16_t g : fGlyphs) unchanged = unchanged && NewId(aNewIds, g) == g;
  if (unchanged) {
    // The source bytes are returned as they are, and the left-out list stays empty as Renumber
    // cleared it.
    aOut = fBytes;
    return true;
  }
  const TBitmapRenumbering to{aNewIds, aWrittenGlyphs};
  std::vector<uint16_t> leftOut;
  std::string out, other;
  try {
    if (fSbix)
      fSbix->Write(to, fBytes, out, leftOut);
    else if (fBitmapData)
      fBitmapLocations->Write(to, &fBytes, other, out, leftOut);
    else
      fBitmapLocations->Write(to, nullptr, out, other, leftOut);
  } catch (const TBitmapTableDamage& e) {
    aProblem = e.what();
    return false;
  }
  aOut = std::move(out);
  if (aLeftOut) *aLeftOut = std::move(leftOut);
  return true;
}

// Returns false with a reason in aProblem when the table could not be read or cannot be written,
// and leaves aOut alone then. Only bitmap tables can leave glyphs out and report them; in MATH and
// BASE a referenced glyph without a new id is a failure.
bool TKeptTableGlyphs::Renumber(const std::vector<int32_t>& aNewIds, int32_t aWrittenGlyphs, std::string& aOut,
                                std::string& aProblem, std::vector<uint16_t>* aLeftOut) const {
  if (!fReadable) {
    aProblem = fProblem;
    return false;
  }
  if (aLeftOut) aLeftOut->clear();
  if (fSbix || fBitmapLocations) return RenumberBitmaps(aNewIds, aWrittenGlyphs, aOut, aProblem, aLeftOut);
  // Patches go to a copy while old ids are read from fBytes, so an id already replaced is never
  // taken for a source id. A table without sites comes out unchanged.
  std::string bytes = fBytes;
  for (const TSite& site : fSites) {
    if (site.Kind != TSiteKind::skSingle) {
      if (!RenumberCoverage(site, aNewIds, bytes, aProblem)) return false;
      continue;
    }
    const uint32_t glyph = U16At(fBytes, site.Offset);
    const int32_t id = NewId(aNewIds, glyph);
    if (id < 0) return aProblem = LeftOut(glyph), false;
    PutU16(bytes, site.Offset, uint32_t(id));
  }
  aOut = std::move(bytes);
  return true;
}

}  // namespace vc
