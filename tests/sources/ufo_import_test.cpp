// Whole UFO imports: a small UFO written by the test (a few square glyphs)
// with the files of each case added or replaced, read by TUFOImporter::
// Import and probed for its glyphs, classes, kerning, lib data and
// warnings, or for the exact message of the refusal. The feature compiler
// and builder are scripted doubles; the thread runs under the headless
// worker runner.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/document_ui.h"
#include "fontdata/opentype_script_tags.h"
#include "fontdata/fontglobalmetrics.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset_classes.h"
#include "layout/otlf_featureset_lookuplist.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_featureset_scripts.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "model/uni_var_sequences.h"
#include "platform/file_io.h"
#include "sources/ufo_importer_thread.h"
#include "sources/ufo_test_support.h"

namespace vc {
namespace {

using testing::WriteText;

std::string Plist(const std::string& aBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + aBody + "\n</plist>\n";
}

// Draws a box with exactly one curve, so the outline has a curve kind for the importer to detect.
// With aSize 10 the quadratic form is 0,0 0,10 then off-curve 5,10 and on-curve 10,10 and 10,0;
// the cubic form has the two off-curve points 5,10 and 10,5 before 10,0. The advance is aSize +
// 100, here 110.
std::string Square(int aSize, bool aCubic = false) {
  const std::string s = std::to_string(aSize);
  const std::string body =
      aCubic ? "<point x=\"0\" y=\"0\" type=\"line\"/><point x=\"0\" y=\"" + s + "\" type=\"line\"/>" +
                   "<point x=\"5\" y=\"" + s + "\"/><point x=\"" + s + "\" y=\"5\"/><point x=\"" + s +
                   "\" y=\"0\" type=\"curve\"/>"
             : "<point x=\"0\" y=\"0\" type=\"line\"/><point x=\"0\" y=\"" + s + "\" type=\"line\"/><point x=\"5\" y=\"" +
                   s + "\"/><point x=\"" + s + "\" y=\"" + s + "\" type=\"qcurve\"/><point x=\"" + s +
                   "\" y=\"0\" type=\"line\"/>";
  return "  <advance width=\"" + std::to_string(aSize + 100) + "\"/>\n  <outline><contour>" + body +
         "</contour></outline>\n";
}

// The order matters: WriteUfo sizes each glyph by its place, and the probes take Items(0) for A
// and Items(1) for V. The length is also the 7 that the glyph counts in the cases expect.
const std::vector<std::string> kGlyphs = {"A", "V", "O", "Q", "W", "C", "zero.slash"};

// A UFO of format aVersion with the glyphs above in the folder aLayer.
void WriteUfo(const std::string& aRoot, int aVersion = 3, const std::string& aLayer = "glyphs",
              bool aCubic = false) {
  // aVersion goes out as it is given, so a case picks the UFO format through its Version field
  // alone.
  WriteText(aRoot + "/metainfo.plist",
            Plist("<dict><key>creator</key><string>test</string><key>formatVersion</key><integer>" +
                  std::to_string(aVersion) + "</integer></dict>"));
  // Format 2 gets no layercontents.plist, and UfoTwoReadsGlyphs still expects its glyphs to be
  // read from the glyphs folder. For format 3 the file is required, as
  // UfoThreeWithoutLayerContents shows by removing it.
  if (aVersion >= 3)
    WriteText(aRoot + "/layercontents.plist",
              Plist("<array><array><string>public.default</string><string>" + aLayer + "</string></array></array>"));
  std::string contents = "<dict>";
  // Glyph i gets a square of (i + 1) * 10: A is 10, V is 20 and zero.slash is 70. Different sizes
  // let an outline in a dump be traced to its glyph. The index entry and the file are written
  // together, so the two names agree until a case replaces one of them.
  for (size_t i = 0; i < kGlyphs.size(); ++i) {
    contents += "<key>" + kGlyphs[i] + "</key><string>" + kGlyphs[i] + "_.glif</string>";
    WriteText(aRoot + "/" + aLayer + "/" + kGlyphs[i] + "_.glif",
              testing::Glif(Square(static_cast<int>(i + 1) * 10, aCubic)));
  }
  WriteText(aRoot + "/" + aLayer + "/contents.plist", Plist(contents + "</dict>"));
  // The family name is what kGlyphCountAndFamily prints as "Mini"; the abort test expects it to be
  // still empty, as a sign that this file was not reached.
  WriteText(aRoot + "/fontinfo.plist",
            Plist("<dict><key>familyName</key><string>Mini</string><key>unitsPerEm</key><integer>1000</integer>"
                  "</dict>"));
}

// The compile a case scripts: what features.fea "compiles" to.
class TScriptedCompiler : public IFeatureCompiler {
public:
  // The feature file is not parsed. It is searched for plain words, each of which switches on one
  // effect: "error" fails the compile, "kern" and "mark" add a feature, "class" adds a glyph class
  // and "scripts" adds one lookup under two scripts. A text with none of the words, such as
  // "liga", compiles to nothing and still succeeds. Words can be combined, as in "kern class".
  bool CompileFeatures(TFontContainer& aFont, const std::string& aFEAPath, const std::string& aScript,
                       const std::function<void(int32_t)>& aProgress, const std::function<bool()>&,
                       std::string& aError) override {
    // Both arguments are recorded before anything can fail, so an empty Script after an import
    // means that the compiler was not called.
    FEAPath = aFEAPath;
    Script = aScript;
    if (aProgress) aProgress(50);
    std::string text;
    // Reads from the folder it was handed, so a wrong folder would leave the text without its
    // words and the case would miss their effects.
    platform::ReadFileBytes(aFEAPath + "/features.fea", text);
    TOpenTypeFeatureSet& set = aFont.FeatureSet();
    // Tested first, so that a failing compile leaves the feature set untouched. The text set here
    // reappears in the warning that FeatureErrorWarned expects.
    if (text.find("error") != std::string::npos) {
      aError = "[Error] (2: 5): Unexpected \"}\"";
      return false;
    }
    for (const char* tag : {"kern", "mark"})
      if (text.find(tag) != std::string::npos) {
        // Lookups made here are named with the prefix "fea ", which keeps them apart from the
        // importer's own lookup named "Kerning" when Kerning() and Features() print them.
        TAbstractFeatureSetLookup* lookup = set.AddLookup(lkGPOSPairAdjustment);
        lookup->SetName(std::string("fea ") + tag);
        set.AddLookupToFeature(MakeOTTag("latn"), MakeOTTag(tag), lookup, false);
        if (text.find("cyrl") != std::string::npos)
          set.AddLookupToFeature(MakeOTTag("cyrl"), MakeOTTag(tag), lookup, false);
      }
    // Uses the same name as a group in kGroups but with other contents: Q alone instead of O and
    // Q. KernFeatureKeepsKerningOut expects public.kern1.O[Q], so the class from the features must
    // win over the group in groups.plist.
    if (text.find("class") != std::string::npos)
      set.GlyphClasses().ForceByName("public.kern1.O")->Glyphs().Add(aFont.Items(aFont.GlyphIndexByName("Q")));
    if (text.find("scripts") != std::string::npos) {
      // A single lookup is shared by latn and cyrl under liga, a feature other than kern. It gives
      // the font two scripts without any kerning, so the importer has both to hang its kern
      // feature on.
      TAbstractFeatureSetLookup* lookup = set.AddLookup(lkGPOSPairAdjustment);
      lookup->SetName("fea liga");
      set.AddLookupToFeature(MakeOTTag("latn"), MakeOTTag("liga"), lookup, false);
      set.AddLookupToFeature(MakeOTTag("cyrl"), MakeOTTag("liga"), lookup, false);
    }
    return true;
  }
  std::string FEAPath, Script;
};

// Only counts how often it is called and builds nothing, so a test can tell whether the importer
// asked for anchor features at all.
class TCountingBuilder : public IFeatureBuilder {
public:
  void BuildAnchorFeatures(TFontContainer&) override { ++Calls; }
  int Calls = 0;
};

// The surroundings of one import: a temporary folder and the two doubles, installed for the
// lifetime of the object. Each test or loop round makes its own, so that the recorded script, the
// call count and the files start empty. Declare it before the font and the importer, so that it
// outlives both.
struct TImport {
  TImport() {
    TGarbageCollector::SetActive(false);
    // The previous compiler and builder are kept so that the destructor can put them back. The
    // installed pointers refer to members of this object, and the destructor body runs before
    // those members are destroyed, so neither pointer is left dangling.
    previousCompiler = InstallFeatureCompiler(&compiler);
    previousBuilder = InstallFeatureBuilder(&builder);
  }
  ~TImport() {
    InstallFeatureCompiler(previousCompiler);
    InstallFeatureBuilder(previousBuilder);
  }
  std::string Ufo() const { return folder.Path() + "/m.ufo"; }
  // The import's message, or "" when it succeeds.
  std::string Run(TUFOImporter& aImporter) {
    // Turns an exception into its text, so that a case can compare a refusal and a probe result in
    // the same way. An aborted import also returns "", because aborting does not throw;
    // AbortWhileReadingGlyphs relies on this.
    try {
      aImporter.Import(false, false);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }

  testing::TTempFolder folder{"vc-ufo-import"};
  TScriptedCompiler compiler;
  TCountingBuilder builder;
  IFeatureCompiler* previousCompiler = nullptr;
  IFeatureBuilder* previousBuilder = nullptr;
};

// ---- probes of the imported font

std::string Kerning(TFontContainer& aFont) {
  // Prints each subtable even when it holds no pairs, so "Subtable 1 (glyphs):;Subtable 2:;" means
  // that the lookup was made but every pair was skipped. That differs from "no kerning", which
  // means there is no such lookup.
  std::string text;
  TFeatureSetLookupList& lookups = aFont.FeatureSet().Lookups();
  for (int32_t l = 0; l < lookups.Count(); ++l) {
    TAbstractFeatureSetLookup* lookup = lookups.Get(l);
    // Leaves out lookups that came from the compiled features, such as "fea kern", so only kerning
    // taken from kerning.plist is reported.
    if (lookup->Name() != "Kerning") continue;
    for (int32_t s = 0; s < lookup->SubTables().Count(); ++s) {
      auto* sub = dynamic_cast<TGPOSPairLookupSub*>(lookup->SubTables().Get(s));
      // The mark " (glyphs)" follows the subtable's format flag and not its position, so a case
      // would also notice the two formats being swapped.
      text += lookup->SubTables().Get(s)->Name() + (sub->PairPosFormat1() ? " (glyphs):" : ":");
      for (int32_t p = 0; p < sub->Items().Count(); ++p) {
        const TGPOSPair* pair = sub->Items().Get(p);
        // Both sides of a pair are classes, even where kerning.plist names a glyph; such a class
        // carries the glyph's name, which gives "A/V -80".
        text += " " + pair->ClassFirst()->Name() + "/" + pair->ClassSecond()->Name() + " " +
                std::to_string(pair->LayersFirst().DefaultMaster()->Value().XAdvance());
      }
      text += ";";
    }
  }
  return text.empty() ? "no kerning" : text;
}

std::string Classes(TFontContainer& aFont) {
  std::string text;
  TGlyphClassList& classes = aFont.FeatureSet().GlyphClasses();
  for (int32_t i = 0; i < classes.Count(); ++i) {
    const TGlyphClass* cls = classes.Get(i);
    // Without this, the classes that stand for one glyph in a kerning pair would be listed among
    // the groups. Single does not mean one member: myGroup holds only A and is still printed.
    if (cls->IsSingleClass()) continue;
    text += cls->Name() + "[";
    for (int32_t g = 0; g < cls->Glyphs().Count(); ++g) text += (g ? " " : "") + cls->Glyphs()[g]->GlyphName();
    text += "] ";
  }
  return text;
}

// Per script, its default language system's features with their lookups.
std::string Features(TFontContainer& aFont) {
  // Turns the packed number of a tag back into its four characters, so the expected texts can say
  // latn or kern.
  const auto tag = [](uint32_t aSignature) {
    const auto chars = OTTagChars(aSignature);
    return std::string(chars.begin(), chars.end());
  };
  std::string text;
  TOpenTypeFeatureScriptList& scripts = aFont.FeatureSet().Scripts();
  for (int32_t s = 0; s < scripts.Count(); ++s) {
    TOpenTypeFeatureScript* script = scripts.Get(s);
    text += tag(script->Tag().Signature) + ":";
    // A script without a default language system still prints its tag and colon, so it shows up in
    // the result instead of vanishing.
    if (TOpenTypeFeatureLanguage* language = script->DefaultLanguage())
      for (int32_t f = 0; f < language->Features().Count(); ++f) {
        TOpenTypeFeature* feature = language->Features().Get(f);
        text += " " + tag(feature->Tag().Signature);
        for (int32_t l = 0; l < feature->Lookups().Count(); ++l) text += "<" + feature->Lookups().Get(l)->Name() + ">";
      }
    text += "; ";
  }
  return text;
}

std::string Order(TFontContainer& aFont) {
  std::string text;
  for (int32_t i = 0; i < aFont.Count(); ++i) text += (i ? " " : "") + aFont.Items(i)->GlyphName();
  return text;
}

using TProbe = std::function<std::string(TFontContainer&, TUFOImporter&)>;

// One import and its expected outcome. Expected is either the probe's text or, when the import
// throws, the exception's message; the probe is then not run. Version and Layer come last and have
// defaults, so a case can leave them out.
struct TImportCase {
  const char* Name;
  std::map<std::string, std::string> Files;  // path inside the UFO -> text ("" removes the file)
  TProbe Probe;
  std::string Expected;
  int Version = 3;
  std::string Layer = "glyphs";
};

// GoogleTest picks this up to print a parameter; without it a failure would show the raw bytes of
// the struct.
void PrintTo(const TImportCase& aCase, std::ostream* aOut) { *aOut << aCase.Name; }

// The probes have to stand above kImportCases, which copies them while it is being built: objects
// at namespace scope in one source file are initialised from top to bottom.
const TProbe kKerning = [](TFontContainer& f, TUFOImporter&) { return Kerning(f); };
const TProbe kClassesAndKerning = [](TFontContainer& f, TUFOImporter&) { return Classes(f) + "| " + Kerning(f); };
const TProbe kFeatures = [](TFontContainer& f, TUFOImporter&) { return Features(f); };
const TProbe kOrder = [](TFontContainer& f, TUFOImporter&) { return Order(f); };
const TProbe kWarnings = [](TFontContainer&, TUFOImporter& i) {
  std::string text;
  for (const std::string& w : i.Warnings()) text += w + ";";
  return text;
};
// Checks two stages at once: the count comes from the glyph files and the name from
// fontinfo.plist. NoContentsNoGlyphs therefore gives "0 Mini", an import without glyphs that still
// reads the font info.
const TProbe kGlyphCountAndFamily = [](TFontContainer& f, TUFOImporter&) {
  return std::to_string(f.Count()) + " " + f.GlobalMetrics().fFontName.DefaultName();
};
// Takes the first line of the dump of the first glyph, which is A with its square of 10 unless the
// case changes it.
const TProbe kFirstOutline = [](TFontContainer& f, TUFOImporter&) {
  std::vector<std::string> lines;
  testing::TUFOFixture::DumpElements(f.Items(0)->Layers()->DefaultMaster()->Outline().Elements(), "", lines);
  return lines.empty() ? std::string("empty") : lines[0];
};

// Holds one group for each side of a kerning pair, a group without either prefix, and a member
// that is no glyph. The last is dropped without a refusal, which gives V and W for the second
// group.
const std::string kGroups = Plist(
    "<dict><key>public.kern1.O</key><array><string>O</string><string>Q</string></array>"
    "<key>public.kern2.V</key><array><string>V</string><string>W</string><string>nothere</string></array>"
    "<key>myGroup</key><array><string>A</string></array></dict>");

// The files of a case go on top of the base UFO. A pair of a kern1 and a kern2 group is expected
// in subtable 2; a pair with a glyph or an unprefixed group, like myGroup/kern2.V, goes to
// subtable 1. Values round half to even, so -80.5 and -79.5 both become -80. Where compiled
// features already hold kern, kerning.plist makes no lookup and the groups keep their full names;
// otherwise public.kern1.O turns into kern1.O.
const std::vector<TImportCase> kImportCases = {
    // groups and kerning
    {"ClassPairToSubtableTwo",
     {{"groups.plist", kGroups},
      {"kerning.plist",
       Plist("<dict><key>public.kern1.O</key><dict><key>public.kern2.V</key><integer>-40</integer></dict></dict>")}},
     kClassesAndKerning,
     "kern1.O[O Q] kern2.V[V W] myGroup[A] | Subtable 1 (glyphs):;Subtable 2: kern1.O/kern2.V -40;"},
    {"GlyphPairRoundsHalfToEven",
     {{"kerning.plist", Plist("<dict><key>A</key><dict><key>V</key><real>-80.5</real><key>W</key><real>-79.5</real>"
                              "</dict></dict>")}},
     kKerning, "Subtable 1 (glyphs): A/V -80 A/W -80;Subtable 2:;"},
    {"UnprefixedGroupToSubtableOne",
     {{"groups.plist", kGroups},
      {"kerning.plist", Plist("<dict><key>myGroup</key><dict><key>public.kern2.V</key><integer>7</integer>"
                              "<key>O</key><integer>8</integer></dict></dict>")}},
     kKerning, "Subtable 1 (glyphs): myGroup/kern2.V 7 myGroup/O 8;Subtable 2:;"},
    {"MissingNamesSkipped",
     {{"groups.plist", kGroups},
      {"kerning.plist", Plist("<dict><key>nothere</key><dict><key>V</key><integer>1</integer></dict>"
                              "<key>A</key><dict><key>nothere</key><integer>2</integer></dict>"
                              "<key>public.kern1.empty</key><dict><key>V</key><integer>3</integer></dict></dict>")}},
     kKerning, "Subtable 1 (glyphs):;Subtable 2:;"},
    {"EmptyKerningMakesNoLookup", {{"kerning.plist", Plist("<dict/>")}}, kFeatures, ""},
    {"KerningOnLatnWithoutScripts",
     {{"kerning.plist", Plist("<dict><key>A</key><dict><key>V</key><integer>-5</integer></dict></dict>")}}, kFeatures,
     "latn: kern<Kerning>; "},
    {"KerningOnEveryScriptOfTheFeatureFile",
     {{"features.fea", "scripts"},
      {"kerning.plist", Plist("<dict><key>A</key><dict><key>V</key><integer>-5</integer></dict></dict>")}},
     kFeatures, "latn: liga<fea liga> kern<Kerning>; cyrl: liga<fea liga> kern<Kerning>; "},
    {"KernFeatureKeepsKerningOut",
     {{"features.fea", "kern class"},
      {"groups.plist", kGroups},
      {"kerning.plist", Plist("<dict><key>A</key><dict><key>V</key><integer>-5</integer></dict></dict>")}},
     kClassesAndKerning, "public.kern1.O[Q] public.kern2.V[V W] myGroup[A] | no kerning"},
    {"KerningValueOutOfRange",
     {{"kerning.plist", Plist("<dict><key>A</key><dict><key>V</key>\n<integer>40000</integer></dict></dict>")}},
     kKerning, "Integer out of range: 40000 [-32768-32767] in kerning.plist, line 4"},
    {"GroupNotAnArray", {{"groups.plist", Plist("<dict><key>g</key>\n<string>A</string></dict>")}}, kKerning,
     "Expecting an array: string in groups.plist, line 4"},
    // lib.plist
    {"GlyphOrderListedFirst",
     {{"lib.plist", Plist("<dict><key>public.glyphOrder</key><array><string>C</string><string>nothere</string>"
                          "<string>A</string></array></dict>")}},
     kOrder, "C A V O Q W zero.slash"},
    {"CategoriesSetTypes",
     {{"lib.plist", Plist("<dict><key>public.openTypeCategories</key><dict><key>A</key><string>ligature</string>"
                          "<key>V</key><string>mark</string><key>O</key><string>unassigned</string>"
                          "<key>nothere</key><string>base</string></dict></dict>")}},
     [](TFontContainer& f, TUFOImporter&) {
       std::string text;
       // A is set to ligature and prints 2, V to mark and prints 3. O is listed as unassigned and
       // C is not listed at all; both print 5, so the two situations must end in the same type.
       // The entry for a glyph the font lacks must be passed over.
       for (const char* name : {"A", "V", "O", "C"})
         text += std::to_string(static_cast<int>(f.Items(f.GlyphIndexByName(name))->OTType())) + " ";
       return text;
     },
     "2 3 5 5 "},
    {"VariationSequence",
     {{"lib.plist", Plist("<dict><key>public.unicodeVariationSequences</key><dict><key>FE00</key><dict>"
                          "<key>0030</key><string>zero.slash</string><key>0031</key><string>nothere</string>"
                          "</dict></dict></dict>")}},
     [](TFontContainer& f, TUFOImporter&) {
       std::string text;
       TUniVarSequences& s = f.UniVarSequences();
       // The second entry maps 0031 to a glyph that does not exist, so only the sequence for 0030
       // may come out.
       for (int32_t i = 0; i < s.Count(); ++i)
         text += SafeFormat("%.4X %.4X %s;", {s.Items(i).Base, s.Items(i).Selector, s.Items(i).Glyph->GlyphName()});
       return text;
     },
     "0030 FE00 zero.slash;"},
    {"DesignLanguages",
     {{"lib.plist", Plist("<dict><key>public.openTypeMeta</key><dict><key>dlng</key><array><string>Latn</string>"
                          "<string>Cyrl</string></array><key>slng</key><string>x</string></dict></dict>")}},
     [](TFontContainer& f, TUFOImporter&) {
       // The separator shows which of the two values is empty. dlng is an array and is joined with
       // a comma; slng is a plain string here and must leave its field empty without stopping the
       // import.
       return f.GlobalMetrics().fDataDlng + "|" + f.GlobalMetrics().fDataSlng;
     },
     "Latn, Cyrl|"},
    {"SkipExport",
     {{"lib.plist", Plist("<dict><key>public.skipExportGlyphs</key><array><string>W</string></array></dict>")}},
     [](TFontContainer& f, TUFOImporter&) {
       // A true result prints as "1".
       return std::to_string(f.Items(f.GlyphIndexByName("W"))->ExportOptions().Contains(TGlyphExportOption::eoNone));
     },
     "1"},
    // stages
    {"NoMetaInfo", {{"metainfo.plist", ""}}, kOrder, "Required file is missing: metainfo.plist"},
    {"UfoThreeWithoutLayerContents", {{"layercontents.plist", ""}}, kOrder,
     "Required file is missing: layercontents.plist"},
    {"UfoTwoReadsGlyphs", {}, kGlyphCountAndFamily, "7 Mini", 2},
    {"RenamedDefaultLayer", {}, kGlyphCountAndFamily, "7 Mini", 3, "glyphs.public.default"},
    {"NoContentsNoGlyphs", {{"glyphs/contents.plist", ""}}, kGlyphCountAndFamily, "0 Mini"},
    {"FolderPartOfAFileNameDropped",
     {{"glyphs/contents.plist", Plist("<dict><key>A</key><string>sub/A_.glif</string></dict>")}}, kFirstOutline,
     "quad closed: 0,0,on 0,10,on 5,10,off 10,10,on 10,0,on"},
    {"DotDotFileNameRefused",
     {{"glyphs/contents.plist", Plist("<dict><key>A</key>\n<string>sub/..</string></dict>")}}, kOrder,
     "Invalid glyph file name: sub/.. in glyphs/contents.plist, line 4"},
    {"LayerFolderOutsideRefused",
     {{"layercontents.plist",
       Plist("<array><array><string>public.default</string>\n<string>../x</string></array></array>")}},
     kOrder, "Invalid layer folder: ../x in layercontents.plist, line 4"},
    {"AbsoluteLayerFolderRefused",
     {{"layercontents.plist",
       Plist("<array><array><string>public.default</string><string>/etc</string></array></array>")}},
     kOrder, "Invalid layer folder: /etc in layercontents.plist, line 3"},
    {"NestedLayerFolderRefused",
     {{"layercontents.plist",
       Plist("<array><array><string>public.background</string><string>a/b</string></array></array>")}},
     kOrder, "Invalid layer folder: a/b in layercontents.plist, line 3"},
    {"FeatureErrorWarned", {{"features.fea", "error"}}, kWarnings,
     "features.fea could not be compiled: [Error] (2: 5): Unexpected \"}\";"},
    // The component names the font's glyph A, whose outline (the default
    // layer's square of 10) it is decomposed into.
    {"BackgroundComponentDecomposed",
     {{"layercontents.plist",
       Plist("<array><array><string>public.default</string><string>glyphs</string></array><array>"
             "<string>public.background</string><string>glyphs.public.background</string></array></array>")},
      {"glyphs.public.background/contents.plist",
       Plist("<dict><key>V</key><string>V.glif</string><key>A</key><string>A.glif</string><key>gone</key>"
             "<string>gone.glif</string></dict>")},
      {"glyphs.public.background/A.glif", testing::Glif(Square(30))},
      {"glyphs.public.background/V.glif", testing::Glif("<outline><component base=\"A\" xOffset=\"5\"/></outline>")}},
     [](TFontContainer& f, TUFOImporter& i) {
       // Item 1 is V, whose background is one component of A moved by 5. The points 0,0 and 10,10
       // of the default layer's square become 5,0 and 15,10. Had the background's own A with its
       // square of 30 been used, the last points would lie at 35 instead of 15.
       std::vector<std::string> lines;
       testing::TUFOFixture::DumpElements(
           f.Items(1)->Layers()->DefaultMaster()->BackgroundIfExists()->Outline().Elements(), "", lines);
       return lines.at(0) + " | " + kWarnings(f, i);
     },
     "quad closed: 5,0,on 5,10,on 10,10,off 15,10,on 15,0,on | Background glyph 'gone' was not imported: the font has no "
     "glyph of that name;"},
};

class UfoImport : public ::testing::TestWithParam<TImportCase> {};

// The base UFO is written first, so that a case's files can replace or remove parts of it, and
// everything is on disk before the importer runs.
TEST_P(UfoImport, Reads) {
  const TImportCase& c = GetParam();
  TImport t;
  WriteUfo(t.Ufo(), c.Version, c.Layer);
  for (const auto& [path, text] : c.Files) {
    // An empty text stands for removal, so a case cannot ask for an empty file.
    if (text.empty()) std::filesystem::remove(t.Ufo() + "/" + path);
    else WriteText(t.Ufo() + "/" + path, text);
  }
  TFontContainer font;
  TUFOImporter importer(&font, t.Ufo());
  const std::string message = t.Run(importer);
  // The message comes first, and the probe runs only after a completed import. A case that expects
  // a refusal can thus carry any probe, and an unexpected refusal shows its text in the failure.
  EXPECT_EQ(message.empty() ? c.Probe(font, importer) : message, c.Expected);
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, UfoImport, ::testing::ValuesIn(kImportCases),
                         [](const ::testing::TestParamInfo<TImportCase>& aInfo) { return aInfo.param.Name; });

TEST(UfoImportStages, FeaturesCompileInTheUfoFolderAndAnchorsBuildUnlessMarkIsThere) {
  for (const bool mark : {false, true}) {
    TImport t;
    WriteUfo(t.Ufo());
    // "liga" is none of the words the scripted compiler looks for, so that round ends without a
    // mark feature and the builder has to be called once. "mark" adds the feature, and the builder
    // must then stay out.
    WriteText(t.Ufo() + "/features.fea", mark ? "mark" : "liga");
    TFontContainer font;
    // The path is given with a trailing slash on purpose; the compiler must still receive the
    // folder without it.
    TUFOImporter importer(&font, t.Ufo() + "/");
    ASSERT_EQ(t.Run(importer), "");
    EXPECT_EQ(t.compiler.FEAPath, t.Ufo());
    EXPECT_EQ(t.compiler.Script, "include(features.fea);");
    EXPECT_EQ(t.builder.Calls, mark ? 0 : 1);
  }
}

// A glyph file or layer folder that is a link out of the UFO is refused.
TEST(UfoImportStages, LinksOutOfTheUfoAreRefused) {
  for (const bool layer : {false, true}) {
    TImport t;
    WriteUfo(t.Ufo());
    // Lies beside the UFO inside the same temporary folder, so the link target exists and is
    // removed with the rest.
    const std::string outside = t.folder.Path() + "/outside";
    std::filesystem::create_directories(outside);
    if (layer) {
      // The name "linked" is a plain folder name directly inside the UFO, so a check of the text
      // alone would accept it. Only following the link shows that the folder lies outside.
      std::filesystem::create_directory_symlink(outside, t.Ufo() + "/linked");
      WriteText(t.Ufo() + "/layercontents.plist",
                Plist("<array><array><string>public.default</string><string>linked</string></array></array>"));
    } else {
      // The target is a valid glyph file, so the refusal can come only from where it lies and not
      // from what it holds.
      WriteText(outside + "/A_.glif", testing::Glif(Square(10)));
      // The regular file has to go first, because a symbolic link cannot be created over an
      // existing path.
      std::filesystem::remove(t.Ufo() + "/glyphs/A_.glif");
      std::filesystem::create_symlink(outside + "/A_.glif", t.Ufo() + "/glyphs/A_.glif");
    }
    TFontContainer font;
    TUFOImporter importer(&font, t.Ufo());
    EXPECT_EQ(t.Run(importer), layer ? "Invalid layer folder: linked in layercontents.plist, line 3"
                                     : "Invalid glyph file name: A_.glif in glyphs/contents.plist, line 3");
  }
}

// The two rounds differ only in the kind of curve in the squares, so the importer's answer must
// come from the outlines themselves.
TEST(UfoImportStages, CurveKindOfTheSource) {
  for (const bool cubic : {false, true}) {
    TImport t;
    WriteUfo(t.Ufo(), 3, "glyphs", cubic);
    TFontContainer font;
    TUFOImporter importer(&font, t.Ufo());
    ASSERT_EQ(t.Run(importer), "");
    EXPECT_EQ(importer.FontWasCFF(), cubic);
  }
}

TEST(UfoImportStages, AbortWhileReadingGlyphsLeavesAPartialFont) {
  TImport t;
  WriteUfo(t.Ufo());
  // Features and kerning are supplied although neither may be used: without them the empty script
  // and "no kerning" below would prove nothing.
  WriteText(t.Ufo() + "/features.fea", "liga");
  WriteText(t.Ufo() + "/kerning.plist", Plist("<dict><key>A</key><dict><key>V</key><integer>-5</integer></dict></dict>"));
  TFontContainer font;
  TUFOImporter importer(&font, t.Ufo());
  int asked = 0;
  // Answers no five times and yes from the sixth question on, which falls while the glyphs are
  // being read.
  importer.OnCheckAbort = [&](TObjectEx*, bool& aAbort) { aAbort = ++asked > 5; };
  ASSERT_EQ(t.Run(importer), "");
  // All 7 glyphs exist although reading stopped early, so the entries do not depend on every glyph
  // file having been read. The checks that follow show that the features, the kerning and the font
  // info were not reached.
  EXPECT_EQ(font.Count(), 7);
  EXPECT_EQ(t.compiler.Script, "");
  EXPECT_EQ(Kerning(font), "no kerning");
  EXPECT_EQ(font.GlobalMetrics().fFontName.DefaultName(), "");
}

TEST(UfoImportStages, GlyphOrderFromALibFile) {
  TImport t;
  // No UFO is written here: the importer gets the path of a single plist. The key x with an empty
  // string stands before the order, so the reader has to pass over a key it does not want.
  WriteText(t.folder.Path() + "/lib.plist",
            Plist("<dict><key>x</key><string/><key>public.glyphOrder</key><array><string>C</string><string>A</string>"
                  "</array></dict>"));
  TFontContainer font;
  TUFOImporter reader(&font, t.folder.Path() + "/lib.plist");
  // The font has no glyphs, yet both names come back, so the list is returned as the file has it
  // and not filtered by the font.
  EXPECT_EQ(reader.ReorderGlyphsFromFile(), (std::vector<std::string>{"C", "A"}));
  // A key without a value leaves the dictionary with one child, an odd number, which must be
  // refused instead of read as an empty order.
  WriteText(t.folder.Path() + "/bad.plist", Plist("<dict><key>public.glyphOrder</key></dict>"));
  TUFOImporter bad(&font, t.folder.Path() + "/bad.plist");
  try {
    bad.ReorderGlyphsFromFile();
    // Reached only when the call before it did not throw.
    ADD_FAILURE() << "read";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "Not an even number of nodes in dict in bad.plist, line 3");
  }
  TUFOImporter missing(&font, t.folder.Path() + "/none.plist");
  EXPECT_THROW(missing.ReorderGlyphsFromFile(), std::exception);
}

// The thread under the headless runner: progress from 5 up to 100 percent
// when it completes; a cancel during the glyph files ends it as aborted.
TEST(UfoImporterThread, ProgressAndCancel) {
  for (const bool cancel : {false, true}) {
    TImport t;
    WriteUfo(t.Ufo());
    TFontContainer font;
    TUFOImporterThread thread(&font, t.Ufo());
    std::vector<int32_t> percents;
    thread.OnProgress = [&](TObjectEx*, const std::string&, int32_t aPercent) {
      percents.push_back(aPercent);
    };
    // Atomic, so the count holds whichever thread asks the question.
    std::atomic<int> asked{0};
    // In the first round cancel is false, so nothing is counted and the answer stays no. In the
    // second the fourth question gets a yes.
    thread.OnCheckAbortEx = [&](TObjectEx*, bool& aAbort) { aAbort = cancel && ++asked > 3; };
    TActionStatus status;
    RunWorkerHeadless(status, thread);
    if (cancel) {
      EXPECT_EQ(status.fResult, TActionResult::arCancelled);
      EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfAbortedByUser);
    } else {
      EXPECT_TRUE(status.StatusSucceeded()) << status.fInfo;
      EXPECT_EQ(font.Count(), 7);
      // Guards the call to front(), which is undefined on an empty vector.
      ASSERT_FALSE(percents.empty());
      EXPECT_GE(percents.front(), 5);
      EXPECT_FALSE(thread.FontWasCFF());
    }
  }
  // No UFO is written for this last run. The thread must hand the refusal over in the status, with
  // the same text that a direct import throws, instead of letting the exception escape.
  TImport t;
  TFontContainer font;
  TUFOImporterThread thread(&font, t.Ufo());
  TActionStatus status;
  RunWorkerHeadless(status, thread);
  EXPECT_EQ(status.fInfo, "Required file is missing: metainfo.plist");
}

}  // namespace
}  // namespace vc
