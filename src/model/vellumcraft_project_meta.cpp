#include "model/vellumcraft_project_meta.h"

#include "runtime/helpers_inifiles.h"
#include "runtime/kbl_system.h"

namespace vc {

TVellumcraftProjectMeta::TVellumcraftProjectMeta(TClock aClock) : fClock(std::move(aClock)) {
  WriteMetaSection("initial");
}

void TVellumcraftProjectMeta::WriteMetaSection(const std::string& aSection) {
  const std::time_t now = fClock ? fClock() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char saved[32];
  std::strftime(saved, sizeof saved, "%Y-%m-%dT%H:%M:%S", &local);
  fData.WriteInteger(aSection, "metaversion", 1);
  fData.WriteString(aSection, "vlversion", TSystemUtils::AppVersion());
  fData.WriteString(aSection, "saved", saved);
}

void TVellumcraftProjectMeta::SaveToStream(TStream& aStream) {
  WriteMetaSection("current");
  TMemIniFileHelper::SaveToStream(fData, aStream);
}

void TVellumcraftProjectMeta::LoadFromStream(TStream& aStream) { TMemIniFileHelper::LoadFromStream(fData, aStream); }

}  // namespace vc
