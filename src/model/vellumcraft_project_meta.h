#pragma once
// The META block of a project: which program version created the project
// (section "initial", written when the object is made) and last saved it
// (section "current", written before every save). Keys: "metaversion" (1),
// "vlversion" (the program version, four numbers) and "saved" (local date
// and time as ISO 8601 text, whatever the user's locale).

#include <ctime>
#include <functional>
#include <string>

#include "runtime/mem_ini_file.h"

namespace vc {

class TStream;

class TVellumcraftProjectMeta {
public:
  using TClock = std::function<std::time_t()>;

  // Writes the "initial" section; aClock gives the current time (the system
  // clock when empty).
  explicit TVellumcraftProjectMeta(TClock aClock = {});

  // Writes the "current" section, then the ini in its stored form.
  void SaveToStream(TStream& aStream);
  // Replaces the content with the stored ini (also the "initial" section).
  void LoadFromStream(TStream& aStream);

  const TMemIniFile& Data() const { return fData; }

private:
  void WriteMetaSection(const std::string& aSection);

  TMemIniFile fData;
  TClock fClock;
};

}  // namespace vc
