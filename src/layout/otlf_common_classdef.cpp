/*
 * Holds a ClassDef as one glyph id list per class number, answers lookups through a 65536-entry
 * array, and converts the lists to and from the binary table. The first ClassOf after a change
 * fills the array; AddSingle then patches it, while operations that remove or replace ids mark it
 * stale for the next ClassOf to rebuild. Reading parses into a temporary ClassDef and swaps the
 * lists in at the end. Writing builds both formats in memory streams and copies out only the
 * chosen one.
 */
#include "layout/otlf_common_classdef.h"

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_common_rangelist.h"
#include "layout/otlf_glyphclass.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {
constexpr int32_t kGlyphIdCount = 65536;
constexpr int32_t kMaxUInt16 = 65535;
}  // namespace

// ---- TOTGlyphClassList ---------------------------------------------------

TOTGlyphClass& TOTGlyphClassList::Get(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return *fItems[static_cast<size_t>(aIndex)];
}

// Each class is its own heap object, so a reference returned here stays valid when later calls
// grow the vector. MoveToClass holds such a reference across ForceClass.
TOTGlyphClass& TOTGlyphClassList::Add() {
  fItems.push_back(std::make_unique<TOTGlyphClass>());
  return *fItems.back();
}

// The copy is completed aside and then swapped in, so running out of memory halfway leaves the old
// classes in place.
void TOTGlyphClassList::Assign(const TOTGlyphClassList& aSource) {
  if (&aSource == this) return;
  std::vector<std::unique_ptr<TOTGlyphClass>> copy;
  copy.reserve(aSource.fItems.size());
  for (const auto& item : aSource.fItems) copy.push_back(std::make_unique<TOTGlyphClass>(*item));
  fItems.swap(copy);
}

void TOTGlyphClassList::SortClasses() {
  for (auto& item : fItems) item->SortClass();
}

// ---- TOTClassDef ---------------------------------------------------------

TOTClassDef::TOTClassDef() { fClasses.Add(); }

void TOTClassDef::Clear() {
  fClasses.Clear();
  fClasses.Add();
  InvalidateIndex();
}

void TOTClassDef::ClearFull() {
  fClasses.Clear();
  InvalidateIndex();
}

// A const call that may write: with a stale index it refills the mutable array, and later calls
// cost one array read. A glyph in classes 1 and 3 is first stored as 3, then overwritten with 1,
// so the answer is 1.
int32_t TOTClassDef::ClassOf(int32_t aGlyphId) const {
  if (aGlyphId < 0 || aGlyphId >= kGlyphIdCount) return -1;
  if (!fIndexValid) {
    fFirstClass.assign(kGlyphIdCount, -1);
    // From the last class down, so the first class holding a glyph wins.
    for (int32_t c = fClasses.Count() - 1; c >= 0; --c)
      for (const GlyphID id : fClasses.Get(c).Items()) fFirstClass[id] = c;
    fIndexValid = true;
  }
  return fFirstClass[static_cast<size_t>(aGlyphId)];
}

// With one class present, aClass 3 adds classes 1, 2 and 3. A negative aClass adds nothing, and
// the Get that follows in AddSingle then raises.
void TOTClassDef::ForceClass(int32_t aClass) {
  while (fClasses.Count() <= aClass) fClasses.Add();
}

void TOTClassDef::AddSingle(int32_t aClass, GlyphID aGlyphId) {
  ForceClass(aClass);
  fClasses.Get(aClass).Add(aGlyphId);
  // An appended id can only lower a glyph's first class, so one entry is patched instead of
  // rebuilding. If the entry is 3, adding to class 1 makes it 1, and adding to class 5 leaves it
  // at 3.
  if (fIndexValid) {
    int32_t& first = fFirstClass[aGlyphId];
    if (first < 0 || first > aClass) first = aClass;
  }
}

void TOTClassDef::AddRange(int32_t aClass, GlyphID aStart, GlyphID aEnd) {
  ForceClass(aClass);
  if (aEnd < aStart) return;
  // The counter is wider than 16 bits so that the loop ends when aEnd is 65535.
  for (int32_t id = aStart; id <= aEnd; ++id) AddSingle(aClass, static_cast<GlyphID>(id));
}

void TOTClassDef::MoveToClass(GlyphID aGlyphId, int32_t aOldClass, int32_t aNewClass) {
  if (aOldClass == aNewClass) return;
  // Fetched before ForceClass, so a missing old class raises before any class is added.
  TOTGlyphClass& old = fClasses.Get(aOldClass);
  ForceClass(aNewClass);
  old.Delete(old.IndexOf(aGlyphId));
  fClasses.Get(aNewClass).Add(aGlyphId);
  // The old class may hold the id a second time, or another class may hold it, so the move alone
  // does not tell the new first class.
  InvalidateIndex();
}

void TOTClassDef::AddFromGlyphClass(const TGlyphClass& aClass) {
  // Taken before Add, so it is the new class's number: 1 on a fresh ClassDef, 0 after ClearFull.
  const int32_t index = fClasses.Count();
  fClasses.Add();
  for (const TGlyphContainer* glyph : aClass.Glyphs().Items()) AddSingle(index, static_cast<GlyphID>(glyph->GlyphIndex()));
}

void TOTClassDef::Assign(const TOTClassDef& aSource) {
  if (&aSource == this) return;
  fClasses.Assign(aSource.fClasses);
  InvalidateIndex();
}

// ---- reading -------------------------------------------------------------

void TOTClassDef::LoadFromStream(TStream& aStream) {
  TOTClassDef read;
  const uint16_t format = ReadUInt16BE(aStream);
  switch (format) {
    case 1:
      read.ReadFormat1(aStream);
      break;
    case 2:
      read.ReadFormat2(aStream);
      break;
    default:
      // An unknown format reads as empty (traced only in debug builds).
      LogDebug("Unsupported classtable version %u", {format});
      break;
  }
  fClasses.Swap(read.fClasses);
  // Swap exchanges only the class lists, so the index here still describes the old ones.
  InvalidateIndex();
}

void TOTClassDef::ReadFormat1(TStream& aStream) {
  const uint16_t start = ReadUInt16BE(aStream);
  const uint16_t count = ReadUInt16BE(aStream);
  // Start 65530 with count 6 ends at 65535 and passes; count 7 raises. A count of 0 names no glyph
  // and skips the test.
  if (count > 0 && int32_t{start} + count - 1 > kMaxUInt16)
    throw EReadException(Format("ClassDef format 1 runs past glyph 65535 (start %d, count %d)", {start, count}));
  aStream.CheckRemaining(int64_t{count} * 2);
  std::vector<uint8_t> block(static_cast<size_t>(count) * 2);
  if (count > 0) aStream.ReadBuffer(block.data(), static_cast<int64_t>(block.size()));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t value = (block[2 * i] << 8) | block[2 * i + 1];
    // A stored value of 0 puts the glyph into class 0's list, so ClassOf answers 0 for it but -1
    // for a glyph outside the table.
    AddSingle(value, static_cast<GlyphID>(start + i));
  }
}

void TOTClassDef::ReadFormat2(TStream& aStream) {
  const uint16_t count = ReadUInt16BE(aStream);
  aStream.CheckRemaining(int64_t{count} * 6);
  std::vector<uint8_t> block(static_cast<size_t>(count) * 6);
  if (count > 0) aStream.ReadBuffer(block.data(), static_cast<int64_t>(block.size()));
  const auto word = [&](size_t at) { return static_cast<uint16_t>((block[at] << 8) | block[at + 1]); };
  int64_t covered = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t first = word(6 * i);
    const uint16_t last = word(6 * i + 2);
    const uint16_t cls = word(6 * i + 4);
    if (last < first) {
      LogWarning("- TOTClassDef.ReadFormat2 -> vPivot^.Start > vPivot^.EndGlyph");
    } else {
      // A valid table lists each glyph once; more ids than glyphs exist means
      // overlapping ranges, which would only repeat work.
      covered += last - first + 1;
      // A single range 0 to 65535 covers exactly 65536 ids and passes; one more record for glyph 5
      // makes 65537 and raises.
      if (covered > kGlyphIdCount)
        throw EReadException("ClassDef format 2 ranges cover more than 65536 glyph ids");
    }
    // Reached by reversed records too: AddRange creates the class before it compares the ends.
    AddRange(cls, first, last);
  }
}

// ---- writing -------------------------------------------------------------

void TOTClassDef::SaveToStream(TStream& aStream) {
  TMemoryStream format1;
  TMemoryStream format2;
  const bool has1 = WriteFormat1(format1);
  const bool has2 = WriteFormat2(format2);
  // Sizes are compared only when both succeeded, since WriteFormat2 can return false with part of
  // its records written. Format 1 takes 6 + 2 * glyph span bytes, format 2 takes 4 + 6 * runs:
  // five consecutive glyphs of one class cost 16 against 10, three neighbours in classes 1, 2, 1
  // cost 12 against 22.
  if (has1 && has2) {
    if (format1.Size() < format2.Size())
      format1.SaveToStream(aStream);
    else
      format2.SaveToStream(aStream);
  } else if (has1) {
    format1.SaveToStream(aStream);
  } else if (has2) {
    format2.SaveToStream(aStream);
  } else {
    throw FontException("TOTClassDef.SaveToStream failed.");
  }
}

bool TOTClassDef::WriteFormat1(TMemoryStream& aTarget) const {
  rangelist::TGlyphClassList table;
  // Class 0 is not collected; glyphs inside the span without an entry keep the zero the value
  // array starts with. Glyph 10 in class 1 and glyph 12 in class 2 give start 10, count 3, values
  // 1, 0, 2.
  for (int32_t c = 1; c < fClasses.Count(); ++c) {
    const TOTGlyphClass& cls = fClasses.Get(c);
    if (cls.IsEmpty()) continue;
    if (c > kMaxUInt16) return false;
    table.AddGlyphList(cls, c);
  }
  if (table.Count() == 0) return false;
  // Classes were added in ascending order and the sort is stable, so a glyph's first entry carries
  // its lowest class number from 1 up.
  table.SortByGlyphId();
  const int32_t lowest = table.Items().front().GlyphId;
  const int32_t highest = table.Items().back().GlyphId;
  const int32_t count = highest - lowest + 1;
  // Glyphs 0 and 65535 together span 65536, one more than the 16-bit count field holds.
  if (count > kMaxUInt16) return false;
  WriteUInt16BE(aTarget, 1);
  WriteUInt16BE(aTarget, lowest);
  WriteUInt16BE(aTarget, count);
  // The sorted table is walked once; the first entry of each glyph wins,
  // as GlyphClass would answer.
  std::vector<uint8_t> values(static_cast<size_t>(count) * 2, 0);
  int32_t previous = -1;
  for (const TGlyphClassEntry& entry : table.Items()) {
    if (entry.GlyphId == previous) continue;
    previous = entry.GlyphId;
    const size_t at = static_cast<size_t>(entry.GlyphId - lowest) * 2;
    values[at] = static_cast<uint8_t>(entry.ClassId >> 8);
    values[at + 1] = static_cast<uint8_t>(entry.ClassId);
  }
  aTarget.WriteBuffer(values.data(), static_cast<int64_t>(values.size()));
  return true;
}

bool TOTClassDef::WriteFormat2(TMemoryStream& aTarget) {
  // Runs follow list order, so unsorted ids 5, 3, 4 would give two runs instead of one. Sorting
  // moves no id to another class, so the ClassOf index stays valid.
  fClasses.SortClasses();
  TClassRangeList ranges;
  for (int32_t c = 1; c < fClasses.Count(); ++c) {
    const TOTGlyphClass& cls = fClasses.Get(c);
    if (cls.IsEmpty()) continue;
    if (c > kMaxUInt16) return false;
    // Must come before Assign, which stamps the current class number on each run as it closes.
    ranges.SetClassId(c);
    ranges.Assign(cls);
  }
  ranges.SortByRange();
  if (ranges.Count() > kMaxUInt16) return false;
  WriteUInt16BE(aTarget, 2);
  WriteUInt16BE(aTarget, ranges.Count());
  // Starts at -1 so that a run beginning at glyph 0 passes. Runs 5 to 8 and 8 to 9 fail, because 8
  // is not above the previous end.
  int32_t previousEnd = -1;
  for (const TGlyphRangeEntry& range : ranges.Items()) {
    // A glyph in two classes, or twice in one, gives overlapping ranges.
    if (range.StartGlyph <= previousEnd) return false;
    previousEnd = range.EndGlyph;
    WriteUInt16BE(aTarget, range.StartGlyph);
    WriteUInt16BE(aTarget, range.EndGlyph);
    WriteUInt16BE(aTarget, range.Data);
  }
  return true;
}

}  // namespace vc
