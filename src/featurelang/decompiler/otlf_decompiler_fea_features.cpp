// The .fea feature blocks: scripts and languages with their lookups,
// feature parameters (size, stylistic set names, character variants) and
// feature variations.

#include <algorithm>

#include "featurelang/decompiler/otlf_decompiler_fea.h"
#include "fontdata/name_data_types.h"
#include "fontdata/opentype_script_tags.h"
#include "layout/otlf_featureparams.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otspec_features.h"
#include "runtime/utils_numbers.h"
#include "variation/variation_axis.h"

namespace vc {

namespace {

// Turns the analysed feature usage into feature blocks, and the feature variations into
// conditionset and variation blocks. WriteFeatureBody first makes the feature active, because the
// lookup writer reads that tag and the remembered lookupflag state; then come the parameters, the
// shared lookups and last the script and language statements. OpenScript and CloseScriptBlock
// share fScriptOpen and fCurrentScript, so neighbouring entries of one script end up under one
// script statement. Lookups of a feature block go through WriteLookupList, which chooses between a
// reference by name and rules written in place. The usage lists and the set of global lookups have
// to be filled before any of this runs.
std::string TagChars(uint32_t aTag) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>((aTag >> (24 - 8 * i)) & 0xFF);
  return text;
}

// In these features a lone number in a value record means the vertical advance; FormatValueRecord
// learns this through fIsVertical.
bool IsVerticalFeature(uint32_t aTag) {
  return aTag == MakeOTTag('v', 'h', 'a', 'l') || aTag == MakeOTTag('v', 'p', 'a', 'l') ||
         aTag == MakeOTTag('v', 'k', 'r', 'n') || aTag == MakeOTTag('v', 'a', 'l', 't');
}

// The tag's third and fourth characters as a number, -1 when not digits.
int TagNumber(uint32_t aTag) {
  const char c3 = static_cast<char>((aTag >> 8) & 0xFF);
  const char c4 = static_cast<char>(aTag & 0xFF);
  if (c3 < '0' || c3 > '9' || c4 < '0' || c4 > '9') return -1;
  // For 'cv12' this gives 1 * 10 + 2 = 12. The result can also be 0, as for 'ss00', so callers
  // check the lower bound themselves.
  return (c3 - '0') * 10 + (c4 - '0');
}

bool HasPrefix(uint32_t aTag, char a, char b) {
  return static_cast<char>(aTag >> 24) == a && static_cast<char>((aTag >> 16) & 0xFF) == b;
}

}  // namespace

void TFEADecompiler::WriteFeatures() {
  SectionComment("# Feature definitions");
  for (const auto& usage : fFeaturesAll) WriteFeatureBlock(usage.get());
}

void TFEADecompiler::WriteFeatureBlock(TFeatureUsage* aUsage) {
  WriteLine("feature " + TagChars(aUsage->Feature()) + " { # " +
            FeatureTagToDisplayName(TOpenTypeFeatureTagRec(aUsage->Feature())));
  Indent();
  WriteFeatureBody(aUsage);
  Unindent();
  // EndLookup and CloseScriptBlock both ask for an empty line after themselves; it is taken back
  // so that the closing brace follows the last statement directly.
  CancelEmptyLine();
  WriteLine("} " + TagChars(aUsage->Feature()) + ";");
  EmptyLine();
}

void TFEADecompiler::SetActiveFeature(uint32_t aTag) {
  fActiveFeature = aTag;
  fIsVertical = IsVerticalFeature(aTag);
  // A feature block starts with lookupflag 0. Flags remembered from the previous feature would
  // make WriteLookupFlag leave out a line this block needs.
  ResetLookupFlags();
}

void TFEADecompiler::WriteFeatureBody(TFeatureUsage* aUsage) {
  SetActiveFeature(aUsage->Feature());
  WriteFeatureParameters(aUsage);
  WriteLookupList(aUsage->MutualLookups());
  // The feature language allows no script or language statements in 'aalt', so its block ends
  // after the shared lookups.
  if (aUsage->Feature() == MakeOTTag('a', 'a', 'l', 't')) return;
  fScriptOpen = false;
  fCurrentScript = 0;
  const TScriptLanguageUsageList& entries = aUsage->UsageList();
  for (const auto& entry : entries) {
    if (entry->fIsDefault) {
      // A script statement already selects the default language, so the default entry's lookups
      // follow it without a language statement. An entry with no extras opens no script here.
      if (entry->fLookups.empty()) continue;
      OpenScript(entry->fScript);
      WriteLookupList(entry->fLookups);
      continue;
    }
    // An empty list with fIncludeDefault false is not skipped: that language drops its script's
    // default lookups, and only the "exclude_dflt" statement says so.
    if (entry->fLookups.empty() && entry->fIncludeDefault) {
      // Only a "language" statement copies the script's default lookups:
      // without one the language would get the feature-wide lookups only.
      const auto defaultEntry = std::find_if(entries.begin(), entries.end(), [&](const auto& aOther) {
        return aOther->fIsDefault && aOther->fScript == entry->fScript;
      });
      // If latn's default entry has lookups and DEU adds none, "language DEU;" is still written;
      // if the default entry is missing or empty as well, the statement would add nothing.
      if (defaultEntry == entries.end() || (*defaultEntry)->fLookups.empty()) continue;
    }
    OpenScript(entry->fScript);
    WriteLine("language " + Trim(TagChars(entry->fLanguage)) + (entry->fIncludeDefault ? "" : " exclude_dflt") +
              "; # " + LanguageTagToDisplayName(TOpenTypeLanguageTag(entry->fLanguage)));
    Indent();
    WriteLookupList(entry->fLookups);
    Unindent();
  }
  CloseScriptBlock();
}

void TFEADecompiler::OpenScript(uint32_t aScript) {
  // Relies on the entries being sorted by script: a script that came back after another one would
  // get a second script statement.
  if (fScriptOpen && fCurrentScript == aScript) return;
  CloseScriptBlock();
  WriteLine("script " + QuoteName(TagChars(aScript)) + "; # " + ScriptTagToName(aScript));
  fScriptOpen = true;
  fCurrentScript = aScript;
  Indent();
  // A script statement sets lookupflag back to 0 in the feature language, so the remembered flags
  // have to follow.
  ResetLookupFlags();
}

void TFEADecompiler::CloseScriptBlock() {
  // Makes the call harmless when no script is open, as before the first script and at the end of a
  // feature that has shared lookups only.
  if (!fScriptOpen) return;
  fScriptOpen = false;
  Unindent();
  EmptyLine();
}

void TFEADecompiler::WriteLookupList(const std::vector<TAbstractFeatureSetLookup*>& aLookups) {
  const bool aalt = fActiveFeature == MakeOTTag('a', 'a', 'l', 't');
  for (TAbstractFeatureSetLookup* lookup : aLookups) {
    // Order matters: in 'aalt' even a global lookup is written as bare rules. Elsewhere bare rules
    // are used only for a single lookup with a single part; with two or more, the rules would run
    // together, so each gets a named block.
    if (aalt)
      fInline = TLookupExposure::leInlineSingle;
    else if (IsGlobal(lookup))
      fInline = TLookupExposure::leStandalone;
    else
      fInline = aLookups.size() < 2 && LookupParts(lookup).size() < 2 ? TLookupExposure::leInlineSingle
                                                                       : TLookupExposure::leInlineMultiple;
    if (fInline == TLookupExposure::leStandalone) {
      // A lookup split into parts is referenced by one line per part, in part order, so that
      // together they act as the whole lookup.
      for (size_t part = 0; part < LookupParts(lookup).size(); ++part)
        WriteLine("lookup " + LookupPartName(lookup, static_cast<int32_t>(part)) + ";");
    } else {
      WriteLookupBlocks(lookup);
    }
  }
}

// ---- parameters ---------------------------------------------------------------------

void TFEADecompiler::WriteFeatureParameters(TFeatureUsage* aUsage) {
  const uint32_t tag = aUsage->Feature();
  const int number = TagNumber(tag);
  // Only ss01 to ss20 and cv01 to cv99 carry names; ss00, ss21 or a tag such as 'ssty', whose
  // number is -1, fall through and get no parameters.
  if (HasPrefix(tag, 's', 's') && number >= 1 && number <= 20)
    WriteStylisticSetNames(aUsage);
  else if (HasPrefix(tag, 'c', 'v') && number >= 1 && number <= 99)
    WriteCharacterVariantParameters(aUsage);
  else if (tag == MakeOTTag('s', 'i', 'z', 'e'))
    WriteSizeParameters();
}

void TFEADecompiler::WriteNameRecord(const std::string& aKeyword, const TNameInfo& aName) {
  std::string line = aKeyword + " ";
  // A name in the default language needs no ids. One in another language, say with id 0x0407,
  // starts with the keyword and "3 1 0x0407".
  if (aName.LanguageID != kDefaultLanguageId) line += "3 1 " + Format("0x%.4X", {aName.LanguageID}) + " ";
  std::string text;
  for (char ch : aName.NameString) {
    // The unsigned copy keeps bytes from 0x80 up out of the control character test, so UTF-8 text
    // passes unchanged. A quote would end the string and a backslash would start an escape, so
    // both become four hex digits; a tab becomes \0009.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '\\')
      text += "\\005C";
    else if (ch == '"')
      text += "\\0022";
    else if (c < 0x20 || c == 0x7F)
      text += Format("\\%.4x", {static_cast<int>(c)});
    else
      text += ch;
  }
  // Built piece by piece instead of with WriteLine, because the language comment has to land on
  // the same line, behind the semicolon.
  BeginLine();
  Append(line + "\"" + text + "\";");
  AppendLanguageComment(aName.LanguageID);
  EndLine();
}

void TFEADecompiler::WriteSizeParameters() {
  const TFeatureParamOpticalSize& size = fFeatureSet->FeatureParams().OpticalSize();
  // A design size of 0 means no size data: neither the parameters nor the menu names are written.
  if (size.DesignSize == 0) return;
  std::string line = Format("parameters %d %d", {static_cast<int>(size.DesignSize), static_cast<int>(size.SubfamilyValue)});
  // The range belongs to a subfamily, so value 0 gives two numbers, "parameters 100 0;", and any
  // other four, as in "parameters 100 3 80 139;".
  if (size.SubfamilyValue != 0)
    line += Format(" %d %d", {static_cast<int>(size.RangeStartAfter), static_cast<int>(size.RangeEndAt)});
  WriteLine(line + ";");
  for (int i = 0; i < size.Names.Count(); ++i) WriteNameRecord("sizemenuname", size.Names.Items(i));
}

void TFEADecompiler::WriteStylisticSetNames(TFeatureUsage* aUsage) {
  const int number = TagNumber(aUsage->Feature());
  const TNameInfoList& names = fFeatureSet->FeatureParams().StylisticSets().Names;
  // The names of all sets share one list in which NameID holds the set number: ss03 takes the
  // entries with NameID 3, one per language.
  std::vector<const TNameInfo*> ofSet;
  for (int i = 0; i < names.Count(); ++i)
    if (names.Items(i).NameID == number) ofSet.push_back(&names.Items(i));
  if (ofSet.empty()) return;
  WriteLine("featureNames {");
  Indent();
  for (const TNameInfo* name : ofSet) WriteNameRecord("name", *name);
  Unindent();
  WriteLine("};");
}

void TFEADecompiler::WriteCharacterVariantParameters(TFeatureUsage* aUsage) {
  const int number = TagNumber(aUsage->Feature());
  const TFeatureParamCharacterVariants& variants = fFeatureSet->FeatureParams().CharacterVariants();
  if (number < 1 || number > variants.Count()) return;
  // Variants are stored by position: cv01 is item 0. A feature numbered beyond the list gets no
  // block.
  const TCharacterVariant& variant = variants.Items(number - 1);
  WriteLine("cvParameters {");
  Indent();
  // Works on a copy so that sorting leaves the model as it is. The loop below only compares with
  // the previous id, so names of one id must be neighbours.
  TNameInfoList names = variant.Names;
  names.SortByNameId();
  int current = -1;
  int nextLabel = 100;
  bool groupOpen = false;
  const auto closeGroup = [&]() {
    if (!groupOpen) return;
    Unindent();
    WriteLine("};");
    groupOpen = false;
  };
  for (int i = 0; i < names.Count(); ++i) {
    const TNameInfo& name = names.Items(i);
    if (name.NameID != current || !groupOpen) {
      closeGroup();
      current = name.NameID;
      if (current == 1) {
        WriteLine("FeatUILabelNameID {");
      } else if (current == 2) {
        WriteLine("FeatUITooltipTextNameID {");
      } else if (current == 3) {
        WriteLine("SampleTextNameID {");
      } else {
        // Parameter labels are told apart by position only, so gaps are filled with dummies. With
        // ids 100 and 102, nextLabel is 101 after the first, and one dummy is written for 101
        // before 102.
        for (int missing = nextLabel; missing < current; ++missing) {
          WriteLine("ParamUILabelNameID {");
          Indent();
          WriteLine("name \"\"; # dummy");
          Unindent();
          WriteLine("};");
        }
        nextLabel = current + 1;
        WriteLine("ParamUILabelNameID {");
      }
      Indent();
      groupOpen = true;
    }
    WriteNameRecord("name", name);
  }
  closeGroup();
  // Comes after closeGroup, otherwise the characters would land inside the last name block.
  for (int i = 0; i < variant.Characters.Count(); ++i) WriteLineFormat("Character %d;", {variant.Characters[i]});
  Unindent();
  WriteLine("};");
}

// ---- feature variations ------------------------------------------------------------------

void TFEADecompiler::WriteFeatureVariations() {
  TOpenTypeFeatureVariationList& variations = fFeatureSet->Variations();
  if (variations.Count() == 0) return;
  SectionComment("# Feature variations");
  // The condition set names are built from these ids, so they are renewed before the first one is
  // written.
  variations.RebuildIds();
  for (TOpenTypeFeatureVariation* variation : variations) WriteFeatureVariation(variation);
}

void TFEADecompiler::WriteFeatureVariation(TOpenTypeFeatureVariation* aVariation) {
  // Id 0 becomes ConditionSet1. The variation blocks below refer to the conditions by this name.
  const std::string name = Format("ConditionSet%d", {aVariation->Id234() + 1});
  WriteLine("conditionset " + name + " {");
  Indent();
  for (const TVarCondition* condition : aVariation->Conditions()) {
    const std::string axis = condition->Axis ? Trim(condition->Axis->AxisTag.Raw()) : std::string();
    WriteLine(axis + " " + FloatToStrInvariant(condition->MinValue) + " " + FloatToStrInvariant(condition->MaxValue) +
              ";");
  }
  Unindent();
  WriteLine("} " + name + ";");
  EmptyLine();
  bool open = false;
  uint32_t current = 0;
  std::vector<TAbstractFeatureSetLookup*> lookups;
  const auto closeBlock = [&]() {
    if (!open) return;
    // Only references are written here, never rules in place, so these lookups must have named
    // blocks elsewhere in the text.
    for (TAbstractFeatureSetLookup* lookup : lookups)
      for (size_t part = 0; part < LookupParts(lookup).size(); ++part)
        WriteLine("lookup " + LookupPartName(lookup, static_cast<int32_t>(part)) + ";");
    lookups.clear();
    Unindent();
    WriteLine("} " + TagChars(current) + ";");
    EmptyLine();
    open = false;
  };
  for (const TVarFeatureSubstitution* substitution : aVariation->Substitutions()) {
    if (!substitution->FeatureFrom || !substitution->FeatureTo) continue;
    const uint32_t tag = substitution->FeatureFrom->Tag().Signature;
    // Neighbouring substitutions with the same tag, such as those of several language systems,
    // share one variation block; a change of tag closes it.
    if (!open || tag != current) {
      closeBlock();
      WriteLine("variation " + TagChars(tag) + " " + name + " { # " +
                FeatureTagToDisplayName(TOpenTypeFeatureTagRec(tag)));
      Indent();
      open = true;
      current = tag;
    }
    // Several substitutions may bring the same lookup; it is referenced once, at its first place.
    for (TAbstractFeatureSetLookup* lookup : substitution->FeatureTo->Lookups())
      if (std::find(lookups.begin(), lookups.end(), lookup) == lookups.end()) lookups.push_back(lookup);
  }
  closeBlock();
}

}  // namespace vc
