// Damaged project files under the sanitizers: truncated and flipped files,
// and files whose container and CRCs are valid around garbled block
// contents (so the block readers are reached). Each load either succeeds
// or raises an Exception with a message; the project is no longer loading,
// the font's bracket is closed, the font can be discarded, and no single
// allocation grows beyond what the file could justify.

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its header is not installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*aMalloc)(const volatile void*, size_t),
                                                        void (*aFree)(const volatile void*));
#endif

#include <atomic>
#include <random>

#include "../support/temp_folder.h"
#include "fontdata/font_stream_helpers.h"
#include "project_section_fixture.h"
#include "vellumcraft_project_test_support.h"

namespace vc {
namespace {

// The largest single allocation while recording (sanitizer builds only).
std::atomic<bool> gRecording{false};
std::atomic<size_t> gLargest{0};

#if defined(__SANITIZE_ADDRESS__)
void MallocHook(const volatile void*, size_t aSize) {
  if (!gRecording.load(std::memory_order_relaxed)) return;
  size_t seen = gLargest.load(std::memory_order_relaxed);
  while (aSize > seen && !gLargest.compare_exchange_weak(seen, aSize)) {
  }
}
void FreeHook(const volatile void*) {}
#endif

void StartRecording() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook) != 0;
  (void)installed;
#endif
  gLargest = 0;
  gRecording = true;
}

size_t StopRecording() {
  gRecording = false;
  return gLargest.load();
}

constexpr size_t cAllocationLimit = size_t(64) << 20;

class VellumcraftProjectDamage : public ::testing::Test {
protected:
  static void SetUpTestSuite() { testing::EnsureReferenceData(); }
  void SetUp() override { TGarbageCollector::SetActive(false); }
  void TearDown() override { TGarbageCollector::SetActive(true); }

  std::string Path(const std::string& aName) const { return folder.Path() + "/" + aName; }

  // Loads aBytes as a project into a fresh font; true when it loaded. A
  // failure must be an Exception with a message, the clean-up done.
  bool Load(const std::string& aBytes) {
    const std::string file = folder.Write("damaged.vlp", aBytes);
    testing::TProjectWithFont p(file);
    bool loaded = false;
    try {
      p.Project->LoadFromFile();
      loaded = true;
    } catch (const Exception& e) {
      EXPECT_STRNE(e.what(), "");
    }
    EXPECT_FALSE(p.Project->ProjectIsLoading());
    EXPECT_FALSE(p.Font->IsUpdating());
    p.Project->SetFontContainer(nullptr);
    p.Font.reset();
    return loaded;
  }

  // A project file with a valid container (CRCs included) around the given
  // block contents, in this order.
  std::string Container(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& aBlocks,
                        uint16_t aFormatMajor = 21) {
    TVellumcraftProjectFile file;
    std::vector<std::unique_ptr<TBytesStream>> streams;
    for (const auto& [tag, bytes] : aBlocks) {
      streams.push_back(std::make_unique<TBytesStream>(bytes));
      file.AddFileFromStream(TBlockTagRec(tag), *streams.back());
    }
    TMemoryStream out;
    file.SaveToStream(out);
    file.Close();
    std::string bytes(out.Bytes().begin(), out.Bytes().end());
    bytes[12] = static_cast<char>(aFormatMajor);
    return bytes;
  }

  testing::TTempFolder folder{"vc-project-damage"};
};

TEST_F(VellumcraftProjectDamage, TruncatedAndFlippedFiles) {
  testing::TProjectWithFont rich(Path("rich.vlp"));
  testing::FillRichFont(*rich.Font);
  rich.Project->SaveToFile();
  const std::string bytes = testing::FileText(Path("rich.vlp"));
  ASSERT_TRUE(Load(bytes));

  StartRecording();
  for (size_t length = 0; length < bytes.size(); length += (length < 400 ? 1 : 97))
    EXPECT_FALSE(Load(bytes.substr(0, length))) << length;
  std::mt19937 random(90211);
  for (int round = 0; round < 200; ++round) {
    std::string flipped = bytes;
    const int flips = 1 + round % 3;
    for (int k = 0; k < flips; ++k) flipped[random() % flipped.size()] ^= static_cast<char>(1 + random() % 255);
    Load(flipped);
  }
  EXPECT_LT(StopRecording(), cAllocationLimit);
}

// Garbled contents behind a valid container: every block the reader takes
// gets random bytes, random bytes behind a plausible version, and forged
// large counts; FONT stays a good font section except in its own cases.
TEST_F(VellumcraftProjectDamage, GarbledBlocks) {
  TFontContainer font;
  testing::FillRichFont(font);
  const std::vector<uint8_t> section = testing::SectionOf(font);
  ASSERT_TRUE(Load(Container({{"FONT", section}})));

  std::mt19937 random(5077);
  auto noise = [&](size_t aCount) {
    std::vector<uint8_t> b(aCount);
    for (uint8_t& x : b) x = static_cast<uint8_t>(random());
    return b;
  };
  auto withHead = [&](std::initializer_list<uint8_t> aHead, size_t aNoise) {
    std::vector<uint8_t> b(aHead);
    const std::vector<uint8_t> tail = noise(aNoise);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const std::vector<std::vector<uint8_t>> heads{
      {},
      {1, 0, 0, 0},                                      // LE version 1
      {2, 0, 0, 0},                                      // LE version 2
      {0, 0, 0, 1},                                      // BE version 1
      {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},              // LE 1, LE count huge
      {0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF},              // BE 1, BE count huge
      {6, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},  // GLYF format 6
      {0xFE, 0xFF, 0xFF, 0xFF},                          // -2
  };
  StartRecording();
  int loaded = 0, failed = 0;
  for (const char* tag : {"META", "XPRT", "NOTE", "PSET", "PROP", "LUTL", "GLYF", "ANCH", "KERN"})
    for (const auto& head : heads)
      for (size_t n : {0, 3, 64, 700}) {
        SCOPED_TRACE(::testing::Message() << tag << " " << head.size() << " " << n);
        std::vector<uint8_t> block(head);
        const std::vector<uint8_t> tail = noise(n);
        block.insert(block.end(), tail.begin(), tail.end());
        (Load(Container({{"FONT", section}, {tag, block}})) ? loaded : failed)++;
      }
  // The font section itself and an OpenType font block of an old format,
  // garbled.
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> garbled = section;
    for (int k = 0; k < 3; ++k) garbled[random() % garbled.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    Load(Container({{"FONT", garbled}}));
    Load(Container({{"FONT", withHead({0, 1, 0, 0, 0, 9}, 300)}}, 14));
  }
  EXPECT_LT(StopRecording(), cAllocationLimit);
  EXPECT_GT(failed, 0);
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace vc
