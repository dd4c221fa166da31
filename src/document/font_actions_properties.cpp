// Property changes of the font and of its selected masters, axes, STAT
// axis values and named instances: one table of properties per kind.

#include "document/font_actions_properties.h"

#include <algorithm>
#include <array>
#include <functional>
#include <type_traits>
#include <vector>

#include "document/font_actions_names.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/name_data_types.h"
#include "model/fontcontainer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/fontvariationmetrics.h"
#include "variation/style_attributes.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"
#include "variation/variation_metrics.h"

namespace vc {

// Sets one property on the font or on each selected master, axis, STAT axis value or instance, and
// swaps old and new values on undo and redo. A table row ties a property to three functions: Save
// writes the current value, Restore reads an entry and sets it, Apply sets the new value from the
// action's data. A perform writes a header and then, item by item, saves and applies. A replay
// reads the same layout and, before restoring each item, writes its current value to the out
// record, which can then be replayed in turn. The font container is notified once the items are
// done.
uint32_t RangeWord(const TChangedFontData& aData, size_t aSlot) {
  uint32_t word = 0;
  for (size_t b = 0; b < 4; ++b) word |= uint32_t(aData.ValueRanges[8 * aSlot + b]) << (8 * b);
  return word;
}

namespace {

using P = TUniversalFontProperty;

// ---- entry forms ----------------------------------------------------------

struct FText {
  using V = std::string;
  // In this and the following forms, Read must consume exactly the bytes that Write produced.
  // Entries carry no length or type tag, so a difference would shift everything read after them.
  static void Write(TStream& s, const V& v) { WriteUnicodeString(s, v); }
  static V Read(TStream& s) { return ReadUnicodeString(s); }
};
struct FInt32 {
  using V = int32_t;
  static void Write(TStream& s, V v) { WriteInt32(s, v); }
  static V Read(TStream& s) { return ReadInt32(s); }
};
struct FInt64 {
  using V = int64_t;
  static void Write(TStream& s, V v) { WriteInt64(s, v); }
  static V Read(TStream& s) { return ReadInt64(s); }
};
struct FBoolean {
  using V = bool;
  static void Write(TStream& s, V v) { WriteBoolean(s, v); }
  static V Read(TStream& s) { return ReadBoolean(s); }
};
struct FDouble {
  using V = double;
  static void Write(TStream& s, V v) { WriteDouble(s, v); }
  static V Read(TStream& s) { return ReadDouble(s); }
};
// 16.16, big-endian.
struct FFixed {
  using V = TFixedRec;
  // The raw 32 bits are stored, so no rounding takes place on the way to the record and back: 1.5
  // is written as the integer 98304, which is 1.5 * 65536.
  static void Write(TStream& s, V v) { WriteInt32BE(s, v.AsInt32()); }
  static V Read(TStream& s) { return TFixedRec::FromInt32(ReadInt32BE(s)); }
};
template <size_t N>
struct FWords {
  using V = std::array<uint32_t, N>;
  static void Write(TStream& s, const V& v) {
    // No count is written; N is fixed by the row's type, so the same row must be used for writing
    // and reading.
    for (uint32_t w : v) WriteCardinal(s, w);
  }
  static V Read(TStream& s) {
    V v{};
    for (uint32_t& w : v) w = ReadCardinal(s);
    return v;
  }
};
// Two int32 (a caret slope's rise and run).
struct FInt32Pair {
  using V = std::array<int32_t, 2>;
  static void Write(TStream& s, const V& v) {
    WriteInt32(s, v[0]);
    WriteInt32(s, v[1]);
  }
  static V Read(TStream& s) {
    V v{};
    v[0] = ReadInt32(s);
    v[1] = ReadInt32(s);
    return v;
  }
};
struct FPanose {
  using V = TPanose;
  static void Write(TStream& s, const V& v) { WritePanose(s, v); }
  static V Read(TStream& s) { return ReadPanose(s); }
};

// ---- the record's values ---------------------------------------------------

// The low 32 bits of a 64-bit value.
int32_t Low32(int64_t aValue) { return static_cast<int32_t>(static_cast<uint32_t>(aValue)); }

// Collects word i from slot i. Slots are 8 bytes apart and the first 4 bytes of each are used,
// lowest byte first: word 1 comes from bytes 8 to 11, and bytes 01 02 00 00 there give 0x0201, or
// 513. Four words read up to byte 27.
template <size_t N>
std::array<uint32_t, N> RangeWords(const TChangedFontData& aData) {
  std::array<uint32_t, N> words{};
  for (size_t i = 0; i < N; ++i) words[i] = RangeWord(aData, i);
  return words;
}

// What a row sees besides its item: the font, and the record (the perform's
// copy, or for a replay the recorded property and Index only).
struct TContext {
  // Save and Restore also run in replays, so a row may rely there on Data's FontProperty and Index
  // alone; values such as ValueText or ValueInteger belong in Apply.
  TFontContainer& Font;
  const TChangedFontData& Data;
};

// ---- the property tables ---------------------------------------------------

template <class Item>
struct TPropertyRow {
  // The key that FindRow looks for. A table should hold a property once, since the first match is
  // taken.
  TUniversalFontProperty Property;
  // Writes the item's current value as the old-value entry.
  std::function<void(TStream&, Item&, const TContext&)> Save;
  // Reads an entry and sets it.
  std::function<void(TStream&, Item&, const TContext&)> Restore;
  // Sets the new value from the record.
  std::function<void(Item&, const TContext&)> Apply;
};

// A row whose new value is aNew (the record's value) set like a restored
// one.
template <class Form, class Item, class Get, class Set, class New>
TPropertyRow<Item> Row(TUniversalFontProperty aProperty, Get aGet, Set aSet, New aNew) {
  // The getter, setter and new-value function are captured by copy, because the row lives on in a
  // static table long after this call has returned.
  TPropertyRow<Item> row;
  row.Property = aProperty;
  row.Save = [aGet](TStream& s, Item& i, const TContext& c) { Form::Write(s, aGet(i, c)); };
  row.Restore = [aSet](TStream& s, Item& i, const TContext& c) { aSet(i, Form::Read(s), c); };
  // Goes through the same setter as Restore, so whatever the setter does besides storing the
  // value, such as recalculating a tuple, happens on perform, undo and redo alike.
  row.Apply = [aSet, aNew](Item& i, const TContext& c) { aSet(i, aNew(c), c); };
  return row;
}

// Returns null for a property the table lacks, which ApplyRow and RestoreRow take as nothing to
// do. The pointer leads into the table itself, so the table must not be changed while it is in
// use; the tables here are constant once built.
template <class Item>
const TPropertyRow<Item>* FindRow(const std::vector<TPropertyRow<Item>>& aRows, TUniversalFontProperty aProperty) {
  for (const TPropertyRow<Item>& row : aRows)
    if (row.Property == aProperty) return &row;
  return nullptr;
}

// Record values by type.
const auto kText = [](const TContext& c) { return c.Data.ValueText; };
const auto kBoolean = [](const TContext& c) { return c.Data.ValueBoolean; };
const auto kInt64 = [](const TContext& c) { return c.Data.ValueInteger; };
// Drops the upper half of the 64-bit value: -1 stays -1, while 4294967301 becomes 5.
const auto kLow32 = [](const TContext& c) { return Low32(c.Data.ValueInteger); };
// Yields 0 to 65535, so a negative number does not stay negative: -1 becomes 65535, and 65537
// becomes 1.
const auto kLow16 = [](const TContext& c) { return static_cast<int32_t>(c.Data.ValueInteger & 0xFFFF); };
const auto kDouble = [](const TContext& c) { return c.Data.ValueDouble; };
const auto kFixed = [](const TContext& c) { return c.Data.ValueFixed; };

// The default name of the item's list of the property (the lists of the
// localized-name actions). An empty text removes the default entry, so
// that undoing the first default name of a list leaves the list as it was.
template <class Item>
TPropertyRow<Item> DefaultNameRow(TUniversalFontProperty aProperty) {
  // The property picks the name list both when saving and when setting, so a row may be made just
  // for properties for which NameListOf yields a list of this item type; the result is
  // dereferenced without a test.
  return Row<FText, Item>(
      aProperty, [aProperty](Item& i, const TContext&) { return NameListOf(i, aProperty)->DefaultName(); },
      [aProperty](Item& i, const std::string& v, const TContext&) {
        TSingleNameList& names = *NameListOf(i, aProperty);
        // Traced for a list without a default name that is given "Bold": the perform records an
        // empty text and sets the name, the undo records "Bold" and, reading the empty text,
        // deletes the entry again.
        if (v.empty())
          names.DeleteName(kDefaultLanguageId);
        else
          names.SetDefaultName(v);
      },
      kText);
}

// A field reached through a member pointer of the item or of an object
// the item leads to.
template <class Form, class Item, class Access, class New>
TPropertyRow<Item> FieldRow(TUniversalFontProperty aProperty, Access aAccess, New aNew) {
  using V = typename Form::V;
  // The accessor returns a reference, so one function serves for reading and writing. The getter
  // converts the field to the form's type and the setter converts back to the field's own type,
  // which lets a field of another integer width be recorded as an int32. The reference has to be
  // stripped from the accessor's result type, or the cast would not produce a plain value.
  return Row<Form, Item>(
      aProperty, [aAccess](Item& i, const TContext&) { return static_cast<V>(aAccess(i)); },
      [aAccess](Item& i, V v, const TContext&) { aAccess(i) = static_cast<std::remove_reference_t<decltype(aAccess(i))>>(v); },
      aNew);
}

// ---- font properties -------------------------------------------------------

const std::vector<TPropertyRow<TFontContainer>>& FontRows() {
  using I = TFontContainer;
  // The table is built by this lambda on the first call and kept from then on, so pointers to its
  // rows stay valid between calls.
  static const std::vector<TPropertyRow<I>> rows = [] {
    std::vector<TPropertyRow<I>> r;
    for (P p : {P::ufpFontName, P::ufpFontCopyright, P::ufpFontTrademark, P::ufpFontDescription, P::ufpFontLicense,
                P::ufpFontLicenseURL, P::ufpFontVendor, P::ufpFontVendorURL, P::ufpFontDesigner,
                P::ufpFontDesignerURL, P::ufpFontSample, P::ufpFontVarPostScriptPrefix,
                P::ufpFontElidedFallbackName})
      r.push_back(DefaultNameRow<I>(p));
    r.push_back(FieldRow<FInt32, I>(P::ufpFontUnitsPerEm, [](I& f) -> auto& { return f.GlobalMetrics().fUnitsPerEm; },
                                    [](const TContext& c) {
                                      // Clamped while still 64 bits wide, so that a huge value
                                      // cannot wrap into the range when narrowed: 8 becomes 16 and
                                      // 20000 becomes 16384. The limit applies to new values
                                      // alone; an undo puts the recorded number back as it was.
                                      return static_cast<int32_t>(std::clamp<int64_t>(c.Data.ValueInteger, 16, 16384));
                                    }));
    r.push_back(FieldRow<FFixed, I>(P::ufpFontRevision, [](I& f) -> auto& { return f.GlobalMetrics().fFontRevision; },
                                    kFixed));
    r.push_back(FieldRow<FInt64, I>(P::ufpFontCreated, [](I& f) -> auto& { return f.GlobalMetrics().fCreated; }, kInt64));
    r.push_back(FieldRow<FInt64, I>(P::ufpFontModified, [](I& f) -> auto& { return f.GlobalMetrics().fModified; }, kInt64));
    r.push_back(FieldRow<FInt32, I>(P::ufpFontEmbedding, [](I& f) -> auto& { return f.GlobalMetrics().fFontEmbedding; },
                                    kLow32));
    {
      // The tag as blank-padded text; the panel's text keeps up to four
      // characters as typed.
      TPropertyRow<I> vendor = Row<FText, I>(
          P::ufpFontVendorID, [](I& f, const TContext&) { return TagToString(f.GlobalMetrics().fVendID); },
          [](I& f, const std::string& v, const TContext&) { f.GlobalMetrics().fVendID = StringToTag(v); }, kText);
      // Replaces the Apply that Row made, which would have sent the text through StringToTag. Save
      // and Restore keep their matched pair of TagToString and StringToTag.
      vendor.Apply = [](I& f, const TContext& c) { f.GlobalMetrics().fVendID = TTag(c.Data.ValueText); };
      r.push_back(std::move(vendor));
    }
    // The four words travel as one entry, so changing a single bit still records the whole set and
    // the undo restores it whole. The getter and setter must list the fields in the same order.
    r.push_back(Row<FWords<4>, I>(
        P::ufpFontUnicodeCharacterRanges,
        [](I& f, const TContext&) {
          const TGlobalMetrics& g = f.GlobalMetrics();
          return std::array<uint32_t, 4>{g.fUnicodeRange1, g.fUnicodeRange2, g.fUnicodeRange3, g.fUnicodeRange4};
        },
        [](I& f, const std::array<uint32_t, 4>& v, const TContext&) {
          TGlobalMetrics& g = f.GlobalMetrics();
          g.fUnicodeRange1 = v[0];
          g.fUnicodeRange2 = v[1];
          g.fUnicodeRange3 = v[2];
          g.fUnicodeRange4 = v[3];
        },
        [](const TContext& c) { return RangeWords<4>(c.Data); }));
    r.push_back(Row<FWords<2>, I>(
        P::ufpFontCodePageRanges,
        [](I& f, const TContext&) {
          return std::array<uint32_t, 2>{f.GlobalMetrics().fCodePageRange1, f.GlobalMetrics().fCodePageRange2};
        },
        [](I& f, const std::array<uint32_t, 2>& v, const TContext&) {
          f.GlobalMetrics().fCodePageRange1 = v[0];
          f.GlobalMetrics().fCodePageRange2 = v[1];
        },
        [](const TContext& c) { return RangeWords<2>(c.Data); }));
    // Uses Row with a getter and setter, since this flag is reached through two methods and offers
    // no reference for FieldRow.
    r.push_back(Row<FBoolean, I>(
        P::ufpFontLastResort, [](I& f, const TContext&) { return f.GlobalMetrics().GetLastResort(); },
        [](I& f, bool v, const TContext&) { f.GlobalMetrics().SetLastResort(v); }, kBoolean));
    r.push_back(FieldRow<FText, I>(P::ufpFontDesignLanguages, [](I& f) -> auto& { return f.GlobalMetrics().fDataDlng; },
                                   kText));
    r.push_back(FieldRow<FText, I>(P::ufpFontSupportedLanguages,
                                   [](I& f) -> auto& { return f.GlobalMetrics().fDataSlng; }, kText));
    r.push_back(FieldRow<FBoolean, I>(P::ufpFontUseTypoMetrics,
                                      [](I& f) -> auto& { return f.GlobalMetrics().fUseTypoMetrics; }, kBoolean));
    return r;
  }();
  return rows;
}

// ---- master properties -----------------------------------------------------

// Position aIndex of a location property's coordinates: the misfit error
// outside them (Perform has refused such a change).
const TVarCoordinates& CheckedCoordinates(const TVarCoordinates& aCoordinates, int32_t aIndex) {
  // Returns the same coordinates it was given, so a getter can chain Get to it, while a setter
  // calls it for the check alone before Put. With two coordinates, positions 0 and 1 pass.
  if (!aCoordinates.ValidIndex(aIndex)) RaiseUndoHistoryMisfit();
  return aCoordinates;
}

// A caret slope (rise, run) from an angle in degrees at the font's units
// per em.
std::array<int32_t, 2> CaretSlope(const TContext& c) {
  // Starts from an upright caret, rise 1 and run 0, and passes both by reference to be filled in.
  // The order of the returned pair must match CaretSlopeRow, which stores the first number as the
  // rise.
  int rise = 1, run = 0;
  ItalicAngleToCaretSlope(c.Data.ValueDouble, c.Font.GlobalMetrics().fUnitsPerEm, rise, run);
  return {rise, run};
}

// The two fields are template arguments, so the lambdas need no captures and one body serves the
// horizontal and the vertical slope. Rise and run are recorded as a pair; an undo therefore
// restores the exact old numbers instead of working them out again from an angle.
template <int32_t TVariationMetrics::*Rise, int32_t TVariationMetrics::*Run>
TPropertyRow<TFontMaster> CaretSlopeRow(TUniversalFontProperty aProperty) {
  using I = TFontMaster;
  return Row<FInt32Pair, I>(
      aProperty, [](I& m, const TContext&) { return std::array<int32_t, 2>{m.Metrics().*Rise, m.Metrics().*Run}; },
      [](I& m, const std::array<int32_t, 2>& v, const TContext&) {
        m.Metrics().*Rise = v[0];
        m.Metrics().*Run = v[1];
      },
      CaretSlope);
}

const std::vector<TPropertyRow<TFontMaster>>& MasterRows() {
  using I = TFontMaster;
  static const std::vector<TPropertyRow<I>> rows = [] {
    std::vector<TPropertyRow<I>> r;
    r.push_back(Row<FText, I>(
        P::ufpMasterName, [](I& m, const TContext&) { return m.GetName(); },
        [](I& m, const std::string& v, const TContext&) { m.SetName(v); }, kText));
    {
      TPropertyRow<I> include;
      include.Property = P::ufpMasterIncludeMetrics;
      include.Save = [](TStream& s, I& m, const TContext&) {
        // A master that is not primary leaves just this one byte. For a primary master both
        // metrics blocks follow, because turning it into an intermediate master has to be undone
        // with its metrics. Restore must read them in the same order.
        WriteBoolean(s, m.IsPrimary());
        if (!m.IsPrimary()) return;
        m.Metrics().SaveToProjectStream(s);
        m.MetricsEx().SaveToProjectStream(s);
      };
      include.Restore = [](TStream& s, I& m, const TContext&) {
        if (!ReadBoolean(s)) {
          // The default master cannot be made intermediate. Apply leaves it alone, so an entry
          // that asks for this does not fit the font, and it is refused before anything on the
          // master changes.
          if (m.Owner() && m.Owner()->DefaultMaster() == &m) RaiseUndoHistoryMisfit();
          if (m.Owner()) m.Owner()->ForceIntermediate(&m);
          return;
        }
        // Both blocks are read into temporary objects first. If the record is too short and a read
        // throws, the master still has its old type and metrics; reading straight into it could
        // leave it half changed.
        TVariationMetricsPrimary metrics(&m);
        TVariationMetricsExPrimary metricsEx(&m);
        metrics.LoadFromProjectStream(s);
        metricsEx.LoadFromProjectStream(s);
        m.SetLayerType(TLayerType::ltPrimaryMaster);
        m.Metrics().Assign(metrics);
        m.MetricsEx().Assign(metricsEx);
        if (m.Owner()) m.Owner()->InvalidateInstance();
      };
      // Asking to exclude the metrics of the default master changes nothing, though its entry has
      // already been written. The undo then reads a primary entry and sets the metrics it holds.
      include.Apply = [](I& m, const TContext& c) {
        TFontMasters& masters = c.Font.FontMasters();
        if (c.Data.ValueBoolean)
          masters.ForcePrimary(&m);
        else if (masters.DefaultMaster() != &m)
          masters.ForceIntermediate(&m);
      };
      r.push_back(std::move(include));
    }
    // Index names the coordinate and comes from the record on a replay, which is why it is stored
    // in the header. Coordinates are set as float but recorded as double: a new 0.1 is held as
    // about 0.100000001, and widening that for the record and narrowing it again gives the same
    // float. RecalcTuple has to follow Put, or the tuple would reflect the old location.
    r.push_back(Row<FDouble, I>(
        P::ufpMasterLocation,
        [](I& m, const TContext& c) { return double(CheckedCoordinates(m.Coordinates(), c.Data.Index).Get(c.Data.Index)); },
        [](I& m, double v, const TContext& c) {
          CheckedCoordinates(m.Coordinates(), c.Data.Index);
          m.Coordinates().Put(c.Data.Index, static_cast<float>(v));
          m.RecalcTuple();
        },
        kDouble));
    // These int32 fields differ just in the member they name, so the loop below makes a row from
    // each pair. For a metric added here, NotifyMastersChanged invalidates the instance by enum
    // range, so its property must lie between ufpMasterTypoAscender and
    // ufpMasterUnderlineThickness.
    const std::pair<P, int32_t TVariationMetrics::*> metrics[] = {
        {P::ufpMasterTypoAscender, &TVariationMetrics::f_hasc},
        {P::ufpMasterTypoDescender, &TVariationMetrics::f_hdsc},
        {P::ufpMasterTypoLineGap, &TVariationMetrics::f_hlgp},
        {P::ufpMasterWinAscent, &TVariationMetrics::f_hcla},
        {P::ufpMasterWinDescent, &TVariationMetrics::f_hcld},
        {P::ufpMasterCapHeight, &TVariationMetrics::f_cpht},
        {P::ufpMasterxHeight, &TVariationMetrics::f_xhgt},
        {P::ufpMasterCaretOffset, &TVariationMetrics::f_hcof},
        {P::ufpMasterVertTypoAscender, &TVariationMetrics::f_vasc},
        {P::ufpMasterVertTypoDescender, &TVariationMetrics::f_vdsc},
        {P::ufpMasterVertTypoLineGap, &TVariationMetrics::f_vlgp},
        {P::ufpMasterVertCaretOffset, &TVariationMetrics::f_vcof},
        {P::ufpMasterSubscriptXSize, &TVariationMetrics::f_sbxs},
        {P::ufpMasterSubscriptYSize, &TVariationMetrics::f_sbys},
        {P::ufpMasterSubscriptXOffset, &TVariationMetrics::f_sbxo},
        {P::ufpMasterSubscriptYOffset, &TVariationMetrics::f_sbyo},
        {P::ufpMasterSuperscriptXSize, &TVariationMetrics::f_spxs},
        {P::ufpMasterSuperscriptYSize, &TVariationMetrics::f_spys},
        {P::ufpMasterSuperscriptXOffset, &TVariationMetrics::f_spxo},
        {P::ufpMasterSuperscriptYOffset, &TVariationMetrics::f_spyo},
        {P::ufpMasterStrikeoutPosition, &TVariationMetrics::f_stro},
        {P::ufpMasterStrikeoutSize, &TVariationMetrics::f_strs},
        {P::ufpMasterUnderlinePosition, &TVariationMetrics::f_undo},
        {P::ufpMasterUnderlineThickness, &TVariationMetrics::f_unds},
    };
    // The member pointer is copied into the lambda by name: a structured binding cannot be
    // captured directly in C++17, and a reference would dangle once the local array is gone.
    for (const auto& [property, field] : metrics)
      r.push_back(FieldRow<FInt32, I>(property, [f = field](I& m) -> auto& { return m.Metrics().*f; }, kLow32));
    // Kept apart from the list above because these members belong to the object that MetricsEx
    // returns, so their pointers have a different type.
    const std::pair<P, int32_t TMetricsExtended::*> extended[] = {
        {P::ufpMasterAscender, &TMetricsExtended::fAscender},
        {P::ufpMasterDescender, &TMetricsExtended::fDescender},
        {P::ufpMasterLineGap, &TMetricsExtended::fLineGap},
    };
    for (const auto& [property, field] : extended)
      r.push_back(FieldRow<FInt32, I>(property, [f = field](I& m) -> auto& { return m.MetricsEx().*f; }, kLow32));
    r.push_back(FieldRow<FDouble, I>(P::ufpMasterItalicAngle, [](I& m) -> auto& { return m.MetricsEx().fItalicAngle; },
                                     kDouble));
    r.push_back(CaretSlopeRow<&TVariationMetrics::f_hcrs, &TVariationMetrics::f_hcrn>(P::ufpMasterCaretSlope));
    r.push_back(CaretSlopeRow<&TVariationMetrics::f_vcrs, &TVariationMetrics::f_vcrn>(P::ufpMasterVertCaretSlope));
    r.push_back(Row<FText, I>(
        P::ufpMasterNote, [](I& m, const TContext&) { return m.Note(); },
        [](I& m, const std::string& v, const TContext&) { m.SetNote(v); }, kText));
    return r;
  }();
  return rows;
}

// ---- axis properties -------------------------------------------------------

const std::vector<TPropertyRow<TVariationAxis>>& AxisRows() {
  using I = TVariationAxis;
  static const std::vector<TPropertyRow<I>> rows = [] {
    std::vector<TPropertyRow<I>> r;
    r.push_back(Row<FText, I>(
        P::ufpAxisTag, [](I& a, const TContext&) { return TagToString(a.AxisTag); },
        [](I& a, const std::string& v, const TContext&) { a.AxisTag = StringToTag(v); }, kText));
    r.push_back(DefaultNameRow<I>(P::ufpAxisName));
    // An ordering is cut to 16 bits before it is stored, so 65536 would become 0.
    r.push_back(FieldRow<FInt32, I>(P::ufpAxisOrdering, [](I& a) -> auto& { return a.axisOrdering; }, kLow16));
    r.push_back(FieldRow<FBoolean, I>(P::ufpAxisHidden, [](I& a) -> auto& { return a.axisHidden; }, kBoolean));
    r.push_back(FieldRow<FBoolean, I>(P::ufpAxisDiscrete, [](I& a) -> auto& { return a.axisDiscrete; }, kBoolean));
    // The mapping is recorded as text, so an undo restores whatever SetMappingsString makes of the
    // string that GetMappingsString gave. The two have to stay inverse to each other.
    r.push_back(Row<FText, I>(
        P::ufpAxisMapping, [](I& a, const TContext&) { return a.GetMappingsString(); },
        [](I& a, const std::string& v, const TContext&) { a.SetMappingsString(v); }, kText));
    return r;
  }();
  return rows;
}

// ---- axis-value properties -------------------------------------------------

// The first axis entry; the misfit error without one (Perform has refused
// such a change).
TAxisItem& FirstEntry(TStatAxisValue& aValue) {
  // Callers get a reference to the entry in the list, so assigning to it changes the axis value
  // itself. Further entries of a combination are not touched by the rows that use this.
  if (aValue.axisCombinations.Count() == 0) RaiseUndoHistoryMisfit();
  return aValue.axisCombinations.Items(0);
}

const std::vector<TPropertyRow<TStatAxisValue>>& AxisValueRows() {
  using I = TStatAxisValue;
  static const std::vector<TPropertyRow<I>> rows = [] {
    std::vector<TPropertyRow<I>> r;
    r.push_back(FieldRow<FInt32, I>(P::ufpAxisValueFormat, [](I& v) -> auto& { return v.format; }, kLow16));
    r.push_back(DefaultNameRow<I>(P::ufpAxisValueName));
    r.push_back(Row<FInt32, I>(
        P::ufpAxisValueAxis,
        [](I& v, const TContext&) {
          // The record holds the axis's position in the list, since a pointer would mean nothing
          // once written to a stream. It names the same axis on a replay as long as the axes stand
          // in the same order as when the entry was written.
          TVariationAxis* axis = FirstEntry(v).axis;
          return axis ? axis->ItemIndex() : -1;
        },
        [](I& v, int32_t aIndex, const TContext& c) {
          TVariationAxes& axes = c.Font.VariationAxes();
          // Checked before the list is indexed: with three axes, 0, 1 and 2 are accepted. The
          // misfit error leaves this axis value with the axis it had.
          if (aIndex < 0 || aIndex >= axes.Count()) RaiseUndoHistoryMisfit();
          FirstEntry(v).axis = &axes[aIndex];
        },
        kLow32));
    r.push_back(FieldRow<FFixed, I>(P::ufpAxisValueMin, [](I& v) -> auto& { return v.rangeMinValue; }, kFixed));
    // The value lies in the first entry, whereas minimum, maximum and linked value are members of
    // the axis value itself. Saving as well as restoring therefore needs at least one entry.
    r.push_back(FieldRow<FDouble, I>(P::ufpAxisValueDefault, [](I& v) -> auto& { return FirstEntry(v).value; },
                                     kDouble));
    r.push_back(FieldRow<FFixed, I>(P::ufpAxisValueMax, [](I& v) -> auto& { return v.rangeMaxValue; }, kFixed));
    r.push_back(FieldRow<FDouble, I>(P::ufpAxisValueLinked, [](I& v) -> auto& { return v.linkedValue; }, kDouble));
    r.push_back(FieldRow<FBoolean, I>(P::ufpAxisValueElidable, [](I& v) -> auto& { return v.Elidable; }, kBoolean));
    r.push_back(FieldRow<FBoolean, I>(P::ufpAxisValueOlderSiblingFont,
                                      [](I& v) -> auto& { return v.OlderSiblingFont; }, kBoolean));
    return r;
  }();
  return rows;
}

// ---- instance properties ---------------------------------------------------

const std::vector<TPropertyRow<TVarInstance>>& InstanceRows() {
  using I = TVarInstance;
  static const std::vector<TPropertyRow<I>> rows = [] {
    std::vector<TPropertyRow<I>> r;
    r.push_back(FieldRow<FBoolean, I>(P::ufpInstanceInclude, [](I& i) -> auto& { return i.Include; }, kBoolean));
    r.push_back(DefaultNameRow<I>(P::ufpInstanceName));
    // Works like the master location, with the position taken from Index and checked before Put,
    // but there is no tuple to recalculate here.
    r.push_back(Row<FDouble, I>(
        P::ufpInstanceLocation,
        [](I& i, const TContext& c) { return double(CheckedCoordinates(i.Coordinates, c.Data.Index).Get(c.Data.Index)); },
        [](I& i, double v, const TContext& c) {
          CheckedCoordinates(i.Coordinates, c.Data.Index);
          i.Coordinates.Put(c.Data.Index, static_cast<float>(v));
        },
        kDouble));
    r.push_back(FieldRow<FInt32, I>(P::ufpInstanceWeightClass, [](I& i) -> auto& { return i.WeightClass; }, kLow32));
    r.push_back(FieldRow<FInt32, I>(P::ufpInstanceWidthClass, [](I& i) -> auto& { return i.WidthClass; }, kLow32));
    // Makes a name row for every enumerator from the first to the last. A property inserted
    // between them in the enum would silently become a default-name property as well.
    for (int32_t p = int32_t(P::ufpInstanceTypographicFamily); p <= int32_t(P::ufpInstanceCompatibleFull); ++p)
      r.push_back(DefaultNameRow<I>(static_cast<P>(p)));
    r.push_back(FieldRow<FPanose, I>(P::ufpInstancePanose, [](I& i) -> auto& { return i.Panose; },
                                     [](const TContext& c) { return c.Data.ValuePanose; }));
    {
      // The whole PANOSE is recorded; byte number Index (1 ... 10) changes.
      TPropertyRow<I> field =
          FieldRow<FPanose, I>(P::ufpInstancePanoseField, [](I& i) -> auto& { return i.Panose; },
                               [](const TContext& c) { return c.Data.ValuePanose; });
      // Replaces the Apply from FieldRow, which would overwrite all ten bytes. The table of
      // addresses follows the PANOSE order, so Index 3 with value 5 sets Weight to 5 and leaves
      // the other nine as they are.
      field.Apply = [](I& i, const TContext& c) {
        uint8_t* bytes[] = {&i.Panose.FamilyType, &i.Panose.SerifStyle, &i.Panose.Weight, &i.Panose.Proportion,
                            &i.Panose.Contrast,   &i.Panose.StrokeVariation, &i.Panose.ArmStyle,
                            &i.Panose.Letterform, &i.Panose.Midline,    &i.Panose.XHeight};
        // Index counts from 1, hence the subtraction. Outside 1 to 10 no byte changes, although
        // the entry has been recorded. The value is cut to 8 bits, so 258 would be stored as 2.
        if (c.Data.Index >= 1 && c.Data.Index <= 10)
          *bytes[c.Data.Index - 1] = static_cast<uint8_t>(c.Data.ValueInteger & 0xFF);
      };
      r.push_back(std::move(field));
    }
    r.push_back(FieldRow<FInt32, I>(P::ufpInstanceFamilyClassification, [](I& i) -> auto& { return i.FamilyClass; },
                                    [](const TContext& c) {
                                      // The class comes from the first slot and the subclass from
                                      // the second, combined as class * 256 + subclass: 8 and 2
                                      // give 2050. A negative subclass counts as 0, so 8 and -1
                                      // give 2048. The product is formed in 64 bits and then cut,
                                      // because a large class could overflow an int32.
                                      const int32_t cls = static_cast<int32_t>(RangeWord(c.Data, 0));
                                      const int32_t sub = static_cast<int32_t>(RangeWord(c.Data, 1));
                                      return Low32(int64_t{cls} * 256 + (sub < 0 ? 0 : sub));
                                    }));
    return r;
  }();
  return rows;
}

// ---- the shared frame of the item classes ----------------------------------

// Perform: the property, Index, the selected items, each item's entry and
// new value.
template <class TList, class Item>
void PerformItems(TStream& aStream, TList& aList, const TChangedFontData& aData,
                  const std::function<void(TStream&, Item&)>& aApply) {
  // This header is read back by ReplayItems and by the masters' UndoFont, so a change in its
  // fields or their order has to be made in all three places.
  WriteInt32(aStream, static_cast<int32_t>(aData.FontProperty));
  WriteInt32(aStream, aData.Index);
  // The indexes are collected once, before the first item changes, and the same list is recorded
  // and walked. Entries thus follow in exactly the order of the recorded indexes.
  const TIntegerList items = SelectedItemIndexes(aList);
  items.SaveToStream(aStream);
  for (int32_t index : items.Items()) aApply(aStream, aList.Items(index));
}

template <class Item>
void ApplyRow(TStream& aStream, Item& aItem, const TContext& aContext, const std::vector<TPropertyRow<Item>>& aRows) {
  if (const TPropertyRow<Item>* row = FindRow(aRows, aContext.Data.FontProperty)) {
    // Save has to run first, as Apply overwrites the value it records. Without a row neither runs
    // and no entry is written; RestoreRow makes the same lookup and then reads nothing, so the
    // record still lines up.
    row->Save(aStream, aItem, aContext);
    row->Apply(aItem, aContext);
  }
}

template <class Item>
void RestoreRow(TStream& aIn, TStream& aOut, Item& aItem, const TContext& aContext,
                const std::vector<TPropertyRow<Item>>& aRows) {
  if (const TPropertyRow<Item>* row = FindRow(aRows, aContext.Data.FontProperty)) {
    // The current value goes out before the recorded one comes in. With units per em changed from
    // 1000 to 2048, the perform records 1000, the undo writes 2048 and sets 1000, and the redo
    // does the reverse.
    row->Save(aOut, aItem, aContext);
    row->Restore(aIn, aItem, aContext);
  }
}

// A replay: the recorded property and Index, the listed items selected,
// each item's entry swapped. Returns the recorded property.
template <class TList, class Item>
TUniversalFontProperty ReplayItems(TStream& aIn, TStream& aOut, TFontContainer& aFont, TList& aList,
                                   const std::vector<TPropertyRow<Item>>& aRows) {
  // Carries just the two recorded fields; the rows get it as their Data, so the action's own
  // settings play no part in a replay.
  TChangedFontData recorded;
  recorded.FontProperty = ReadRecordedProperty(aIn);
  recorded.Index = ReadInt32(aIn);
  WriteInt32(aOut, static_cast<int32_t>(recorded.FontProperty));
  WriteInt32(aOut, recorded.Index);
  const TIntegerList items = ReplaySelectedItemIndexes(aList, aIn, aOut);
  const TContext context{aFont, recorded};
  // Walks the recorded items, not the selection found at the start of the replay, because each
  // entry in the stream belongs to the item at the same place in that list.
  for (int32_t index : items.Items()) RestoreRow(aIn, aOut, aList.Items(index), context, aRows);
  return recorded.FontProperty;
}

template <class TList, class Item>
void PerformRows(TStream& aStream, TFontContainer& aFont, TList& aList, const TChangedFontData& aData,
                 const std::vector<TPropertyRow<Item>>& aRows) {
  const TContext context{aFont, aData};
  // The template arguments are spelled out because Item cannot be deduced from a lambda passed as
  // a std::function. Capturing the context by reference is fine, since the lambda is used up
  // before this call returns.
  PerformItems<TList, Item>(aStream, aList, aData, [&](TStream& s, Item& aItem) { ApplyRow(s, aItem, context, aRows); });
}

// Every selected item's coordinates hold position aIndex.
template <class TList, class Coordinates>
bool SelectedHoldIndex(TList& aList, int32_t aIndex, const Coordinates& aCoordinatesOf) {
  // One selected item without the position is enough to refuse the change for all: if one holds
  // two coordinates, Index 2 fails. With nothing selected the answer is true.
  const TIntegerList items = SelectedItemIndexes(aList);
  for (int32_t index : items.Items())
    if (!aCoordinatesOf(aList.Items(index)).ValidIndex(aIndex)) return false;
  return true;
}

}  // namespace

// ---- TActionFontPropertyChangeGeneric --------------------------------------

std::string TActionFontPropertyChangeGeneric::GetName() const {
  return "Set " + UniversalFontPropertyToString(fChangedFontData.FontProperty);
}

// ---- TActionFontPropertyChange ---------------------------------------------

void TActionFontPropertyChange::PerformFont(TStream& aStream) {
  // The font is a single item, so its record has neither Index nor an index list, just the
  // property and one entry. UndoFont reads this shorter form, and the rows of FontRows must not
  // depend on Index.
  WriteInt32(aStream, static_cast<int32_t>(fChangedFontData.FontProperty));
  ApplyRow(aStream, *fFontContainer, TContext{*fFontContainer, fChangedFontData}, FontRows());
  fFontContainer->FontSettingsChanged();
}

void TActionFontPropertyChange::UndoFont(TStream& aIn, TStream& aOut) {
  TChangedFontData recorded;
  recorded.FontProperty = ReadRecordedProperty(aIn);
  WriteInt32(aOut, static_cast<int32_t>(recorded.FontProperty));
  RestoreRow(aIn, aOut, *fFontContainer, TContext{*fFontContainer, recorded}, FontRows());
  fFontContainer->FontSettingsChanged();
}

// ---- TActionFontMastersPropertyChange --------------------------------------

bool TActionFontMastersPropertyChange::Perform() {
  // Other properties do not use Index as a coordinate position and need no check. Testing here
  // keeps the location row from raising the misfit error halfway through the selected masters.
  if (fChangedFontData.FontProperty != P::ufpMasterLocation) return true;
  return SelectedHoldIndex(fFontContainer->FontMasters(), fChangedFontData.Index,
                           [](TFontMaster& m) -> const TVarCoordinates& { return m.Coordinates(); });
}

void TActionFontMastersPropertyChange::PerformFont(TStream& aStream) {
  PerformItems<TFontMasters, TFontMaster>(aStream, fFontContainer->FontMasters(), fChangedFontData,
                                          [this](TStream& s, TFontMaster& m) { ApplyChange(s, m); });
  // Comes after all masters have their new values, so listeners are told once per change and not
  // once per master.
  NotifyMastersChanged(fChangedFontData.FontProperty);
}

void TActionFontMastersPropertyChange::UndoFont(TStream& aIn, TStream& aOut) {
  TChangedFontData recorded;
  recorded.FontProperty = ReadRecordedProperty(aIn);
  recorded.Index = ReadInt32(aIn);
  WriteInt32(aOut, static_cast<int32_t>(recorded.FontProperty));
  WriteInt32(aOut, recorded.Index);
  TFontMasters& masters = fFontContainer->FontMasters();
  // Takes the same steps as ReplayItems, written out because each master's entry goes through
  // RestoreChange. Property and Index must already have been read, as the index list follows them
  // in the record.
  const TIntegerList items = ReplaySelectedItemIndexes(masters, aIn, aOut);
  for (int32_t index : items.Items()) RestoreChange(aIn, aOut, masters[index], recorded.FontProperty, recorded.Index);
  NotifyMastersChanged(recorded.FontProperty);
}

void TActionFontMastersPropertyChange::ApplyChange(TStream& aStream, TFontMaster& aMaster) {
  ApplyRow(aStream, aMaster, TContext{*fFontContainer, fChangedFontData}, MasterRows());
}

void TActionFontMastersPropertyChange::RestoreChange(TStream& aIn, TStream& aOut, TFontMaster& aMaster,
                                                     TUniversalFontProperty aProperty, int32_t aIndex) {
  // Rebuilds the small record that a row expects from the two values the replay has read; the
  // other members keep their defaults, which Save and Restore do not look at.
  TChangedFontData recorded;
  recorded.FontProperty = aProperty;
  recorded.Index = aIndex;
  RestoreRow(aIn, aOut, aMaster, TContext{*fFontContainer, recorded}, MasterRows());
}

void TActionFontMastersPropertyChange::NotifyMastersChanged(TUniversalFontProperty aProperty) {
  if (aProperty == P::ufpMasterItalicAngle) fFontContainer->ItalicAngleChanged();
  if (aProperty == P::ufpMasterLocation) fFontContainer->MastersLocationChanged();
  // The range test depends on the order of the enum: a metric property placed outside these two
  // bounds would change without invalidating the instance here. FontSettingsChanged below runs for
  // every property.
  if (aProperty == P::ufpMasterIncludeMetrics ||
      (aProperty >= P::ufpMasterTypoAscender && aProperty <= P::ufpMasterUnderlineThickness))
    fFontContainer->FontMasters().InvalidateInstance();
  fFontContainer->FontSettingsChanged();
}

// ---- TActionFontAxesPropertyChange -----------------------------------------

void TActionFontAxesPropertyChange::PerformFont(TStream& aStream) {
  PerformRows(aStream, *fFontContainer, fFontContainer->VariationAxes(), fChangedFontData, AxisRows());
  if (fChangedFontData.FontProperty == P::ufpAxisMapping) fFontContainer->AxesChanged();
  fFontContainer->FontSettingsChanged();
}

void TActionFontAxesPropertyChange::UndoFont(TStream& aIn, TStream& aOut) {
  // The returned property comes from the record and decides whether AxesChanged is called, so the
  // undo reacts to a mapping change just as the perform did.
  const P property = ReplayItems(aIn, aOut, *fFontContainer, fFontContainer->VariationAxes(), AxisRows());
  if (property == P::ufpAxisMapping) fFontContainer->AxesChanged();
  fFontContainer->FontSettingsChanged();
}

// ---- TActionFontAxisValuesPropertyChange -----------------------------------

bool TActionFontAxisValuesPropertyChange::Perform() {
  const P property = fChangedFontData.FontProperty;
  if (property != P::ufpAxisValueAxis && property != P::ufpAxisValueDefault) return true;
  // Compared in 64 bits, before the row narrows the number: 4294967296 would turn into axis 0
  // after the cut, but is refused here because it is not below the axis count.
  if (property == P::ufpAxisValueAxis &&
      (fChangedFontData.ValueInteger < 0 || fChangedFontData.ValueInteger >= fFontContainer->VariationAxes().Count()))
    return false;
  TStatAxisValues& values = fFontContainer->StyleAttributes().StatAxisValues;
  const TIntegerList items = SelectedItemIndexes(values);
  // Both properties live in the first axis entry, so one selected value without entries refuses
  // the whole change before anything is recorded.
  for (int32_t index : items.Items())
    if (values.Items(index).axisCombinations.Count() == 0) return false;
  return true;
}

void TActionFontAxisValuesPropertyChange::PerformFont(TStream& aStream) {
  // Has to precede the rows, which turn axes into list positions and back; UndoFont does the same
  // before its replay.
  fFontContainer->VariationAxes().RebuildIds();
  PerformRows(aStream, *fFontContainer, fFontContainer->StyleAttributes().StatAxisValues, fChangedFontData,
              AxisValueRows());
  fFontContainer->FontSettingsChanged();
}

void TActionFontAxisValuesPropertyChange::UndoFont(TStream& aIn, TStream& aOut) {
  fFontContainer->VariationAxes().RebuildIds();
  ReplayItems(aIn, aOut, *fFontContainer, fFontContainer->StyleAttributes().StatAxisValues, AxisValueRows());
  fFontContainer->FontSettingsChanged();
}

// ---- TActionFontInstancesPropertyChange ------------------------------------

bool TActionFontInstancesPropertyChange::Perform() {
  if (fChangedFontData.FontProperty != P::ufpInstanceLocation) return true;
  // Instances are checked like masters, except that their coordinates are a plain member. The test
  // covers the selected instances, which are the ones PerformFont will change.
  return SelectedHoldIndex(fFontContainer->VarInstances(), fChangedFontData.Index,
                           [](TVarInstance& i) -> const TVarCoordinates& { return i.Coordinates; });
}

void TActionFontInstancesPropertyChange::PerformFont(TStream& aStream) {
  PerformRows(aStream, *fFontContainer, fFontContainer->VarInstances(), fChangedFontData, InstanceRows());
  const P property = fChangedFontData.FontProperty;
  if (property == P::ufpInstanceInclude || property == P::ufpInstanceLocation) fFontContainer->AxesChanged();
  fFontContainer->FontSettingsChanged();
}

void TActionFontInstancesPropertyChange::UndoFont(TStream& aIn, TStream& aOut) {
  const P property = ReplayItems(aIn, aOut, *fFontContainer, fFontContainer->VarInstances(), InstanceRows());
  if (property == P::ufpInstanceLocation) fFontContainer->AxesChanged();
  fFontContainer->FontSettingsChanged();
}

}  // namespace vc
