#include "featurelang/decompiler/otlf_decompiler_otlfd.h"

#include <algorithm>
#include <unordered_set>

#include "featurelang/otlfd/otlfd_tokens.h"
#include "fontdata/font_stream_helpers.h"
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
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_featurevariations.h"
#include "layout/otlf_glyphanchors.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "layout/otspec_features.h"
#include "model/glyphcontainer.h"
#include "model/utils_loop.h"

namespace vc {

namespace {

// Quotes can carry blanks and doubled quote marks, but a control character has no written form
// here, so such a name raises.
void CheckName(const std::string& aName) {
  if (TAbstractOpenTypeDecompiler::HasControlCharacter(aName)) TAbstractOpenTypeDecompiler::RaiseUnwritableName(aName);
}

// The number of ss01..ss20 or cv01..cv99 (-1 when the tag is neither).
int TagNumber(TOpenTypeFeatureTagRec aTag, char aFirst, char aSecond, int aLast) {
  // For ss07 the digits give 7. ss21 gives 21, which is above the limit of 20, and ss00 gives 0,
  // so both return -1.
  const std::array<char, 4> chars = OTTagChars(aTag.Signature);
  if (chars[0] != aFirst || chars[1] != aSecond) return -1;
  if (chars[2] < '0' || chars[2] > '9' || chars[3] < '0' || chars[3] > '9') return -1;
  const int number = (chars[2] - '0') * 10 + (chars[3] - '0');
  return number >= 1 && number <= aLast ? number : -1;
}

// A feature tag as the parser reads it back: the trimmed text when it is a
// plain word (or "mark") that pads back to the same four bytes, else all
// four characters between double quotes, so that a tag such as " RQD"
// keeps its leading space.
std::string FeatureTagText(uint32_t aTag) {
  const std::string trimmed = OTTagToTrimmedString(aTag);
  const bool word = IsOTLFDIdentifier(trimmed) && (!IsOTLFDKeyword(trimmed) || trimmed == "mark");
  // Packing the trimmed text again shows whether trimming lost anything: " RQD" becomes "RQD",
  // which pads to "RQD " and differs, so the quoted form is used.
  if (word && MakeOTTag(trimmed) == aTag) return trimmed;
  std::string text = "\"";
  for (char c : OTTagToString(aTag)) {
    if (c == '"') text += '"';
    text += c;
  }
  return text + "\"";
}

}  // namespace

TOTLFDDecompiler::TOTLFDDecompiler(TOpenTypeFeatureSet* aFeatureSet, const std::string& aFontName,
                                   const std::string& aCopyright)
    : TAbstractOpenTypeDecompiler(aFeatureSet, aFontName, aCopyright) {
  SetIndentChar(' ');
  SetIndentSize(2);
}

// ---- names ---------------------------------------------------------------------

std::string TOTLFDDecompiler::QuoteName(const std::string& aName) {
  CheckName(aName);
  // A name that equals a keyword would be read as that keyword, so it is quoted even though it is
  // a valid identifier. A double quote inside the name is doubled: a"b is written "a""b".
  if (IsOTLFDIdentifierEx(aName, false) && !IsOTLFDKeyword(aName)) return aName;
  std::string text = "\"";
  for (char c : aName) {
    if (c == '"') text += '"';
    text += c;
  }
  return text + "\"";
}

std::string TOTLFDDecompiler::Name(const std::string& aName) const { return QuoteName(aName); }

// Rule items use the same quoting as declared names, so that a glyph named
// like a keyword or holding a double quote reads back as itself.
std::string TOTLFDDecompiler::Item(const TGlyphClass* aClass) const {
  // A missing class still takes up its place in the rule, as an empty quoted name.
  if (!aClass) return "\"\"";
  // WriteClasses declares no single classes, so a reference to one has to be the glyph's own name
  // and not an @ name.
  if (aClass->IsSingleClass() && aClass->Glyphs().Count() > 0) return QuoteName(aClass->Glyphs()[0]->Name());
  return "@" + QuoteName(aClass->Name());
}

// With aReverse the list is written from its last class to its first: a, b, c becomes "c b a". The
// rule writers use this for the backtrack, while input and lookahead keep their stored order.
std::string TOTLFDDecompiler::Items(const TGlyphClassReferenceList& aClasses, bool aReverse) const {
  std::string text;
  const int32_t count = aClasses.Count();
  for (int32_t n = 0; n < count; ++n) {
    const TGlyphClass* glyphClass = aClasses[aReverse ? count - 1 - n : n];
    if (!text.empty()) text += ' ';
    text += Item(glyphClass);
  }
  return text;
}

// ---- values and anchors -----------------------------------------------------------

void TOTLFDDecompiler::NoteOtherMasters(const TGPOSValueLayers& aLayers) {
  // fLookup is set between BeginLookup and EndLookup, and outside of them there is no name to
  // report under.
  if (fLookup && OtherMastersDiffer(aLayers)) fReport.AddLookup(fLookup->Name(), kReportOtherMasters);
}

// aKind: 0 base, 1 mark, 2 entry, 3 exit.
void TOTLFDDecompiler::NoteOtherAnchorMasters(const TGlyphContainer* aGlyph, const TAnchorClass* aClass, int aKind) {
  if (!fLookup || !aGlyph) return;
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  // Without a class, entry and exit anchors fall back to the set's entry/exit class. For base and
  // mark anchors a null class stays null.
  const TAnchorClass* cls = aClass || aKind < 2 ? aClass : fFeatureSet->AnchorClasses().EntryExitClass();
  const TVarAnchorSet* set = anchors.FindAnchorSet(aGlyph, cls, aKind == 1 || aKind == 2);
  NoteWrittenAnchors(set);
  if (set && OtherMastersDiffer(set->AnchorsLayers())) fReport.AddLookup(fLookup->Name(), kReportOtherMasters);
}

// The formats come from the subtable and not from the single value, so its lines have the same
// shape. With formats 5, an x placement of -10 and an x advance of -20 give "<-10 0 -20 0>". With
// formats 4 the same advance gives "<-20>".
std::string TOTLFDDecompiler::ValueText(const TGPOSValueLayers& aLayers, uint16_t aFormats) {
  NoteOtherMasters(aLayers);
  const TGPOSValueLayerMasterPrimary* master = aLayers.DefaultMaster();
  // Without a default master a default-constructed value is written, so the rule keeps its full
  // form.
  const TOTGPOSValue value = master ? master->Value() : TOTGPOSValue();
  const int x = value.XPlacement();
  const int y = value.YPlacement();
  const int xAdvance = value.XAdvance();
  const int yAdvance = value.YAdvance();
  // The widest form is tested first: a placement bit needs all four numbers, even when the y
  // advance bit is set as well.
  if (aFormats & 0x0003) return Format("<%d %d %d %d>", {x, y, xAdvance, yAdvance});
  if (aFormats & 0x0008) return Format("<%d %d>", {xAdvance, yAdvance});
  return Format("<%d>", {xAdvance});
}

std::string TOTLFDDecompiler::AnchorText(const TOTGPOSAnchor* aAnchor) const {
  // An unset anchor is written as NULL, which keeps it apart from a real anchor at "0 0".
  if (!TOTGPOSAnchor::IsSet(aAnchor)) return "NULL";
  return std::to_string(aAnchor->XCoord()) + " " + std::to_string(aAnchor->YCoord());
}

// ---- document -----------------------------------------------------------------

void TOTLFDDecompiler::DecompileFeatureSetBody() {
  // The report is filled while the text is written, so entries from an earlier run must go first.
  fReport.Clear();
  for (const TOpenTypeFeatureScript* script : fFeatureSet->Scripts()) WriteScript(script);
  WriteClasses();
  EmptyLine();
  for (const TOpenTypeFeature* feature : fFeatureSet->Features()) WriteFeature(feature);
  WriteFeatureParams();
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) DecompileLookupBody(lookup);
  // Feature variations are not written here. The report is the one trace of them.
  if (fFeatureSet->Variations().Count() > 0) fReport.AddSet(kReportFeatureVariations);
  // This has to follow the lookups, because the cursive and mark writers call NoteWrittenAnchors
  // as they go.
  ReportUnwrittenAnchors();
}

void TOTLFDDecompiler::WriteScript(const TOpenTypeFeatureScript* aScript) {
  WriteLine("script " + Name(aScript->Tag().ToString()) + " {");
  Indent();
  // The default language is held apart from the list of languages and may be missing. It is
  // written first, directly inside the script block.
  if (aScript->DefaultLanguage()) WriteLanguage(aScript->DefaultLanguage());
  for (const TOpenTypeFeatureLanguage* language : aScript->Languages()) WriteLanguage(language);
  Unindent();
  WriteLine("}");
  EmptyLine();
}

void TOTLFDDecompiler::WriteLanguage(const TOpenTypeFeatureLanguage* aLanguage) {
  // The default language gets no block of its own. The same flag controls both ends, so the indent
  // stays balanced.
  const bool wrapped = !aLanguage->IsDefault();
  if (wrapped) {
    WriteLine("language " + OTTagToTrimmedString(aLanguage->Tag().Signature) + " {");
    Indent();
  }
  for (const TOpenTypeFeature* feature : aLanguage->Features()) WriteLine("feature " + Name(feature->Name()) + ";");
  if (wrapped) {
    Unindent();
    WriteLine("}");
  }
}

void TOTLFDDecompiler::WriteClasses() {
  for (const TGlyphClass* glyphClass : fFeatureSet->GlyphClasses()) {
    // Rules name the glyph of a single class directly, so a declaration would have no use.
    if (glyphClass->IsSingleClass()) continue;
    const TGlyphContainerList& glyphs = glyphClass->Glyphs();
    std::string items;
    const auto nameOf = [&glyphs](int32_t aIndex) -> const std::string& { return glyphs[aIndex]->Name(); };
    for (int32_t i = 0; i < glyphs.Count(); ++i) {
      if (!items.empty()) items += ' ';
      // Hexadecimal runs (uni0041-uni0043) are ranges of this language.
      const TGlyphNameRange range = FindGlyphNameRangeBy(glyphs.Count(), nameOf, i, true);
      // A range needs at least three glyphs. A run from index 4 to 6 is written as first-last and
      // the loop goes on at 7, while a run from 4 to 5 is written as two names.
      if (range.LoopType != TLoopType::ltNone && range.LastIndex - i >= 2) {
        items += Name(glyphs[i]->Name()) + "-" + Name(glyphs[range.LastIndex]->Name());
        i = range.LastIndex;
      } else {
        items += Name(glyphs[i]->Name());
      }
    }
    WriteLine("class @" + Name(glyphClass->Name()) + " [" + items + "];");
  }
}

void TOTLFDDecompiler::WriteFeature(const TOpenTypeFeature* aFeature) {
  const TFeatureParams& params = fFeatureSet->FeatureParams();
  WriteLine("feature " + Name(aFeature->Name()) + " " + FeatureTagText(aFeature->Tag().Signature) + " {");
  Indent();
  const int set = TagNumber(aFeature->Tag(), 's', 's', 20);
  const int variant = TagNumber(aFeature->Tag(), 'c', 'v', 99);
  // TagNumber returns -1 for other tags, which the tests above 0 keep out. Stylistic sets are
  // asked for by their number, character variants by an index from 0, so cv01 asks for 0.
  if ((set > 0 && params.StylisticSets().IncludesStylisticSet(set)) ||
      (variant > 0 && params.CharacterVariants().IncludesCharacterVariant(variant - 1)))
    WriteLine("params FeatureParams_" + FeatureTagToString(aFeature->Tag()) + ";");
  else if (aFeature->Tag().Signature == MakeOTTag('s', 'i', 'z', 'e') && params.OpticalSize().IncludesContent())
    WriteLine("params FeatureParams_size;");
  // The block names its lookups in the feature's own order. Their rules follow later, in the
  // lookup blocks.
  for (const TAbstractFeatureSetLookup* lookup : aFeature->Lookups()) WriteLine("lookup " + Name(lookup->Name()) + ";");
  Unindent();
  WriteLine("}");
  EmptyLine();
}

void TOTLFDDecompiler::WriteNameLine(const TNameInfo& aName) {
  // The line is built in parts because the language comment has to follow the semicolon on the
  // same line.
  BeginLine();
  Append("name " + std::to_string(aName.LanguageID) + " " + Name(aName.NameString) + ";");
  AppendLanguageComment(aName.LanguageID);
  EndLine();
}

void TOTLFDDecompiler::WriteFeatureParams() {
  const TFeatureParams& params = fFeatureSet->FeatureParams();
  const TFeatureParamOpticalSize& size = params.OpticalSize();
  // A design size of 0 stands for no size parameters, and the whole block is left out.
  if (size.DesignSize != 0) {
    WriteLine("params FeatureParams_size sizeparams {");
    Indent();
    WriteLine("designsize " + std::to_string(size.DesignSize) + ";");
    WriteLine("subfamily " + std::to_string(size.SubfamilyValue) + ";");
    WriteLine("range " + std::to_string(size.RangeStartAfter) + " " + std::to_string(size.RangeEndAt) + ";");
    for (int i = 0; i < size.Names.Count(); ++i) WriteNameLine(size.Names.Items(i));
    Unindent();
    WriteLine("}");
    EmptyLine();
  }
  for (int n = 1; n <= 20; ++n) {
    const std::vector<TNameInfo> names = params.StylisticSets().GetNamesByStylisticSet(n);
    if (names.empty()) continue;
    // The number is padded to two digits, so set 3 gives FeatureParams_ss03, the same name that
    // WriteFeature builds from the tag ss03.
    WriteLine(Format("params FeatureParams_ss%.2d ssetparams {", {n}));
    Indent();
    for (const TNameInfo& name : names) WriteNameLine(name);
    Unindent();
    WriteLine("}");
    EmptyLine();
  }
  const TFeatureParamCharacterVariants& variants = params.CharacterVariants();
  // The list may be shorter than 99, so both limits are needed. Variant n is at index n - 1, and
  // empty ones are skipped without changing the numbers of the rest.
  for (int n = 1; n <= 99 && n <= variants.Count(); ++n) {
    const TCharacterVariant& variant = variants.Items(n - 1);
    if (variant.IsEmpty()) continue;
    WriteLine(Format("params FeatureParams_cv%.2d cvarparams {", {n}));
    if (variant.Names.Count() > 0) {
      // A sorted copy: the model keeps its order.
      TNameInfoList names = variant.Names;
      // The loop below compares each name with the one before it, so equal ids have to be
      // neighbours or a group would be opened twice.
      names.SortByNameId();
      Indent();
      int previous = -1;
      bool groupOpen = false;
      for (int i = 0; i < names.Count(); ++i) {
        const TNameInfo& name = names.Items(i);
        // Names that share an id, such as one text in several languages, go into one block. A new
        // id closes the open block first.
        if (!groupOpen || name.NameID != previous) {
          if (groupOpen) {
            Unindent();
            WriteLine("}");
          }
          if (name.NameID == 1) {
            WriteLine("label {");
          } else if (name.NameID == 2) {
            WriteLine("tooltip {");
          } else if (name.NameID == 3) {
            WriteLine("sampletext {");
          } else {
            // Ids from 100 on are the numbered variants, and a gap is filled with empty blocks so
            // that later ones keep their position. After id 100, a name with id 103 first writes
            // empty blocks for 101 and 102, marked # 2 and # 3. If the first variant id is 102,
            // the blocks # 1 and # 2 come before it.
            if (name.NameID > 100 && name.NameID != previous + 1)
              for (int k = 100; k < name.NameID; ++k)
                if (k > previous) WriteLine("variant {} # " + std::to_string(k - 99));
            WriteLine("variant {");
          }
          Indent();
          groupOpen = true;
          previous = name.NameID;
        }
        WriteNameLine(name);
      }
      // The loop closes a group when the next one starts, so the last group is still open here.
      // Without this the braces and the indent would not match.
      if (groupOpen) {
        Unindent();
        WriteLine("}");
      }
      Unindent();
    }
    if (variant.Characters.Count() > 0) {
      Indent();
      std::string characters;
      // The character codes are written as decimal numbers with blanks between them.
      for (int i = 0; i < variant.Characters.Count(); ++i)
        characters += (i == 0 ? "" : " ") + std::to_string(variant.Characters[i]);
      WriteLine("characters [" + characters + "];");
      Unindent();
    }
    WriteLine("}");
    EmptyLine();
  }
}

// ---- lookup blocks ------------------------------------------------------------

void TOTLFDDecompiler::BeginLookup(TAbstractFeatureSetLookup* aLookup) {
  // Kept until EndLookup, so that the value and anchor writers can report under this lookup's
  // name.
  fLookup = aLookup;
  WriteLine("lookup " + Name(aLookup->Name()) + " {");
  Indent();
  const TOTLFLookupFlags flags = aLookup->Flags();
  const TGlyphClass* filter = aLookup->FilterClass();
  // The line is left out when there is nothing to say. Flags of 9 with no filter give "lookupflags
  // RightToLeft IgnoreMarks;". The filtering set is written when the lookup has a filter class,
  // not by testing its flag bit.
  if ((flags & 31) != 0 || filter) {
    std::string line = "lookupflags";
    if (flags & 1) line += " RightToLeft";
    if (flags & 2) line += " IgnoreBaseGlyphs";
    if (flags & 4) line += " IgnoreLigatures";
    if (flags & 8) line += " IgnoreMarks";
    if (filter) line += " UseMarkFilteringSet " + Item(filter);
    WriteLine(line + ";");
    EmptyLine();
  }
  // The mark attachment type gets no text in the flags line, so it goes to the report.
  if (flags & lfMarkAttachmentTypeMask) fReport.AddLookup(aLookup->Name(), kReportMarkAttachmentType);
}

void TOTLFDDecompiler::EndLookup(TAbstractFeatureSetLookup*) {
  Unindent();
  WriteLine("}");
  EmptyLine();
  // Cleared so that nothing noted after this block is put down to the finished lookup.
  fLookup = nullptr;
}

void TOTLFDDecompiler::BeginSubTable(TAbstractFeatureSetLookup* aLookup, TAbstractFeatureSetLookupSub* aSubTable,
                                     int32_t aIndex) {
  // A lone subtable named "Subtable 1" is written without a block, its rules directly in the
  // lookup. Any other name needs the block or it would be lost, and several subtables need it to
  // stay apart. The result is kept for EndSubTable, which must close just what was opened.
  fSubSyntaxAdded = fOptions.Contains(TDecompilerOption::doIncludeSubtableSyntax) ||
                    aLookup->SubTables().Count() > 1 || (aIndex == 0 && aSubTable->Name() != "Subtable 1");
  if (!fSubSyntaxAdded) return;
  WriteLine("subtable " + Name(aSubTable->Name()) + " {");
  Indent();
}

void TOTLFDDecompiler::EndSubTable(TAbstractFeatureSetLookup*, TAbstractFeatureSetLookupSub*, int32_t) {
  if (!fSubSyntaxAdded) return;
  Unindent();
  WriteLine("}");
  fSubSyntaxAdded = false;
}

// ---- rules ----------------------------------------------------------------------

void TOTLFDDecompiler::DecompileGPOSSingle(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSSingleLookupSub*>(aSubTable);
  // A subtable of another type writes nothing. The other rule writers begin with the same test.
  if (!sub) return;
  const uint16_t formats = sub->GetValueFormats();
  for (const TGPOSSingle* item : sub->Items()) {
    if (!item->GlyphClass()) continue;
    WriteLine("pos " + Item(item->GlyphClass()) + " " + ValueText(item->Layers(), formats) + ";");
  }
}

void TOTLFDDecompiler::DecompileGPOSPair(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSPairLookupSub*>(aSubTable);
  if (!sub) return;
  // The option applies to the whole subtable, so it is written once, ahead of the pairs.
  if (sub->PairPosFormat1()) WriteLine("option PairPosFormat1;");
  // The two sides have separate formats and may differ in shape. With 4 on the left and 0 on the
  // right, a kern of -50 gives "pos A V <-50> <0>;".
  const uint16_t left = sub->GetValueFormatsLeft();
  const uint16_t right = sub->GetValueFormatsRight();
  for (const TGPOSPair* pair : sub->Items()) {
    if (!pair->ClassFirst() || !pair->ClassSecond()) continue;
    WriteLine("pos " + Item(pair->ClassFirst()) + " " + Item(pair->ClassSecond()) + " " +
              ValueText(pair->LayersFirst(), left) + " " + ValueText(pair->LayersSecond(), right) + ";");
  }
}

void TOTLFDDecompiler::DecompileGPOSCursive(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSXXXLookupSub*>(aSubTable);
  if (!sub) return;
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  const auto* cursiveSub = dynamic_cast<const TGPOSCursiveLookupSub*>(sub);
  // The subtable's own anchor class is used if the subtable is a cursive one, otherwise the set's
  // entry/exit class.
  const TAnchorClass* cursive = cursiveSub ? cursiveSub->AnchorClass() : fFeatureSet->AnchorClasses().EntryExitClass();
  // Marks holds the glyphs with an entry and Bases those with an exit. All entries are written
  // before the exits, so a glyph in both lists gets two separate lines, and a missing anchor is
  // written as NULL.
  for (const auto& [list, entry] : {std::pair{&sub->Marks(), true}, std::pair{&sub->Bases(), false}})
    for (const TGlyphClass* glyphClass : *list) {
      if (!glyphClass) continue;
      const TGlyphContainerList& glyphs = glyphClass->Glyphs();
      for (int32_t i = 0; i < glyphs.Count(); ++i) {
        NoteOtherAnchorMasters(glyphs[i], cursive, entry ? 2 : 3);
        WriteLine("cursive " + Name(glyphs[i]->Name()) + (entry ? " entry " : " exit ") +
                  AnchorText(anchors.FindAnchor(glyphs[i], cursive, entry, 0, nullptr)) + ";");
      }
    }
}

void TOTLFDDecompiler::WriteMarkLine(const std::string& aGlyph, bool aBaseMark, int aComponent,
                                     const std::string& aAnchor) {
  // Components count from 1, and 0 means that the glyph has none. A glyph in a mark-to-mark rule
  // has no components, so the two forms exclude each other. They read "pos mark acute mark 120
  // 500;" and "pos f_i index 2 mark 300 700;".
  if (aBaseMark && aComponent > 0) throw EDecompileException("Anchor cannot be both a base mark and ligature mark!");
  std::string line = "pos ";
  if (aBaseMark) line += "mark ";
  line += aGlyph + " ";
  if (aComponent > 0) line += Format("index %d ", {aComponent});
  WriteLine(line + "mark " + aAnchor + ";");
}

void TOTLFDDecompiler::DecompileGPOSMarkAttachment(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGPOSMarkToXXXLookupSub*>(aSubTable);
  if (!sub) return;
  const TLookupKind kind = aSubTable->Parent()->GetLookupKind();
  const TGlyphAnchors& anchors = fFeatureSet->Anchors();
  for (const TGlyphClass* markClass : sub->Marks()) {
    if (!markClass) continue;
    // The anchor class belongs to the mark class. It decides which anchor is taken from the marks
    // and from the bases below.
    const TAnchorClass* anchorClass = sub->Pairs().FindAnchor(markClass);
    // A mark class the designer left without an anchor class attaches to
    // nothing.
    if (!anchorClass) continue;
    // This line names the anchor class for the mark and pos lines that follow, so it has to come
    // before them.
    WriteLine("anchor " + Name(anchorClass->Name()) + ";");
    const TGlyphContainerList& marks = markClass->Glyphs();
    for (int32_t i = 0; i < marks.Count(); ++i) {
      NoteOtherAnchorMasters(marks[i], anchorClass, 1);
      WriteLine("mark " + Name(marks[i]->Name()) + " " +
                AnchorText(anchors.FindAnchor(marks[i], anchorClass, true, 0, nullptr)) + ";");
    }
    // A glyph may be in several base classes but has one set of anchors per anchor class, so it is
    // written once. The set starts empty for each mark class, because the same base is needed
    // again with the next anchor class.
    std::unordered_set<const TGlyphContainer*> written;
    for (const TGlyphClass* baseClass : sub->Bases()) {
      if (!baseClass) continue;
      const TGlyphContainerList& bases = baseClass->Glyphs();
      for (int32_t i = 0; i < bases.Count(); ++i) {
        const TGlyphContainer* glyph = bases[i];
        if (!written.insert(glyph).second) continue;
        NoteOtherAnchorMasters(glyph, anchorClass, 0);
        const std::string name = Name(glyph->Name());
        if (kind == lkGPOSMarkToLigature) {
          const TOTGPOSAnchorList* components = anchors.FindBaseAnchors(glyph, anchorClass, nullptr);
          // A ligature without anchors still gets one line, "index 1 mark NULL", so that it stays
          // among the bases of the subtable.
          if (!components || components->Count() == 0) {
            WriteMarkLine(name, false, 1, "NULL");
            continue;
          }
          // The list counts components from 0 and the text from 1, so a ligature with two of them
          // gets index 1 and index 2.
          for (int c = 0; c < components->Count(); ++c)
            WriteMarkLine(name, false, c + 1, AnchorText(&components->Items(c)));
        } else {
          // Base and mark-to-mark lookups have one anchor per glyph and pass component 0, which
          // leaves out the index. Only the mark-to-mark form adds the word mark before the glyph.
          WriteMarkLine(name, kind == lkGPOSMarkToMark, 0,
                        AnchorText(anchors.FindAnchor(glyph, anchorClass, false, 0, nullptr)));
        }
      }
    }
  }
}

void TOTLFDDecompiler::DecompileGPOSContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractContextBaseLookupSub*>(aSubTable);
  if (!sub) return;
  // An empty list writes no line. The classes keep their stored order here, for the backtrack too,
  // unlike in the rules below.
  const auto exclusion = [&](const char* aWord, const TGlyphClassReferenceList& aClasses) {
    if (aClasses.Count() == 0) return;
    WriteLine(std::string("include ") + aWord + " " + Items(aClasses, false) + ";");
  };
  exclusion("backtrack", sub->BackTrackExcl());
  exclusion("input", sub->InputExcl());
  exclusion("lookahead", sub->LookAheadExcl());
  for (const TContextRule* rule : sub->Rules()) {
    // A rule without records changes nothing when it matches, but it keeps the later rules from
    // being tried at that position. It must therefore be written, as "ignore context".
    std::string line = rule->SubstTables().Count() == 0 ? "ignore context" : "context";
    // The input stands between the two groups without parentheses, so a group's side tells
    // backtrack from lookahead, and either can be left out. A backtrack stored as b, a with input
    // c and lookahead d gives "context (a b) c (d);".
    if (rule->BackTrack().Count() > 0) line += " (" + Items(rule->BackTrack(), true) + ")";
    for (const TGlyphClass* input : rule->Input()) line += " " + Item(input);
    if (rule->LookAhead().Count() > 0) line += " (" + Items(rule->LookAhead(), false) + ")";
    WriteLine(line + ";");
    // Each record gives its position in the input and the name of the lookup to apply there.
    // Records without a lookup are skipped.
    for (const TContextSubstTable* record : rule->SubstTables())
      if (record->Table())
        WriteLine(Format("sub %d %s;", {record->Sequence(), Name(record->Table()->Name())}));
  }
}

void TOTLFDDecompiler::DecompileGSUBContext(TAbstractFeatureSetLookupSub* aSubTable, int32_t aIndex) {
  // Context subtables of both tables share one base class, and the text form of their rules is the
  // same.
  DecompileGPOSContext(aSubTable, aIndex);
}

void TOTLFDDecompiler::DecompileGSUBReverseChain(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TGSUBRevChainingContextLookupSub*>(aSubTable);
  if (!sub) return;
  // This kind of subtable holds a single rule. No input is written between the groups, so their
  // order alone tells backtrack from lookahead.
  const TContextRule& rule = sub->Rule();
  std::string line = "reverse context";
  // The first parentheses are the backtrack: a rule with only a lookahead
  // writes them empty.
  if (rule.BackTrack().Count() > 0 || rule.LookAhead().Count() > 0) line += " (" + Items(rule.BackTrack(), true) + ")";
  if (rule.LookAhead().Count() > 0) line += " (" + Items(rule.LookAhead(), false) + ")";
  WriteLine(line + ";");
  // No position is written, as a reverse chaining rule replaces a single glyph.
  for (const TContextSubstTable* record : rule.SubstTables())
    if (record->Table()) WriteLine("sub " + Name(record->Table()->Name()) + ";");
}

void TOTLFDDecompiler::DecompileGSUBSimple(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aSubTable);
  if (!sub) return;
  // One form serves the simple substitutions, and the number of items on each side tells them
  // apart: "sub a -> b;" for one to one, "sub f i -> f_i;" for a ligature. An item without input
  // is skipped.
  for (const TGSUBSimpleItem* item : sub->Items()) {
    if (item->Input().Count() == 0) continue;
    std::string line = "sub";
    for (const TGlyphClass* input : item->Input()) line += " " + Item(input);
    line += " ->";
    // An empty output means that the glyph is removed. The quoted word makes this explicit, where
    // nothing after the arrow would look like an unfinished rule.
    if (item->Output().Count() == 0) line += " \"<delete>\"";
    for (const TGlyphClass* output : item->Output()) line += " " + Item(output);
    WriteLine(line + ";");
  }
}

void TOTLFDDecompiler::DecompileGSUBAlternate(TAbstractFeatureSetLookupSub* aSubTable, int32_t) {
  auto* sub = dynamic_cast<TAbstractGSUBSimpleLookupSub*>(aSubTable);
  if (!sub) return;
  for (const TGSUBSimpleItem* item : sub->Items()) {
    if (item->Input().Count() == 0 || item->Output().Count() == 0) continue;
    // The brackets mark a list to choose from, not a sequence: "sub a -> [b c];" offers b or c.
    // The stored order is kept because an alternate is chosen by its position.
    WriteLine("sub " + Item(item->Input()[0]) + " -> [" + Items(item->Output(), false) + "];");
  }
}

}  // namespace vc
