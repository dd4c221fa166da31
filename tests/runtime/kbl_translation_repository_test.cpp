/*
 * Drives the translation repository through a full life cycle: controls are collected as elements,
 * language files are deployed, the master file is saved and reloaded, and work files for
 * translators are exported and read back. FillRepository builds the shared sample of four
 * languages and a handful of elements, and later expectations depend on exactly which texts it
 * translates and which it leaves open. Each test that touches the disk works in its own TempDir,
 * so stale or missing files can be set up deliberately. Expected file contents are compared as raw
 * bytes, including line ends and escapes.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/kbl_language_manager.h"

namespace vc {
namespace {
namespace fs = std::filesystem;

// Owns one fresh directory and removes it with its contents on destruction. Keep it in one place:
// a copy would name the same directory, and the first of the two destroyed would delete it for
// both.
class TempDir {
public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vc-repo-XXXXXX").string();
    // mkdtemp overwrites the six X characters in the buffer it is given, which is why the template
    // is a local, writable string.
    fPath = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, which in a
    // destructor would end the process.
    fs::remove_all(fPath, ec);
  }
  const std::string& Path() const { return fPath; }
  std::string File(const std::string& aName) const { return (fs::path(fPath) / aName).string(); }
  void Write(const std::string& aName, const std::string& aContent) const {
    // The temporary stream is flushed and closed at the end of this statement, so the content is
    // on disk before the next call reads it.
    std::ofstream(File(aName), std::ios::binary) << aContent;
  }
  // A missing file also reads as an empty string, so a test that must tell missing from empty has
  // to ask Exists as well.
  std::string Read(const std::string& aName) const {
    std::ifstream in(File(aName), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& aName) const { return fs::exists(File(aName)); }

private:
  std::string fPath;
};

// Without a positive width no size is recorded at all, and aHeight is then ignored. The scale of
// 1.0 stores the numbers as given.
TLocalizationProperties Props(const std::string& aText, int aWidth = 0, int aHeight = 0) {
  TLocalizationProperties p;
  p.AddText(aText);
  if (aWidth > 0) p.AddSize(1.0, aWidth, aHeight);
  return p;
}

TEST(LocalizationProperties, IgnoresPlaceholderTextsAndScalesSizes) {
  TLocalizationProperties p;
  // None of these texts may mark a property as found: the empty string, three dots, and a single
  // three-byte UTF-8 character.
  for (const char* ignored : {"", "...", "\xE2\x96\xBE"}) {
    p.AddText(ignored);
    p.AddHint(ignored);
    p.AddTextPrompt(ignored);
  }
  EXPECT_TRUE(p.fFound.Empty());
  // Items differ from texts: an empty entry still counts, since dropping it would shift the
  // indices of the entries behind it.
  p.AddItem("");
  EXPECT_TRUE(p.Has(TItemPropertyType::Items));
  // A check box 120 pixels wide at 150 %: (120 - 27) / 1.5 = 62.
  p.AddSize(1.5, 120 - 18 * 1.5, 45);
  EXPECT_EQ(p.fWidth, 62);
  EXPECT_EQ(p.fHeight, 30);
  p.AddSize(2.0, 5, 7);  // halves go to the even neighbour
  // 5 / 2.0 = 2.5 becomes 2 and 7 / 2.0 = 3.5 becomes 4. Plain rounding up of halves would give a
  // width of 3. The second AddSize also replaces the size of the first.
  EXPECT_EQ(p.fWidth, 2);
  EXPECT_EQ(p.fHeight, 4);
}

TEST(TranslationRepository, CollectsEachElementOncePerRun) {
  TTranslationRepository r;
  // An element for which no property was found is not recorded.
  r.Collect("Forms.F.lblEmpty", TLocalizationProperties{});
  EXPECT_EQ(r.Count(), 0u);

  TLocalizationProperties first = Props("Name", 80, 20);
  first.AddHint("The name");
  first.AddItems({"a", "b"});
  r.Collect("Forms.F.lblName", first);
  r.Collect("Forms.F.LBLNAME", Props("Other", 300, 40));  // same element, later in the run
  ASSERT_EQ(r.Count(), 1u);
  TTranslationElement& e = r.Items(0);
  // Names match without regard to case. The second Collect renews the spelling and the touch
  // count, while the size and text of the first one stay: 80 and not 300, Name and not Other.
  EXPECT_EQ(e.fName, "Forms.F.LBLNAME");
  EXPECT_EQ(e.fTouched, 2);
  EXPECT_EQ(e.fWidth, 80);
  EXPECT_EQ(e.fProperties.Find("Text")->fText, "Name");
  // A string list is stored as one property per entry, indexed from zero.
  EXPECT_EQ(e.fProperties.Find("Items[1]")->fText, "b");

  // A new run (repository) records what the control now shows; vanished
  // properties become unused.
  TTranslationRepository next;
  // Stands in for what an earlier run left behind: three items and a hint. The control collected
  // below has neither, so these entries must survive as unused instead of disappearing.
  next.ForceElement("Forms.F.lblName").fProperties.ForceUsed("Items", TStringList{"a", "b", "c"});
  next.ForceElement("Forms.F.lblName").fProperties.ForceUsed("Hint", "old hint");
  next.Collect("Forms.F.lblName", Props("Name"));
  TTranslationProperties& p = next.Find("forms.f.lblname")->fProperties;
  EXPECT_EQ(p.Find("Hint")->fItemState, TItemState::Unused);
  EXPECT_EQ(p.Find("Items[2]")->fItemState, TItemState::Unused);
  EXPECT_EQ(p.Find("Text")->fItemState, TItemState::Used);
  // Props was called without a size here, so the width stays zero.
  EXPECT_EQ(next.Find("forms.f.lblname")->fWidth, 0);

  // The key gets the prefix Snippets and its space becomes a dot, giving
  // Snippets.Dialogs.Confirm.Close.
  r.CollectSnippet({"Dialogs.Confirm Close", "Close?"});
  r.CollectNumberSnippet({"Glyphs", "%d glyph", "%d glyphs"});
  ASSERT_NE(r.Find("Snippets.Dialogs.Confirm.Close"), nullptr);
  const TTranslationElement* n = r.Find("NumberSnippets.Glyphs");
  ASSERT_NE(n, nullptr);
  // A number snippet has six form slots whatever the language needs. The first holds the singular
  // and the last the plural text, and deployment later picks as many as the plural rule uses.
  EXPECT_EQ(n->fProperties.Count(), 6u);
  EXPECT_EQ(n->fProperties.Find("Forms[0]")->fText, "%d glyph");
  EXPECT_EQ(n->fProperties.Find("Forms[5]")->fText, "%d glyphs");
}

// A repository with English source texts, a German and a Czech (Form3e) set.
void FillRepository(TTranslationRepository& r) {
  r.fApplication = "Vellumcraft";
  r.fAuthor = "Quillmark";
  // Adds a language set and hands its ownership to the repository. The order of the calls matters,
  // because the master file test looks the sets up by index.
  auto addLang = [&](const char* aCode, const char* aDesc, TPluralForms aForms, TLangSetState aState) {
    auto l = std::make_unique<TLanguageInfo>();
    l->fLang = aCode;
    l->fDescription = aDesc;
    l->fPluralForms = aForms;
    l->fState = aState;
    r.fLanguageDefinitions.Add(std::move(l));
  };
  // The Default state makes English the source language, whose texts come from the collected
  // properties.
  addLang("en", "English", TPluralForms::Form2a, TLangSetState::Default);
  addLang("de", "Deutsch", TPluralForms::Form2a, TLangSetState::Included);
  addLang("cs", "\xC4\x8C" "e\xC5\xA1tina", TPluralForms::Form3e, TLangSetState::Included);
  addLang("fr", "Fran\xC3\xA7" "ais", TPluralForms::Form2b, TLangSetState::Excluded);

  r.Collect("Forms.F.btnOK", Props("OK", 75, 25));
  r.Collect("Globals.btnCancel", Props("Cancel"));
  // Quotes and a line break are in this text to exercise escaping on the way out and unescaping on
  // the way in.
  r.Collect("Forms.F.lblInfo", Props("Say \"hi\"\r\nnow"));
  r.CollectNumberSnippet({"Glyphs", "%d glyph", "%d glyphs"});
  // An element with a text but in the Unused state, which deployment has to leave out.
  r.TouchElement("Forms.F.unused").fProperties.ForceUsed("Text", "gone");
  r.Find("Forms.F.unused")->fItemState = TItemState::Unused;

  // Both lookups are dereferenced unchecked, so the element and the property must have been
  // collected before a translation is set.
  auto tr = [&](const char* aElement, const char* aProp, const char* aCode, const char* aText) {
    r.Find(aElement)->fProperties.Find(aProp)->fTranslations.ForceSet(aCode, aText);
  };
  tr("Forms.F.btnOK", "Text", "de", "Gut");
  // A translation into the source language itself. The deployed English file must still say OK and
  // not Okay.
  tr("Forms.F.btnOK", "Text", "en", "Okay");
  tr("Globals.btnCancel", "Text", "de", "Abbrechen");
  // Fills all six slots for Czech, although its rule uses three. Deployment must stop after cs2,
  // and the export of pending texts must find nothing open in this snippet.
  for (int i = 0; i < 6; ++i) tr("NumberSnippets.Glyphs", ("Forms[" + std::to_string(i) + "]").c_str(), "cs",
                                 ("cs" + std::to_string(i)).c_str());
}

TEST(TranslationRepository, DeploysLanguageFiles) {
  TTranslationRepository r;
  FillRepository(r);
  TempDir dir;
  r.Deploy(dir.Path());
  // French is in the Excluded state, so no file is written for it.
  EXPECT_FALSE(dir.Exists("lang.fr"));
  const std::string en = dir.Read("lang.en");
  // Lines are joined by CR LF with none after the last. The Globals entry comes first although
  // btnOK was collected before it, and the line break inside lblInfo is written as a backslash and
  // n.
  const std::string expectedEn =
      "_meta.for = \"Vellumcraft\";\r\n"
      "_meta.author = \"Quillmark\";\r\n"
      "_meta.contribute = \"" + TTranslationRepository::ContributeText() + "\";\r\n"
      "_meta.language = \"English\";\r\n"
      "_meta.locale = \"en\";\r\n"
      "\r\n"
      "Globals.btnCancel = \"Cancel\";\r\n"
      "Forms.F.btnOK = \"OK\";\r\n"
      "Forms.F.lblInfo = \"Say \\\"hi\\\"\\nnow\";\r\n"
      "NumberSnippets.Glyphs.Forms[0] = \"%d glyph\";\r\n"
      "NumberSnippets.Glyphs.Forms[1] = \"%d glyphs\";";
  // The source language deploys its own texts, also where translations exist,
  // and only the forms its plural rule has; unused elements are left out.
  EXPECT_EQ(en, expectedEn);

  const std::string cs = dir.Read("lang.cs");
  // The Czech file names its plural rule, while the English file expected above has no such line.
  EXPECT_NE(cs.find("_meta.pluralforms = \"form3e\";"), std::string::npos);
  EXPECT_NE(cs.find("NumberSnippets.Glyphs.Forms[2] = \"cs2\";"), std::string::npos);
  EXPECT_EQ(cs.find("Forms[3]"), std::string::npos);
  // btnOK has no Czech text. It is left out rather than deployed with the English one.
  EXPECT_EQ(cs.find("btnOK"), std::string::npos);

  // A deployed file reads back into a translation.
  TTranslation de;
  de.LoadFromFile(dir.File("lang.de"));
  EXPECT_EQ(de.fLocale, "de");
  EXPECT_EQ(de.FindTranslation("Forms.F.btnOK")->fText, "Gut");
  // No btnCancel was collected under Forms.F, so this lookup has to fall back to
  // Globals.btnCancel.
  EXPECT_EQ(de.FindTranslation("Forms.F", "btnCancel")->fText, "Abbrechen");
  TTranslation en2;
  en2.LoadFromFile(dir.File("lang.en"));
  // The file holds a single escaped n for the line break, and reading turns it back into CR LF.
  EXPECT_EQ(en2.FindTranslation("Forms.F.lblInfo")->fText, "Say \"hi\"\r\nnow");
}

TEST(TranslationRepository, MasterFileRoundTrip) {
  TTranslationRepository r;
  FillRepository(r);
  r.Find("Forms.F.btnOK")->fWordWrap = true;
  // Leading and trailing blanks are easily lost in XML, so the comparison below would notice
  // trimming.
  r.Find("Forms.F.btnOK")->fProperties.ForceUsed("Hint", "  spaced  ");
  // This state belongs to the property alone, and btnOK as an element stays in use. Both levels
  // must be saved separately.
  r.Find("Forms.F.btnOK")->fProperties.Find("Hint")->fItemState = TItemState::Ignored;
  TDateTime created;
  // The milliseconds are part of the check: .250 must come back unchanged after the trip through
  // TDateTime and the file.
  ASSERT_TRUE(TryISO8601ToDateTime("2024-03-05T14:07:09.250Z", created));
  r.fCreationTimestamp = created;
  TempDir dir;
  r.SaveToMasterFile(dir.File("master.xml"));
  const std::string xml = dir.Read("master.xml");
  EXPECT_NE(xml.find("<created>2024-03-05T14:07:09.250Z</created>"), std::string::npos);
  EXPECT_NE(xml.find("<tool>Quillmark Translation Manager</tool>"), std::string::npos);
  EXPECT_NE(xml.find("<langset lang=\"en\" description=\"English\" state=\"default\""), std::string::npos);
  EXPECT_NE(xml.find("pluralforms=\"form3e\""), std::string::npos);

  TTranslationRepository back;
  back.LoadFromMasterFile(dir.File("master.xml"));
  EXPECT_EQ(DateTimeToISO8601(back.fCreationTimestamp), "2024-03-05T14:07:09.250Z");
  EXPECT_EQ(back.fApplication, "Vellumcraft");
  ASSERT_EQ(back.fLanguageDefinitions.Count(), 4u);
  EXPECT_EQ(back.fLanguageDefinitions.Items(0).fState, TLangSetState::Default);
  EXPECT_EQ(back.fLanguageDefinitions.Items(2).fPluralForms, TPluralForms::Form3e);
  ASSERT_EQ(back.Count(), r.Count());
  for (size_t i = 0; i < r.Count(); ++i) {
    // Pairs elements by name, so the loaded order may differ from the collected one. Properties
    // and translations are compared by index and must keep their order.
    const TTranslationElement& a = *r.Find(back.Items(i).fName);
    const TTranslationElement& b = back.Items(i);
    EXPECT_EQ(a.fWidth, b.fWidth) << b.fName;
    EXPECT_EQ(a.fItemState, b.fItemState) << b.fName;
    EXPECT_EQ(a.fWordWrap, b.fWordWrap) << b.fName;
    // Has to be an ASSERT, as the loop below indexes both lists with the count of one of them.
    ASSERT_EQ(a.fProperties.Count(), b.fProperties.Count()) << b.fName;
    for (size_t k = 0; k < a.fProperties.Count(); ++k) {
      const TTranslationProperty& pa = a.fProperties.Items(k);
      const TTranslationProperty& pb = b.fProperties.Items(k);
      EXPECT_EQ(pa.fName, pb.fName);
      EXPECT_EQ(pa.fText, pb.fText) << b.fName;
      EXPECT_EQ(pa.fItemState, pb.fItemState);
      ASSERT_EQ(pa.fTranslations.fItems.size(), pb.fTranslations.fItems.size());
      for (size_t t = 0; t < pa.fTranslations.fItems.size(); ++t)
        EXPECT_EQ(pa.fTranslations.fItems[t].fText, pb.fTranslations.fItems[t].fText);
    }
  }

  // A translation into a language without a set adds a dangling set; a
  // damaged master raises; a missing one does nothing.
  dir.Write("small.xml",
            "<?xml version=\"1.0\"?><DATA><project><items><item name=\"A\" width=\"x\"><properties>"
            "<property><value>v</value><translations><translation lang=\"pt\">p</translation>"
            "<translation lang=\"pt\">second</translation></translations></property>"
            "</properties></item></items></project></DATA>");
  TTranslationRepository small;
  // The small file has an upper-case root, no language sets and a width that is not a number, and
  // must load regardless.
  small.LoadFromMasterFile(dir.File("small.xml"));
  ASSERT_EQ(small.fLanguageDefinitions.Count(), 1u);
  EXPECT_EQ(small.fLanguageDefinitions.Items(0).fState, TLangSetState::Dangling);
  EXPECT_EQ(small.fLanguageDefinitions.Items(0).fDescription, "unknown");
  EXPECT_EQ(small.fVersion, "1.0");
  // The property in the file has no name and is loaded as Text. The element was written as A and
  // is found as a.
  const TTranslationProperty* p = small.Find("a")->fProperties.Find("Text");
  ASSERT_NE(p, nullptr);
  // Of two translations into the same language the first is kept.
  ASSERT_EQ(p->fTranslations.fItems.size(), 1u);
  EXPECT_EQ(p->fTranslations.fItems[0].fText, "p");
  dir.Write("bad.xml", "<data><meta>");
  EXPECT_THROW(small.LoadFromMasterFile(dir.File("bad.xml")), EReadException);
  small.LoadFromMasterFile(dir.File("none.xml"));
}

TEST(TranslationRepository, PendingAndCompletedTranslations) {
  TTranslationRepository r;
  FillRepository(r);
  TempDir dir;
  // An old to-do file is in the way on purpose: the export must replace its content.
  dir.Write("todo.de", "old");
  r.ExportPendingTranslations(dir.Path());
  EXPECT_FALSE(dir.Exists("todo.en"));  // the source language has nothing to do
  const std::string todo = dir.Read("todo.cs");
  EXPECT_NE(todo.find("_meta.locale = \"cs\";"), std::string::npos);
  EXPECT_NE(todo.find("Please translate only the content inside the double quotation marks into \xC4\x8C"),
            std::string::npos);
  // The leading line break pins the match to the start of a line, so the entry is not commented
  // out.
  EXPECT_NE(todo.find("\r\nForms.F.btnOK = \"OK\";"), std::string::npos);
  EXPECT_EQ(todo.find("NumberSnippets"), std::string::npos);  // all forms translated
  // An empty file for the finished work is put beside the to-do file. Exists is asked first
  // because Read alone cannot prove the file is there.
  EXPECT_TRUE(dir.Exists("done.cs"));
  EXPECT_EQ(dir.Read("done.cs"), "");

  const std::string todoDe = dir.Read("todo.de");
  // German has no text for any form, so the source forms are offered, but just the two that its
  // plural rule uses.
  EXPECT_NE(todoDe.find("NumberSnippets.Glyphs.Forms[1] = \"%d glyphs\";"), std::string::npos);
  EXPECT_EQ(todoDe.find("Forms[2]"), std::string::npos);
  EXPECT_EQ(todoDe.find("btnOK"), std::string::npos);

  // The translator fills in a copy; it reads back as completed translations.
  dir.Write("done.de", todoDe + "\r\nForms.F.lblInfo = \"Sag \\\"hallo\\\"\";\r\nForms.F.nothere = \"x\";\r\n"
                       "Forms.F.btnOK.Hint = \"Annehmen\";\r\n");
  // Entries are addressed as in a language file: a bare element name means its Text, a further
  // part such as Hint names the property.
  r.LoadCompletedTranslations(dir.Path());
  EXPECT_EQ(r.Find("Forms.F.lblInfo")->fProperties.Find("Text")->fTranslations.FindByLang("de")->fText,
            "Sag \"hallo\"");
  // btnOK had no Hint until now, so loading adds a missing property to a known element. An unknown
  // element, as checked next, is not created.
  EXPECT_EQ(r.Find("Forms.F.btnOK")->fProperties.Find("Hint")->fTranslations.FindByLang("de")->fText, "Annehmen");
  EXPECT_EQ(r.Find("Forms.F.nothere"), nullptr);

  // Everything translated: the to-do file goes away.
  for (size_t i = 0; i < r.Count(); ++i)
    for (size_t k = 0; k < r.Items(i).fProperties.Count(); ++k)
      r.Items(i).fProperties.Items(k).fTranslations.ForceSet("de", "x");
  r.ExportPendingTranslations(dir.Path());
  EXPECT_FALSE(dir.Exists("todo.de"));
}

TEST(TranslationRepository, OverflowAndExcludes) {
  TTranslationRepository r;
  FillRepository(r);
  TempDir dir;
  // A measurer that needs 10 units per character on one line.
  auto measure = [](const std::string& aText, int, int aHeight, bool) {
    // Einverstanden has 13 characters and so needs 130 units, more than the 75 recorded for btnOK.
    // The height is capped at 25 so that the width decides.
    return TTextExtent{static_cast<int>(aText.size()) * 10, aHeight > 25 ? 25 : aHeight};
  };
  r.Find("Forms.F.btnOK")->fProperties.Find("Text")->fTranslations.ForceSet("de", "Einverstanden");
  r.ExportOverflowedTranslations(dir.Path(), measure);
  // The en line gives the recorded size of the control with its source text, and the de line the
  // measured extent of the translation. Abbrechen is not listed, because btnCancel has no recorded
  // size to overflow.
  EXPECT_EQ(dir.Read("lang.nofit"),
            "Forms.F.btnOK = \"OK\";\r\n// en 75 25 -> OK\r\n// de 130 25 -> Einverstanden\r\n");
  // Gut needs 30 of the 75 units. With nothing left to report, the file of the previous export
  // must be removed.
  r.Find("Forms.F.btnOK")->fProperties.Find("Text")->fTranslations.ForceSet("de", "Gut");
  r.ExportOverflowedTranslations(dir.Path(), measure);
  EXPECT_FALSE(dir.Exists("lang.nofit"));

  // The accepted forms are mixed here: an indented line copied from a language file with its
  // value, and a bare name. Forms.F.New was never collected, so excluding it has to create the
  // element.
  dir.Write("excludes.txt", "; comment\n_meta.locale = \"x\";\n  Forms.F.btnOK = \"OK\";\nForms.F.New\n\n");
  r.LoadExcludesFromFile(dir.File("excludes.txt"));
  EXPECT_EQ(r.Find("Forms.F.btnOK")->fItemState, TItemState::Ignored);
  EXPECT_EQ(r.Find("Forms.F.New")->fItemState, TItemState::Ignored);
  // An ignored element stays ignored when the program meets it again.
  r.TouchElement("Forms.F.btnOK");
  EXPECT_EQ(r.Find("Forms.F.btnOK")->fItemState, TItemState::Ignored);
}

}  // namespace
}  // namespace vc
