/*
 * Keeps four groups of editor settings and passes a change in any of them to one handler. Each
 * part calls Changed, which stays silent while an update bracket is open. Saving builds the block
 * in memory so that the count and lengths can be filled in afterwards; loading uses those lengths
 * to step from section to section.
 */
#include "model/vellumcraft_project_settings.h"

#include "model/project_stream_io.h"
#include "model/vellumcraft_project_data_types.h"
#include "runtime/streams_streamguard.h"
#include "runtime/streams_substream.h"

namespace vc {

using namespace project_io;

TVellumcraftProjectSettings::TVellumcraftProjectSettings()
    : fAnchors(std::make_unique<TAnchorSettings>()),
      fGuideLines(std::make_unique<TGuideLineSettings>()),
      fGrid(std::make_unique<TGridSettings>()),
      fMetrics(std::make_unique<TMetricsSettings>()) {
  // The handlers capture this, so the object must stay at its address; the deleted copy operations
  // see to that.
  fAnchors->SetOnChange([this](TAnchorSettings&) { Changed(); });
  fGuideLines->SetOnChange([this](TGuideLineSettings&) { Changed(); });
  fGrid->SetOnChange([this](TGridSettings&) { Changed(); });
  fMetrics->SetOnChange([this](TMetricsSettings&) { Changed(); });
}

TVellumcraftProjectSettings::~TVellumcraftProjectSettings() = default;

void TVellumcraftProjectSettings::EndUpdate() {
  // The last close reports even if nothing changed in between. The count stops at 0, so a call
  // without an open bracket reports too.
  if (fUpdateCount > 0) --fUpdateCount;
  Changed();
}

void TVellumcraftProjectSettings::Changed() {
  if (fUpdateCount == 0) DoChange();
}

void TVellumcraftProjectSettings::DoChange() {
  if (fOnChange) fOnChange(*this);
}

void TVellumcraftProjectSettings::SaveToStream(TStream& aStream) {
  TMemoryStream block;
  fNumberOfSections = 0;
  WriteLE<uint32_t>(block, 1);
  WriteLE<uint32_t>(block, 0);
  // The length is written as 0 and patched once the part is stored. A 20-byte part with start 8
  // ends at 36, so 36 - 8 - 8 = 20 goes to offset 12.
  auto section = [&](const char* aTag, const std::function<void(TStream&)>& aWrite) {
    ++fNumberOfSections;
    const int64_t start = block.Position();
    WriteLE<uint32_t>(block, TBlockTagRec(aTag).Sig());
    WriteLE<uint32_t>(block, 0);
    aWrite(block);
    const int64_t end = block.Position();
    block.SetPosition(start + 4);
    WriteLE<uint32_t>(block, static_cast<uint32_t>(end - start - 8));
    block.SetPosition(end);
  };
  section("GUID", [&](TStream& s) { fGuideLines->SaveToStream(s); });
  section("METR", [&](TStream& s) { fMetrics->SaveToStream(s); });
  section("GRID", [&](TStream& s) { fGrid->SaveToStream(s); });
  section("ANCH", [&](TStream& s) { fAnchors->SaveToStream(s); });
  block.SetPosition(4);
  WriteLE<uint32_t>(block, static_cast<uint32_t>(fNumberOfSections));
  // aStream is first touched here, so a part that throws above leaves it unwritten.
  block.SaveToStream(aStream);
}

void TVellumcraftProjectSettings::LoadFromStream(TStream& aStream) {
  TStreamGuard guard(aStream);
  const uint32_t version = ReadLE<uint32_t>(guard);
  const uint32_t count = ReadLE<uint32_t>(guard);
  if (version != 1) return;
  for (uint32_t i = 0; i < count; ++i) {
    const TBlockTagRec tag = TBlockTagRec::FromSig(ReadLE<uint32_t>(guard));
    const uint32_t length = ReadLE<uint32_t>(guard);
    const int64_t start = guard.Position();
    // Made outside the try: a bad length ends the load, while a failure inside a part is only
    // logged.
    TSubStream window(aStream, start, length);
    try {
      if (tag == TBlockTagRec("GUID")) fGuideLines->LoadFromStream(window);
      else if (tag == TBlockTagRec("METR")) fMetrics->LoadFromStream(window);
      else if (tag == TBlockTagRec("GRID")) fGrid->LoadFromStream(window);
      else if (tag == TBlockTagRec("ANCH")) fAnchors->LoadFromStream(window);
      else LogNotice("Unknown project settings block \"%-4s\" detected. Will be discarded when project is saved!",
                     {tag.ToString()});
    } catch (const std::exception&) {
      LogNotice("Failed to read section!", {});
    }
    // Continues at the stated end, however much the part consumed.
    guard.SetPosition(start + length);
  }
}

}  // namespace vc
