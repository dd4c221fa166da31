/*
 * Takes project metadata through construction, save, load and a second save, with a clock read
 * from a local variable so that stamped times compare as exact strings.
 */
#include "model/vellumcraft_project_meta.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "runtime/helpers_inifiles.h"
#include "runtime/kbl_system.h"
#include "runtime/streams_stream.h"

namespace vc {
namespace {

TEST(ProjectMeta, InitialSectionStaysAndCurrentFollowsEachSave) {
  // The zone is fixed before the first stamp is made, so the expected strings hold on a machine
  // set to any zone.
  setenv("TZ", "UTC", 1);
  tzset();
  std::time_t now = 1700000000;  // 2023-11-14 22:13:20 UTC
  TVellumcraftProjectMeta meta([&] { return now; });
  EXPECT_EQ(meta.Data().ReadString("initial", "saved", ""), "2023-11-14T22:13:20");
  EXPECT_EQ(meta.Data().ReadInteger("initial", "metaversion", 0), 1);
  EXPECT_EQ(meta.Data().ReadString("initial", "vlversion", ""), TSystemUtils::AppVersion());
  EXPECT_FALSE(meta.Data().SectionExists("current"));

  now += 3600;
  TMemoryStream first;
  meta.SaveToStream(first);
  // FF FE is the byte order mark of little-endian UTF-16.
  EXPECT_EQ(first.Memory()[0], 0xFF);
  EXPECT_EQ(first.Memory()[1], 0xFE);

  // A project opened later keeps the stored "initial" section.
  now += 86400;
  TVellumcraftProjectMeta reopened([&] { return now; });
  first.SetPosition(0);
  reopened.LoadFromStream(first);
  EXPECT_EQ(reopened.Data().ReadString("initial", "saved", ""), "2023-11-14T22:13:20");
  // Still 22:13:20 plus the 3600 seconds added before the first save. The day added since shows
  // only once the metadata is saved again.
  EXPECT_EQ(reopened.Data().ReadString("current", "saved", ""), "2023-11-14T23:13:20");
  TMemoryStream second;
  reopened.SaveToStream(second);
  second.SetPosition(0);
  TMemIniFile stored;
  TMemIniFileHelper::LoadFromStream(stored, second);
  EXPECT_EQ(stored.ReadString("initial", "saved", ""), "2023-11-14T22:13:20");
  EXPECT_EQ(stored.ReadString("current", "saved", ""), "2023-11-15T23:13:20");
  EXPECT_EQ(stored.ReadSections(), (std::vector<std::string>{"initial", "current"}));
}

}  // namespace
}  // namespace vc
