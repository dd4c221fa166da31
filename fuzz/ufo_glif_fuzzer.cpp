// UFO glyph files and property lists: the bytes read as the glyph file of a
// small font, assembled and their anchors applied, as a UFO import reads
// each glyph; and read as a property list whose values go through every
// value reader and into a font's font info, as the import's stages read
// theirs.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "model/glyphcontainer.h"
#include "outline/glyph_layers.h"
#include "runtime/utils_exceptions.h"
#include "sources/ufo_importer.h"
#include "variation/font_masters.h"

namespace {

using namespace vc;

// Every key into the font info of a font.
class TFontInfoKeys : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override {
    fUFOImporter->ProcessFontInfoKey(aKey, aValue);
  }
};

// Every value reader on every value of a dictionary, nested ones too.
class TEveryReader : public TBaseDictUFO {
public:
  using TBaseDictUFO::TBaseDictUFO;

protected:
  void ProcessPair(pugi::xml_node, pugi::xml_node aValue) override { ReadAll(aValue, 0); }

private:
  void ReadAll(pugi::xml_node aValue, int aDepth) {
    const auto attempt = [](auto&& aRead) {
      try {
        aRead();
      } catch (const Exception&) {
      }
    };
    attempt([&] { (void)ReadString(aValue); });
    attempt([&] { (void)ReadInteger(aValue, false); });
    attempt([&] { (void)ReadRoundedInteger(aValue, true); });
    attempt([&] { (void)ReadNumber(aValue); });
    attempt([&] { (void)ReadDateTime(aValue); });
    attempt([&] { (void)ReadBitMask(aValue); });
    attempt([&] { (void)ReadBitSet(aValue, 0, 127); });
    attempt([&] {
      std::vector<int32_t> list;
      ReadIntegerArray(aValue, list, 10);
    });
    attempt([&] { (void)ReadColor(aValue); });
    attempt([&] {
      std::vector<float> list;
      ReadNumberList(aValue, list);
    });
    if (aDepth > 8) return;
    if (std::string(aValue.name()) == "dict") {
      attempt([&] {
        TEveryReader inner(fUFOImporter);
        inner.Process(aValue);
      });
    } else if (std::string(aValue.name()) == "array") {
      for (pugi::xml_node c = aValue.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) ReadAll(c, aDepth + 1);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  const std::string path = fuzz::WriteTempFile("input.glif", aData, aSize);
  {
    TFontContainer font;
    font.BeginUpdate();
    font.ForceDefaultInstance();
    font.SetGlyphCount(2);
    TUFOImporter importer(&font, fuzz::TempFolder());
    importer.SetFullImport(true);
    importer.GlyphOutlines().Init(2);
    for (int32_t i = 0; i < 2; ++i) {
      font.Items(i)->Layers()->AddMaster(font.FontMasters().DefaultMaster());
      font.Items(i)->SetName(i == 0 ? "g" : "base");
      importer.GlyphOutlines()[i]->fGlyphIndex = i;
    }
    try {
      importer.ImportGlifFile(0, path);
      importer.GlyphOutlines().PreProcess();
      importer.ProcessOutlines();
      importer.ApplyAnchors();
    } catch (const Exception&) {
      // A refusal with a message; the caller drops the font.
    }
    font.EndUpdate(false);
  }
  {
    TFontContainer font;
    font.BeginUpdate();
    font.ForceDefaultInstance();
    TUFOImporter importer(&font, fuzz::TempFolder());
    pugi::xml_document document;
    try {
      importer.LoadDocument(path, document);
      pugi::xml_node root = document.document_element();
      importer.CheckNodeName(root, "plist");
      const pugi::xml_node dict = importer.RequireChild(root, "dict");
      TEveryReader(&importer).Process(dict);
      TFontInfoKeys(&importer).Process(dict);
    } catch (const Exception&) {
    }
    try {
      importer.CompleteFontInfo();
    } catch (const Exception&) {
    }
    font.EndUpdate(false);
  }
  return 0;
}
