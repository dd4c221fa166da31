// Payloads packed and compiled in by the build read back as the files they
// were made from.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "runtime/qmc_inline_payloads.h"
#include "runtime/qmc_resource_group_inline.h"
#include "runtime/qmc_resource_inline.h"

namespace vc {
// Declared outside the unnamed namespace on purpose: inside it the names would have internal
// linkage and could not refer to the payloads defined by the build.
extern const TInlinePayload vcTestSinglePayload;
extern const TInlinePayload vcTestGroupPayload;

namespace {

std::string FixtureBytes(const std::string& aName) {
  // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, not
  // an error, and shows up as a failed comparison.
  std::ifstream in(std::string(VC_TEST_DATA_DIR) + "/inline/" + aName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string StreamBytes(TMemoryStream& aStream) {
  std::string s(static_cast<size_t>(aStream.Size()), '\0');
  // Reading starts at the position, so the stream is rewound first; afterwards it stands at its
  // end.
  aStream.SetPosition(0);
  if (!s.empty()) aStream.ReadBuffer(s.data(), static_cast<int64_t>(s.size()));
  return s;
}

TEST(InlinePayloads, SingleResourceIsTheFileUnchanged) {
  TqmcResourceInline resource;
  resource.LoadFromPayload(vcTestSinglePayload.Data, vcTestSinglePayload.Size);
  // Checked before StreamBytes moves the position.
  EXPECT_EQ(resource.Resource().MemoryStream.Position(), 0);
  EXPECT_EQ(StreamBytes(resource.Resource().MemoryStream), FixtureBytes("pairs.txt"));
}

TEST(InlinePayloads, GroupHandsOutEachFileByName) {
  TqmcResourceGroupInline group;
  group.LoadFromPayload(vcTestGroupPayload.Data, vcTestGroupPayload.Size);
  for (const char* name : {"MSWC437.dat", "OEM.dat"}) {
    TMemoryStream out;
    group.SaveResourceToStream(name, out);
    EXPECT_EQ(StreamBytes(out), FixtureBytes(name)) << name;
  }
  TMemoryStream out;
  // The lookup ignores case, but a name that is not in the group raises.
  group.SaveResourceToStream("mswc437.DAT", out);
  EXPECT_EQ(StreamBytes(out), FixtureBytes("MSWC437.dat"));
  EXPECT_THROW(group.SaveResourceToStream("MSWC850.dat", out), Exception);
}

}  // namespace
}  // namespace vc
