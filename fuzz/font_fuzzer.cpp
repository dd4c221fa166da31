// Font files as the program opens them: a WOFF or WOFF 2 web font is turned
// back into an sfnt first, a collection opens its first face, an sfnt
// opens as it is. A font the importer accepts is then exported again as a
// desktop font, saved as a project and the project loaded again, as a user
// does after opening a font.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "export/open_type_exporter.h"
#include "export/true_type_font_exporter_options.h"
#include "export/woff_importer.h"
#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

uint32_t ReadBE32(const uint8_t* aData) {
  return (uint32_t(aData[0]) << 24) | (uint32_t(aData[1]) << 16) | (uint32_t(aData[2]) << 8) | aData[3];
}

// The sfnt the importer reads, or false when the web font was refused.
bool ToSfnt(const uint8_t* aData, size_t aSize, TMemoryStream& aSfnt) {
  if (aSize >= 4 && (std::memcmp(aData, "wOFF", 4) == 0 || std::memcmp(aData, "wOF2", 4) == 0)) {
    TMemoryStream web;
    web.WriteBuffer(aData, int64_t(aSize));
    web.SetPosition(0);
    TWOFFImporter importer;
    importer.LoadWOFFFromStream(web);
    importer.SaveTTFToStream(aSfnt);
    aSfnt.SetPosition(0);
    return true;
  }
  aSfnt.WriteBuffer(aData, int64_t(aSize));
  aSfnt.SetPosition(0);
  // A collection: the first face's table directory.
  if (aSize >= 16 && std::memcmp(aData, "ttcf", 4) == 0) aSfnt.SetPosition(ReadBE32(aData + 12));
  return true;
}

// The export a user starts after opening the font. A refusal with a
// message is what the program shows; a crash or sanitizer report is the
// finding.
void Export(TFontContainer& aFont, bool aWasCFF) {
  TCustomTTFExportOptions options;
  options.ExportOption = TGlyphExportOption::eoDesktop;
  options.ExportAsCFF = aWasCFF;
  options.IncludeHinting = TTTFETriStateValue::tsvNever;
  options.ExportVar = aFont.IsVariable() ? TExportVar::evVariable : TExportVar::evSingleInstance;
  try {
    TOpenTypeExporter exporter(aFont, options, nullptr);
    TMemoryStream out;
    exporter.ExportToStream(out);
  } catch (const Exception&) {
  }
}

void SaveAndReload(TFontContainer& aFont) {
  const std::string file = fuzz::TempFolder() + "/font.vlp";
  {
    TVellumcraftProject project;
    project.SetFontContainer(&aFont);
    project.SetFileName(file);
    project.SaveToFile();
    project.SetFontContainer(nullptr);
  }
  TFontContainer again;
  TVellumcraftProject project;
  project.SetFontContainer(&again);
  project.SetFileName(file);
  project.LoadFromFile();
  project.SetFontContainer(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  auto font = std::make_unique<TFontContainer>();
  bool imported = false;
  bool wasCFF = false;
  try {
    TMemoryStream sfnt;
    if (ToSfnt(aData, aSize, sfnt)) {
      TOpenTypeImporter importer(font.get());
      importer.SetFixGlyphNames(TFixGlyphNames::fgnAlways);
      importer.ImportFromStream(sfnt, TImportContext::Normal);
      imported = true;
      wasCFF = importer.FontWasCFF();
    }
  } catch (const Exception&) {
    // A refusal with a message: what the program shows the user.
  }
  // What was imported must save and load as a project; a refusal there is
  // a finding too, so its exception is not caught.
  if (imported) {
    Export(*font, wasCFF);
    SaveAndReload(*font);
  }
  return 0;
}
