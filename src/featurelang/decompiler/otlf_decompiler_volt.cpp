/*
 * Writes a feature set as VOLT project text: glyphs, scripts with their features, groups, lookups,
 * then anchors. Feature lines name lookups before those are written, so both passes take the names
 * from SubTableName and ContextRuleName and must get the same answers. An ordinary lookup becomes
 * one VOLT lookup per subtable, while WalkContextLookup gives a contextual one a VOLT lookup per
 * rule, or per run of rules joined by exceptions. fLookup holds the lookup being written; what
 * VOLT cannot express goes to fReport, under a lookup's name or for the whole set.
 */
#include "featurelang/decompiler/otlf_decompiler_volt.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fontdata/opentype_script_tags.h"
#include "layout/lookups/otlf_context.h"
#include "layout/lookups/otlf_gpos_cursive.h"
#include "layout/lookups/otlf_gpos_mark.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/lookups/otlf_gpos_single.h"
#include "layout/lookups/otlf_gsub_reverse.h"
#include "layout/lookups/otlf_gsub_simple.h"
#include "layout/otlf_anchorlayers.h"
#include "layout/otlf_anchors.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otlf_lookuptypes.h"
#include "layout/otspec_features.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"

namespace vc {

namespace {

// WriteBummer puts these reasons into the text itself, where the rule's lookup would have stood.
// The report does not repeat them: it gets the one entry kReportContextRule for the lookup,
// whichever reason applied.
constexpr const char* kBummerNonMatching = "VOLT does not support non-matching exceptions within a contextual lookup";
constexpr const char* kBummerMultiple = "VOLT does not support multiple substitution lookups within a contextual lookup";
constexpr const char* kBummerSequence = "VOLT does not support sequence > 0 within a contextual lookup";
constexpr const char* kBummerNested = "VOLT does not support nested contextual lookups within a contextual lookup";
constexpr const char* kBummerSubTables =
    "VOLT does not support lookups with multiple subtables within a contextual lookup";
constexpr const char* kBummerEmpty = "VOLT does not support empty lookups within a contextual lookup";
constexpr const char* kReverseNeedsSingle =
    "Reverse chaining context substitution requires a single substitution lookup";

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, stay as they are, so
// names that differ in the case of a non-ASCII letter count as different.
std::string Lower(std::string aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return aText;
}

bool StartsWith(const std::string& aText, const std::string& aPrefix) {
  return aText.size() >= aPrefix.size() && aText.compare(0, aPrefix.size(), aPrefix) == 0;
}

// At least four hexadecimal digits, more when the code needs them: 65 gives U+0041 and 128512
// gives U+1F600. Even eight digits fit the buffer.
std::string CodePointText(int32_t aCode) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(aCode));
  return buffer;
}

// A key equal for classes of the same glyphs in the same order.
std::string GlyphsKey(const TGlyphClass* aClass) {
  // The key is the bytes of the glyph pointers one after another. All have the same size, so two
  // different lists cannot run together into one key. Order counts: A B and B A get different
  // keys. A key means something only while these glyph objects live.
  const TGlyphContainerList& glyphs = aClass->Glyphs();
  std::string key;
  key.reserve(static_cast<size_t>(glyphs.Count()) * sizeof(void*));
  for (int32_t i = 0; i < glyphs.Count(); ++i) {
    const TGlyphContainer* glyph = glyphs[i];
    key.append(reinterpret_cast<const char*>(&glyph), sizeof glyph);
  }
  return key;
}

// Distinct classes by content, in the order of first appearance; 1-based
// positions.
class TDistinctClasses {
public:
  int32_t Add(const TGlyphClass* aClass) {
    const auto [it, added] = fPositions.emplace(GlyphsKey(aClass), static_cast<int32_t>(fClasses.size()) + 1);
    if (added) fClasses.push_back(aClass);
    return it->second;
  }
  const std::vector<const TGlyphClass*>& Classes() const { return fClasses; }

private:
  std::unordered_map<std::string, int32_t> fPositions;
  std::vector<const TGlyphClass*> fClasses;
};

// Character variants are tested one by one because the list can hold items that are empty; its
// count alone would not show that there is anything to report.
bool HasFeatureParams(const TFeatureParams& aParams) {
  if (aParams.OpticalSize().IncludesContent() || aParams.StylisticSets().Names.Count() > 0) return true;
  const TFeatureParamCharacterVariants& variants = aParams.CharacterVariants();
  for (int32_t i = 0; i < variants.Count(); ++i)
    if (!variants.Items(i).IsEmpty()) return true;
  return false;
}

// A subtable that is not contextual counts as having no rules.
int32_t RuleCount(const TAbstractFeatureSetLookupSub* aSubTable) {
  const auto* context = dynamic_cast<const TAbstractContextBaseLookupSub*>(aSubTable);
  return context ? context->Rules().Count() : 0;
}

}  // namespace

TVOLTDecompiler::TVOLTDecompiler(TOpenTypeFeatureSet* aFeatureSet, const std::string& aFontName,
                                 const std::string& aCopyright)
    : TAbstractOpenTypeDecompiler(aFeatureSet, aFontName, aCopyright) {
  SetIndentChar(' ');
  SetIndentSize(2);
}

// ---- names -------------------------------------------------------------------------

std::unordered_map<const TGlyphClass*, std::string> TVOLTDecompiler::UniqueClassNames(
    const TOpenTypeFeatureSet& aSet) {
  const TGlyphClassList& classes = aSet.GlyphClasses();
  // How many classes carry each name (without regard to case) right now.
  std::unordered_map<std::string, int32_t> taken;
  // All names are counted before any is changed, so a new suffix cannot meet the name of a class
  // further down. With classes A, a and A_1 in that order, the second repeats a; a_1 is already
  // taken by the third, so the second becomes a_2 and the third keeps A_1.
  for (int32_t i = 0; i < classes.Count(); ++i) ++taken[Lower(classes[i]->Name())];
  std::unordered_set<std::string> earlier;
  std::unordered_map<const TGlyphClass*, std::string> names;
  names.reserve(static_cast<size_t>(classes.Count()));
  for (int32_t i = 0; i < classes.Count(); ++i) {
    const TGlyphClass* glyphClass = classes[i];
    std::string name = glyphClass->Name();
    std::string lower = Lower(name);
    // The first class of a name keeps it and later ones get the suffix. Single classes are not
    // renamed, since Reference writes them by their glyph's name, but their names still count as
    // used.
    if (!glyphClass->IsSingleClass() && earlier.count(lower) > 0) {
      if (--taken[lower] == 0) taken.erase(lower);
      int32_t k = 1;
      while (taken.count(lower + "_" + std::to_string(k)) > 0) ++k;
      name += "_" + std::to_string(k);
      lower = Lower(name);
      // The new name has to be counted too, or the next class with the same name would get the
      // same suffix.
      ++taken[lower];
    }
    earlier.insert(lower);
    names.emplace(glyphClass, std::move(name));
  }
  return names;
}

std::string TVOLTDecompiler::Quoted(const std::string& aName) {
  // Nothing here escapes a double quote, so a name holding one would end its string early; such a
  // name is refused, not altered.
  if (HasControlCharacter(aName) || aName.find('"') != std::string::npos) RaiseUnwritableName(aName);
  return "\"" + aName + "\"";
}

std::string TVOLTDecompiler::ClassName(const TGlyphClass* aClass) const {
  // A class without an entry in the map goes by its own name.
  const auto it = fClassNames.find(aClass);
  return it != fClassNames.end() ? it->second : aClass->Name();
}

std::string TVOLTDecompiler::Reference(const TGlyphClass* aClass) const {
  // Every reference starts with a space and a null class gives an empty text, so callers can join
  // references to a keyword or to each other without separators or tests.
  if (!aClass) return "";
  TGlyphContainer* glyph = nullptr;
  if (aClass->IsSingleClass() && aClass->TryGetPrimaryGlyph(glyph)) return " GLYPH " + Quoted(glyph->Name());
  return " GROUP " + Quoted(ClassName(aClass));
}

std::string TVOLTDecompiler::References(const TGlyphClassReferenceList& aClasses, bool aReverse) const {
  std::string text;
  const int32_t count = aClasses.Count();
  for (int32_t n = 0; n < count; ++n) text += Reference(aClasses[aReverse ? count - 1 - n : n]);
  return text;
}

std::string TVOLTDecompiler::ValueText(const TGPOSValueLayers& aLayers) {
  // The text holds the default master's value only, so a difference in another master has to be
  // noted here or it would be lost without a trace.
  if (fLookup && OtherMastersDiffer(aLayers)) fReport.AddLookup(fLookup->Name(), kReportOtherMasters);
  const TGPOSValueLayerMasterPrimary* master = aLayers.DefaultMaster();
  const TOTGPOSValue value = master ? master->Value() : TOTGPOSValue();
  std::string text = " POS";
  // Zero values are left out: an advance of -20 with a horizontal placement of 5 gives " POS ADV
  // -20 DX 5 END_POS", and a value of zeros gives " POS END_POS". The closing keyword has to come
  // in either case, as a pair line joins two of these texts.
  if (value.XAdvance() != 0) text += " ADV " + std::to_string(value.XAdvance());
  if (value.YAdvance() != 0) {
    text += " Bummer; no support for YAdvance";
    if (fLookup) fReport.AddLookup(fLookup->Name(), kReportYAdvance);
  }
  if (value.XPlacement() != 0) text += " DX " + std::to_string(value.XPlacement());
  if (value.YPlacement() != 0) text += " DY " + std::to_string(value.YPlacement());
  return text + " END_POS";
}

std::string TVOLTDecompiler::FlagsText(const TAbstractFeatureSetLookup* aLookup) {
  const TOTLFLookupFlags flags = aLookup->Flags();
  std::string text = (flags & lfIgnoreBaseGlyphs) ? " SKIP_BASE" : " PROCESS_BASE";
  // The filter class matters only while marks are processed; with lfIgnoreMarks set it is not
  // written. Without a filter class, ALL stands in its place.
  if (flags & lfIgnoreMarks) {
    text += " SKIP_MARKS";
  } else {
    text += " PROCESS_MARKS";
    text += aLookup->FilterClass() ? " MARK_GLYPH_SET " + Quoted(ClassName(aLookup->FilterClass())) : " ALL";
  }
  text += (flags & lfRightToLeft) ? " DIRECTION RTL" : " DIRECTION LTR";
  if (aLookup->GetLookupKind() == lkGSUBReverseChainingContext) text += " REVERSAL";
  // These two flags have no counterpart in the text above and are only reported. Both tests come
  // after the text is built, so they change nothing in it.
  if (flags & lfIgnoreLigatures) fReport.AddLookup(aLookup->Name(), kReportIgnoreLigatures);
  if (flags & lfMarkAttachmentTypeMask) fReport.AddLookup(aLookup->Name(), kReportMarkAttachmentType);
  return text;
}

std::string TVOLTDecompiler::SubTableName(TAbstractFeatureSetLookup* aLookup, int32_t aIndex) {
  const std::string& lookupName = aLookup->Name();
  TAbstractFeatureSetLookupSub* subTable = aLookup->SubTables()[aIndex];
  // Every language system's feature lines name the subtable again.
  const auto known = fSubTableNames.find(subTable);
  // The first answer is kept per subtable, so the feature lines and the DEF_LOOKUP line carry the
  // same name, and the pair format is determined once.
  if (known != fSubTableNames.end()) return known->second;
  std::string name;
  if (aLookup->SubTables().Count() == 1)
    name = lookupName;
  else if (subTable->Name().find(lookupName + "\\") != std::string::npos)
    name = subTable->Name();
  else
    name = lookupName + "\\" + std::to_string(aIndex + 1);
  // DetermineFormat has to run before SaveFormat is read, which is why the subtable is taken as
  // non-const here. The second subtable of a lookup kern gets kern\2, and with the class format
  // kern\2_PPF2. A subtable whose own name already holds "kern\" keeps that name as the base.
  if (auto* pairs = dynamic_cast<TGPOSPairLookupSub*>(subTable)) {
    pairs->DetermineFormat();
    if (pairs->SaveFormat() == TPairLookupSaveFormat::plsfSingle) name += "_PPF1";
    if (pairs->SaveFormat() == TPairLookupSaveFormat::plsfClasses) name += "_PPF2";
  }
  fSubTableNames.emplace(subTable, name);
  return name;
}

// ---- document ----------------------------------------------------------------------

void TVOLTDecompiler::DecompileFeatureSetBody() {
  fReport.Clear();
  // The class names have to be settled before anything refers to a group, as ClassName would
  // otherwise give the unchanged and possibly repeated names.
  fClassNames = UniqueClassNames(*fFeatureSet);
  WriteGlyphs();
  EmptyLine();
  for (const TOpenTypeFeatureScript* script : fFeatureSet->Scripts()) WriteScript(script);
  EmptyLine();
  WriteGroups();
  WriteLookups();
  WriteAnchors();
  WriteLine("COMPILER_USEEXTENSIONLOOKUPS");
  WriteLine("END");
  if (fFeatureSet->Variations().Count() > 0) fReport.AddSet(kReportFeatureVariations);
  if (HasFeatureParams(fFeatureSet->FeatureParams())) fReport.AddSet(kReportFeatureParameters);
  // Both maps are keyed by pointers into the model, so they are emptied once the text is done:
  // after a change to the model, an entry could belong to an object that is gone.
  fClassNames.clear();
  fSubTableNames.clear();
}

void TVOLTDecompiler::WriteGlyphs() {
  const TFontContainer* font = fFeatureSet->FontContainer();
  if (!font) return;
  for (int32_t i = 0; i < font->Count(); ++i) {
    const TGlyphContainer* glyph = font->Items(i);
    // The ID is the glyph's position in the font container, so this loop must not skip a glyph or
    // change the order.
    std::string line = "DEF_GLYPH " + Quoted(glyph->Name()) + " ID " + std::to_string(i);
    const TCharacterSelection& codes = glyph->CodePoints();
    // One code point is written in decimal, several as a quoted list in hexadecimal: 65 alone
    // gives UNICODE 65, while 65 and 913 give UNICODEVALUES "U+0041,U+0391". A glyph without code
    // points gets neither.
    if (codes.Count() == 1) {
      line += " UNICODE " + std::to_string(codes[0]);
    } else if (codes.Count() > 1) {
      line += " UNICODEVALUES \"";
      for (int32_t c = 0; c < codes.Count(); ++c) line += (c == 0 ? "" : ",") + CodePointText(codes[c]);
      line += "\"";
    }
    switch (glyph->OTTypeUsed()) {
      case TGlyphOpenTypeType::gotBase: line += " TYPE BASE"; break;
      case TGlyphOpenTypeType::gotLigature:
        line += " TYPE LIGATURE";
        // The component count is written from two up; a ligature with a count of one or less has
        // the type alone.
        if (glyph->LigaCompCountUsed() > 1) line += " COMPONENTS " + std::to_string(glyph->LigaCompCountUsed());
        break;
      case TGlyphOpenTypeType::gotMark: line += " TYPE MARK"; break;
      case TGlyphOpenTypeType::gziZavionent: line += " TYPE COMPONENT"; break;
      default: break;
    }
    WriteLine(line + " END_GLYPH");
  }
  EmptyLine();
}

void TVOLTDecompiler::WriteScript(const TOpenTypeFeatureScript* aScript) {
  const uint32_t tag = aScript->Tag().Signature;
  WriteLine("DEF_SCRIPT NAME " + Quoted(ScriptTagToName(tag)) + " TAG " + Quoted(OTTagToString(tag)));
  // The default language system is held apart from the list of languages, so it is written here,
  // first, under the fixed tag dflt.
  if (aScript->DefaultLanguage()) WriteLanguage("Default", "dflt", aScript->DefaultLanguage());
  for (const TOpenTypeFeatureLanguage* language : aScript->Languages())
    WriteLanguage(LanguageTagToDisplayName(language->Tag()), OTTagToString(language->Tag().Signature), language);
  WriteLine("END_SCRIPT");
}

void TVOLTDecompiler::WriteLanguage(const std::string& aName, const std::string& aTag,
                                    const TOpenTypeFeatureLanguage* aLanguage) {
  WriteLine("DEF_LANGSYS NAME " + Quoted(aName) + " TAG " + Quoted(aTag));
  for (const TOpenTypeFeature* feature : aLanguage->Features())
    if (feature) WriteFeature(feature);
  WriteLine("END_LANGSYS");
}

void TVOLTDecompiler::WriteFeature(const TOpenTypeFeature* aFeature) {
  WriteLine("DEF_FEATURE NAME " + Quoted(aFeature->Name()) + " TAG " + Quoted(FeatureTagToString(aFeature->Tag())));
  // All lookups of the feature go on one line, which stays open between BeginLine and EndLine;
  // WalkContextLookup appends to the same line.
  BeginLine();
  for (TAbstractFeatureSetLookup* lookup : aFeature->Lookups()) {
    if (!lookup) continue;
    if (IsContextLookupKind(lookup->GetLookupKind())) {
      // With false, the walk appends names only: it writes no lookup and adds nothing to the
      // report. One contextual lookup can append several names.
      WalkContextLookup(lookup, false);
      continue;
    }
    for (int32_t i = 0; i < lookup->SubTables().Count(); ++i) Append(" LOOKUP " + Quoted(SubTableName(lookup, i)));
  }
  EndLine();
  WriteLine("END_FEATURE");
}

void TVOLTDecompiler::WriteGroups() {
  EmptyLine();
  for (const TGlyphClass* glyphClass : fFeatureSet->GlyphClasses()) {
    // A single class needs no group, because Reference writes it as a glyph.
    if (glyphClass->IsSingleClass()) continue;
    WriteLine("DEF_GROUP " + Quoted(ClassName(glyphClass)));
    std::string line = "  ENUM";
    const TGlyphContainerList& glyphs = glyphClass->Glyphs();
    for (int32_t i = 0; i < glyphs.Count(); ++i) line += " GLYPH " + Quoted(glyphs[i]->Name());
    WriteLine(line + " END_ENUM");
    WriteLine("END_GROUP");
  }
  EmptyLine();
}

void TVOLTDecompiler::WriteLookups() {
  // Lookups that only context rules call are written inside those rules.
  std::unordered_set<const TAbstractFeatureSetLookup*> nested;
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) {
    // Collects what each lookup of the set calls, so that a called lookup can be told from one
    // that stands on its own.
    TFeatureSetLookupList used(fFeatureSet, false);
    lookup->GetUsedLookups(&used, 2);
    for (const TAbstractFeatureSetLookup* inner : used) nested.insert(inner);
  }
  std::unordered_set<const TAbstractFeatureSetLookup*> featured;
  for (const TOpenTypeFeature* feature : fFeatureSet->Features())
    for (const TAbstractFeatureSetLookup* lookup : feature->Lookups()) featured.insert(lookup);
  // A lookup called by a rule gets a block of its own only if some feature lists it as well. One
  // that neither a feature nor a rule uses is written too, so it is not lost from the text.
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups())
    if (featured.count(lookup) > 0 || nested.count(lookup) == 0) DecompileLookupBody(lookup);
}

void TVOLTDecompiler::WriteAnchors() {
  // A sorted view (by glyph, then by anchor class); the store keeps its
  // order.
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  std::vector<const TAnchorContainer*> containers;
  containers.reserve(static_cast<size_t>(anchors.Count()));
  for (int i = 0; i < anchors.Count(); ++i) containers.push_back(&anchors.Items(i));
  // Pointers are sorted, not the containers, which leaves the model as it is. The stable sort
  // keeps the stored order where glyph indices are equal, and so the same model gives the same
  // text each time.
  std::stable_sort(containers.begin(), containers.end(), [](const auto* a, const auto* b) {
    return a->Glyph()->GlyphIndex() < b->Glyph()->GlyphIndex();
  });
  const auto classId = [](const TVarAnchorSet* aSet) {
    return aSet->AnchorClass()->Id();
  };
  std::vector<const TVarAnchorSet*> sets;
  for (const TAnchorContainer* container : containers) {
    const TVarAnchorSetList& list = container->VarAnchorSetList();
    sets.clear();
    for (int i = 0; i < list.Count(); ++i) sets.push_back(&list.Items(i));
    std::stable_sort(sets.begin(), sets.end(),
                     [&](const auto* a, const auto* b) { return classId(a) < classId(b); });
    const TGlyphContainer* glyph = container->Glyph();
    for (const TVarAnchorSet* set : sets) {
      const TVarAnchorLayerPrimary* layer = set->AnchorsLayers().DefaultMaster();
      // A set without a layer for the default master writes no anchors, as there is no position to
      // give.
      if (!layer) continue;
      std::string name;
      switch (set->AnchorType()) {
        // Entry and exit anchors have fixed names. For an anchor class top, the base's anchor is
        // "top" and the mark's is "MARK_top", while the AT ANCHOR part of the lookup names plain
        // "top".
        case TAnchorType::atEntry: name = "\"entry\""; break;
        case TAnchorType::atExit: name = "\"exit\""; break;
        case TAnchorType::atBase: name = Quoted(set->AnchorClass()->Name()); break;
        case TAnchorType::atMark: name = Quoted("MARK_" + set->AnchorClass()->Name()); break;
      }
      // The glyph name stands without quotes here.
      const std::string& glyphName = glyph->Name();
      // Called for its check alone; the result is not used. The bare name must pass the same test
      // as a quoted one, and a space is refused as well because it would split the name in two.
      Quoted(glyphName);
      if (glyphName.find(' ') != std::string::npos) RaiseUnwritableName(glyphName);
      const TOTGPOSAnchorList& list = layer->Anchors();
      for (int a = 0; a < list.Count(); ++a) {
        const TOTGPOSAnchor& anchor = list.Items(a);
        // Components count from 1 in the order of the list. The second anchor at x 250 and y 0
        // ends in COMPONENT 2 AT POS DX 250 END_POS END_ANCHOR. An unset anchor keeps its line,
        // without DX or DY, so the numbers of those after it still match their places.
        std::string line = "DEF_ANCHOR " + name + " ON " + std::to_string(glyph->GlyphIndex()) + " GLYPH " +
                           glyphName + " COMPONENT " + std::to_string(a + 1) + " AT POS";
        if (TOTGPOSAnchor::IsSet(&anchor)) {
          if (anchor.XCoord() != 0) line += " DX " + std::to_string(anchor.XCoord());
          if (anchor.YCoord() != 0) line += " DY " + std::to_string(anchor.YCoord());
        }
        WriteLine(line + " END_POS END_ANCHOR");
      }
    }
  }
}

// ---- non-contextual lookups: one VOLT lookup per subtable ---------------------------------

void TVOLTDecompiler::BeginSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub*,
                                    int32_t aIndex) {
  // ValueText, NoteAnchorMasters and WriteBummer report under fLookup, so it has to be set before
  // the subtable's content is written. EndSubTable sets it back to null.
  fLookup = aLookup;
  WriteLine("DEF_LOOKUP " + Quoted(SubTableName(aLookup, aIndex)) + FlagsText(aLookup));
  if (aLookup->GetLookupKind() == lkGSUBReverseChainingContext) return;
  WriteLine(aLookup->IsGPOS() ? "AS_POSITION" : "AS_SUBSTITUTION");
}

void TVOLTDecompiler::EndSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub*, int32_t) {
  if (aLookup->GetLookupKind() != lkGSUBReverseChainingContext)
    WriteLine(aLookup->IsGPOS() ? "END_POSITION" : "END_SUBSTITUTION");
  fLookup = nullptr;
}

// True tells the caller that the lookup has been dealt with. Rules are joined across subtable
// borders, so a contextual lookup cannot be written one subtable at a time; the walk over the
// whole lookup takes the place of the per-subtable calls.
bool TVOLTDecompiler::SkipSubTables(TAbstractFeatureSetLookup* aLookup) {
  if (!IsContextLookupKind(aLookup->GetLookupKind())) return false;
  fLookup = aLookup;
  WalkContextLookup(aLookup, true);
  fLookup = nullptr;
  return true;
}

void TVOLTDecompiler::DecompileGPOSSingle(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSSingleLookupSub*>(aSubTable);
  if (!sub) return;
  WriteLine("ADJUST_SINGLE");
  // An item without a glyph class has nothing to adjust and is left out.
  for (const TGPOSSingle* item : sub->Items())
    if (item->GlyphClass()) WriteLine(Reference(item->GlyphClass()) + " BY" + ValueText(item->Layers()));
  WriteLine("END_ADJUST");
}

void TVOLTDecompiler::DecompileGPOSPair(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(aSubTable);
  if (!sub) return;
  // VOLT lists the first and second classes once and then refers to them by number. The pairs A V,
  // A W and T V give the firsts A and T and the seconds V and W, followed by lines starting 1 1, 1
  // 2 and 2 1.
  TDistinctClasses firsts;
  TDistinctClasses seconds;
  std::vector<std::pair<int32_t, int32_t>> positions;
  positions.reserve(static_cast<size_t>(sub->Items().Count()));
  for (const TGPOSPair* pair : sub->Items()) {
    if (!pair->ClassFirst() || !pair->ClassSecond()) {
      // The placeholder keeps positions in step with the items, because the second loop moves
      // through both together. Real positions start at 1, so 0 marks a pair to pass over.
      positions.push_back({0, 0});
      continue;
    }
    positions.push_back({firsts.Add(pair->ClassFirst()), seconds.Add(pair->ClassSecond())});
  }
  WriteLine("ADJUST_PAIR");
  for (const TGlyphClass* glyphClass : firsts.Classes()) WriteLine(" FIRST" + Reference(glyphClass));
  for (const TGlyphClass* glyphClass : seconds.Classes()) WriteLine(" SECOND" + Reference(glyphClass));
  size_t n = 0;
  for (const TGPOSPair* pair : sub->Items()) {
    const auto [first, second] = positions[n++];
    if (first == 0) continue;
    WriteLine(" " + std::to_string(first) + " " + std::to_string(second) + " BY" + ValueText(pair->LayersFirst()) +
              ValueText(pair->LayersSecond()));
  }
  WriteLine("END_ADJUST");
}

// aKind: 0 base, 1 mark, 2 entry, 3 exit.
void TVOLTDecompiler::NoteAnchorMasters(const TGlyphClass* aClass, const TAnchorClass* aAnchorClass, int aKind) {
  if (!fLookup || !aClass) return;
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  const TGlyphContainerList& glyphs = aClass->Glyphs();
  for (int32_t i = 0; i < glyphs.Count(); ++i) {
    // Entry and exit anchors are found by glyph alone, so the anchor class may be null for kinds 2
    // and 3. Kinds 0 and 1 need it, and the last argument then picks the mark's side.
    const TVarAnchorSet* set = aKind == 2   ? anchors.FindAnchorSetEntry(glyphs[i])
                               : aKind == 3 ? anchors.FindAnchorSetExit(glyphs[i])
                                            : anchors.FindAnchorSet(glyphs[i], aAnchorClass, aKind == 1);
    if (set && OtherMastersDiffer(set->AnchorsLayers())) {
      fReport.AddLookup(fLookup->Name(), kReportOtherMasters);
      // One differing glyph is enough: the report holds the entry once per lookup, so looking
      // further would add nothing.
      return;
    }
  }
}

void TVOLTDecompiler::DecompileGPOSCursive(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSXXXLookupSub*>(aSubTable);
  if (!sub) return;
  WriteLine("ATTACH_CURSIVE");
  // In a cursive subtable the Bases list holds the glyphs with exit anchors and the Marks list
  // those with entry anchors, which is why the kinds passed are 3 and 2.
  for (const TGlyphClass* glyphClass : sub->Bases()) {
    if (!glyphClass) continue;
    NoteAnchorMasters(glyphClass, nullptr, 3);
    WriteLine("EXIT" + Reference(glyphClass));
  }
  for (const TGlyphClass* glyphClass : sub->Marks()) {
    if (!glyphClass) continue;
    NoteAnchorMasters(glyphClass, nullptr, 2);
    WriteLine("ENTER" + Reference(glyphClass));
  }
  WriteLine("END_ATTACH");
}

void TVOLTDecompiler::DecompileGPOSMarkAttachment(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSMarkToXXXLookupSub*>(aSubTable);
  if (!sub) return;
  // Both lines are built up in full before either is written: ATTACH takes every base class, and
  // TO takes all pairs of mark class and anchor, one after another on the same line.
  std::string bases = "ATTACH";
  for (const TGlyphClass* glyphClass : sub->Bases()) bases += Reference(glyphClass);
  std::string marks = "TO";
  for (const TMarkBaseSetAnchorPair* pair : sub->Pairs()) {
    // A mark class the designer left without an anchor class attaches to
    // nothing.
    if (!pair || !pair->MarkClass() || !pair->AnchorClass()) continue;
    marks += Reference(pair->MarkClass()) + " AT ANCHOR " + Quoted(pair->AnchorClass()->Name());
    NoteAnchorMasters(pair->MarkClass(), pair->AnchorClass(), 1);
    // Each pair is checked against all bases, since a base has a separate anchor for each anchor
    // class and any of them may differ in another master.
    for (const TGlyphClass* glyphClass : sub->Bases()) NoteAnchorMasters(glyphClass, pair->AnchorClass(), 0);
  }
  WriteLine(bases);
  WriteLine(marks);
  WriteLine("END_ATTACH");
}

void TVOLTDecompiler::DecompileGSUBSimple(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aSubTable);
  if (!sub) return;
  for (const TGSUBSimpleItem* item : sub->Items()) {
    if (item->Input().Count() == 0 || item->Output().Count() == 0) continue;
    WriteLine("SUB" + References(item->Input(), false));
    WriteLine("WITH" + References(item->Output(), false));
    WriteLine("END_SUB");
  }
}

void TVOLTDecompiler::DecompileGSUBAlternate(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aSubTable);
  if (!sub) return;
  for (const TGSUBSimpleItem* item : sub->Items()) {
    if (item->Input().Count() == 0 || item->Output().Count() == 0) continue;
    const std::string input = "SUB" + References(item->Input(), false);
    // Each alternate gets a SUB block with the same input, in the order of the output list. A
    // glyph with three alternates gives three blocks.
    for (const TGlyphClass* alternate : item->Output()) {
      WriteLine(input);
      WriteLine("WITH" + Reference(alternate));
      WriteLine("END_SUB");
    }
  }
}

// ---- contextual lookups: one VOLT lookup per rule ---------------------------------------

// Contextual lookups are written whole by WalkContextLookup.
void TVOLTDecompiler::DecompileGPOSContext(TAbstractFeatureSetLookupSub*, int32_t) {}

void TVOLTDecompiler::DecompileGSUBContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) {
  DecompileGPOSContext(aSubTable, aIndex);
}

void TVOLTDecompiler::WriteBummer(const std::string& aText) {
  // The remark goes into the text where the content would have stood. Nested lookups are refused
  // before fLookup changes, so the entry lands on the contextual lookup and not on the called one.
  WriteLine("Bummer; " + aText);
  if (fLookup) fReport.AddLookup(fLookup->Name(), kReportContextRule);
}

std::string TVOLTDecompiler::ContextRuleName(TAbstractFeatureSetLookup* aLookup,
                                             const TAbstractFeatureSetLookupSub* aSubTable,
                                             const TContextRule* aRule) {
  const std::string& lookupName = aLookup->Name();
  const std::string& subName = aSubTable->Name();
  const TFeatureSetLookupSubList& subTables = aLookup->SubTables();
  // A rule that calls no lookup is an exception. When it is one of just two rules, in one subtable
  // or in two, or when a calling rule is the only one, the lookup's own name is used without a
  // number.
  const bool exception = aRule->SubstTables().Count() == 0;
  if (exception && ((subTables.Count() == 1 && RuleCount(subTables[0]) == 2) ||
                    (subTables.Count() == 2 && RuleCount(subTables[0]) == 1 && RuleCount(subTables[1]) == 1)))
    return lookupName;
  if (!exception && subTables.Count() == 1 && RuleCount(subTables[0]) == 1) return lookupName;
  // The 1-based position of an underscore second to last, else last.
  size_t underscore = 0;
  const size_t length = subName.size();
  // Only an underscore in the last two places counts, so one trailing character at most is cut off
  // with it. For a lookup calt, a subtable named calt\3_1 gives calt\3. A prefix that does not
  // start with the lookup's name falls through to the running number.
  if (length >= 2 && subName[length - 2] == '_')
    underscore = length - 1;
  else if (length >= 1 && subName[length - 1] == '_')
    underscore = length;
  if (underscore > 0 && underscore > lookupName.size()) {
    const std::string prefix = subName.substr(0, underscore - 1);
    if (StartsWith(prefix, lookupName)) return prefix;
  } else if (StartsWith(subName, lookupName)) {
    return subName;
  }
  // The running number depends on how many rules came here before in the same walk, so both walks
  // over a lookup must ask for names in the same order and equally often.
  ++fSubIndex;
  return lookupName + "\\" + std::to_string(fSubIndex);
}

void TVOLTDecompiler::WriteContext(const TContextRule& aRule, bool aException) {
  // A rule without context writes no block at all, not an empty one. Input classes are not written
  // here; the nested lookup brings its own.
  if (aRule.BackTrack().Count() + aRule.LookAhead().Count() == 0) return;
  WriteLine(aException ? "EXCEPT_CONTEXT" : "IN_CONTEXT");
  const int32_t backtrack = aRule.BackTrack().Count();
  // The backtrack classes are written from the last to the first, the lookahead classes in their
  // stored order.
  for (int32_t i = backtrack - 1; i >= 0; --i) WriteLine("LEFT" + Reference(aRule.BackTrack()[i]));
  for (const TGlyphClass* glyphClass : aRule.LookAhead()) WriteLine("RIGHT" + Reference(glyphClass));
  WriteLine("END_CONTEXT");
}

void TVOLTDecompiler::WriteNestedLookup(const TContextRule& aRule) {
  const int32_t count = aRule.SubstTables().Count();
  if (count == 0) return;
  // The checks run from the record inwards, and each one makes the next possible: exactly one
  // record, at sequence 0, with a lookup that is neither contextual nor reverse chaining and has a
  // single subtable with content. The first that fails writes its remark and ends the method
  // before AS_POSITION or AS_SUBSTITUTION is opened.
  if (count > 1) return WriteBummer(kBummerMultiple);
  const TContextSubstTable* record = aRule.SubstTables()[0];
  if (record->Sequence() != 0) return WriteBummer(kBummerSequence);
  TAbstractFeatureSetLookup* nested = record->Table();
  if (!nested) return WriteBummer(kBummerEmpty);
  if (IsContextOrReverseLookupKind(nested->GetLookupKind())) return WriteBummer(kBummerNested);
  if (nested->SubTables().Count() != 1) return WriteBummer(kBummerSubTables);
  TAbstractFeatureSetLookupSub* subTable = nested->SubTables()[0];
  if (subTable->Empty()) return WriteBummer(kBummerEmpty);
  const bool gpos = nested->IsGPOS();
  WriteLine(gpos ? "AS_POSITION" : "AS_SUBSTITUTION");
  // Values the nested lookup's other masters hold are its own to report.
  TAbstractFeatureSetLookup* outer = fLookup;
  fLookup = nested;
  DecompileSubTable(nested, subTable, 0);
  // The outer lookup has to come back, as later rules of the same walk report under its name.
  fLookup = outer;
  WriteLine(gpos ? "END_POSITION" : "END_SUBSTITUTION");
}

void TVOLTDecompiler::WalkContextLookup(TAbstractFeatureSetLookup* aLookup, bool aWriteLookup) {
  // Both the naming walk and the writing walk start from 0; without this, the numbers in the
  // feature lines would differ from those in the DEF_LOOKUP lines.
  fSubIndex = 0;
  const TContextRule* previous = nullptr;
  std::string flags;
  if (aWriteLookup) {
    flags = FlagsText(aLookup);
    for (const TAbstractFeatureSetLookupSub* subTable : aLookup->SubTables()) {
      const auto* context = dynamic_cast<const TAbstractContextBaseLookupSub*>(subTable);
      // Exclusion lists are only reported, and only in the writing walk; the rules below are
      // written without them.
      if (context && (context->BackTrackExcl().Count() > 0 || context->InputExcl().Count() > 0 ||
                      context->LookAheadExcl().Count() > 0))
        fReport.AddLookup(aLookup->Name(), kReportExclusionLists);
    }
  }
  for (const TAbstractFeatureSetLookupSub* subTable : aLookup->SubTables()) {
    const auto* context = dynamic_cast<const TAbstractContextBaseLookupSub*>(subTable);
    if (!context) continue;
    for (const TContextRule* rule : context->Rules()) {
      const bool exception = rule->SubstTables().Count() == 0;
      // previous is kept across subtables, so an exception that ends one subtable can be continued
      // by the first rule of the next. An exception on input X followed by a calling rule on X
      // gives one VOLT lookup with EXCEPT_CONTEXT and then IN_CONTEXT. Several exceptions on X in
      // a row join in the same way, but after a calling rule the next one starts a new lookup.
      const bool afterException = previous && previous->SubstTables().Count() == 0;
      if (afterException && rule->Input().Matches(previous->Input())) {
        // The rule goes on in the exception's VOLT lookup.
        if (aWriteLookup) {
          WriteContext(*rule, exception);
          WriteNestedLookup(*rule);
        }
        previous = rule;
        continue;
      }
      // The input changed after an exception, so the exception stands alone in its VOLT lookup.
      // The remark has to be written before the next DEF_LOOKUP, so that it falls to the exception
      // and not to the new rule.
      if (afterException && aWriteLookup) WriteBummer(kBummerNonMatching);
      // The name is asked for in both walks and only for rules that start a VOLT lookup; asking
      // for joined rules too would use up numbers.
      const std::string name = ContextRuleName(aLookup, subTable, rule);
      if (aWriteLookup) {
        WriteLine("DEF_LOOKUP " + Quoted(name) + flags);
        WriteContext(*rule, exception);
        WriteNestedLookup(*rule);
      } else {
        Append(" LOOKUP " + Quoted(name));
      }
      previous = rule;
    }
  }
  // An exception that no rule of its input follows excludes nothing VOLT
  // could apply.
  if (aWriteLookup && previous && previous->SubstTables().Count() == 0)
    fReport.AddLookup(aLookup->Name(), kReportContextRule);
}

// ---- reverse chaining ----------------------------------------------------------------

void TVOLTDecompiler::DecompileGSUBReverseChain(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(aSubTable);
  if (!sub) return;
  const TContextRule& rule = sub->Rule();
  WriteContext(rule, false);
  WriteLine("AS_SUBSTITUTION");
  // The substitutions of all records, and of all subtables of each called lookup, go one after
  // another into the same block. The context above applies to them together.
  for (const TContextSubstTable* record : rule.SubstTables()) {
    TAbstractFeatureSetLookup* single = record->Table();
    if (!single || single->GetLookupKind() != lkGSUBSingle) {
      WriteLine(kReverseNeedsSingle);
      if (fLookup) fReport.AddLookup(fLookup->Name(), kReportReverseChaining);
      return;
    }
    for (int32_t i = 0; i < single->SubTables().Count(); ++i) DecompileGSUBSimple(single->SubTables()[i], i);
  }
  WriteLine("END_SUBSTITUTION");
}

}  // namespace vc
