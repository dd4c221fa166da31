// groups.plist, kerning.plist and lib.plist of a UFO: glyph classes, the
// kerning lookup of the feature "kern", glyph order, OpenType categories,
// glyphs left out of export, Unicode variation sequences and meta data; and
// the mark and cursive features built from the glyph anchors.
//
// Kerning sides are looked up through two tables made once per import
// (group name to class, glyph to its one-glyph class), so a kerning.plist
// of many thousand pairs costs no search through the class list per side.

#include <cstring>

#include "fontdata/font_data_types.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/fontglobalmetrics.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "model/uni_var_sequences.h"
#include "runtime/utils_format.h"
#include "sources/ufo_importer.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

bool Named(pugi::xml_node aNode, const char* aName) { return std::strcmp(aNode.name(), aName) == 0; }

// compare clamps its count to the length of aText, so a text shorter than the prefix compares
// unequal and needs no length test here.
bool StartsWith(const std::string& aText, const char* aPrefix) {
  return aText.compare(0, std::strlen(aPrefix), aPrefix) == 0;
}

// Lower-cases the letters A to Z of aText but not those of aPrefix, so callers must pass the
// prefix in lower case.
bool StartsWithCI(const std::string& aText, const char* aPrefix) {
  const size_t n = std::strlen(aPrefix);
  if (aText.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = aText[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != aPrefix[i]) return false;
  }
  return true;
}

// A code point or selector written in hexadecimal ("FE00"); -1 for another
// text or one above the Unicode range.
int32_t HexCode(const std::string& aText) {
  // Eight hexadecimal digits fit easily in the 64-bit sum, so the loop cannot overflow and the
  // Unicode limit can wait until the end. "FE00" runs 15, 254, 4064, 65024.
  if (aText.empty() || aText.size() > 8) return -1;
  int64_t value = 0;
  for (const char c : aText) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return -1;
    value = value * 16 + digit;
  }
  return value > 0x10FFFF ? -1 : static_cast<int32_t>(value);
}

// Visits the direct child elements in document order. Text, blanks and comments between them are
// skipped, so they do not count as entries of an array.
void ForEachElement(pugi::xml_node aParent, const std::function<void(pugi::xml_node)>& aDo) {
  for (pugi::xml_node c = aParent.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) aDo(c);
}

}  // namespace

// ---------------------------------------------------------------------------
// Positioning

void TUFOImporter::BuildPositioning() {
  ImportKerning();
  BuildAnchorFeatures();
}

bool TUFOImporter::HasFeature(const char* aTag) const {
  return fFontContainer->FeatureSet().Features().FindByTag(TOpenTypeFeatureTagRec(MakeOTTag(aTag))) != nullptr;
}

void TUFOImporter::ImportKerning() {
  // Groups are read also beside a compiled kern feature (other features
  // and the class list use them), but leave the compiled set's own classes
  // alone; the kerning itself is the feature file's then.
  TGlyphClassList& classes = fFontContainer->FeatureSet().GlyphClasses();
  // This snapshot has to be taken before the groups are read. ProcessGroupsKey skips the names in
  // it, and taken later it would also hold classes that came from groups.plist.
  fCompiledClassNames.clear();
  for (int32_t i = 0; i < classes.Count(); ++i)
    if (!classes.Get(i)->IsSingleClass()) fCompiledClassNames.emplace(classes.Get(i)->Name(), true);
  // Groups come before kerning because KerningClass looks for a class of the given name first and
  // then for a glyph. Without the groups, a side such as "public.kern1.O" would find no class.
  ImportFile(TUFOPlistKind::upkGroups);
  if (HasFeature("kern")) return;
  ImportFile(TUFOPlistKind::upkKerning);
  // The prefixes must last until the final pair is added: KerningClass matches full group names,
  // and AddKerningPair picks the subtable by prefix. If no lookup was made, the names stay as they
  // are.
  if (fKerningMade) StripPublicPrefixes();
}

void TUFOImporter::BuildAnchorFeatures() {
  // One of the two features in the compiled set is enough to skip building both.
  if (HasFeature("mark") || HasFeature("curs")) return;
  if (IFeatureBuilder* builder = FeatureBuilder()) builder->BuildAnchorFeatures(*fFontContainer);
}

void TUFOImporter::StripPublicPrefixes() {
  TGlyphClassList& classes = fFontContainer->FeatureSet().GlyphClasses();
  for (int32_t i = 0; i < classes.Count(); ++i) {
    TGlyphClass* cls = classes.Get(i);
    // 7 is the length of "public.", so "public.kern1.O" becomes "kern1.O". One-glyph classes are
    // passed over because they carry the name of their glyph.
    if (!cls->IsSingleClass() && StartsWithCI(cls->Name(), "public.")) cls->SetName(cls->Name().substr(7));
  }
}

// Turns one side of a kerning pair into a class: a listed class of that name wins, then the
// one-glyph class of the glyph so named, which is made if missing. Returns null when neither a
// class nor a glyph has the name, and callers then drop that side.
TGlyphClass* TUFOImporter::KerningClass(const std::string& aName) {
  TGlyphClassList& classes = fFontContainer->FeatureSet().GlyphClasses();
  // The tables are filled on the first call, from the list as it stands then. Later additions have
  // to enter them by hand, as the end of this method and ProcessGroupsKey do. emplace keeps the
  // first entry, so of two classes with one name the earlier in the list is used.
  if (!fClassTablesBuilt) {
    fClassTablesBuilt = true;
    for (int32_t i = 0; i < classes.Count(); ++i) {
      TGlyphClass* cls = classes.Get(i);
      if (cls->IsSingleClass()) {
        // An empty one-glyph class has no first glyph to serve as the key, so it is left out of
        // the table.
        if (!cls->Glyphs().IsEmpty()) fSingleClassByGlyph.emplace(cls->Glyphs()[0], cls);
      } else {
        fClassByName.emplace(cls->Name(), cls);
      }
    }
  }
  if (auto it = fClassByName.find(aName); it != fClassByName.end()) return it->second;
  TGlyphContainer* glyph = nullptr;
  // The name is compared again so that a glyph found under a different spelling is not taken for
  // the one asked for.
  if (!fFontContainer->GlyphByName(aName, glyph) || glyph->Name() != aName) return nullptr;
  if (auto it = fSingleClassByGlyph.find(glyph); it != fSingleClassByGlyph.end()) return it->second;
  // The one-glyph class ForceByGlyphName makes, without its search of the
  // class list (the table above answers for every class already listed).
  auto cls = std::make_unique<TGlyphClass>(&fFontContainer->FeatureSet(), TGlyphClassSource::gcsSingle);
  cls->Glyphs().Add(glyph);
  cls->SetName(glyph->Name());
  TGlyphClass* added = cls.release();
  classes.Add(added);
  // Entering the new class lets the next pair with this glyph reuse it instead of adding a second
  // class to the list.
  fSingleClassByGlyph.emplace(glyph, added);
  return added;
}

void TUFOImporter::ProcessGroupsKey(pugi::xml_node aKey, pugi::xml_node aValue) {
  if (!Named(aValue, "array")) RaiseAt(aValue, "Expecting an array: %s", {std::string(aValue.name())});
  const std::string name = NodeText(aKey);
  // A name that the compiled feature set already uses keeps its glyphs from there; the group of
  // that name is ignored.
  if (fCompiledClassNames.count(name)) return;
  TGlyphClass* cls = fFontContainer->FeatureSet().GlyphClasses().ForceByName(name);
  // Before the tables exist nothing is needed here, as KerningClass will read the whole list. Once
  // they do, a new group would stay unknown to it without this entry.
  if (fClassTablesBuilt) fClassByName.emplace(name, cls);
  ForEachElement(aValue, [&](pugi::xml_node aChild) {
    const std::string glyphName = ReadString(aChild);
    TGlyphContainer* glyph = nullptr;
    // Names that match no glyph exactly are dropped without an error, so a group can end up
    // smaller than its list, or empty.
    if (fFontContainer->GlyphByName(glyphName, glyph) && glyph->Name() == glyphName) cls->Glyphs().Add(glyph);
  });
}

void TUFOImporter::ForceKerningLookup() {
  if (fKerning) return;
  TOpenTypeFeatureSet& set = fFontContainer->FeatureSet();
  fKerning = set.AddLookup(lkGPOSPairAdjustment);
  fKerning->SetName("Kerning");
  fKerningSub1 = dynamic_cast<TGPOSPairLookupSub*>(fKerning->AddSubTable("Subtable 1"));
  fKerningSub2 = dynamic_cast<TGPOSPairLookupSub*>(fKerning->AddSubTable("Subtable 2"));
  if (!fKerningSub1 || !fKerningSub2) RaiseError("The kerning lookup has no pair subtables");
  // Subtable 1 is for pairs of single glyphs (pair format 1) and comes first. OpenType stops at
  // the first subtable that covers a pair, so an exception for two glyphs takes effect before the
  // class value in subtable 2.
  fKerningSub1->SetPairPosFormat1(true);
  fKerningMade = true;
  const uint32_t kern = MakeOTTag("kern");
  // Every script the feature file set up gets the kerning; a font without
  // scripts gets latn.
  if (set.Scripts().Count() > 0) set.AddLookupToFeature(kern, fKerning, 2);
  else set.AddLookupToFeature(MakeOTTag("latn"), kern, fKerning, false);
}

void TUFOImporter::ProcessKerningKey(pugi::xml_node aKey, pugi::xml_node aValue) {
  ForceKerningLookup();
  // The left side is kept in a field because the walker of the inner dictionary sees the right
  // sides alone; TDictKerning::ProcessPair reads it back for the pairs of this row.
  fKerningClassLeft = KerningClass(NodeText(aKey));
  // Without a usable left side the whole row is skipped, and its values are not checked either.
  if (!fKerningClassLeft || fKerningClassLeft->Glyphs().IsEmpty()) return;
  TDictKerning(this).Process(aValue);
}

// Expects the lookup to exist and aValue to fit 16 bits; ProcessKerningKey and
// TDictKerning::ProcessPair see to that. Both sides must be kerning groups for subtable 2. A mixed
// pair, such as "public.kern1.O" with the glyph "A", goes to subtable 1.
void TUFOImporter::AddKerningPair(TGlyphClass* aFirst, TGlyphClass* aSecond, int32_t aValue) {
  TGPOSPairLookupSub* sub =
      StartsWith(aFirst->Name(), "public.kern1") && StartsWith(aSecond->Name(), "public.kern2") ? fKerningSub2
                                                                                                : fKerningSub1;
  auto pair = std::make_unique<TGPOSPair>(&fFontContainer->FeatureSet(), aFirst, aSecond);
  pair->LayersFirst().AddMaster(fMaster)->Value().SetXAdvance(static_cast<int16_t>(aValue));
  // The second glyph gets a layer for the master too, but no advance is set on it: the kerning
  // value sits on the first glyph.
  pair->LayersSecond().AddMaster(fMaster);
  sub->Items().Add(pair.release());
}

void TDictKerning::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  TGlyphClass* right = fUFOImporter->KerningClass(NodeText(aKey));
  if (!right || right->Glyphs().IsEmpty()) return;
  // The model keeps 16-bit values; a larger one would wrap.
  const int32_t value = CheckRangeAt(aValue, ReadRoundedInteger(aValue, true), -32768, 32767);
  fUFOImporter->AddKerningPair(fUFOImporter->KerningClassLeft(), right, value);
}

// ---------------------------------------------------------------------------
// lib.plist

std::vector<std::string> TUFOImporter::ReorderGlyphsFromFile() {
  // With this flag off, ProcessLibKey stops after the glyph order key.
  fFullImport = false;
  std::vector<std::string> names;
  pugi::xml_document document;
  try {
    LoadDocument(fFolder, document);
  } catch (const EUFOException&) {
    // The reader's own message is replaced by one with the full path, since fFolder names the file
    // itself in this call.
    RaiseError("Failed to open file " + fFolder);
  }
  const pugi::xml_node root = document.document_element();
  CheckNodeName(root, "plist");
  const pugi::xml_node dict = RequireChild(root, "dict");
  // The dictionary walker's checks, then the one key.
  struct TOrderDict : TBaseDictUFO {
    TOrderDict(TUFOImporter* aImporter, std::vector<std::string>& aNames) : TBaseDictUFO(aImporter), Names(aNames) {}
    void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override {
      if (NodeText(aKey) != "public.glyphOrder") return;
      CheckNodeName(aValue, "array");
      // If the key occurs twice, the later list replaces the earlier one.
      Names.clear();
      ForEachElement(aValue, [&](pugi::xml_node aChild) { Names.push_back(ReadString(aChild)); });
    }
    std::vector<std::string>& Names;
  };
  TOrderDict(this, names).Process(dict);
  return names;
}

void TUFOImporter::ProcessLibKey(pugi::xml_node aKey, pugi::xml_node aValue) {
  const std::string key = NodeText(aKey);
  TFontContainer& font = *fFontContainer;
  if (key == "public.glyphOrder") {
    CheckNodeName(aValue, "array");
    // Indexes are reset before new ones are given out, and the sort follows once the whole list is
    // read. Glyphs that the list does not name keep what this reset gave them.
    font.InitGlyphReordering();
    int32_t i = 0;
    ForEachElement(aValue, [&](pugi::xml_node aChild) {
      const std::string name = ReadString(aChild);
      TGlyphContainer* glyph = nullptr;
      if (font.GlyphByName(name, glyph) && glyph->Name() == name) glyph->SetGlyphReorderIndex(i);
      // The position advances for unknown names too. A list of A, a missing glyph and B gives A
      // index 0 and B index 2; the gap does not disturb the sort.
      ++i;
    });
    font.SortGlyphs(TGlyphSortBy::gsbGlyphReorderIndex);
    return;
  }
  if (!fFullImport) return;
  if (key == "public.openTypeMeta") TDictOpenTypeMeta(this).Process(aValue);
  else if (key == "public.openTypeCategories") TDictOpenTypeCategories(this).Process(aValue);
  else if (key == "public.skipExportGlyphs") {
    // In an import that belongs to a design space, this key of the single UFO is not applied.
    if (!fDesignSpace) TSkipExportGlyphs(this, fFontContainer).Process(aValue);
  } else if (key == "public.unicodeVariationSequences") TDictUnicodeVariationSequences(this).Process(aValue);
}

void TDictOpenTypeMeta::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  const std::string key = NodeText(aKey);
  // The two keys hold lists of language tags, stored as one text: "en-Latn" and "de-Latn" become
  // "en-Latn, de-Latn". A value that is not an array stores an empty text.
  if (key != "dlng" && key != "slng") return;
  std::string text;
  if (Named(aValue, "array"))
    ForEachElement(aValue, [&](pugi::xml_node aChild) {
      if (!text.empty()) text += ", ";
      text += ReadString(aChild);
    });
  TGlobalMetrics& g = fUFOImporter->FontContainer()->GlobalMetrics();
  (key == "dlng" ? g.fDataDlng : g.fDataSlng) = text;
}

void TDictOpenTypeCategories::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  TGlyphContainer* glyph = nullptr;
  const std::string name = NodeText(aKey);
  if (!fUFOImporter->FontContainer()->GlyphByName(name, glyph) || glyph->Name() != name) return;
  // A type other than the four below leaves the glyph's type unchanged.
  const std::string type = NodeText(aValue);
  if (type == "base") glyph->SetOTType(TGlyphOpenTypeType::gotBase);
  else if (type == "ligature") glyph->SetOTType(TGlyphOpenTypeType::gotLigature);
  else if (type == "mark") glyph->SetOTType(TGlyphOpenTypeType::gotMark);
  else if (type == "component") glyph->SetOTType(TGlyphOpenTypeType::gziZavionent);
}

std::string TSkipExportGlyphs::Location(pugi::xml_node aNode) const { return fReader->LocationOf(aNode); }

void TSkipExportGlyphs::Process(pugi::xml_node aArray) {
  if (!Named(aArray, "array")) RaiseAt(aArray, "Expecting an array: %s", {std::string(aArray.name())});
  // The update bracket must be closed on the error path as well: ReadString raises for an entry
  // that is not a string, and the handler ends the update before passing the exception on.
  fFontContainer->BeginUpdate();
  try {
    ForEachElement(aArray, [&](pugi::xml_node aChild) {
      const std::string name = ReadString(aChild);
      TGlyphContainer* glyph = nullptr;
      if (fFontContainer->GlyphByName(name, glyph) && glyph->Name() == name)
        glyph->SetExportOptions(TGlyphExportOptions{TGlyphExportOption::eoNone});
    });
  } catch (...) {
    fFontContainer->EndUpdate();
    throw;
  }
  fFontContainer->EndUpdate();
}

// The outer key is the variation selector and its value a dictionary from base character to glyph
// name. A selector that HexCode rejects raises an error.
void TDictUnicodeVariationSequences::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  const int32_t selector = HexCode(NodeText(aKey));
  if (selector < 0) RaiseAt(aKey, "Expecting a value: %s - %s", {std::string(aKey.name()), NodeText(aKey)});
  TDictSequence sequence(fUFOImporter);
  // Must be set before Process, because TDictSequence::ProcessPair passes it on with each base
  // character.
  sequence.Selector = selector;
  sequence.Process(aValue);
}

void TDictSequence::ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) {
  fBase = HexCode(NodeText(aKey));
  if (fBase < 0) RaiseAt(aKey, "Expecting a value: %s - %s", {std::string(aKey.name()), NodeText(aKey)});
  const std::string name = ReadString(aValue);
  TFontContainer& font = *fUFOImporter->FontContainer();
  if (!font.GlyphByName(name, fGlyph) || fGlyph->Name() != name) {
    // The search may have left a glyph of another name here, so the field is cleared. An unknown
    // glyph is skipped quietly, whereas a malformed base character raises an error.
    fGlyph = nullptr;
    return;
  }
  font.UniVarSequences().AddSequence(fBase, Selector, fGlyph);
}

}  // namespace vc
