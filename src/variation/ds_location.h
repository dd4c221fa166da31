#pragma once
// Designspace locations and smart axes.
//
// A location (TDSLocation) names a point of the design space by axis tags and
// values, each value in the unit it was given in (user, design or
// normalised), optionally one 2.14 step above or below it. Locations carry a
// layer's place across fonts whose axes differ: the layer-stack streams write
// one per master layer and find or create the master at it on reading, and
// the feature-file parser builds them from axis values in feature text.
//
// Smart axes (TSmartAxis) are the private axes of a smart component glyph: a
// name, a tag and a user range with names for its two ends. A location on
// them is a TVarCoordinates with one user value per axis, by position.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_stream_helpers.h"
#include "fontdata/var_tuple.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;

// Equality of two reals within max(min(|a|, |b|) * 1e-12, 1e-12), the
// tolerance of the smart-axis normalisation and the avar reader.
bool SameValueDefault(double a, double b);

// Stored as one byte: 0, 1, 2.
enum class TLocationUnit : uint8_t { luUser, luDesign, luNormalized };
// The value itself, or one 2.14 step (2^-14 normalised) above or below it.
enum class TPositionSpecifier : uint8_t { psNone, psPlus, psMinus };

class TAxisValue : public TObjectEx {
public:
  TTag Tag;
  double Value = 0;
  TLocationUnit UnitType = TLocationUnit::luUser;
  TPositionSpecifier PositionSpecifier = TPositionSpecifier::psNone;
};

class TDSLocation : public TObjectEx {
public:
  TDSLocation() = default;
  TDSLocation(const TDSLocation&) = delete;
  TDSLocation& operator=(const TDSLocation&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TAxisValue& Items(int aIndex) const;
  // Removes every axis value (the name stays).
  void Clear() { fItems.clear(); }

  const std::string& Name() const { return fName; }
  void SetName(const std::string& aName) { fName = aName; }

  // Appends a new value (the tag cut to four characters; no duplicate check).
  TAxisValue* AddAxisValue(const TTag& aTag, double aValue, TLocationUnit aUnitType,
                           TPositionSpecifier aPositionSpecifier);
  // The first value with exactly this tag, or null.
  TAxisValue* FindAxis(const TTag& aTag) const;

  // The name, a 32-bit count and per value its tag, 8-byte value and unit
  // byte; the position specifier is not stored.
  void SaveToStream(TStream& aStream) const;
  // Replaces the name and appends the values with psNone. Raises
  // EReadException on a short record, a count the bytes cannot hold, a unit
  // byte above 2 or a non-finite value; the location is unchanged then.
  void LoadFromStream(TStream& aStream);

private:
  std::vector<std::unique_ptr<TAxisValue>> fItems;
  std::string fName;
};

class TDSLocations : public TObjectEx {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TDSLocation& Items(int aIndex) const;
  TDSLocation* Add();
  void Clear() { fItems.clear(); }
  // The first location of that name (case-sensitive), or null.
  TDSLocation* FindByName(const std::string& aName) const;

private:
  std::vector<std::unique_ptr<TDSLocation>> fItems;
};

class TSmartAxis : public TObjectEx {
public:
  // Range 0, 50, 100; empty names and tag.
  TSmartAxis() = default;

  void Assign(const TSmartAxis& aSource);
  // 0 at the default; (v - def) / (def - min) below it and (v - def) /
  // (max - def) above it, 0 where that span is empty. Not clamped.
  double NormalizeValue(double aUserValue) const;

  const std::string& Name() const { return fName; }
  void SetName(const std::string& v) { fName = v; }
  const TTag& Tag() const { return fTag; }
  void SetTag(const TTag& v) { fTag = v; }
  double MinValue() const { return fMinValue; }
  void SetMinValue(double v) { fMinValue = v; }
  double DefaultValue() const { return fDefaultValue; }
  void SetDefaultValue(double v) { fDefaultValue = v; }
  double MaxValue() const { return fMaxValue; }
  void SetMaxValue(double v) { fMaxValue = v; }
  const std::string& BottomName() const { return fBottomName; }
  void SetBottomName(const std::string& v) { fBottomName = v; }
  const std::string& TopName() const { return fTopName; }
  void SetTopName(const std::string& v) { fTopName = v; }

  std::string fName;
  TTag fTag;
  double fMinValue = 0;
  double fDefaultValue = 50;
  double fMaxValue = 100;
  std::string fBottomName;
  std::string fTopName;
};

class TSmartAxes : public TObjectEx {
public:
  TSmartAxes() = default;
  TSmartAxes(const TSmartAxes&) = delete;
  TSmartAxes& operator=(const TSmartAxes&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  TSmartAxis& Items(int aIndex) const;
  TSmartAxis* Add();
  void Delete(int aIndex);
  void Clear() { fItems.clear(); }

  void Assign(const TSmartAxes& aSource);
  // The first axis of that name, ignoring case (ASCII), or null.
  TSmartAxis* FindByName(const std::string& aName) const;
  // Every axis's default, in order.
  void DefaultCoordinates(TVarCoordinates& aCoordinates) const;
  // One value per axis: the normalised coordinate at its position, 0 where
  // the coordinates end.
  std::unique_ptr<TVarTuple> NormalizeTuple(const TVarCoordinates& aCoordinates) const;
  // Every coordinate that has an axis equals that axis's default; missing
  // coordinates count as default.
  bool IsDefault(const TVarCoordinates& aCoordinates) const;

  // A 32-bit count, then per axis its name, tag, three 8-byte reals and the
  // two end names.
  void SaveToStream(TStream& aStream) const;
  // Replaces the list. Raises EReadException on a short or damaged record
  // (count beyond the bytes, non-finite range); the list is unchanged then.
  void LoadFromStream(TStream& aStream);

private:
  std::vector<std::unique_ptr<TSmartAxis>> fItems;
};

}  // namespace vc
