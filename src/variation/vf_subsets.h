#pragma once
// The variable fonts a font exports from its one design space. Each entry
// (TVFVariableFont) has a name, an output file name and one subset
// (TVFSubset) per axis it restricts, matched to the axis by the axis's
// default name. A subset either pins its axis at one user value or replaces
// any of the axis's user minimum, default and maximum; Includes tells which
// values are given. The font container owns the list (TVFVariableFonts)
// and keeps it in the font section of the project file; the designspace
// importer and the subsets dialog fill it and the exporter writes one font
// per entry.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;

// Stored as bits 0 to 3 of the subset record.
enum class TVFSubsetInclude : uint8_t { siUserValue, siUserMinimum, siUserMaximum, siUserDefault };
using TVFSubsetIncludes = TSet<TVFSubsetInclude>;

class TVFSubset : public TObjectEx {
public:
  // Copies the name, the four values and the included set.
  void Assign(const TVFSubset& aSource);

  const std::string& Name() const { return fName; }
  void SetName(const std::string& aName) { fName = aName; }
  // Each setter stores the value and adds its member to Includes (the set
  // never shrinks through them).
  double UserValue() const { return fUserValue; }
  void SetUserValue(double aValue);
  double UserMinimum() const { return fUserMinimum; }
  void SetUserMinimum(double aValue);
  double UserMaximum() const { return fUserMaximum; }
  void SetUserMaximum(double aValue);
  double UserDefault() const { return fUserDefault; }
  void SetUserDefault(double aValue);
  TVFSubsetIncludes Includes() const { return fIncludes; }
  // Removes the member from Includes; the stored value stays, unshown.
  void Exclude(TVFSubsetInclude aMember) { fIncludes.Exclude(aMember); }

  // The name (a 32-bit count of UTF-16 code units and the units), the four
  // values as 8-byte reals (value, minimum, maximum, default) and the
  // included set as a 32-bit word.
  void SaveToStream(TStream& aStream) const;
  // Reads that record (bits above 3 of the set are dropped). Raises
  // EReadException on a short record or a non-finite value; the subset is
  // unchanged then.
  void LoadFromStream(TStream& aStream);

private:
  std::string fName;
  double fUserValue = 0;
  double fUserMinimum = 0;
  double fUserMaximum = 0;
  double fUserDefault = 0;
  TVFSubsetIncludes fIncludes;
};

class TVFVariableFont : public TObjectEx {
public:
  TVFVariableFont() = default;
  TVFVariableFont(const TVFVariableFont&) = delete;
  TVFVariableFont& operator=(const TVFVariableFont&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TVFSubset& Items(int aIndex) const;
  TVFSubset& operator[](int aIndex) const { return Items(aIndex); }
  // Raises EListError outside the list.
  void Delete(int aIndex);
  // Moves the subset at aFrom to position aTo. Raises EListError when
  // either lies outside the list.
  void Move(int aFrom, int aTo);
  void Clear() { fItems.clear(); }

  const std::string& Name() const { return fName; }
  void SetName(const std::string& aName) { fName = aName; }
  const std::string& FileName() const { return fFileName; }
  void SetFileName(const std::string& aFileName) { fFileName = aFileName; }

  // Appends an empty subset (all values 0, nothing included).
  TVFSubset* AddSubset();
  // The last subset named exactly aName (case included); null when none.
  TVFSubset* FindSubset(const std::string& aName) const;
  // Name, file name and copies of the source's subsets in place of its own.
  void Assign(const TVFVariableFont& aSource);

  // Name, file name, a 32-bit count and the subset records.
  void SaveToStream(TStream& aStream) const;
  // Reads that record and appends its subsets to those present. Raises
  // EReadException on a short or damaged record or a count the remaining
  // bytes cannot hold; the entry is unchanged then.
  void LoadFromStream(TStream& aStream);

private:
  std::vector<std::unique_ptr<TVFSubset>> fItems;
  std::string fName;
  std::string fFileName;
};

class TVFVariableFonts : public TObjectEx {
public:
  // The record version SaveToStream writes and the newest one read.
  static constexpr int32_t kVersion = 1;

  TVFVariableFonts() = default;
  TVFVariableFonts(const TVFVariableFonts&) = delete;
  TVFVariableFonts& operator=(const TVFVariableFonts&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TVFVariableFont& Items(int aIndex) const;
  TVFVariableFont& operator[](int aIndex) const { return Items(aIndex); }
  TVFVariableFont* Add();
  // Raises EListError outside the list.
  void Delete(int aIndex);
  // Moves the entry at aFrom to position aTo. Raises EListError when either
  // lies outside the list.
  void Move(int aFrom, int aTo);
  void Clear() { fItems.clear(); }
  // Copies of the source's entries in place of its own.
  void Assign(const TVFVariableFonts& aSource);

  // Version 1, a 32-bit count and the entry records.
  void SaveToStream(TStream& aStream) const;
  // Appends the stored entries (the list is not cleared). A version above 1
  // reads nothing after the version and changes nothing. Raises
  // EReadException on a short or damaged record or a count the remaining
  // bytes cannot hold; the list is unchanged then.
  void LoadFromStream(TStream& aStream);

private:
  std::vector<std::unique_ptr<TVFVariableFont>> fItems;
};

}  // namespace vc
