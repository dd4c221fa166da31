#pragma once
// The in-memory ClassDef table: glyph id to class number.
//
// A TOTClassDef holds its classes as glyph id lists; a class's number is its
// position, and class 0 (the glyphs no other class holds) comes first. It
// reads both binary formats and writes whichever is smaller (format 2 on a
// tie). The pair adjustment, context and GDEF code build one class by class
// (AddSingle, AddRange) and ask which class a glyph is in (ClassOf), which
// answers from an index kept in step with the classes.

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/otspec_common.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TMemoryStream;
class TGlyphClass;

// The glyph ids of one ClassDef class.
class TOTGlyphClass : public TGlyphIdList {
public:
  // Replaces the ids by a copy of aSource's.
  void Assign(const TOTGlyphClass& aSource) { fItems = aSource.fItems; }
  // Sorts the ids ascending.
  void SortClass() { Sort(); }
};

// An owning list of classes.
class TOTGlyphClassList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // Raises EListError "List index out of bounds (<index>)" outside the list.
  TOTGlyphClass& Get(int32_t aIndex) const;
  TOTGlyphClass& operator[](int32_t aIndex) const { return Get(aIndex); }
  // Appends a new empty class; returns it.
  TOTGlyphClass& Add();
  void Clear() { fItems.clear(); }
  // Clears the list and appends a copy of every class of aSource.
  void Assign(const TOTGlyphClassList& aSource);
  // Sorts every class.
  void SortClasses();
  void Swap(TOTGlyphClassList& aOther) noexcept { fItems.swap(aOther.fItems); }

private:
  std::vector<std::unique_ptr<TOTGlyphClass>> fItems;
};

class TOTClassDef : public TObjectEx {
public:
  // A ClassDef with one empty class 0.
  TOTClassDef();
  TOTClassDef(const TOTClassDef&) = delete;
  TOTClassDef& operator=(const TOTClassDef&) = delete;

  // Removes every class, then adds one empty class 0.
  void Clear();
  // Removes every class, class 0 included.
  void ClearFull();

  int32_t ClassCount() const { return fClasses.Count(); }
  int32_t GetClassCount() const { return fClasses.Count(); }
  // The ids of class aIndex; raises EListError outside the classes.
  const TOTGlyphClass& GetClass(int32_t aIndex) const { return fClasses.Get(aIndex); }

  // The number of the first class (class 0 included) that holds aGlyphId;
  // -1 when none does (also for a value outside 0 to 65535).
  int32_t ClassOf(int32_t aGlyphId) const;
  // Appends empty classes until class aClass exists.
  void ForceClass(int32_t aClass);
  // ForceClass (aClass), then appends aGlyphId to it (again, if it holds it).
  void AddSingle(int32_t aClass, GlyphID aGlyphId);
  void ForceValue(int32_t aClass, GlyphID aGlyphId) { AddSingle(aClass, aGlyphId); }
  // ForceClass (aClass), then appends aStart to aEnd ascending; nothing
  // when aEnd is below aStart.
  void AddRange(int32_t aClass, GlyphID aStart, GlyphID aEnd);
  // Moves the first occurrence of aGlyphId from class aOldClass to the end
  // of class aNewClass; nothing when the two are equal. Raises EListError
  // when class aOldClass does not exist or does not hold the id; classes
  // that ForceClass (aNewClass) added before stay.
  void MoveToClass(GlyphID aGlyphId, int32_t aOldClass, int32_t aNewClass);
  // Appends one new class holding the glyph index of each glyph of aClass,
  // in the class's order.
  void AddFromGlyphClass(const TGlyphClass& aClass);
  // Makes this ClassDef a deep copy of aSource.
  void Assign(const TOTClassDef& aSource);

  // Reads a ClassDef table of either format from the stream's position.
  // Format 2 records whose end lies before their start add nothing (their
  // class still exists). An unknown format reads as a cleared ClassDef.
  // Raises EReadException, leaving this ClassDef unchanged, for data the
  // stream does not hold, a format-1 table running past glyph 65535 and
  // format-2 ranges covering more than 65536 glyph ids in all.
  void LoadFromStream(TStream& aStream);
  // Writes the smaller of the two formats (format 2 on a tie), sorting every
  // class's ids on the way. Format 1 cannot hold an empty ClassDef, a span
  // of more than 65535 glyph ids or a class number above 65535; format 2
  // cannot hold a glyph twice (in two classes or repeated in one), more
  // than 65535 ranges or a class number above 65535. Raises FontException
  // "TOTClassDef.SaveToStream failed.", writing nothing, when neither can
  // be built.
  void SaveToStream(TStream& aStream);

private:
  // Each builds one format into aTarget; false when the format cannot hold
  // the classes.
  bool WriteFormat1(TMemoryStream& aTarget) const;
  bool WriteFormat2(TMemoryStream& aTarget);
  void ReadFormat1(TStream& aStream);
  void ReadFormat2(TStream& aStream);
  void InvalidateIndex() { fIndexValid = false; }

  TOTGlyphClassList fClasses;
  // The first class of every glyph id (-1: none), valid while fIndexValid.
  mutable std::vector<int32_t> fFirstClass;
  mutable bool fIndexValid = false;
};

}  // namespace vc
