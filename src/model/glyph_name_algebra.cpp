/*
 * Takes glyph names apart into base, script and suffixes and puts them together again. Both
 * decompositions cut at the first "." before they look for "-", so a dash inside a suffix is not
 * taken for a script, and both rebuild through RebuildName. The list form also splits the base at
 * "_" and the suffixes at "."; its edits change those lists, so the new name has to be read from
 * GlyphName while Name keeps the old one. The remaining code splits ligature definitions and locl
 * suffixes, makes names unique and maps language tags to script tags.
 */
#include "model/glyph_name_algebra.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fontdata/glyph_names.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/reference_text.h"
#include "fontdata/unicode_names.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

// The cast keeps the bytes of multi-byte UTF-8 characters from counting as blanks where char is
// signed; a zero byte is no blank either.
bool IsBlankChar(char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; }

bool SameTextIgnoringCase(std::string_view a, std::string_view b) { return AsciiLower(a) == AsciiLower(b); }

constexpr std::array<std::string_view, 6> cCapSuffixes = {"c2sc", "smcp", "c2pc", "pcap", "pc", "sc"};

std::string JoinPieces(const std::vector<std::string>& aPieces, char aSeparator) {
  std::string out;
  for (size_t i = 0; i < aPieces.size(); ++i) {
    if (i > 0) out += aSeparator;
    out += aPieces[i];
  }
  return out;
}

// An empty script or suffix text drops its separator as well, so "a." is rebuilt as "a".
std::string RebuildName(const std::string& aBase, const std::string& aScript, const std::string& aSuffixes) {
  std::string out = aBase;
  if (!aScript.empty()) out += "-" + aScript;
  if (!aSuffixes.empty()) out += "." + aSuffixes;
  return out;
}

}  // namespace

std::vector<std::string> SplitNamePieces(const std::string& aText, char aSeparator) {
  std::vector<std::string> pieces;
  const size_t n = aText.size();
  size_t p = 0;
  while (p < n && IsBlankChar(aText[p])) ++p;
  // Each pass takes one piece and at most one separator. At a separator the piece is empty, which
  // is how "a..b" keeps its middle piece; a blank ends a piece without a separator, so "a b" gives
  // two.
  while (p < n) {
    const size_t start = p;
    while (p < n && !IsBlankChar(aText[p]) && aText[p] != aSeparator) ++p;
    pieces.push_back(aText.substr(start, p - start));
    while (p < n && IsBlankChar(aText[p])) ++p;
    if (p < n && aText[p] == aSeparator) {
      // After a separator that is the last character the loop ends, so the final empty piece has
      // to be added here.
      if (p + 1 == n) pieces.emplace_back();
      ++p;
      while (p < n && IsBlankChar(aText[p])) ++p;
    }
  }
  return pieces;
}

// ---- TGlyphNameBaseSuffix ------------------------------------------------

void TGlyphNameBaseSuffix::FromGlyphName(const std::string& aName) {
  Name = aName;
  const size_t dot = aName.find('.');
  // Without a dot substr(0, npos) takes the whole name. Only this front is searched for "-", and
  // only its first dash counts: "a-b-c" has base "a" and script "b-c".
  const std::string front = aName.substr(0, dot);
  SuffixHa = dot == std::string::npos ? std::string() : aName.substr(dot + 1);
  const size_t dash = front.find('-');
  Base = front.substr(0, dash);
  Script = dash == std::string::npos ? std::string() : front.substr(dash + 1);
}

std::string TGlyphNameBaseSuffix::ToGlyphName() const { return RebuildName(Base, Script, SuffixHa); }

std::string TGlyphNameBaseSuffix::GlyphNameWithoutSuffix() const { return RebuildName(Base, Script, {}); }

std::string TGlyphNameBaseSuffix::ExtendBase(const std::string& aText) const {
  return RebuildName(Base + aText, Script, SuffixHa);
}

std::string TGlyphNameBaseSuffix::GlyphNameWithAdditionalSuffix(const std::string& aSuffix) const {
  return ToGlyphName() + "." + aSuffix;
}

bool TGlyphNameBaseSuffix::HasSuffix(const std::string& aSuffix) const {
  // Whole pieces are compared, so "ss0" does not match a suffix "ss01".
  for (const std::string& piece : SplitNamePieces(SuffixHa, '.'))
    if (SameTextIgnoringCase(piece, aSuffix)) return true;
  return false;
}

bool TGlyphNameBaseSuffix::HasCapSuffix() const {
  for (const std::string& piece : SplitNamePieces(SuffixHa, '.'))
    for (std::string_view cap : cCapSuffixes)
      if (SameTextIgnoringCase(piece, cap)) return true;
  return false;
}

bool TGlyphNameBaseSuffix::BaseEndsWithComb() const {
  // The minimum of five leaves at least one character before the ending: "acutecomb" passes,
  // "comb" alone does not.
  return Base.size() >= 5 && Base.compare(Base.size() - 4, 4, "comb") == 0;
}

// ---- TComplexGlyphName ---------------------------------------------------

TComplexGlyphName::TComplexGlyphName(const std::string& aGlyphName) : fName(Trim(aGlyphName)) {
  // The return leaves the lists and the script empty; only Name still shows such a name.
  if (!fName.empty() && fName[0] == '_') return;
  std::string rest = fName;
  const size_t dot = rest.find('.');
  if (dot != std::string::npos) {
    fSuffixes = SplitNamePieces(rest.substr(dot + 1), '.');
    rest.resize(dot);
  }
  const size_t dash = rest.find('-');
  if (dash != std::string::npos) {
    fScript = rest.substr(dash + 1);
    rest.resize(dash);
  }
  // The suffixes and the script are off by now. "lam_alef-arab.fina.ss01" has become "lam_alef",
  // which gives the parts "lam" and "alef".
  SetBase(rest);
}

std::string TComplexGlyphName::Base() const { return JoinPieces(fLigatures, '_'); }

void TComplexGlyphName::SetBase(const std::string& aBase) { fLigatures = SplitNamePieces(aBase, '_'); }

std::string TComplexGlyphName::Suffixes() const { return JoinPieces(fSuffixes, '.'); }

std::string TComplexGlyphName::Rebuild(const std::string& aBase, const std::string& aSuffixes) const {
  return RebuildName(aBase, fScript, aSuffixes);
}

std::string TComplexGlyphName::GlyphName() const { return Rebuild(Base(), Suffixes()); }

std::string TComplexGlyphName::GlyphNameWithoutSuffix() const { return Rebuild(Base(), {}); }

std::string TComplexGlyphName::GlyphNameWithoutLastSuffix() const {
  // A single suffix is also the last one, so nothing remains of it; the test also keeps end() - 1
  // below off an empty list.
  if (fSuffixes.size() < 2) return GlyphNameWithoutSuffix();
  return Rebuild(Base(), JoinPieces(std::vector<std::string>(fSuffixes.begin(), fSuffixes.end() - 1), '.'));
}

std::string TComplexGlyphName::LigatureWithoutSuffix(int32_t aIndex) const {
  // A negative index turns into a huge size_t, so at() throws for it as it does for one past the
  // end.
  return Rebuild(fLigatures.at(static_cast<size_t>(aIndex)), {});
}

std::string TComplexGlyphName::LigatureWithSuffix(int32_t aIndex) const {
  return Rebuild(fLigatures.at(static_cast<size_t>(aIndex)), Suffixes());
}

bool TComplexGlyphName::ContainsSuffix(const std::string& aSuffix) const {
  // Case matters here, unlike in TGlyphNameBaseSuffix::HasSuffix.
  return std::find(fSuffixes.begin(), fSuffixes.end(), aSuffix) != fSuffixes.end();
}

std::string TComplexGlyphName::LastSuffix() const { return fSuffixes.empty() ? std::string() : fSuffixes.back(); }

bool TComplexGlyphName::LastSuffixEquals(const std::string& aSuffix) const {
  if (fSuffixes.empty()) return false;
  // A suffix that also occurs earlier gives false: in "a.sc.ss01.sc" the first "sc" is not the
  // last entry. An absent one gives end(), which differs from end() - 1.
  return std::find(fSuffixes.begin(), fSuffixes.end(), aSuffix) == fSuffixes.end() - 1;
}

void TComplexGlyphName::RemoveLastSuffix() {
  if (!fSuffixes.empty()) fSuffixes.pop_back();
}

bool TComplexGlyphName::RemoveSuffix(const std::string& aSuffix) {
  const auto it = std::find(fSuffixes.begin(), fSuffixes.end(), aSuffix);
  if (it == fSuffixes.end()) return false;
  fSuffixes.erase(it);
  return true;
}

bool TComplexGlyphName::TrimSuffixes(const std::string& aSuffix) {
  const auto it = std::find(fSuffixes.begin(), fSuffixes.end(), aSuffix);
  if (it == fSuffixes.end()) return false;
  // With the suffixes "ss01", "sc", "alt", trimming at "sc" leaves "ss01".
  fSuffixes.erase(it, fSuffixes.end());
  return true;
}

bool TComplexGlyphName::HasCapSuffix() const {
  for (std::string_view cap : cCapSuffixes)
    if (ContainsSuffix(std::string(cap))) return true;
  return false;
}

void TComplexGlyphName::ReverseLigatures() { std::reverse(fLigatures.begin(), fLigatures.end()); }

bool TComplexGlyphName::BaseRemoveTail(const std::string& aTail) {
  if (fLigatures.size() != 1) return false;
  std::string& part = fLigatures[0];
  // The length test comes first because the subtraction after it would wrap around for a longer
  // tail; the equal case is refused so that the part never becomes empty.
  if (part.size() <= aTail.size() || part.compare(part.size() - aTail.size(), aTail.size(), aTail) != 0) return false;
  part.resize(part.size() - aTail.size());
  return true;
}

bool TComplexGlyphName::AddGlyph(const std::string& aGlyphName) {
  const TComplexGlyphName other(aGlyphName);
  // The conflict is tested before anything is changed, so a refused merge leaves this name whole.
  // "f.sc" merged with "i.sc.alt" becomes "f_i.sc.alt".
  if (!fScript.empty() && !other.fScript.empty() && fScript != other.fScript) return false;
  if (fScript.empty()) fScript = other.fScript;
  for (const std::string& suffix : other.fSuffixes)
    if (!ContainsSuffix(suffix)) fSuffixes.push_back(suffix);
  fLigatures.insert(fLigatures.end(), other.fLigatures.begin(), other.fLigatures.end());
  return true;
}

bool TComplexGlyphName::ExpandLigatures() {
  // The new names are gathered apart from the parts: a failure can then return with nothing
  // changed, and LigatureWithoutSuffix still needs the old parts and script during the loop.
  std::vector<std::string> newNames;
  TIntegerList codePoints;
  for (size_t i = 0; i < fLigatures.size(); ++i) {
    if (!GlyphNameToCodePoints(LigatureWithoutSuffix(static_cast<int32_t>(i)), codePoints)) return false;
    for (int32_t k = 0; k < codePoints.Count(); ++k) {
      std::string name = DefaultGlyphName(codePoints.Get(k));
      if (name.empty()) return false;
      newNames.push_back(std::move(name));
    }
  }
  fLigatures.clear();
  fScript.clear();
  for (const std::string& name : newNames) {
    TGlyphNameBaseSuffix parts;
    parts.FromGlyphName(name);
    fLigatures.push_back(parts.Base);
    // The first default name that carries a script decides it for the whole name.
    if (fScript.empty()) fScript = parts.Script;
    if (!parts.SuffixHa.empty()) fSuffixes.push_back(parts.SuffixHa);
  }
  return true;
}

bool TComplexGlyphName::ToUpperCase() {
  if (fLigatures.empty()) return false;
  // The part is looked up together with its script, since the script can belong to the name of the
  // character.
  const int32_t codePoint = CodePointOfGlyphName(LigatureWithoutSuffix(0));
  if (!IsUnicodeScalar(codePoint) || !UnicodeNames) return false;
  const TUnicodeMapping* entry = UnicodeNames->GetUnicodeCodePointInfo(codePoint);
  // Only the category for lower-case letters goes on; a capital, a digit or a mark returns false.
  // Each failing return in this method comes before the first write to a member.
  if (!entry || entry->GeneralCategory != TGeneralCategory::gcLowercaseLetter) return false;
  const std::string upperName = DefaultGlyphName(entry->UppercaseMapping);
  if (upperName.empty()) return false;
  TGlyphNameBaseSuffix upper;
  upper.FromGlyphName(upperName);
  if (upper.Base.empty()) return false;
  // The upper case's script belongs to its name ("Alpha-latin" is not
  // "Alpha"): a single part takes it; parts under one script cannot.
  if (!upper.Script.empty() && upper.Script != fScript) {
    if (fLigatures.size() != 1) return false;
    fScript = upper.Script;
  }
  fLigatures[0] = upper.Base;
  // The suffix is used up by the new base, while later ones stay: "i.dotaccent.sc" becomes
  // "Idotaccent.sc".
  if (upper.Base == "I" && !fSuffixes.empty() && fSuffixes[0] == "dotaccent") {
    fSuffixes.erase(fSuffixes.begin());
    SetBase("Idotaccent");
  }
  return true;
}

// ---- TLigatureDefinition, TLoclSuffix -------------------------------------

TLigatureDefinition::TLigatureDefinition(const std::string& aDefinition) : fGlyphName(Trim(aDefinition)) {
  const size_t eq = fGlyphName.find('=');
  if (eq == std::string::npos) return;
  // fGlyphName still holds the whole definition here, so the components must be read before the
  // next statement shortens it to the name.
  for (const std::string& piece : SplitNamePieces(fGlyphName.substr(eq + 1), '+')) fComponents.push_back(Trim(piece));
  fGlyphName = Trim(fGlyphName.substr(0, eq));
}

TLoclSuffix::TLoclSuffix(const std::string& aSuffix) {
  // rfind with position 0 tests only the start of the text. A bare "locl" leaves an empty text to
  // split and so gives no language.
  if (aSuffix.rfind("locl", 0) == 0) fLanguages = SplitNamePieces(aSuffix.substr(4), '_');
}

// ---- TUniqueNameList -----------------------------------------------------

namespace {

// The longest front of aText that is at most aUnits UTF-16 code units long
// and ends on a character boundary.
std::string CutToUtf16Units(const std::string& aText, size_t aUnits) {
  size_t units = 0, i = 0;
  while (i < aText.size()) {
    const unsigned char c = static_cast<unsigned char>(aText[i]);
    // The first byte of a UTF-8 character tells its length; the next line limits that for a text
    // that ends inside a character.
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    len = std::min(len, aText.size() - i);
    // A four-byte character lies above U+FFFF and takes a surrogate pair, so two units.
    const size_t need = len == 4 ? 2 : 1;
    if (units + need > aUnits) break;
    units += need;
    i += len;
    while (i < aText.size() && (static_cast<unsigned char>(aText[i]) & 0xC0) == 0x80) ++i;
  }
  return aText.substr(0, i);
}

}  // namespace

std::string TUniqueNameList::ForceUniqueName(const std::string& aName) {
  // One lookup both adds a new name and finds a known one. Three requests for "a" return "a",
  // "a.1" and "a.2".
  const auto [existing, added] = fNames.try_emplace(aName, 0);
  if (added) return aName;
  int32_t n = existing->second;
  std::string name = aName;
  size_t nameUnits = Utf16Length(name);
  std::string candidate;
  do {
    ++n;
    const std::string suffix = "." + std::to_string(n);
    // The suffix is plain ASCII, so its bytes count as UTF-16 units. With ".1" a name of 61 units
    // stays whole and makes 63; one of 62 is cut to 61. The cut is repeated when the number gains
    // a digit.
    if (nameUnits + suffix.size() >= 64) {
      name = CutToUtf16Units(name, 63 - suffix.size());
      nameUnits = Utf16Length(name);
    }
    candidate = name + suffix;
  } while (fNames.count(candidate) != 0);
  // The number must be stored before the next insertion, which may rehash the map and invalidate
  // this iterator. It is kept under the uncut aName, so the next equal request goes on from there.
  existing->second = n;
  // The result counts as taken as well: a later request for "a.1" gets "a.1.1".
  fNames.emplace(candidate, 0);
  return candidate;
}

// ---- free functions --------------------------------------------------------

void SplitGlyphNameSuffix(const std::string& aName, std::string& aFront, std::string& aRest) {
  const size_t dot = aName.find('.');
  // aFront must not be the same string as aName, which is read again below. "a.sc.alt" gives "a"
  // and ".sc.alt", so front and rest joined give the name back.
  aFront = aName.substr(0, dot);
  aRest = dot == std::string::npos ? std::string() : aName.substr(dot);
}

uint32_t GetScriptTagForLanguage(uint32_t aLanguageTag) {
  // Languages written in the Latin script; "FRI " appears twice, and "SRB "
  // is answered with Cyrillic before this list is looked at.
  static constexpr std::array<std::string_view, 125> cLatinLanguages = {
      "AFR ", "AFK ", "SQI ", "ARG ", "AST ", "AYM ", "EUQ ", "BEL ", "BBR ", "BIS ", "BOS ", "BRE ", "CAT ",
      "CEB ", "CHA ", "CHR ", "COR ", "COS ", "HRV ", "CRE ", "CSY ", "DAN ", "NLD ", "FLE ", "ENG ", "NTO ",
      "ETI ", "FOS ", "FJI ", "FIN ", "FRA ", "FAN ", "FUL ", "GAE ", "DEU ", "FRI ", "KIK ", "GUA ", "HAI ",
      "HAU ", "HAW ", "HMO ", "HMN ", "HUN ", "ISL ", "IDO ", "IBO ", "ILO ", "IND ", "INA ", "IRI ", "IRT ",
      "ITA ", "JAV ", "KSI ", "RUA ", "KON0", "KOK ", "KUR ", "LAT ", "LVI ", "LAZ ", "LIN ", "LTH ", "LTZ ",
      "MRI ", "MLG ", "MLY ", "MTS ", "MNX ", "MAH ", "MOL ", "NAH ", "NAU ", "NAV ", "NDB ", "FRI ", "NOR ",
      "NSM ", "OCI ", "ORO ", "PAU ", "PLK ", "PTG ", "QUZ ", "ROM ", "RMS ", "SMO ", "STQ ", "SCO ", "SRB ",
      "CPP ", "SNA0", "SKY ", "SLV ", "SML ", "NSO ", "SOT ", "ESP ", "SWK ", "SVE ", "SWZ ", "TGL ", "THT ",
      "TAT ", "TET ", "TPI ", "TGN ", "TSG ", "TNA ", "TRK ", "TKM ", "TUA ", "UZB ", "VEN ", "VIT ", "VOL ",
      "VRO ", "WLN ", "WEL ", "WLF ", "XHS ", "YBA ", "ZZA ", "ZUL "};
  if (aLanguageTag == MakeOTTag("ELL ")) return MakeOTTag("grek");
  if (aLanguageTag == MakeOTTag("ARA ")) return MakeOTTag("arab");
  if (aLanguageTag == MakeOTTag("IWR ")) return MakeOTTag("hebr");
  if (aLanguageTag == MakeOTTag("SRB ") || aLanguageTag == MakeOTTag("BGR ")) return MakeOTTag("cyrl");
  // Reached only by tags that none of the tests above answered: "DEU " passes them all, is found
  // here and gives "latn".
  for (std::string_view language : cLatinLanguages)
    if (aLanguageTag == MakeOTTag(language)) return MakeOTTag("latn");
  return cScriptValueNoTag;
}

}  // namespace vc
