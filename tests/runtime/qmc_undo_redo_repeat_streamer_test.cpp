/*
 * Checks the undo, redo and repeat history together with the checksum and compression it stores
 * its data with. A change is recorded between UndoBeginUpdate and UndoEndUpdate: Add hands out a
 * stream for the data and keeps the callback that will later read it. Performing a step verifies
 * its items, then runs their callbacks from last to first, and what these add becomes the step for
 * the way back. A small text document plays the client in most of the tests, so its text shows
 * whether the history and the data still agree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/qmc_crc32.h"
#include "runtime/qmc_stream_compression.h"
#include "runtime/qmc_undo_redo_repeat_streamer.h"
#include "runtime/test_helpers.h"

namespace vc {
namespace {

// Reads from the position to the end and leaves the position there, so a second call on the same
// stream gives an empty string.
std::string StreamText(TMemoryStream& s) {
  std::string r(static_cast<size_t>(s.Size() - s.Position()), '\0');
  s.ReadBuffer(r.data(), static_cast<int64_t>(r.size()));
  return r;
}

void WriteText(TMemoryStream* s, const std::string& aText) {
  // A fatal assertion leaves just this helper; the calling test goes on, with the failure
  // recorded.
  ASSERT_NE(s, nullptr);
  s->WriteBuffer(aText.data(), static_cast<int64_t>(aText.size()));
}

// A tiny document: a text whose edits are undoable. Each edit stores the
// previous text; restoring it records the current text for the way back.
class TextDocument {
public:
  explicit TextDocument(TqmcUndoRedoRepeatStreamer& aStreamer) : fStreamer(aStreamer) {}

  // The old text is stored before it is replaced. Editing "A" to "AB" records "A", which is what
  // undo needs.
  void Edit(const std::string& aName, const std::string& aNewText) {
    fStreamer.UndoBeginUpdate(aName);
    WriteText(fStreamer.Add(Restorer()), fText);
    fText = aNewText;
    fStreamer.UndoEndUpdate();
  }

  TOnUndoRedoRepeat Restorer() {
    // The callback holds this document's address, so the document must be alive whenever a step
    // runs. Undoing "AB" to "A" reads "A" from the stream, records "AB" for redo and then sets
    // "A"; setting the text before the recording would lose "AB".
    return [this](TUndoRedoRepeatItem*, TMemoryStream& s) {
      ++fCalls;
      std::string previous = StreamText(s);
      WriteText(fStreamer.Add(Restorer()), fText);
      fText = previous;
    };
  }

  TqmcUndoRedoRepeatStreamer& fStreamer;
  std::string fText;
  int fCalls = 0;
};

TEST(Crc32, IsTheComplementOfTheUsualValue) {
  const std::string check = "123456789";
  // 0xCBF43926 is the well-known CRC-32 of "123456789". CalcCrc32 leaves out the final inversion,
  // so it gives 0x340BC6D9, and a result can be passed on as the next start value.
  EXPECT_EQ(CalcCrc32(check.data(), check.size()), ~0xCBF43926u);
  EXPECT_EQ(CalcCrc32("", 0), 0xFFFFFFFFu);
  // Running over pieces gives the same value.
  EXPECT_EQ(UpdateCrc32(CalcCrc32("1234", 4), "56789", 5), ~0xCBF43926u);
}

TEST(StreamCompression, RoundTripAndDamagedData) {
  TMemoryStream s;
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>(i * 7 % 251);
  WriteText(&s, data);
  CompressMemoryStream(s);
  ASSERT_GT(s.Size(), 6);
  // The uncompressed size comes first, in four bytes with the lowest first: 5000 is 0x1388, stored
  // as 0x88, 0x13, 0, 0. The zlib data starts at index 4.
  EXPECT_EQ(s.Memory()[0] | (s.Memory()[1] << 8), 5000);
  EXPECT_EQ(s.Memory()[4], 0x78);  // zlib header, fastest level
  EXPECT_EQ(s.Memory()[5], 0x01);
  const std::vector<uint8_t> stored = s.Bytes();
  DecompressMemoryStream(s);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(StreamText(s), data);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"truncated", std::vector<uint8_t>(stored.begin(), stored.begin() + 12)},
      {"no size", {1, 0}},
      {"negative size", {0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x01}},
      {"size larger than the data", [&] {
         auto b = stored;
         // Turns the size 0x1388 into 0x4088, 16520, while the data still unpacks to 5000 bytes.
         b[1] = 0x40;
         return b;
       }()},
      {"not zlib", {4, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}},
  };
  for (auto& c : cases) {
    TMemoryStream d;
    d.WriteBuffer(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
    EXPECT_THROW(DecompressMemoryStream(d), EZDecompressionError) << c.what;
    // A failed unpacking leaves the stream's bytes as they were, so the caller still has the
    // stored form.
    EXPECT_EQ(d.Bytes(), c.bytes) << c.what;
  }
  TMemoryStream empty;
  // No bytes at all is a valid case in both directions, unlike the two-byte stream above, which is
  // too short for a size.
  CompressMemoryStream(empty);
  DecompressMemoryStream(empty);
  EXPECT_EQ(empty.Size(), 0);
}

TEST(UndoRedoRepeatStreamer, UndoAndRedoRestoreAndNameTheSteps) {
  TqmcUndoRedoRepeatStreamer u;
  TextDocument doc(u);
  doc.Edit("Type A", "A");
  doc.Edit("Type B", "AB");
  doc.Edit("Type C", "ABC");
  EXPECT_EQ(u.UndoCount(), 3);
  EXPECT_EQ(u.GetCurrentUndoName(), "Type C");
  // Index 0 is the newest step; an index outside the list gives an empty name and does not raise.
  EXPECT_EQ(u.GetUndoName(0), "Type C");
  EXPECT_EQ(u.GetUndoName(2), "Type A");
  EXPECT_EQ(u.GetUndoName(3), "");
  EXPECT_EQ(u.GetUndoName(-1), "");
  u.PerformUndo();
  u.PerformUndo();
  EXPECT_EQ(doc.fText, "A");
  EXPECT_EQ(u.UndoCount(), 1);
  EXPECT_EQ(u.RedoCount(), 2);
  EXPECT_EQ(u.GetCurrentRedoName(), "Type B");
  EXPECT_EQ(u.GetRedoName(1), "Type C");
  u.PerformRedo();
  EXPECT_EQ(doc.fText, "AB");
  EXPECT_EQ(u.GetCurrentUndoName(), "Type B");
  // A new step drops what could be redone.
  doc.Edit("Type X", "ABX");
  EXPECT_FALSE(u.CanRedo());
  // The steps are now Type A, Type B and Type X, so three undos pass through "AB" and "A" to the
  // empty text.
  u.PerformUndo();
  u.PerformUndo();
  u.PerformUndo();
  EXPECT_EQ(doc.fText, "");
  EXPECT_FALSE(u.CanUndo());
  u.PerformUndo();  // nothing to undo: nothing happens
  EXPECT_EQ(u.RedoCount(), 3);
}

TEST(UndoRedoRepeatStreamer, ItemsRunInReverseOrder) {
  TqmcUndoRedoRepeatStreamer u;
  std::vector<std::string> order;
  // Captures by reference and records nothing itself, so just the order of the calls is seen.
  auto cb = [&](TUndoRedoRepeatItem*, TMemoryStream& s) { order.push_back(StreamText(s)); };
  u.UndoBeginUpdate("Three");
  for (const char* t : {"first", "second", "third"}) WriteText(u.Add(cb), t);
  u.UndoEndUpdate();
  u.PerformUndo();
  EXPECT_EQ(order, (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(u.RedoCount(), 1);  // the callbacks recorded nothing: an empty redo step
}

TEST(UndoRedoRepeatStreamer, StreamsAbove255BytesAreStoredCompressed) {
  // 255 and 256 lie on either side of the limit; 0 shows that an item without data works too.
  for (size_t size : {size_t{0}, size_t{255}, size_t{256}, size_t{100000}}) {
    TqmcUndoRedoRepeatStreamer u;
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + i / 7) & 0xFF);
    std::string seen;
    u.UndoBeginUpdate("Step");
    WriteText(u.Add([&](TUndoRedoRepeatItem*, TMemoryStream& s) {
                EXPECT_EQ(s.Position(), 0);
                seen = StreamText(s);
              }),
              data);
    u.UndoEndUpdate();
    // The item and its bytes are looked at before PerformUndo, which takes the step out of the
    // undo list.
    const TUndoRedoRepeatItem* item = u.UndoList().Last()->GetUndoRedoRepeatItem(0);
    const auto& stored = item->UndoRedoRepeatMemoryStream->Bytes();
    EXPECT_EQ(item->IsCompressed, size > 255) << size;
    // The checksum covers the stored form, compressed or not, so it can be verified without
    // unpacking.
    EXPECT_EQ(item->Checksum, CalcCrc32(stored.data(), stored.size())) << size;
    if (size > 255) {
      EXPECT_EQ(stored[0] | (stored[1] << 8) | (stored[2] << 16) | (stored[3] << 24), static_cast<int>(size));
      EXPECT_LT(stored.size(), size);
    } else {
      EXPECT_EQ(std::string(stored.begin(), stored.end()), data);
    }
    // The history's size counts the stored bytes, not the original ones.
    EXPECT_EQ(u.Size(), static_cast<int32_t>(stored.size()));
    u.PerformUndo();
    EXPECT_EQ(seen, data) << size;
  }
}

TEST(UndoRedoRepeatStreamer, StoredItemsReadWithPythonZlib) {
  testing::TempDir t;
  TqmcUndoRedoRepeatStreamer u;
  std::string data;
  for (int i = 0; i < 3000; ++i) data += "glyph" + std::to_string(i % 97) + ";";
  u.UndoBeginUpdate("Big");
  // With no callback given the item merely keeps data; this step is inspected and not undone.
  WriteText(u.Add(nullptr), data);
  WriteText(u.Add(nullptr), std::string(255, 'x'));
  u.UndoEndUpdate();
  const TUndoRedoRepeatItemList& step = *u.UndoList().Last();
  // Each temporary file stream is closed at the end of its statement, so the files are complete
  // before the script reads them.
  std::ofstream(t / "original", std::ios::binary) << data;
  for (int i = 0; i < 2; ++i) {
    const auto& b = step.GetUndoRedoRepeatItem(i)->UndoRedoRepeatMemoryStream->Bytes();
    std::ofstream(t / ("stored" + std::to_string(i)), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // Written as decimal text, which the script turns back with int().
    std::ofstream(t / ("crc" + std::to_string(i))) << step.GetUndoRedoRepeatItem(i)->Checksum;
  }
  std::ofstream(t / "check.py") << R"(import struct, sys, zlib
d = sys.argv[1]
orig = open(d + '/original', 'rb').read()
s0 = open(d + '/stored0', 'rb').read()
s1 = open(d + '/stored1', 'rb').read()
assert struct.unpack('<i', s0[:4])[0] == len(orig), 'size field'
assert s0[4] == 0x78 and s0[5] == 0x01, 'zlib header at the fastest level'
assert zlib.decompress(s0[4:]) == orig, 'payload'
assert (zlib.crc32(s0) ^ 0xFFFFFFFF) == int(open(d + '/crc0').read()), 'checksum of compressed item'
assert s1 == b'x' * 255, 'stored unchanged'
assert (zlib.crc32(s1) ^ 0xFFFFFFFF) == int(open(d + '/crc1').read()), 'checksum of plain item'
print('ok')
)";
  // The / that joins paths binds tighter than +, so the script's path is built first. Error output
  // is merged in so that a failed assertion of the script appears in this test's message.
  const std::string cmd = "/usr/bin/python3 " + t / "check.py" + " " + t.Path() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512] = {0};
  std::string out;
  while (fgets(buf, sizeof buf, p)) out += buf;
  // pclose gives the wait status; it is 0 just when the script ended normally with exit code 0.
  EXPECT_EQ(pclose(p), 0) << out;
  EXPECT_EQ(out, "ok\n");
}

TEST(UndoRedoRepeatStreamer, ModifiedFollowsTheSavedState) {
  TqmcUndoRedoRepeatStreamer u;
  TextDocument doc(u);
  EXPECT_FALSE(u.Modified());
  doc.Edit("E1", "1");
  u.ClearModifiedProperty();  // saved
  EXPECT_FALSE(u.Modified());
  doc.Edit("E2", "12");
  EXPECT_TRUE(u.Modified());
  u.PerformUndo();
  EXPECT_FALSE(u.Modified());
  u.PerformRedo();
  EXPECT_TRUE(u.Modified());
  u.PerformUndo();

  // Saved, undone, edited: the saved state is gone for good, also after
  // undoing the new edit back to the state before the saved one.
  u.PerformUndo();
  // The saved state had one step and now there are none, so going back past it counts as a change
  // as well.
  EXPECT_TRUE(u.Modified());
  // This drops the redo step that led back to the saved text, so no undo or redo can reach it any
  // more.
  doc.Edit("E3", "3");
  EXPECT_TRUE(u.Modified());
  u.PerformUndo();
  EXPECT_EQ(doc.fText, "");
  EXPECT_TRUE(u.Modified());

  // Saved with no steps, then steps trimmed away: never unmodified again.
  TqmcUndoRedoRepeatStreamer v;
  TextDocument d2(v);
  v.ClearModifiedProperty();
  // With room for one step, "B" pushes "A" out. Undoing "B" leaves no steps, as when saved, but
  // the text is "a" and not empty, so the number of steps alone would give the wrong answer.
  v.SetMaxCount(1);
  d2.Edit("A", "a");
  d2.Edit("B", "ab");
  v.PerformUndo();
  EXPECT_EQ(v.UndoCount(), 0);
  EXPECT_TRUE(v.Modified());

  // Clearing removes the steps, not the changes made to the document, so it stays modified until
  // it is marked as saved again.
  u.Clear();
  EXPECT_TRUE(u.Modified());
  EXPECT_FALSE(u.CanUndo());
  EXPECT_FALSE(u.CanRedo());
  u.ClearModifiedProperty();
  EXPECT_FALSE(u.Modified());
}

TEST(UndoRedoRepeatStreamer, GroupedStepsMergeAndLeaveTheSavedState) {
  TqmcUndoRedoRepeatStreamer u;
  TextDocument doc(u);
  // With grouping on, a new step with the same name as the newest one adds its items to that step.
  u.SetAllowGroupUndo(true);
  doc.Edit("Move", "a");
  u.ClearModifiedProperty();
  doc.Edit("Move", "ab");  // merged into the saved step
  EXPECT_EQ(u.UndoCount(), 1);
  // Merging leaves the number of steps unchanged, so the modified state cannot rest on that
  // number.
  EXPECT_EQ(u.UndoList().Last()->Count(), 2);
  EXPECT_TRUE(u.Modified());
  doc.Edit("move", "abc");  // names compare with case
  EXPECT_EQ(u.UndoCount(), 2);
  u.PerformUndo();
  // The merged step holds "" and then "a". Running them in reverse sets "a" first and the empty
  // text last.
  u.PerformUndo();  // both merged edits undone at once
  EXPECT_EQ(doc.fText, "");
}

// A taken-back item leaves the step; a step the recording opened and left
// empty leaves the history, and a merged step keeps its earlier items and
// its saved state.
TEST(UndoRedoRepeatStreamer, DroppedItemsLeaveTheStep) {
  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merged" : "own step");
    TqmcUndoRedoRepeatStreamer u;
    TextDocument doc(u);
    u.SetAllowGroupUndo(merge);
    doc.Edit("Move", "a");
    u.ClearModifiedProperty();
    u.UndoBeginUpdate("Move");
    // The stream that Add returns also serves to name the item when it is to be dropped.
    TMemoryStream* kept = u.Add(doc.Restorer());
    WriteText(kept, "x");
    TMemoryStream* dropped = u.Add(doc.Restorer());
    u.DropItem(dropped);
    // The item has already left the step, so its stream is refused like one that was never added.
    EXPECT_THROW(u.DropItem(dropped), EqmcUndoRedoRepeatStreamerError);
    u.DropItem(kept);
    // Dropping the last item removed the step opened here, so there is nothing to add to. A merged
    // step still has its earlier item and stays open. UndoEndUpdate is needed in both cases.
    if (!merge) {
      EXPECT_THROW(u.Add(doc.Restorer()), EqmcUndoRedoRepeatStreamerError);
    }
    u.UndoEndUpdate();
    EXPECT_EQ(u.UndoCount(), 1);
    EXPECT_EQ(u.UndoList().Last()->Count(), 1);
    // The recording came to nothing, so the saved state still holds.
    EXPECT_FALSE(u.Modified());
    u.PerformUndo();
    EXPECT_EQ(doc.fText, "");
  }
  TqmcUndoRedoRepeatStreamer u;
  // A stream that the history did not hand out is refused.
  TMemoryStream other;
  EXPECT_THROW(u.DropItem(&other), EqmcUndoRedoRepeatStreamerError);
}

TEST(UndoRedoRepeatStreamer, DamagedItemRefusesTheStepAndChangesNothing) {
  TqmcUndoRedoRepeatStreamer u;
  TextDocument doc(u);
  doc.Edit("One", "1");
  u.UndoBeginUpdate("Two");
  // Over 255 bytes, so the damage below hits compressed data.
  WriteText(u.Add(doc.Restorer()), std::string(300, 'p'));  // compressed item
  WriteText(u.Add(doc.Restorer()), "1");
  WriteText(u.AddRepeat(nullptr), "r");
  doc.fText = "2";
  u.UndoEndUpdate();
  // Damage the first-added item: the last-added one would run first.
  u.UndoList().Last()->GetUndoRedoRepeatItem(0)->UndoRedoRepeatMemoryStream->Memory()[7] ^= 0x10;
  try {
    u.PerformUndo();
    FAIL() << "no error";
  } catch (const EqmcUndoRedoRepeatStreamerError& e) {
    EXPECT_EQ(e.Message(), "CRC32 check: corrupted data encountered!");
  }
  // No callback has run, not even that of the intact item that comes first in the order. The whole
  // step is verified beforehand, because stopping halfway would leave the document between two
  // states.
  EXPECT_EQ(doc.fCalls, 0);
  EXPECT_EQ(doc.fText, "2");
  EXPECT_EQ(u.UndoRedoRepeatState(), TUndoRedoRepeatState::urrsNone);
  EXPECT_EQ(u.UndoCount(), 2);
  EXPECT_EQ(u.RedoCount(), 0);
  EXPECT_TRUE(u.CanRepeat());
  // The step below is intact.
  u.UndoList().Last()->GetUndoRedoRepeatItem(0)->UndoRedoRepeatMemoryStream->Memory()[7] ^= 0x10;
  // The same XOR a second time restores the byte, so the step that was refused can now be undone.
  u.PerformUndo();
  EXPECT_EQ(doc.fText, std::string(300, 'p'));  // the first-added item runs last
  EXPECT_EQ(doc.fCalls, 2);
}

TEST(UndoRedoRepeatStreamer, RaisingCallbackClearsTheHistory) {
  TqmcUndoRedoRepeatStreamer u;
  TextDocument doc(u);
  doc.Edit("One", "1");
  // Marked as saved here, so the modified state at the end comes from the failed undo.
  u.ClearModifiedProperty();
  int ran = 0;
  u.UndoBeginUpdate("Two");
  WriteText(u.Add([&](TUndoRedoRepeatItem*, TMemoryStream&) { ++ran; }), "a");
  // Added last, so it runs first.
  WriteText(u.Add([&](TUndoRedoRepeatItem*, TMemoryStream&) {
              ++ran;
              throw EConvertError("broken");
            }),
            "b");
  u.UndoEndUpdate();
  EXPECT_THROW(u.PerformUndo(), EConvertError);
  // The other item was never reached. The document may be half changed by then and the steps no
  // longer fit it, so the whole history goes and the document counts as modified.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(u.UndoRedoRepeatState(), TUndoRedoRepeatState::urrsNone);
  EXPECT_EQ(u.UndoCount(), 0);
  EXPECT_EQ(u.RedoCount(), 0);
  EXPECT_TRUE(u.Modified());
  EXPECT_EQ(u.Size(), 0);
}

TEST(UndoRedoRepeatStreamer, RepeatKeepsItsStepForFurtherRepeats) {
  TqmcUndoRedoRepeatStreamer u;
  std::string text = "x";
  // Does the change again from the stored piece and records undo data as for a new step. While
  // repeating, AddRepeat returns null: the repeat step stays as it is, so a callback must not
  // write to that result.
  TOnUndoRedoRepeat append = [&](TUndoRedoRepeatItem*, TMemoryStream& s) {
    const std::string piece = StreamText(s);
    WriteText(u.Add(nullptr), text);  // undo data of the repeated change
    text += piece;
    EXPECT_EQ(u.AddRepeat(nullptr), nullptr);
  };
  u.UndoBeginUpdate("Append");
  WriteText(u.Add(nullptr), text);
  WriteText(u.AddRepeat(append), std::string(400, 'y'));
  text += std::string(400, 'y');
  u.UndoEndUpdate();
  EXPECT_EQ(u.GetCurrentRepeatName(), "Append");
  // Kept to show that running the step does not alter its stored data.
  const uint32_t crc = u.RepeatItem().GetUndoRedoRepeatItem(0)->Checksum;
  u.PerformRepeat();
  u.PerformRepeat();
  // One character at first and three times 400: the original change and two repeats.
  EXPECT_EQ(text.size(), 1201u);
  // Each repeat makes an undo step of its own, under the name of the repeated one.
  EXPECT_EQ(u.UndoCount(), 3);
  EXPECT_EQ(u.GetUndoName(0), "Append");
  EXPECT_TRUE(u.RepeatItem().GetUndoRedoRepeatItem(0)->IsCompressed);
  EXPECT_EQ(u.RepeatItem().GetUndoRedoRepeatItem(0)->Checksum, crc);
  u.PerformUndo();  // undo empties the repeat step
  EXPECT_FALSE(u.CanRepeat());
  EXPECT_EQ(u.GetCurrentRepeatName(), "");
}

TEST(UndoRedoRepeatStreamer, LimitsTrimTheHistory) {
  TqmcUndoRedoRepeatStreamer u;
  TextDocument doc(u);
  u.SetMaxCount(3);
  for (const char* t : {"a", "b", "c", "d"}) doc.Edit(std::string("Edit ") + t, t);
  EXPECT_EQ(u.UndoCount(), 3);
  // The fourth edit pushed out the oldest, "Edit a", so index 2, the last one left, is "Edit b".
  EXPECT_EQ(u.GetUndoName(2), "Edit b");
  // Lowering the limit trims at once, without waiting for the next step.
  u.SetMaxCount(2);
  EXPECT_EQ(u.UndoCount(), 2);
  u.PerformUndo();
  EXPECT_EQ(u.RedoCount(), 1);
  u.UndoBeginUpdate("Big");
  // 11 bytes of repeat data and 9 of undo data, each more than the limit of 5 set below.
  WriteText(u.AddRepeat(nullptr), "repeat data");
  WriteText(u.Add(nullptr), "undo data");
  u.UndoEndUpdate();
  EXPECT_TRUE(u.CanRepeat());
  // A size limit below one step: everything goes, the repeat step included.
  u.SetMaxSize(5);
  EXPECT_EQ(u.UndoCount(), 0);
  EXPECT_EQ(u.RedoCount(), 0);
  EXPECT_FALSE(u.CanRepeat());
  EXPECT_EQ(u.Size(), 0);
}

TEST(UndoRedoRepeatStreamer, RefusalsOutsideTheirState) {
  TqmcUndoRedoRepeatStreamer u;
  // Another type of exception is not caught here and fails the test. The calls below share one
  // streamer, so a refused call must also leave it usable.
  auto expectRefusal = [](auto aCall) {
    try {
      aCall();
      ADD_FAILURE() << "no error";
    } catch (const EqmcUndoRedoRepeatStreamerError& e) {
      EXPECT_EQ(e.Message(), "Can't perform this operation.");
    }
  };
  expectRefusal([&] { u.Add(nullptr); });
  expectRefusal([&] { u.AddRepeat(nullptr); });
  expectRefusal([&] { u.UndoEndUpdate(); });
  u.UndoBeginUpdate("Open");
  expectRefusal([&] { u.UndoBeginUpdate("Again"); });
  expectRefusal([&] { u.Clear(); });
  // An open step cannot be undone; it counts once UndoEndUpdate has closed it.
  EXPECT_FALSE(u.CanUndo());
  u.UndoEndUpdate();
  // A step that never got an item still stays in the history, unlike one emptied by DropItem.
  EXPECT_TRUE(u.CanUndo());
  // While undoing, the callbacks may not add repeat items.
  u.UndoBeginUpdate("Step");
  // The refusal is caught inside the callback. If it got out, PerformUndo would take it for a
  // failed step and clear the history.
  WriteText(u.Add([&](TUndoRedoRepeatItem*, TMemoryStream&) { expectRefusal([&] { u.AddRepeat(nullptr); }); }), "x");
  u.UndoEndUpdate();
  u.PerformUndo();
  EXPECT_EQ(u.UndoRedoRepeatState(), TUndoRedoRepeatState::urrsNone);
}

}  // namespace
}  // namespace vc
