/*
 * Checks the project file container from both sides: files written by TVellumcraftProjectFile are
 * parsed by a reference script, and files of that script are loaded by the class. Other tests
 * patch bytes of saved files and expect a refusal, a warning or an exception. The offsets they use
 * follow from the layout: a header of 20 bytes, directory entries of 17 bytes each, then the
 * blocks. The block size limit and the message dialog function are shared by the whole process, so
 * the fixture resets them after each test.
 */
#include "model/vellumcraft_project_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "model_test_support.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/streams_substream.h"
#include "support/oracle.h"

namespace vc {
namespace {

using Bytes = std::vector<uint8_t>;

// Script handed to RunOracle; its first argument chooses between writing a file from a JSON
// description and parsing a file into JSON.
const char* const cOracle = "model/oracle/vlp_reference.py";

// One draw gives one byte, and equal seeds give equal sequences. A longer request with the same
// seed therefore only extends the shorter one, which the search for an exact compressed length
// builds on.
Bytes RandomBytes(size_t aCount, uint32_t aSeed) {
  std::mt19937 random(aSeed);
  Bytes b(aCount);
  for (uint8_t& x : b) x = static_cast<uint8_t>(random());
  return b;
}

// Text-like bytes that compress well.
Bytes WordBytes(size_t aCount, uint32_t aSeed) {
  static const char* words[] = {"glyph ", "contour ", "anchor ", "kern ", "ligature ", "outline "};
  std::mt19937 random(aSeed);
  Bytes b;
  while (b.size() < aCount) {
    const char* w = words[random() % 6];
    b.insert(b.end(), w, w + std::strlen(w));
  }
  // The loop stops after the word that reaches the count, so the last word may be cut here to meet
  // the length exactly.
  b.resize(aCount);
  return b;
}

// Reads from the start wherever the stream stands, and leaves it at the end. An empty stream is
// not read at all.
Bytes StreamBytes(TStream& aStream) {
  Bytes b(static_cast<size_t>(aStream.Size()));
  aStream.SetPosition(0);
  if (!b.empty()) aStream.ReadBuffer(b.data(), static_cast<int64_t>(b.size()));
  return b;
}

// Gives no bytes when the file cannot be opened, so a missing file shows up in the checks of the
// caller.
Bytes ReadAll(const std::string& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& aPath, const Bytes& aBytes) {
  std::ofstream out(aPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
}

// Two lower-case digits for each byte, the high half first (0xAB gives ab), as the reference
// reader reports block contents.
std::string Hex(const Bytes& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : aBytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

class ProjectFileTest : public ::testing::Test {
protected:
  void SetUp() override { fFolder = testing::MakeTempFolder("vc-vlp"); }
  // The error code overload keeps a failed removal from throwing. Without the two resets, a limit
  // lowered to 1 MiB would make later tests with larger blocks fail, and a dialog function would
  // stay installed whose captured locals are gone.
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(fFolder, ec);
    TVellumcraftProjectFile::SetMaxBlockSize(cVLPDefaultMaxBlockSize);
    SetMessageDlgFunction({});
  }
  std::string Path(const std::string& aName) const { return fFolder + "/" + aName; }

  // Saves blocks (tag, content) with our writer; returns the file bytes.
  Bytes Save(const std::vector<std::pair<std::string, Bytes>>& aBlocks) {
    // Declared before the file, the streams are destroyed after it and are alive while it saves.
    // Held by pointer, they also keep their addresses when the vector grows.
    std::vector<std::unique_ptr<TBytesStream>> streams;
    TVellumcraftProjectFile file;
    for (const auto& [tag, content] : aBlocks) {
      streams.push_back(std::make_unique<TBytesStream>(content));
      file.AddFileFromStream(TBlockTagRec(tag), *streams.back());
    }
    TMemoryStream out;
    file.SaveToStream(out);
    return out.Bytes();
  }

  // Writes a file with the reference writer.
  std::string ReferenceFile(const nlohmann::json& aSpec, const std::string& aName) {
    const std::string spec = Path(aName + ".json");
    // The temporary stream closes at the end of this statement, so the description is completely
    // on disk before the script starts.
    std::ofstream(spec) << aSpec.dump();
    const testing::TOracleResult r = testing::RunOracle(cOracle, {"write", Path(aName), spec});
    // An ASSERT would not compile here, because it returns without a value. After a failure the
    // path is still returned, and loading it fails in the caller.
    EXPECT_EQ(r.Status, 0);
    return Path(aName);
  }

  nlohmann::json Block(const std::string& aTag, const Bytes& aContent, bool aPacked) {
    // The counter keeps the content files apart when one test uses a tag several times, for
    // instance FONT in several files.
    const std::string path = Path(aTag + std::to_string(fCounter++) + ".bin");
    WriteAll(path, aContent);
    return {{"tag", aTag}, {"file", path}, {"packed", aPacked}};
  }

  std::string fFolder;
  int fCounter = 0;
};

TEST_F(ProjectFileTest, OurFilesPassTheReferenceReader) {
  const std::vector<std::pair<std::string, Bytes>> blocks = {
      {"META", WordBytes(300, 1)},         {"GLYF", WordBytes(300000, 2)}, {"PSET", RandomBytes(77, 3)},
      {"LUTL", {}},                        {"FONT", RandomBytes(40000, 4)}, {"XPRT", WordBytes(5000, 5)},
  };
  // FONT comes from a callback, XPRT from a file.
  const std::string xprt = Path("xprt.bin");
  WriteAll(xprt, blocks[5].second);
  std::vector<std::unique_ptr<TBytesStream>> streams;
  TVellumcraftProjectFile file;
  for (size_t i = 0; i < 4; ++i) {
    streams.push_back(std::make_unique<TBytesStream>(blocks[i].second));
    file.AddFileFromStream(TBlockTagRec(blocks[i].first), *streams.back());
  }
  int calls = 0;
  // The content is asked for during saving, not here, so everything captured by reference must
  // live until then. The counter checks that saving asks exactly once.
  file.AddFileFromCallback(TBlockTagRec("FONT"), [&](const TBlockTagRec& aTag, TStream& aStream) {
    ++calls;
    EXPECT_EQ(aTag.ToString(), "FONT");
    aStream.WriteBuffer(blocks[4].second.data(), static_cast<int64_t>(blocks[4].second.size()));
    return true;
  });
  file.AddFileFromFile(TBlockTagRec("XPRT"), xprt);
  // Adding the same tag and path again is refused. Equal tags through callbacks are accepted, as a
  // later test shows.
  EXPECT_THROW(file.AddFileFromFile(TBlockTagRec("XPRT"), xprt), EVellumcraftProjectException);
  file.SaveToFile(Path("ours.vlp"));
  file.Close();
  EXPECT_EQ(calls, 1);

  const testing::TOracleResult r = testing::RunOracle(cOracle, {"parse", Path("ours.vlp")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const nlohmann::json parsed = nlohmann::json::parse(r.Output);
  EXPECT_EQ(parsed["format"], nlohmann::json({21, 0}));
  ASSERT_EQ(parsed["blocks"].size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    const nlohmann::json& b = parsed["blocks"][i];
    SCOPED_TRACE(blocks[i].first);
    EXPECT_EQ(b["tag"], blocks[i].first);
    // Whether a block is packed follows from its tag, not from its content or from how it was
    // added.
    EXPECT_EQ(b["flags"], IsPackedBlockTag(TBlockTagRec(blocks[i].first)) ? 1 : 0);
    EXPECT_EQ(b["crc"], b["content_crc"]);
    EXPECT_EQ(b["content"], Hex(blocks[i].second));
  }
  EXPECT_EQ(parsed["blocks"][3]["table"], nlohmann::json({0}));  // empty content: one chunk

  TVellumcraftProjectFile back;
  ASSERT_TRUE(back.LoadFromFile(Path("ours.vlp")));
  EXPECT_FALSE(back.HasWarnings());
  for (const auto& [tag, content] : blocks) {
    TStream* s = back.GetStream(TBlockTagRec(tag));
    ASSERT_NE(s, nullptr) << tag;
    EXPECT_EQ(StreamBytes(*s), content) << tag;
  }
  // An unknown tag gives null and no exception, so callers have to check the result.
  EXPECT_EQ(back.GetStream(TBlockTagRec("NONE")), nullptr);

  // Equal content gives equal files.
  EXPECT_EQ(Save(blocks), Save(blocks));
}

TEST_F(ProjectFileTest, ReadsFilesOfTheReferenceWriter) {
  for (int seed = 1; seed <= 4; ++seed) {
    // The content grows from 30,000 to 120,000 bytes over the four rounds, so packed blocks of
    // quite different lengths are read.
    const Bytes glyf = RandomBytes(30000 * size_t(seed), 10 + seed);
    const Bytes meta = WordBytes(2000, 20 + seed);
    const Bytes plain = RandomBytes(500, 30 + seed);
    const nlohmann::json spec = {{"seed", seed},
                                 {"blocks", {Block("GLYF", glyf, true), Block("PSET", plain, false),
                                             Block("META", meta, true)}}};
    TVellumcraftProjectFile file;
    ASSERT_TRUE(file.LoadFromFile(ReferenceFile(spec, "ref" + std::to_string(seed) + ".vlp")));
    EXPECT_FALSE(file.HasWarnings());
    EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("GLYF"))), glyf);
    EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("META"))), meta);
    EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("PSET"))), plain);
  }
}

TEST_F(ProjectFileTest, ChunkSizesFollowTheCompressedLength) {
  // Each limit is tested with the last length below it and the first one on it: 10,239 still gives
  // chunks of 1,024 bytes, 10,240 already gives 2,048.
  const struct {
    uint64_t length;
    uint32_t k;
  } cases[] = {{0, 1024},       {10239, 1024},  {10240, 2048},   {51199, 2048},  {51200, 8192},
               {102399, 8192},  {102400, 32768}, {1023999, 32768}, {1024000, 524288}};
  for (const auto& c : cases) EXPECT_EQ(ChunkSizeForCompressedLength(c.length), c.k) << c.length;

  // Random content whose zlib stream is exactly 10,239 and 10,240 bytes long.
  for (const uint64_t target : {uint64_t(10239), uint64_t(10240)}) {
    Bytes content;
    // Random bytes do not shrink: zlib stores them with a few bytes of overhead. One of the inputs
    // slightly shorter than the target should thus give a stream of exactly that length; if none
    // does, the assertion below stops the test.
    for (size_t n = target - 40; n < target && content.empty(); ++n) {
      const Bytes candidate = RandomBytes(n, 99);
      // The length is both input and output: it goes in as the room available and comes back as
      // the bytes used, so it has to be set again for each candidate.
      uLongf length = compressBound(static_cast<uLong>(n));
      Bytes z(length);
      compress(z.data(), &length, candidate.data(), static_cast<uLong>(n));
      if (length == target) content = candidate;
    }
    ASSERT_FALSE(content.empty()) << target;
    WriteAll(Path("exact.vlp"), Save({{"GLYF", content}}));
    const testing::TOracleResult r = testing::RunOracle(cOracle, {"parse", Path("exact.vlp")});
    ASSERT_EQ(r.Status, 0) << r.Output;
    const nlohmann::json b = nlohmann::json::parse(r.Output)["blocks"][0];
    EXPECT_EQ(b["k"], target == 10239 ? 1024 : 2048);
    // 10,239 bytes in chunks of 1,024 need ten chunks, the last one a byte short; 10,240 bytes in
    // chunks of 2,048 fill five exactly.
    EXPECT_EQ(b["c"], target == 10239 ? 10 : 5);
    // Two numbers of four bytes, C and K, and four bytes for each chunk precede the stream: 10,239
    // + 8 + 40 = 10,287 and 10,240 + 8 + 20 = 10,268.
    EXPECT_EQ(b["size"], target + 8 + 4 * b["c"].get<uint64_t>());
  }

  // Every shuffled table is a permutation with the last chunk last.
  for (uint32_t count : {1u, 2u, 3u, 17u, 200u}) {
    std::vector<uint32_t> table = ShuffleChunkTable(count, count * 7);
    // This has to be checked before sorting, which would put the largest number last in any case.
    EXPECT_EQ(table.back(), count - 1);
    std::sort(table.begin(), table.end());
    // In a sorted permutation each number equals its index, so a duplicate or a gap shows at once.
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(table[i], i);
  }
}

// Large packed blocks are written as one zlib stream in independent pieces
// and read back piece by piece. Content with the bytes of a full-flush
// marker (00 00 FF FF) inside incompressible runs, whose stored blocks carry
// them verbatim, gives false piece starts: reading must see through them,
// in our pieced streams and in the single stream of the reference writer.
TEST_F(ProjectFileTest, LargeBlocksInPieces) {
  // Twelve parts alternate between words and noise and grow in size, about 3.2 million bytes in
  // all, so well and badly compressible stretches fall at changing places within the pieces.
  Bytes content;
  for (uint32_t part = 0; part < 12; ++part) {
    const Bytes words = WordBytes(150000 + 7000 * part, 40 + part);
    Bytes noise = RandomBytes(60000 + 3000 * part, 60 + part);
    // The step of 4,099 is no power of two, so the false markers fall at varying positions
    // relative to the piece and chunk limits.
    for (size_t at = 100; at + 4 < noise.size(); at += 4099) {
      noise[at] = noise[at + 1] = 0x00;
      noise[at + 2] = noise[at + 3] = 0xFF;
    }
    content.insert(content.end(), words.begin(), words.end());
    content.insert(content.end(), noise.begin(), noise.end());
  }
  const Bytes plain = WordBytes(4 << 20, 70);

  const Bytes ours = Save({{"FONT", content}, {"GLYF", plain}});
  WriteAll(Path("pieces.vlp"), ours);
  const testing::TOracleResult r = testing::RunOracle(cOracle, {"parse", Path("pieces.vlp")});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const nlohmann::json parsed = nlohmann::json::parse(r.Output);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(parsed["blocks"][i]["crc"], parsed["blocks"][i]["content_crc"]) << i;
    EXPECT_EQ(parsed["blocks"][i]["content"], Hex(i == 0 ? content : plain)) << i;
  }
  EXPECT_EQ(Save({{"FONT", content}, {"GLYF", plain}}), ours);  // the pieces do not depend on timing

  const std::string reference = ReferenceFile(
      {{"blocks", {Block("FONT", content, true), Block("GLYF", plain, true)}}}, "single.vlp");
  for (const std::string& path : {Path("pieces.vlp"), reference}) {
    SCOPED_TRACE(path);
    TVellumcraftProjectFile file;
    ASSERT_TRUE(file.LoadFromFile(path));
    EXPECT_FALSE(file.HasWarnings());
    EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("FONT"))), content);
    EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("GLYF"))), plain);
  }

  // Pieces of other sizes: of 256 KiB but a longer last one (by far, by a
  // byte), shorter ones, and of 1 MiB.
  const struct {
    size_t Size;
    // Positions in the unpacked content at which the reference writer flushes. 100, 356, 612 and
    // 868 KiB in 1 MiB, for example, give pieces of 100, 256, 256, 256 and 156 KiB.
    std::vector<size_t> FlushAt;
  } others[] = {{3 << 20, {256 << 10, 512 << 10}}, {(512 << 10) + 1, {256 << 10}},
                  {1 << 20, {100 << 10, 356 << 10, 612 << 10, 868 << 10}}, {3 << 20, {1 << 20, 2 << 20}}};
  for (const auto& other : others) {
    SCOPED_TRACE(other.Size);
    // Hides the outer content, which stays unchanged and is needed again below for the size limit.
    Bytes content = WordBytes(other.Size, 80);
    content.back() = 0xAB;  // a byte of its own: the stream ends on a literal
    nlohmann::json block = Block("FONT", content, true);
    block["flush_at"] = other.FlushAt;
    TVellumcraftProjectFile file;
    ASSERT_TRUE(file.LoadFromFile(ReferenceFile({{"blocks", {block}}}, "flushed.vlp")));
    EXPECT_FALSE(file.HasWarnings());
    EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("FONT"))), content);
  }

  // A changed byte inside the pieces: the block fails, the other one reads.
  Bytes flipped = ours;
  // Start of the first block: the header of 20 bytes and two directory entries of 17 bytes. A
  // quarter of the file further on is still FONT, as its noise hardly shrinks while GLYF consists
  // of words only.
  const size_t font = 20 + 2 * 17;
  flipped[font + flipped.size() / 4] ^= 0x5A;
  TBytesStream s(flipped);
  TVellumcraftProjectFile file;
  EXPECT_FALSE(file.LoadFromStream(s));
  EXPECT_EQ(file.LastError(), "The project file is corrupt.");
  // GLYF is still readable although loading as a whole returned false.
  EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("GLYF"))), plain);

  // The block size limit holds for pieced streams too.
  TBytesStream again(Save({{"GLYF", Bytes(100, 1)}, {"FONT", content}}));
  // One byte less than FONT needs. The limit is lowered only after saving, because saving checks
  // it too and would throw.
  TVellumcraftProjectFile::SetMaxBlockSize(int64_t(content.size()) - 1);
  TVellumcraftProjectFile limited;
  EXPECT_FALSE(limited.LoadFromStream(again));
  EXPECT_EQ(limited.LastError(), "The project file is corrupt.");
}

// Patches the format version of a saved file.
Bytes WithFormat(Bytes aFile, uint16_t aMajor, uint16_t aMinor) {
  // Major and minor version are little-endian 16-bit numbers at offsets 12 and 14, so 21.1 becomes
  // 21, 0, 1, 0. The file is passed by value and the caller's bytes stay as they were.
  aFile[12] = static_cast<uint8_t>(aMajor);
  aFile[13] = static_cast<uint8_t>(aMajor >> 8);
  aFile[14] = static_cast<uint8_t>(aMinor);
  aFile[15] = static_cast<uint8_t>(aMinor >> 8);
  return aFile;
}

TEST_F(ProjectFileTest, BlockCountsAndFormatVersions) {
  // Twelve blocks are the most a file may hold. Thirteen are refused on both sides: loading
  // reports a file of another kind, saving throws.
  std::vector<std::pair<std::string, Bytes>> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({"BL" + std::to_string(10 + i), RandomBytes(10, i)});
  TBytesStream ok(Save(twelve));
  TVellumcraftProjectFile file;
  EXPECT_TRUE(file.LoadFromStream(ok));
  EXPECT_EQ(file.Blocks().Count(), 12);

  nlohmann::json blocks = nlohmann::json::array();
  for (int i = 0; i < 13; ++i) blocks.push_back(Block("B" + std::to_string(100 + i), RandomBytes(5, i), false));
  TBytesStream thirteen(ReadAll(ReferenceFile({{"blocks", blocks}}, "thirteen.vlp")));
  TVellumcraftProjectFile refused;
  EXPECT_FALSE(refused.LoadFromStream(thirteen));
  EXPECT_EQ(refused.LastError(), "File is not a Vellumcraft Project File");

  TVellumcraftProjectFile writer;
  writer.AddFileFromCallback(TBlockTagRec("A"), {});
  for (int i = 0; i < 12; ++i) writer.AddFileFromCallback(TBlockTagRec("B" + std::to_string(i)), {});
  TMemoryStream untouched;
  EXPECT_THROW(writer.SaveToStream(untouched), EWriteException);
  // The refusal comes before the first byte is written, so a target stream is not left with half a
  // file.
  EXPECT_EQ(untouched.Size(), 0);

  const Bytes saved = Save({{"META", WordBytes(100, 1)}});
  std::vector<std::pair<std::string, TMsgDlgType>> asked;
  int answer = mrNone;
  // Replaces the message dialog: it notes what was asked and returns the current answer. The
  // answer is captured by reference, so each case below can change it without installing the
  // function again.
  SetMessageDlgFunction([&](const std::string& aMessage, TMsgDlgType aType, TMsgDlgButtons, int) {
    asked.push_back({aMessage, aType});
    return answer;
  });
  // A newer minor version asks with a warning, and only mrNo goes on loading; the other answers,
  // mrNone included, stop it. A newer major version shows an error and is not loaded even with
  // mrNo. Older and equal versions load without a question.
  const struct {
    uint16_t major, minor;
    int answer;
    bool loads, asks, warns;
  } cases[] = {
      {21, 1, mrNo, true, true, true},     {21, 1, mrYes, false, true, false}, {21, 1, mrCancel, false, true, false},
      {21, 1, mrNone, false, true, false}, {22, 0, mrNo, false, true, false},  {14, 0, mrNo, true, false, false},
      {21, 0, mrNo, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + " answer " + std::to_string(c.answer));
    // The list collects over all cases, so it must be empty before each one for the count to hold.
    asked.clear();
    answer = c.answer;
    TBytesStream s(WithFormat(saved, c.major, c.minor));
    TVellumcraftProjectFile f;
    EXPECT_EQ(f.LoadFromStream(s), c.loads);
    EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
    EXPECT_EQ(f.HasWarnings(), c.warns);
    // A load stopped at the dialog leaves no error text. Callers cannot tell it from success by
    // LastError and need the returned value.
    EXPECT_EQ(f.LastError(), "");
    if (c.warns) {
      EXPECT_EQ(f.Warnings()[0], "Project file is stored in a newer format and might contain unsupported features");
    }
    if (c.asks) {
      EXPECT_EQ(asked[0].second, c.major > 21 ? TMsgDlgType::mtError : TMsgDlgType::mtWarning);
    }
    // The version is known even when the file was not loaded.
    EXPECT_EQ(f.Version().VerMajor, c.major);
  }
}

TEST_F(ProjectFileTest, DamagedPackedBlocksFailAlone) {
  const Bytes glyf = RandomBytes(9000, 5);
  const Bytes plain = RandomBytes(300, 6);
  nlohmann::json bad = Block("GLYF", glyf, true);
  // Overrides the chunk size with a value that is no power of two, so only this block is invalid.
  bad["k"] = 3000;
  const std::string path =
      ReferenceFile({{"blocks", {bad, Block("PSET", plain, false), Block("META", glyf, true)}}}, "k3000.vlp");
  TVellumcraftProjectFile file;
  EXPECT_FALSE(file.LoadFromFile(path));
  EXPECT_EQ(file.LastError(), "The project file is corrupt.");
  EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("PSET"))), plain);
  EXPECT_EQ(StreamBytes(*file.GetStream(TBlockTagRec("META"))), glyf);
  // The damaged block still has a stream, but an empty one; it is not null as for an unknown tag.
  EXPECT_EQ(file.GetStream(TBlockTagRec("GLYF"))->Size(), 0);

  // Forged counts, sizes and tables of a packed block (stored at offset 37).
  const Bytes good = Save({{"GLYF", RandomBytes(5000, 7)}});  // C = 5, K = 1024
  // Returns a copy of the good file with one little-endian 32-bit number replaced, so each case
  // holds a single fault.
  auto forged = [&](size_t aAt, uint32_t aValue) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[aAt + i] = static_cast<uint8_t>(aValue >> (8 * i));
    return b;
  };
  // A packed block begins with C at offset 0 and K at 4; the table T follows from 8 with four
  // bytes for each chunk.
  const size_t block = 20 + 17;
  // The stream of about 5,000 bytes needs exactly five chunks of 1,024, so a C of 4 or 6
  // contradicts the length, as does a K of 2,048, which would need three. The first table entry
  // becomes 9, outside 0 to 4, or a copy of the second; two bytes suffice for that copy. The last
  // entry, at 8 + 16, must be 4 and becomes 0.
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"C zero", forged(block, 0)},
      {"C huge", forged(block, 0x40000000)},
      {"C one more", forged(block, 6)},
      {"C one less", forged(block, 4)},
      {"K zero", forged(block + 4, 0)},
      {"K not a power of two", forged(block + 4, 1000)},
      {"K larger", forged(block + 4, 2048)},
      {"T out of range", forged(block + 8, 9)},
      {"T duplicate", forged(block + 8, uint32_t(good[block + 12]) | uint32_t(good[block + 13]) << 8)},
      {"T last moved", forged(block + 8 + 16, 0)},
  };
  for (const auto& c : cases) {
    TBytesStream s(c.file);
    TVellumcraftProjectFile f;
    EXPECT_FALSE(f.LoadFromStream(s)) << c.what;
    EXPECT_EQ(f.LastError(), "The project file is corrupt.") << c.what;
  }

  // A zlib bomb: 64 MiB of zeros against a 1 MiB limit.
  const Bytes zeros(64u << 20, 0);
  // Saved before the limit is lowered, since saving would otherwise refuse the block itself.
  const Bytes bomb = Save({{"GLYF", zeros}});
  // Shows that the packed size gives no hint of the 64 MiB inside, so the limit has to act on the
  // unpacked length.
  EXPECT_LT(bomb.size(), 200000u);
  TVellumcraftProjectFile::SetMaxBlockSize(1 << 20);
  TBytesStream s(bomb);
  TVellumcraftProjectFile f;
  EXPECT_FALSE(f.LoadFromStream(s));
  EXPECT_EQ(f.LastError(), "The project file is corrupt.");
  // Nothing is saved that could not be opened again.
  EXPECT_THROW(Save({{"GLYF", Bytes((1 << 20) + 1, 1)}}), EWriteException);
  // The same length is accepted under PSET, so the limit does not apply to all tags.
  EXPECT_NO_THROW(Save({{"PSET", Bytes((1 << 20) + 1, 1)}}));
}

TEST_F(ProjectFileTest, DirectoryErrorsAndChecksums) {
  Bytes file = Save({{"PSET", RandomBytes(100, 1)}, {"META", WordBytes(100, 2)}});
  // One byte less than the header.
  TBytesStream shortHeader(Bytes(file.begin(), file.begin() + 19));
  TVellumcraftProjectFile a;
  EXPECT_FALSE(a.LoadFromStream(shortHeader));
  EXPECT_EQ(a.LastError(), "Unexpected end of file");
  // The first directory entry ends at 37 and the second at 54, so the cut falls within the second.
  TBytesStream shortDirectory(Bytes(file.begin(), file.begin() + 40));
  TVellumcraftProjectFile b;
  EXPECT_FALSE(b.LoadFromStream(shortDirectory));
  EXPECT_EQ(b.LastError(), "Unexpected end of file");
  Bytes wrongSignature = file;
  wrongSignature[1] = 'W';
  TBytesStream ws(wrongSignature);
  TVellumcraftProjectFile c;
  EXPECT_FALSE(c.LoadFromStream(ws));
  EXPECT_EQ(c.LastError(), "File is not a Vellumcraft Project File");
  Bytes none = file;
  // A block count of zero: loading returns false but sets no error text.
  none[16] = 0;
  TBytesStream ns(none);
  TVellumcraftProjectFile d;
  EXPECT_FALSE(d.LoadFromStream(ns));
  EXPECT_EQ(d.LastError(), "");

  // A block beyond the end raises from LoadFromFile.
  Bytes beyond = file;
  // Two high bytes in the first directory entry put the start of the block far behind the end of
  // this small file.
  beyond[20 + 9] = 0xFF;
  beyond[20 + 10] = 0xFF;
  WriteAll(Path("beyond.vlp"), beyond);
  TVellumcraftProjectFile e;
  try {
    e.LoadFromFile(Path("beyond.vlp"));
    // Reached only when loading returns instead of raising, which would otherwise pass unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& ex) {
    EXPECT_STREQ(ex.what(), "Substream offset is out of range");
  }

  // A wrong CRC is a warning; the complement of the right one is accepted.
  for (const bool complement : {false, true}) {
    Bytes crc = file;
    // The two directory entries start at 20 and 37, each with its CRC as a little-endian number at
    // offset 4.
    for (size_t entry : {size_t(20), size_t(37)}) {
      uint32_t v = uint32_t(crc[entry + 4]) | uint32_t(crc[entry + 5]) << 8 | uint32_t(crc[entry + 6]) << 16 |
                   uint32_t(crc[entry + 7]) << 24;
      // A single changed bit is enough for a wrong CRC.
      v = complement ? ~v : v ^ 1;
      for (int i = 0; i < 4; ++i) crc[entry + 4 + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    TBytesStream cs(crc);
    TVellumcraftProjectFile f;
    EXPECT_TRUE(f.LoadFromStream(cs));
    // One warning for each of the two blocks. The contents are kept all the same, as the next
    // check shows.
    EXPECT_EQ(f.Warnings().size(), complement ? 0u : 2u);
    EXPECT_EQ(StreamBytes(*f.GetStream(TBlockTagRec("META"))), WordBytes(100, 2));
  }

  // Equal tags through callbacks: the first one is found.
  TVellumcraftProjectFile twice;
  twice.AddFileFromCallback(TBlockTagRec("TEXT"), [](const TBlockTagRec&, TStream& s) {
    s.WriteBuffer("one", 3);
    return true;
  });
  twice.AddFileFromCallback(TBlockTagRec("TEXT"), [](const TBlockTagRec&, TStream& s) {
    s.WriteBuffer("two", 3);
    return true;
  });
  TMemoryStream out;
  twice.SaveToStream(out);
  TVellumcraftProjectFile read;
  // The stream is passed on as saving left it, without a rewind in between.
  ASSERT_TRUE(read.LoadFromStream(out));
  EXPECT_EQ(StreamBytes(*read.GetStream(TBlockTagRec("TEXT"))), (Bytes{'o', 'n', 'e'}));
}

TEST_F(ProjectFileTest, DamagedFilesGiveCleanErrors) {
  const Bytes file = Save({{"META", WordBytes(3000, 1)}, {"PSET", RandomBytes(100, 2)}, {"GLYF", RandomBytes(600, 3)}});
  // Tells three endings apart: 1 for loaded, 0 for refused with a return value, 2 for an exception
  // of our own type. Any other exception would leave the lambda and fail the test.
  auto load = [](const Bytes& aBytes) {
    TBytesStream s(aBytes);
    TVellumcraftProjectFile f;
    try {
      return f.LoadFromStream(s) ? 1 : 0;
    } catch (const Exception&) {
      return 2;
    }
  };
  // The last block reaches to the end of the file, so a cut at any length loses needed bytes and
  // must not count as loaded.
  for (size_t n = 0; n < file.size(); ++n) EXPECT_NE(load(Bytes(file.begin(), file.begin() + n)), 1) << n;
  std::mt19937 random(42);
  for (int round = 0; round < 400; ++round) {
    Bytes damaged = file;
    // The mask lies between 1 and 255 and is never zero, so each step really changes a byte.
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
    // No result is demanded, because a change that only hits a CRC gives a warning and still
    // loads.
    load(damaged);  // must end cleanly, whatever it answers
  }
  // The undamaged file loads, so the refusals above come from the cuts and not from the file
  // itself.
  EXPECT_EQ(load(file), 1);
}

}  // namespace
}  // namespace vc
