#pragma once
// The structure glyph names carry by convention, and small tools over it.
//
// A glyph name such as "lam_alef-arab.fina.ss01" has ligature parts joined
// by "_" ("lam", "alef"), a script after the first "-" ("arab") and
// suffixes after the first "." ("fina", "ss01"). TGlyphNameBaseSuffix is the
// light form (base, script and the whole suffix text); TComplexGlyphName
// holds the parts and suffixes as lists and can change them: add, trim or
// drop suffixes, merge two names into a ligature name, spell ligature parts
// out ("uni00660069" -> "f_i"), make a lower-case name upper case. The
// feature builder, the composite builder, glyph naming and the glyph-name
// ranges use them; none of them needs a font.
//
// Splitting a text at a separator keeps every piece between separators,
// empty pieces included ("a..b" at "." gives "a", "", "b"; a trailing
// separator gives a final empty piece; an empty text gives no piece), drops
// blanks around pieces and also splits at blanks inside the text.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

namespace vc {

// The pieces of aText between the separators (see above).
std::vector<std::string> SplitNamePieces(const std::string& aText, char aSeparator);

// A glyph name decomposed into base, script and suffix text.
struct TGlyphNameBaseSuffix {
  std::string Name;      // the full name given to FromGlyphName
  std::string Base;      // before the first "-" of the part before the first "."
  std::string Script;    // after that "-"; empty without one
  std::string SuffixHa;  // everything after the first ".", inner dots kept

  // Fills every field from aName: "a-arab.init.fina" gives base "a", script
  // "arab", suffix text "init.fina".
  void FromGlyphName(const std::string& aName);
  // Base, "-" and the script when there is one, "." and the suffix text when
  // there is one.
  std::string ToGlyphName() const;
  std::string GlyphName() const { return ToGlyphName(); }
  // Base and script only.
  std::string GlyphNameWithoutSuffix() const;
  // The name rebuilt with aText appended to the base.
  std::string ExtendBase(const std::string& aText) const;
  // The rebuilt name, ".", aSuffix.
  std::string GlyphNameWithAdditionalSuffix(const std::string& aSuffix) const;
  // Whether aSuffix is one of the dot-separated pieces of the suffix text,
  // ignoring case.
  bool HasSuffix(const std::string& aSuffix) const;
  // Whether a piece of the suffix text is a small-cap suffix ("c2sc",
  // "smcp", "c2pc", "pcap", "pc", "sc"), ignoring case.
  bool HasCapSuffix() const;
  // Whether the base has at least five characters and ends in "comb".
  bool BaseEndsWithComb() const;
};

// A glyph name with its ligature parts and suffixes as lists. A name that
// begins with "_" (a part glyph) is not decomposed: it has no parts, no
// script and no suffixes, so its rebuilt name is empty.
class TComplexGlyphName {
public:
  // Trims aGlyphName, keeps it as fName and decomposes it.
  explicit TComplexGlyphName(const std::string& aGlyphName);

  const std::string& Name() const { return fName; }
  const std::string& Script() const { return fScript; }
  void SetScript(const std::string& aScript) { fScript = aScript; }
  std::vector<std::string>& Ligatures() { return fLigatures; }
  const std::vector<std::string>& Ligatures() const { return fLigatures; }
  std::vector<std::string>& SuffixList() { return fSuffixes; }
  const std::vector<std::string>& SuffixList() const { return fSuffixes; }

  // The parts joined with "_".
  std::string Base() const;
  // Replaces the parts by the pieces of aBase split at "_".
  void SetBase(const std::string& aBase);
  // The suffixes joined with ".".
  std::string Suffixes() const;

  // Base, "-" script when there is one, "." suffixes when there are some.
  std::string GlyphName() const;
  std::string GlyphNameWithoutSuffix() const;
  // All suffixes but the last; no suffix at all with fewer than two.
  std::string GlyphNameWithoutLastSuffix() const;
  // The part at aIndex with the script; raises std::out_of_range outside
  // the parts.
  std::string LigatureWithoutSuffix(int32_t aIndex) const;
  // The part at aIndex with the script and all suffixes.
  std::string LigatureWithSuffix(int32_t aIndex) const;
  bool GlyphIsBasicScript() const { return fScript.empty(); }

  bool ContainsSuffix(const std::string& aSuffix) const;
  // The last suffix; empty when there is none.
  std::string LastSuffix() const;
  // True when there are suffixes and the first occurrence of aSuffix is the
  // last suffix.
  bool LastSuffixEquals(const std::string& aSuffix) const;
  void RemoveLastSuffix();
  // Deletes the first occurrence; false when aSuffix is not there.
  bool RemoveSuffix(const std::string& aSuffix);
  // Deletes the first occurrence and every suffix after it; false when
  // aSuffix is not there.
  bool TrimSuffixes(const std::string& aSuffix);
  // A small-cap suffix among the suffixes (case-sensitive).
  bool HasCapSuffix() const;
  void ReverseLigatures();
  // With exactly one part that is longer than aTail and ends with it: cuts
  // the tail off and returns true; otherwise changes nothing.
  bool BaseRemoveTail(const std::string& aTail);
  // Merges another name into this one as further ligature parts: false (and
  // no change) when both have different scripts; otherwise takes its script
  // when this name has none, appends its suffixes not yet present and its
  // parts.
  bool AddGlyph(const std::string& aGlyphName);
  // Replaces every part by the default names of the code points it stands
  // for ("uni00660069" -> "f_i"). False, and no change, when a part stands
  // for no code point or a code point has no default name. Reads the
  // program-wide glyph-name lists.
  bool ExpandLigatures();
  // Replaces the first part by the base of the default name of its upper
  // case ("a.sc" -> "A.sc"; "i.dotaccent" -> "Idotaccent"). False, and no
  // change, when the first part is no lower-case letter of the Unicode
  // database or its upper case has no default name. When the upper case's
  // name carries a script ("Alpha-latin"), a one-part name takes that
  // script; a name of several parts under another script gives false. Reads
  // the program-wide Unicode database and glyph-name lists.
  bool ToUpperCase();

private:
  std::string Rebuild(const std::string& aBase, const std::string& aSuffixes) const;

  std::string fName;
  std::string fScript;
  std::vector<std::string> fLigatures;
  std::vector<std::string> fSuffixes;
};

// A ligature definition "f_i = f + i": the glyph name and its components.
class TLigatureDefinition {
public:
  // Without "=" the trimmed text is the glyph name and there are no
  // components.
  explicit TLigatureDefinition(const std::string& aDefinition);

  const std::string& GlyphName() const { return fGlyphName; }
  const std::vector<std::string>& Components() const { return fComponents; }

private:
  std::string fGlyphName;
  std::vector<std::string> fComponents;
};

// The languages of a suffix that begins with "locl": "loclTRK_AZE" gives
// "TRK" and "AZE"; any other suffix gives none.
class TLoclSuffix {
public:
  explicit TLoclSuffix(const std::string& aSuffix);

  const std::vector<std::string>& Languages() const { return fLanguages; }

private:
  std::vector<std::string> fLanguages;
};

// Makes names unique by appending ".1", ".2", ...; remembers per name the
// last number tried, so a series of equal names costs no search from 1.
class TUniqueNameList {
public:
  // A name not yet in the list is added and returned unchanged, whatever
  // its length. Otherwise the next free name aName + "." + n is added and
  // returned; such a name is cut so that it stays within 63 UTF-16 code
  // units (never inside a character).
  std::string ForceUniqueName(const std::string& aName);
  // Adds aName when it is not there yet.
  void Add(const std::string& aName) { fNames.emplace(aName, 0); }
  // Room for aCount names.
  void Reserve(size_t aCount) { fNames.reserve(aCount); }
  bool Contains(const std::string& aName) const { return fNames.count(aName) != 0; }
  int32_t Count() const { return static_cast<int32_t>(fNames.size()); }
  void Clear() { fNames.clear(); }

private:
  std::unordered_map<std::string, int32_t> fNames;  // name -> last number tried
};

// Splits at the first ".": the text before it, and the rest from the dot
// on (empty without a dot).
void SplitGlyphNameSuffix(const std::string& aName, std::string& aFront, std::string& aRest);

// The script tag (MakeOTTag order) to use for a language tag: "grek",
// "arab", "hebr" or "cyrl" for the languages written in them, "latn" for the
// languages of the Latin list, and cScriptValueNoTag (4) for every other
// language: the caller then chooses the script itself.
uint32_t GetScriptTagForLanguage(uint32_t aLanguageTag);

}  // namespace vc
