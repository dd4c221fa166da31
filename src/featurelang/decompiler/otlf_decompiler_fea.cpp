// The .fea document: sections, header, named locations, language systems,
// names and classes, mark classes, global lookups and the GDEF block.

#include "featurelang/decompiler/otlf_decompiler_fea.h"

#include <algorithm>
#include <ctime>

#include "featurelang/fea/fea_tokens.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/utils_loop.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_numbers.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"
#include "variation/variation_axes.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

bool IsBlankOrControl(unsigned char aChar) { return aChar <= 0x20 || aChar == 0x7F; }

// The first character of aText that a name may not hold (a control
// character or one of the language's syntax characters), or npos.
bool HasForbiddenCharacter(const std::string& aText) {
  // Blanks and hyphens are absent from this set: blanks are dealt with later by QuoteName, so a
  // name like "my glyph" passes here and is written as my_glyph.
  static const std::string kSyntax = ";,{}[]()<>#\"'@\\=";
  for (size_t i = 0; i < aText.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(aText[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (kSyntax.find(static_cast<char>(c)) != std::string::npos) return true;
    // U+0080 to U+009F
    if (c == 0xC2 && i + 1 < aText.size()) {
      // These code points are the byte pairs C2 80 to C2 9F in UTF-8, so the second byte must be
      // checked too; C2 A0 and above pass.
      const unsigned char n = static_cast<unsigned char>(aText[i + 1]);
      if (n >= 0x80 && n <= 0x9F) return true;
    }
    // U+2028, U+2029
    if (c == 0xE2 && i + 2 < aText.size() && static_cast<unsigned char>(aText[i + 1]) == 0x80) {
      const unsigned char n = static_cast<unsigned char>(aText[i + 2]);
      if (n == 0xA8 || n == 0xA9) return true;
    }
  }
  return false;
}

[[noreturn]] void RaiseBadName(const std::string& aName) {
  throw EDecompileException(Format("The name \"%s\" cannot be written as feature-file text.", {aName}));
}

// Runs of control characters after a written character become one blank,
// those before the first are dropped; the result is trimmed.
std::string CleanHeaderText(const std::string& aText) {
  // The result goes into a "#" comment, where a line break in a font name would end the comment
  // and leave the rest to be read as statements. "A", CR, LF, "B" gives "A B": the run sets
  // pendingBlank once, and the blank is written only when another character follows.
  std::string result;
  bool pendingBlank = false;
  for (char ch : aText) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20) {
      if (!result.empty()) pendingBlank = true;
      continue;
    }
    if (pendingBlank) result += ' ';
    pendingBlank = false;
    result += ch;
  }
  return Trim(result);
}

// The highest byte comes first, so 0x6C61746E gives "latn". The text is always four characters
// long, with a short tag's trailing blanks kept; callers that must not show them trim it.
std::string TagText(uint32_t aTag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((aTag >> (24 - 8 * i)) & 0xFF);
  return text;
}

std::string TrimmedTagText(uint32_t aTag) { return Trim(TagText(aTag)); }

std::string DefaultGeneratedOn() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The time is local and its separator follows the user's settings, so the same font can give
  // different header text on two machines unless fGeneratedOn is set.
  const char separator = UserTimeSeparator();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d%c%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, separator, local.tm_min);
  return buffer;
}

}  // namespace

TFEADecompiler::TFEADecompiler(TOpenTypeFeatureSet* aFeatureSet, const std::string& aFontName,
                               const std::string& aCopyright)
    : TAbstractOpenTypeDecompiler(aFeatureSet, aFontName, aCopyright) {
  SetIndentChar(' ');
  SetIndentSize(4);
}

TFEADecompiler::~TFEADecompiler() = default;

// ---- names ---------------------------------------------------------------------

std::string TFEADecompiler::QuoteName(const std::string& aText) {
  // A keyword is returned at once behind a backslash, which makes the language read it as a plain
  // name. Other text loses blanks and control characters at both ends and gets "_" for inner
  // spaces: " my glyph " becomes "my_glyph". The result can be empty, so callers have to handle
  // that.
  if (IsFEAKeyword(aText)) return "\\" + aText;
  size_t begin = 0;
  size_t end = aText.size();
  while (begin < end && IsBlankOrControl(static_cast<unsigned char>(aText[begin]))) ++begin;
  while (end > begin && IsBlankOrControl(static_cast<unsigned char>(aText[end - 1]))) --end;
  std::string result = aText.substr(begin, end - begin);
  std::replace(result.begin(), result.end(), ' ', '_');
  return result;
}

std::string TFEADecompiler::GlyphName(const TGlyphContainer* aGlyph) {
  if (const auto it = fGlyphNames.find(aGlyph); it != fGlyphNames.end()) return it->second;
  TFontContainer* font = fFeatureSet->FontContainer();
  // The index of stored names is built on the first uncached request and then kept. emplace leaves
  // an existing entry alone, so of two glyphs with the same stored name the first in font order is
  // the one found.
  if (!fGlyphIndexReady && font) {
    for (int32_t i = 0; i < font->Count(); ++i) {
      const TGlyphContainer* glyph = font->Items(i);
      if (glyph) fGlyphsByStored.emplace(glyph->Name(), glyph);
    }
    fGlyphIndexReady = true;
  }
  const std::string& stored = aGlyph->Name();
  if (stored.empty() || HasForbiddenCharacter(stored)) RaiseBadName(stored);
  std::string written = QuoteName(stored);
  if (written.empty()) RaiseBadName(stored);
  // The text must name this glyph when it is read back.
  const std::string readBack = written[0] == '\\' ? written.substr(1) : written;
  // Only a name changed by QuoteName needs this test. A glyph stored as "a b" is written "a_b"; if
  // another glyph is really stored as "a_b", the text would refer to that one, so the run stops.
  if (readBack != stored) {
    const auto other = fGlyphsByStored.find(readBack);
    if (other != fGlyphsByStored.end() && other->second != aGlyph) RaiseBadName(stored);
  }
  // Catches two glyphs that end up with the same text, such as "a b" and "a b " which both become
  // "a_b". The glyph is cached in fGlyphNames only after both tests have passed.
  const auto [it, added] = fGlyphsByWritten.emplace(written, aGlyph);
  if (!added && it->second != aGlyph) RaiseBadName(stored);
  fGlyphNames.emplace(aGlyph, written);
  return written;
}

// Names are remembered by object address, so an object keeps one name for the whole run and its
// address must not be reused meanwhile. aSpace separates the name spaces: a lookup and a class may
// both be called "kern", while two classes may not.
std::string TFEADecompiler::UniqueWrittenName(const void* aObject, const std::string& aStored,
                                              const std::string& aSpace) {
  if (const auto it = fObjectNames.find(aObject); it != fObjectNames.end()) return it->second;
  if (HasForbiddenCharacter(aStored)) RaiseBadName(aStored);
  // A class name follows "@", so it is never a keyword: only its blanks
  // change.
  std::string written = aSpace == "@" ? QuoteName("@" + aStored).substr(1) : QuoteName(aStored);
  // Text with nothing left after quoting gets a stock name, which the loop below then numbers like
  // any other.
  if (written.empty()) written = aSpace == "@" ? "Class" : "Lookup";
  std::string candidate = written;
  // The first object to ask gets the plain name and later ones a number from 2 up: "kern",
  // "kern_2", "kern_3". The order in which names are requested therefore decides who gets a
  // suffix, and moving calls around changes the output.
  for (int n = 2; fTakenNames.count(aSpace + candidate) != 0; ++n) candidate = written + "_" + std::to_string(n);
  fTakenNames.insert(aSpace + candidate);
  fObjectNames.emplace(aObject, candidate);
  return candidate;
}

std::string TFEADecompiler::LookupName(const TAbstractFeatureSetLookup* aLookup) {
  return UniqueWrittenName(aLookup, aLookup->Name(), "lookup:");
}

std::string TFEADecompiler::ClassName(const TGlyphClass* aClass) {
  return UniqueWrittenName(aClass, aClass->Name(), "@");
}

// Anchor classes share the "@" space with glyph classes, since both are written behind "@". A
// glyph class "top" named first makes an anchor class "top" come out as "top_2".
std::string TFEADecompiler::AnchorClassName(const TAnchorClass* aClass) {
  return UniqueWrittenName(aClass, aClass->Name(), "@");
}

// Gives one of three forms: the bare glyph name, the glyph in brackets when aForceClass asks for a
// class, or "@" and the class name. A single-glyph class without a glyph falls through to the "@"
// form.
std::string TFEADecompiler::ClassReference(const TGlyphClass* aClass, bool aForceClass) {
  if (aClass->IsSingleClass() && !aForceClass && aClass->Glyphs().Count() > 0)
    return GlyphName(aClass->Glyphs()[0]);
  if (aClass->IsSingleClass() && aClass->Glyphs().Count() > 0)
    // A single-glyph class has no definition of its own: its one glyph in
    // a class literal stands where a class is required.
    return "[" + GlyphName(aClass->Glyphs()[0]) + "]";
  return "@" + ClassName(aClass);
}

std::string TFEADecompiler::ClassMembers(const TGlyphClass* aClass) {
  const TGlyphContainerList& glyphs = aClass->Glyphs();
  std::string text;
  for (int32_t i = 0; i < glyphs.Count(); ++i) {
    if (!text.empty()) text += ' ';
    const TGlyphNameRange range = FindGlyphNameRange(glyphs, i);
    const bool singleCharacterRun = range.LoopType == TLoopType::ltChar;
    // A range is used only for character runs of three or more glyphs: A, B, C at indexes 0 to 2
    // gives "A-C", while A, B stays "A B". Other kinds of run are listed glyph by glyph.
    if (singleCharacterRun && range.LastIndex - i >= 2) {
      text += GlyphName(glyphs[i]) + "-" + GlyphName(glyphs[range.LastIndex]);
      // The loop's own increment then moves to the glyph after the range.
      i = range.LastIndex;
    } else {
      text += GlyphName(glyphs[i]);
    }
  }
  return text;
}

// ---- the document ------------------------------------------------------------

void TFEADecompiler::DecompileFeatureSetBody() {
  // The analysis has to come first because the header already prints totals. The sections after it
  // put classes and lookups ahead of the features that refer to them, and their order also settles
  // which object gets a plain name in UniqueWrittenName.
  AnalyseUsage();
  WriteHeader();
  WriteNamedLocations(true);
  WriteLanguageSystems();
  WriteGlobalClasses();
  WriteMarkClasses();
  WriteGlobalLookups();
  WriteFeatures();
  WriteFeatureVariations();
  WriteGDEFTable();
  // This must follow the GDEF table, because ligature carets are noted as written there; run
  // earlier, it would report them as lost.
  ReportUnwrittenAnchors();
  FinishOutput();
}

// The title is written as it stands, so aTitle must bring its own "#" or it would be read as a
// statement.
void TFEADecompiler::SectionComment(const std::string& aTitle) {
  EmptyLine();
  WriteLine("#");
  WriteLine(aTitle);
  WriteLine("#");
  EmptyLine();
}

void TFEADecompiler::WriteHeader() {
  WriteLine("###");
  WriteLine("# OpenType Layout feature definitions");
  WriteLine("# Format: OpenType feature file specification version 1.27");
  // Values set in fGeneratedOn and fAppVersion take the place of the clock and the program's
  // version, which makes the header repeatable.
  WriteLine("# Generated on: " + (fGeneratedOn.empty() ? DefaultGeneratedOn() : fGeneratedOn));
  std::string version = fAppVersion.empty() ? TSystemUtils::AppVersion() : fAppVersion;
  if (version.empty()) version = "16.0";
  WriteLine("# Generated by: " + TSystemUtils::AppName() + " " + version);
  WriteLine("# Font name: " + CleanHeaderText(fFontName));
  WriteLine("# Font copyright: " + CleanHeaderText(fCopyright));
  WriteLine("#");
  WriteLine("# Totals:");
  WriteLineFormat("# Language systems: %d", {static_cast<int>(fLanguageSystems.size())});
  WriteTableTotals("GSUB", fFeaturesGSUB, fLookupsGSUB);
  WriteTableTotals("GPOS", fFeaturesGPOS, fLookupsGPOS);
  EmptyLine();
}

// Writes two lines per table, the second with the tags when there are any, for example "# GPOS
// features: 2 (kern, mark)".
void TFEADecompiler::WriteTableTotals(const std::string& aTable, const std::vector<uint32_t>& aFeatures,
                                      const std::vector<TAbstractFeatureSetLookup*>& aLookups) {
  WriteLineFormat("# %s lookups: %d", {aTable, static_cast<int>(aLookups.size())});
  BeginLine();
  AppendFormat("# %s features: %d", {aTable, static_cast<int>(aFeatures.size())});
  if (!aFeatures.empty()) {
    std::string tags;
    for (uint32_t tag : aFeatures) {
      if (!tags.empty()) tags += ", ";
      tags += TagText(tag);
    }
    Append(" (" + tags + ")");
  }
  EndLine();
}

void TFEADecompiler::WriteNamedLocations(bool aWithHeader) {
  TFontContainer* font = fFeatureSet->FontContainer();
  // Only a variable font has locations, so for other fonts not even the section title appears.
  if (!font || !font->IsVariable()) return;
  if (aWithHeader) SectionComment("# Named locations");
  // The list is built on the first call and reused later, so names stay the same when the
  // locations are written again. LocationName reads this list and does not build it.
  if (fLocations.empty()) {
    TVariationAxes& axes = font->VariationAxes();
    TFontMasters& masters = font->FontMasters();
    for (int m = 0; m < masters.Count(); ++m) {
      TFontMaster& master = masters[m];
      std::string location;
      const TVarCoordinates& coordinates = master.Coordinates();
      for (int a = 0; a < axes.Count(); ++a) {
        const TVariationAxis& axis = axes[a];
        if (!axis.axisUsed) continue;
        if (!location.empty()) location += ", ";
        std::string tag = axis.AxisTag.Raw();
        tag.resize(4, ' ');
        // A master with fewer coordinates than there are axes counts as 0 on the rest. Two used
        // axes give text such as "wght=400d, wdth=100d".
        const double value = a < coordinates.Count() ? coordinates[a] : 0.0;
        location += tag + "=" + FloatToStrInvariant(value) + "d";
      }
      // With no used axis there is nothing to define, so such a master gets no entry in the list.
      if (location.empty()) continue;
      std::string name;
      // Only ASCII letters are kept, so "Light 2" and "Light 3" both reduce to "Light";
      // ForceUnique then tells them apart. A name without such letters becomes "Master".
      for (char c : master.GetName())
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) name += c;
      if (name.empty()) name = "Master";
      fLocations.AddLocation(fLocations.ForceUnique(name), location, &master);
    }
    fLocations.PrettySort();
  }
  for (const auto& entry : fLocations) {
    BeginLine();
    AppendFormat("locationDef %s @%s;", {entry->Location(), entry->Name()});
    if (entry->Master()->GetIsDefault()) Append(" # Default");
    EndLine();
  }
  EmptyLine();
}

// An empty result stands for the default master, whose value is written without a location.
std::string TFEADecompiler::LocationName(const TFontMaster* aMaster) const {
  if (aMaster == nullptr || aMaster->GetIsDefault()) return "";
  return fLocations.ByMaster(aMaster);
}

std::string TFEADecompiler::LanguageSystemLine(const TOpenTypeFeatureLanguage* aLanguage) {
  const uint32_t script = aLanguage->Parent()->Parent()->Tag().Signature;
  std::string languagePart;
  std::string languageName;
  if (aLanguage->IsDefault()) {
    languagePart = "dflt";
    languageName = "default";
  } else {
    languagePart = TrimmedTagText(aLanguage->Tag().Signature);
    languageName = LanguageTagToDisplayName(aLanguage->Tag());
  }
  std::string padded = languagePart + ";";
  // Padding to five characters lines up the trailing comments: "dflt;" already has five, "DEU;"
  // gets one blank.
  if (padded.size() < 5) padded.resize(5, ' ');
  std::string text = "languagesystem " + QuoteName(TagText(script)) + " " + padded;
  // The script tag itself goes through QuoteName, which drops its trailing blanks. The DFLT script
  // gets no explanatory comment.
  if (TagText(script) != "DFLT") text += " # " + ScriptTagToName(script) + " " + languageName;
  return text;
}

void TFEADecompiler::WriteLanguageSystems() {
  SectionComment("# Languagesystem definitions");
  for (const TOpenTypeFeatureLanguage* language : fLanguageSystems) WriteLine(LanguageSystemLine(language));
  EmptyLine();
}

void TFEADecompiler::WriteClassDefinition(const TGlyphClass* aClass) {
  // aForceClass puts "@" and the name on the left side, but only for a class that is not a
  // single-glyph class; one of those would give "[A] = [A];". Callers filter them out first.
  WriteLine(ClassReference(aClass, true) + " = [" + ClassMembers(aClass) + "];");
}

void TFEADecompiler::WriteGlobalClasses() {
  const TGlyphClassList& classes = fFeatureSet->GlyphClasses();
  if (classes.Count() == 0) return;
  SectionComment("# Global glyph class definitions");
  for (const TGlyphClass* glyphClass : classes)
    if (glyphClass && !glyphClass->IsSingleClass()) WriteClassDefinition(glyphClass);
  EmptyLine();
}

void TFEADecompiler::PrepareMarkGroups() {
  // Decides, for each mark subtable and anchor class, which mark class name the text uses. A
  // subtable that uses all marks of the class takes the class's own name; one that uses only some
  // gets an extra group. WriteMarkClasses, MarkGroupName and LookupParts all call this, and the
  // flag lets only the first call do the work.
  if (fMarkGroupsReady) return;
  fMarkGroupsReady = true;
  TFontContainer* font = fFeatureSet->FontContainer();
  if (!font) return;
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  // Every mark glyph of each anchor class, in glyph order.
  std::unordered_map<const TAnchorClass*, std::vector<TGlyphContainer*>> allMarks;
  for (int32_t i = 0; i < font->Count(); ++i) {
    TGlyphContainer* glyph = font->Items(i);
    if (!glyph) continue;
    TVarAnchorSetList* sets = nullptr;
    if (!anchors.FindByGlyph(glyph, sets) || !sets) continue;
    for (int s = 0; s < sets->Count(); ++s) {
      const TVarAnchorSet& set = sets->Items(s);
      if (set.Mark() && set.AnchorClass()) allMarks[set.AnchorClass()].push_back(glyph);
    }
  }
  // Keyed by anchor class and sorted glyph indexes, so subtables that use the same marks of a
  // class share one group instead of defining it twice.
  std::map<std::pair<const TAnchorClass*, std::vector<int32_t>>, std::string> groupByMarks;
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) {
    const TLookupKind kind = lookup->GetLookupKind();
    if (kind != lkGPOSMarkToBase && kind != lkGPOSMarkToMark && kind != lkGPOSMarkToLigature) continue;
    for (TAbstractFeatureSetLookupSub* sub : lookup->SubTables()) {
      auto* markSub = dynamic_cast<TGPOSMarkToXXXLookupSub*>(sub);
      if (!markSub) continue;
      std::map<const TAnchorClass*, std::pair<std::vector<TGlyphContainer*>, std::string>> used;
      // "used" is sorted by pointer, which can differ from run to run. This list keeps the order
      // of the pairs, so groups are named and written in a repeatable order.
      std::vector<const TAnchorClass*> order;
      for (const TMarkBaseSetAnchorPair* pair : markSub->Pairs()) {
        if (!pair->AnchorClass() || !pair->MarkClass()) continue;
        auto [it, added] = used.try_emplace(pair->AnchorClass());
        if (added) {
          order.push_back(pair->AnchorClass());
          it->second.second = pair->MarkClass()->Name();
        }
        const TGlyphContainerList& glyphs = pair->MarkClass()->Glyphs();
        // Glyphs of the mark class without a mark anchor in this anchor class are left out.
        // allMarks does not hold them either, and counting them would upset the size comparison
        // below.
        for (int32_t g = 0; g < glyphs.Count(); ++g)
          if (anchors.FindAnchorSetMark(glyphs[g], pair->AnchorClass())) it->second.first.push_back(glyphs[g]);
      }
      for (const TAnchorClass* anchorClass : order) {
        auto& [marks, markClassName] = used[anchorClass];
        // Several pairs can bring in the same glyph. std::unique drops only neighbouring repeats,
        // so the sort must come first; it also gives equal sets of marks the same key.
        std::sort(marks.begin(), marks.end(), [](const TGlyphContainer* a, const TGlyphContainer* b) {
          return a->GlyphIndex() < b->GlyphIndex();
        });
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
        std::vector<int32_t> key;
        key.reserve(marks.size());
        for (const TGlyphContainer* glyph : marks) key.push_back(glyph->GlyphIndex());
        const std::vector<TGlyphContainer*>& everyMark = allMarks[anchorClass];
        std::string name;
        // Both lists hold only marks of this anchor class, so comparing the counts is enough. With
        // five marks in class "top", a subtable using all five is given "top", and one using three
        // gets a group named from "top_" and its mark class.
        if (marks.size() == everyMark.size()) {
          name = AnchorClassName(anchorClass);
        } else if (const auto known = groupByMarks.find({anchorClass, key}); known != groupByMarks.end()) {
          name = known->second;
        } else {
          // The pair's key string is the name map's object: unique per group.
          const std::string stored = anchorClass->Name() + "_" + markClassName;
          auto group = std::make_unique<TMarkGroup>();
          group->AnchorClass = const_cast<TAnchorClass*>(anchorClass);
          group->Marks = marks;
          // The group's address is its key in UniqueWrittenName. The group stays on the heap at
          // that address when its unique_ptr moves into fExtraMarkGroups.
          group->Name = UniqueWrittenName(group.get(), stored, "@");
          name = group->Name;
          fExtraMarkGroups.push_back(std::move(group));
          groupByMarks.emplace(std::make_pair(anchorClass, key), name);
        }
        // Two views of the same result: fMarkGroupOf answers MarkGroupName, and fSubTableMarks
        // lets LookupParts find marks that change group between subtables.
        fMarkGroupOf[{sub, anchorClass}] = name;
        auto& subMarks = fSubTableMarks[sub];
        for (const TGlyphContainer* glyph : marks) subMarks.emplace_back(glyph, name);
      }
    }
  }
}

std::string TFEADecompiler::MarkGroupName(const TAbstractFeatureSetLookupSub* aSubTable, TAnchorClass* aClass) {
  PrepareMarkGroups();
  const auto it = fMarkGroupOf.find({aSubTable, aClass});
  // No entry means the subtable has no usable pair for this class, or there is no font; the
  // class's own name is used then.
  if (it == fMarkGroupOf.end()) return AnchorClassName(aClass);
  // The group is a mark class of its own: its anchors come back in an
  // anchor class of the group's name.
  if (aSubTable->Parent()) fReport.AddLookup(aSubTable->Parent()->Name(), kReportMarkGroups);
  return it->second;
}

void TFEADecompiler::WriteMarkClass(TAnchorClass* aClass) {
  // An anchor class whose name starts with "#" gets no mark class in the text.
  if (aClass->Name().starts_with("#")) return;
  TFontContainer* font = fFeatureSet->FontContainer();
  if (!font) return;
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  bool written = false;
  for (int32_t i = 0; i < font->Count(); ++i) {
    TGlyphContainer* glyph = font->Items(i);
    if (!glyph) continue;
    TVarAnchorSet* set = anchors.FindAnchorSetMark(glyph, aClass);
    if (!set) continue;
    // Noted here only: the groups below repeat anchor sets that this loop has already written and
    // noted.
    NoteWrittenAnchors(set);
    WriteLine("markClass " + GlyphName(glyph) + " " + FormatAnchor(&set->AnchorsLayers(), 0) + " @" +
              AnchorClassName(aClass) + ";");
    written = true;
  }
  // The groups of the marks one subtable uses, when they are not all
  // marks of the class.
  for (const auto& group : fExtraMarkGroups) {
    if (group->AnchorClass != aClass) continue;
    // A mark in a group is written a second time under the group's name, with the same anchor, so
    // lookups can refer to the full class or to the smaller one.
    for (TGlyphContainer* glyph : group->Marks) {
      TVarAnchorSet* set = anchors.FindAnchorSetMark(glyph, aClass);
      WriteLine("markClass " + GlyphName(glyph) + " " + FormatAnchor(set ? &set->AnchorsLayers() : nullptr, 0) +
                " @" + group->Name + ";");
    }
  }
  EmptyLine();
  // A class for which no mark was found has no markClass statement and so does not count as
  // active.
  if (written) fActiveMarkClasses.insert(aClass);
}

void TFEADecompiler::WriteMarkClasses() {
  // WriteMarkClass reads fExtraMarkGroups without building it. If the groups were made later,
  // lookups would name mark classes that the text never defines.
  PrepareMarkGroups();
  EmptyLine();
  const TAnchorClassList& classes = fFeatureSet->AnchorClasses();
  for (int i = 0; i < classes.Count(); ++i) {
    TAnchorClass* anchorClass = classes.Items(i);
    // Cursive anchor classes join entry and exit points and have no marks, so they need no
    // markClass lines.
    if (anchorClass && !anchorClass->IsCursive()) WriteMarkClass(anchorClass);
  }
  EmptyLine();
}

void TFEADecompiler::WriteGlobalLookups() {
  if (fGlobalLookups.empty()) return;
  SectionComment("# Global lookup definitions");
  fInline = TLookupExposure::leStandalone;
  for (TAbstractFeatureSetLookup* lookup : fGlobalLookups) WriteLookupBlocks(lookup);
  EmptyLine();
}

void TFEADecompiler::WriteGDEFTable() {
  TFontContainer* font = fFeatureSet->FontContainer();
  // The order matches the GDEF glyph classes 1 to 4 (base, ligature, mark, component), so a glyph
  // of type t belongs to entry t - 1 in all the arrays here.
  static const char* const kNames[4] = {"BASE", "LIGA", "MARK", "COMP"};
  std::unique_ptr<TGlyphClass> temporary[4];
  TGlyphClass* classes[4];
  bool existing[4];
  for (int k = 0; k < 4; ++k) {
    TGlyphClass* found = fFeatureSet->GlyphClasses().GetClassByName(kNames[k]);
    existing[k] = found != nullptr;
    // A local class of this run, never added to the set.
    temporary[k] = std::make_unique<TGlyphClass>(fFeatureSet, TGlyphClassSource::gcsGDEF);
    temporary[k]->SetName(kNames[k]);
    classes[k] = found ? found : temporary[k].get();
  }
  bool anyGlyph = false;
  if (font) {
    for (int32_t i = 0; i < font->Count(); ++i) {
      TGlyphContainer* glyph = font->Items(i);
      if (!glyph) continue;
      const int type = static_cast<int>(glyph->OTTypeUsed());
      if (type < 1 || type > 4) continue;
      // Glyphs are gathered here even when the set has a class of that name. In that case they
      // only show that the type is in use, and the text refers to the existing class.
      temporary[type - 1]->Glyphs().Add(glyph);
      anyGlyph = true;
    }
  }
  bool blockOpen = false;
  // The block opens on first need, from the glyph classes or from the first caret, so a font with
  // neither gets no GDEF table.
  auto openBlock = [&]() {
    if (blockOpen) return;
    blockOpen = true;
    EmptyLine();
    WriteLine("table GDEF {");
    Indent();
  };
  if (anyGlyph) {
    std::string parts[4];
    static const char* const kReferences[4] = {"@BASE", " @LIGA", " @MARK", " @COMP"};
    for (int k = 0; k < 4; ++k) {
      if (temporary[k]->Glyphs().Count() == 0) continue;
      if (existing[k]) {
        WriteLineFormat("# Glyph class \"%s\" already defined", {std::string(kNames[k])});
        // The entries after the first carry a leading blank, and adding 1 to the pointer skips it
        // for the comparison. The other branch applies when the class was written under a changed
        // name, such as "BASE_2".
        parts[k] = std::string(kReferences[k] + (k > 0 ? 1 : 0)) == "@" + ClassName(classes[k])
                       ? kReferences[k]
                       : (k > 0 ? " @" : "@") + ClassName(classes[k]);
      } else {
        WriteLine("@" + ClassName(temporary[k].get()) + " = [" + ClassMembers(temporary[k].get()) + "];");
        parts[k] = (k > 0 ? " @" : "@") + ClassName(temporary[k].get());
      }
    }
    // The block opens only after the loop, because the class definitions above have to stand
    // before "table GDEF {".
    openBlock();
    // A type without glyphs leaves its place empty but keeps its comma, since the position tells
    // the type. Bases and marks alone give "GlyphClassDef @BASE,, @MARK,;".
    WriteLineFormat("GlyphClassDef %s,%s,%s,%s;", {parts[0], parts[1], parts[2], parts[3]});
  }
  if (font) {
    // Base anchors of the class named "caret" become ligature caret positions, one statement per
    // glyph with one value per component.
    TAnchorClass* caret = fFeatureSet->AnchorClasses().FindClass("caret");
    if (caret) {
      const TGlyphAnchors& anchors = fFeatureSet->Anchors();
      for (int32_t i = 0; i < font->Count(); ++i) {
        TGlyphContainer* glyph = font->Items(i);
        if (!glyph) continue;
        TVarAnchorSet* set = anchors.FindAnchorSetBase(glyph, caret);
        if (!set) continue;
        NoteWrittenAnchors(set);
        openBlock();
        const TVarAnchorLayers& layers = set->AnchorsLayers();
        std::string line = "LigatureCaretByPos " + GlyphName(glyph);
        // At least one value is written, even for a set that reports no components.
        const int components = std::max(1, layers.MaxComponents());
        for (int c = 0; c < components; ++c) {
          int32_t x = 0;
          // A component without an anchor is written as 0 to keep its place in the list. A plain
          // number is used when SameX finds one x for the component; otherwise the value is
          // written in its variable form.
          if (!layers.ContainsAnchor(c))
            line += " 0";
          else if (layers.SameX(c, x))
            line += " " + std::to_string(x);
          else
            line += " " + FormatVariableAnchorValue(layers, c, 0);
        }
        WriteLine(line + ";");
      }
    }
  }
  if (blockOpen) {
    Unindent();
    WriteLine("} GDEF;");
  }
}

// ---- lookups written in parts ----------------------------------------------------

const std::vector<std::pair<int32_t, int32_t>>& TFEADecompiler::LookupParts(const TAbstractFeatureSetLookup* aLookup) {
  // The split is worked out once per lookup, so its report entry is made once and part numbers
  // mean the same wherever they are used.
  if (const auto it = fLookupParts.find(aLookup); it != fLookupParts.end()) return it->second;
  std::vector<std::pair<int32_t, int32_t>> parts;
  const int32_t count = aLookup->SubTables().Count();
  const TLookupKind kind = aLookup->GetLookupKind();
  // Parts are half-open ranges of subtable indexes, as SetSubTableRange takes them. If a mark is
  // in "top" in subtable 0 and in a smaller group in subtable 2, three subtables give the parts 0
  // to 2 and 2 to 3.
  if (kind == lkGPOSMarkToBase || kind == lkGPOSMarkToMark || kind == lkGPOSMarkToLigature) {
    PrepareMarkGroups();
    std::unordered_map<const TGlyphContainer*, std::string> groupOfMark;
    int32_t first = 0;
    for (int32_t index = 0; index < count; ++index) {
      const auto marks = fSubTableMarks.find(aLookup->SubTables()[index]);
      // A subtable without recorded marks cannot conflict, so it stays in the current part.
      if (marks == fSubTableMarks.end()) continue;
      const bool conflict = std::any_of(marks->second.begin(), marks->second.end(), [&](const auto& aMark) {
        const auto known = groupOfMark.find(aMark.first);
        return known != groupOfMark.end() && known->second != aMark.second;
      });
      if (conflict) {
        parts.emplace_back(first, index);
        first = index;
        // The next part is a lookup of its own, so what earlier subtables did with a mark no
        // longer matters. The current subtable's marks are entered right after this, as the first
        // of the new part.
        groupOfMark.clear();
      }
      for (const auto& [glyph, group] : marks->second) groupOfMark.emplace(glyph, group);
    }
    // The last part is always added, so a lookup without conflicts, or without subtables, still
    // has exactly one. The first part cannot be empty otherwise, since a conflict needs an earlier
    // subtable.
    parts.emplace_back(first, count);
    // A mark may stand in one mark class of a lookup only: the lookup
    // comes back as one lookup per part.
    if (parts.size() > 1) fReport.AddLookup(aLookup->Name(), kReportMarkClassSplit);
  } else {
    parts.emplace_back(0, count);
  }
  return fLookupParts.emplace(aLookup, std::move(parts)).first->second;
}

std::string TFEADecompiler::LookupPartName(const TAbstractFeatureSetLookup* aLookup, int32_t aPart) {
  // The first part keeps the lookup's own name; the others count from 2, so aPart 1 of "marks" is
  // "marks_part2".
  if (aPart == 0) return LookupName(aLookup);
  const auto key = std::make_pair(aLookup, aPart);
  if (const auto it = fPartNames.find(key); it != fPartNames.end()) return it->second;
  // Parts have no object of their own, so the address of the map entry created here serves as the
  // key for the name. Going through UniqueWrittenName keeps the part clear of a real lookup called
  // "marks_part2".
  const std::string name =
      UniqueWrittenName(&fPartNames[key], aLookup->Name() + "_part" + std::to_string(aPart + 1), "lookup:");
  fPartNames[key] = name;
  return name;
}

void TFEADecompiler::WriteLookupBlocks(TAbstractFeatureSetLookup* aLookup) {
  const auto& parts = LookupParts(aLookup);
  for (size_t part = 0; part < parts.size(); ++part) {
    // The range and fCurrentPart have to agree while the lookup is walked: one limits the
    // subtables, the other tells which part is being written.
    fCurrentPart = static_cast<int32_t>(part);
    SetSubTableRange(parts[part].first, parts[part].second);
    DecompileLookupBody(aLookup);
  }
  // Without this reset the next lookup walked would be cut to the last part's subtables.
  SetSubTableRange(0, -1);
  fCurrentPart = 0;
}

// ---- the .glyphs pieces ------------------------------------------------------

void TFEADecompiler::GlyphsPrepare() { AnalyseUsage(); }

void TFEADecompiler::GlyphsDecompileLanguagesystems(std::string& aCode) {
  // The pieces share one output buffer, so it is emptied before each is built. The language
  // systems come from the analysis, so GlyphsPrepare has to run first.
  ClearOutput();
  for (const TOpenTypeFeatureLanguage* language : fLanguageSystems) {
    BeginLine();
    const uint32_t script = language->Parent()->Parent()->Tag().Signature;
    // The line break is part of the text here instead of being left to EndLine, which would hold
    // back the last one. Padding and the comment with the script's name are left out, unlike in
    // LanguageSystemLine.
    Append("languagesystem " + QuoteName(TagText(script)) + " " +
           (language->IsDefault() ? std::string("dflt") : TrimmedTagText(language->Tag().Signature)) + ";\r\n");
  }
  aCode = Output();
}

void TFEADecompiler::GlyphsDecompileGlobalClasses(std::string& aCode) {
  ClearOutput();
  WriteGlobalClasses();
  // The text is taken without FinishOutput, so the break after the last line is not part of aCode.
  aCode = Output();
}

void TFEADecompiler::GlyphsDecompileGlobalMarks(std::string& aCode) {
  ClearOutput();
  WriteMarkClasses();
  aCode = Output();
}

void TFEADecompiler::GlyphsDecompileGlobalLookups(std::string& aCode) {
  ClearOutput();
  WriteGlobalLookups();
  aCode = Output();
}

// Works without the output buffer. The name comes back without "@" and the members without
// brackets, but the name is the same one that references in the other pieces use.
void TFEADecompiler::GlyphsDecompileClass(TGlyphClass* aClass, std::string& aName, std::string& aCode) {
  aName = ClassName(aClass);
  aCode = ClassMembers(aClass);
}

void TFEADecompiler::GlyphsDecompileFeature(TFeatureUsage* aUsage, std::string& aCode) {
  ClearOutput();
  WriteFeatureBody(aUsage);
  aCode = Output();
}

}  // namespace vc
