#pragma once
// What a feature-language writer could not put into its text: per lookup
// (by the lookup's name) and for the whole set, each entry once, in the
// order met. The designer's export shows it before writing a file; the
// code editor uses it to name the lookups it cannot show faithfully.
//
//   TDecompileReport report;
//   std::string text = decompiler.DecompileFeatureSet(dcVOLT, set, name, "", &report);
//   if (!report.Empty()) ShowReport(report.ToText());

#include <string>
#include <utility>
#include <vector>

namespace vc {

// The texts of the entries.
inline constexpr const char* kReportOtherMasters = "values or anchors of other masters";
inline constexpr const char* kReportYAdvance = "YAdvance";
inline constexpr const char* kReportContextRule = "unsupported contextual rule";
inline constexpr const char* kReportReverseChaining = "reverse chaining needs a single substitution";
inline constexpr const char* kReportMarkAttachmentType = "mark attachment type";
inline constexpr const char* kReportIgnoreLigatures = "IgnoreLigatures";
inline constexpr const char* kReportExclusionLists = "exclusion lists";
inline constexpr const char* kReportFeatureVariations = "feature variations";
inline constexpr const char* kReportFeatureParameters = "feature parameters";
// A mark attachment lookup in which one mark stands in two mark classes,
// written as several lookups.
inline constexpr const char* kReportMarkClassSplit = "a mark in two mark classes (written as several lookups)";
// Marks of an anchor class that one subtable uses only in part, written
// as a mark class of their own: their anchors come back in an anchor class
// of that name.
inline constexpr const char* kReportMarkGroups = "part of an anchor class's marks (comes back as an anchor class of its own)";
// Anchors no lookup uses, such as ligature carets; the anchor class follows.
inline constexpr const char* kReportUnusedAnchors = "anchors that no lookup uses";
// Features whose tag the feature file cannot spell (a required feature);
// the tag follows.
inline constexpr const char* kReportUnwritableFeature = "feature whose tag a feature file cannot spell";
// The Access All Alternates feature, which a feature file rebuilds as one
// feature for every language system from the rules of its block.
inline constexpr const char* kReportAalt = "Access All Alternates lookups by language system";

class TDecompileReport {
public:
  using TLookupEntry = std::pair<std::string, std::vector<std::string>>;

  // aWhat for the lookup named aLookup (a repeat is ignored).
  void AddLookup(const std::string& aLookup, const std::string& aWhat);
  // aWhat for the whole set (a repeat is ignored).
  void AddSet(const std::string& aWhat);
  void Clear();

  bool Empty() const { return fLookups.empty() && fSet.empty(); }
  // In the order the lookups were first met.
  const std::vector<TLookupEntry>& Lookups() const { return fLookups; }
  const std::vector<std::string>& SetEntries() const { return fSet; }
  // The entries of one lookup; empty when it has none.
  std::vector<std::string> LookupEntries(const std::string& aLookup) const;
  // One line per set entry, then one per lookup: "name: entry, entry".
  std::string ToText() const;

private:
  std::vector<TLookupEntry> fLookups;
  std::vector<std::string> fSet;
};

}  // namespace vc
