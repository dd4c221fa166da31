// TrueType glyph records written and read by the outline: flag runs, delta
// forms, clamping, component arguments and scale forms, overlap bits, the
// WOFF 2 composite form, and what the reader does with odd records.

#include <gtest/gtest.h>

#include "outline_test_support.h"

namespace vc {
namespace {

using testing::TBytes;
using testing::TTestFont;

constexpr TBezierCurve kQ = TBezierCurve::bcQuadraticTTF;

class GlyfRecordTest : public ::testing::Test {
protected:
  // The glyphs get the indexes 0, 1 and 2, and the expected records contain these numbers, such as
  // 2 for a component that places b.
  GlyfRecordTest() : font({"g", "a", "b"}) {}
  TOutlineBase& Outline() { return font["g"]->MakeMain(); }
  TContour& AddContour(std::vector<testing::TPt> aPoints) {
    TContour& c = Outline().Elements().AddPath(kQ)->Contour();
    for (const auto& p : aPoints) c.AddNewPointDouble(p.X, p.Y, p.On);
    return c;
  }
  TCompositeMember& AddMember(const char* aGlyph, double dx, double dy) {
    TCompositeMember& m = Outline().Elements().AddComponent()->Component();
    m.SetGlyph(font[aGlyph]);
    m.Move(dx, dy);
    return m;
  }
  std::vector<uint8_t> Write(bool aOverlap = false, bool aHinting = true) {
    TMemoryStream out;
    Outline().SaveToStreamTTF(out, aOverlap, aHinting);
    return out.Bytes();
  }
  // Reads aBytes back into a fresh outline of glyph "a".
  TOutlineBase& ReadBack(const std::vector<uint8_t>& aBytes) {
    TBytesStream in(aBytes);
    TOutlineBase& o = font["a"]->MakeMain();
    o.LoadFromGlyfStream(in, 1, 0, in.Size());
    // The record must be used up exactly; a reader that stops early fails here even if its points
    // look right.
    EXPECT_EQ(in.Position(), in.Size());
    return o;
  }

  TTestFont font;
};

TEST_F(GlyfRecordTest, FlagRunsAndDeltaForms) {
  std::vector<testing::TPt> line;
  // x starts at 1 so that the first delta, taken from the origin, is 1 like the others and every
  // point gets the same flag.
  for (int i = 1; i <= 300; ++i) line.push_back({double(i), 0, true});
  AddContour(line);
  const std::vector<uint8_t> bytes = Write();
  // Header 10, one end point, no instructions; then the flags.
  const std::vector<uint8_t> head = TBytes().U16BE(1).U16BE(1).U16BE(0).U16BE(300).U16BE(0).U16BE(299).U16BE(0).Data();
  ASSERT_GE(bytes.size(), head.size() + 4);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(head.size())), head);
  // 0x3B combines on-curve, short x, repeat, positive x and unchanged y. The byte after it counts
  // the extra copies and cannot exceed 255, so 300 points take two runs: 1 + 255 = 256 and 1 + 43
  // = 44.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(head.size()), bytes.begin() + long(head.size()) + 4),
            (std::vector<uint8_t>{0x3B, 255, 0x3B, 43}));
  EXPECT_EQ(bytes.size(), head.size() + 4 + 300);  // one x byte per point, no y bytes
  TOutlineBase& back = ReadBack(bytes);
  ASSERT_EQ(back.NumberOfPoints(), 300);
  EXPECT_EQ(back.Elements().OutlineContours()[0]->Last()->Coordinate.X, 300);

  struct Case {
    const char* what;
    double x;
    uint8_t flag;
    std::vector<uint8_t> xBytes;
  };
  // Bit 0x10 has two meanings: with a short x (0x02) it makes the byte positive, without it x is
  // unchanged. So 255 gives 0x33 and one byte, -255 the same byte without 0x10, 256 a signed word,
  // and 0 no byte at all. 0x20 is set throughout because y stays 0.
  const Case cases[] = {
      {"dx 255 is a positive byte", 255, 0x01 | 0x02 | 0x10 | 0x20, {255}},
      {"dx -255 is a negative byte", -255, 0x01 | 0x02 | 0x20, {255}},
      {"dx 256 is a word", 256, 0x01 | 0x20, {0x01, 0x00}},
      {"dx 0 writes nothing", 0, 0x01 | 0x10 | 0x20, {}},
      {"40000 is clamped", 40000, 0x01 | 0x20, {0x7F, 0xFF}},
      {"-40000 is clamped", -40000, 0x01 | 0x20, {0x80, 0x00}},
      {"halves round to even", 2.5, 0x01 | 0x02 | 0x10 | 0x20, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outline().Clear();
    AddContour({{c.x, 0, true}});
    const std::vector<uint8_t> b = Write();
    // Ten header bytes, one end point and a zero instruction length make 14; the single flag
    // follows at 14 and the x bytes from 15.
    ASSERT_EQ(b.size(), 14u + 1 + c.xBytes.size());
    EXPECT_EQ(b[14], c.flag);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 15, b.end()), c.xBytes);
    EXPECT_EQ(ReadBack(b).Elements().OutlineContours()[0]->First()->Coordinate.X,
              std::clamp(double(RoundToInt(c.x)), -32768.0, 32767.0));
  }
}

TEST_F(GlyfRecordTest, SimpleRecordHeaderOverlapAndLimits) {
  AddContour({{0, 0, true}, {0, 100.4, false}, {50.5, 100, true}});
  AddContour({{10, 10, true}, {20, 10, true}});
  Outline().Elements().AddPath(kQ);  // an empty contour has no end point: left out
  Outline().EditInstructionStream().WriteBuffer("\x01\x02\x03", 3);
  const std::vector<uint8_t> bytes = Write(true);
  // Box: the point box rounded outwards.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 19),
            TBytes().U16BE(2).U16BE(0).U16BE(0).U16BE(51).U16BE(101).U16BE(2).U16BE(4).U16BE(3).U8(1).U8(2).U8(3)
                .Data());
  // Header, two end points, the length and three instruction bytes take up 19 bytes. 0x31 is an
  // on-curve point with x and y unchanged; 0x34 is an off-curve one with x unchanged and a
  // positive y byte for 100.
  EXPECT_EQ(bytes[19], 0x40 | 0x31);  // the overlap bit on the first point only
  EXPECT_EQ(bytes[20], 0x34);
  TOutlineBase& back = ReadBack(bytes);
  EXPECT_EQ(back.NumberOfContours(), 2);
  EXPECT_EQ(back.SizeOfInstructions(), 3);
  // The header says 51 while the point is written as 50, because the box is rounded outwards and
  // the coordinate to even.
  EXPECT_EQ(back.Elements().OutlineContours()[0]->Items(2)->Coordinate.X, 50);  // halves to even
  EXPECT_FALSE(back.Elements().OutlineContours()[0]->Items(1)->OnCurve);
  const std::vector<uint8_t> unhinted = Write(false, false);
  EXPECT_EQ(unhinted.size(), bytes.size() - 3);  // hinting left out
  EXPECT_EQ(unhinted[15], 0);
  EXPECT_EQ(unhinted[16], 0x31);

  // Values a record cannot hold raise and write nothing.
  Outline().Clear();
  // One such coordinate alone is clamped, as in the test above. Here the step between the two is
  // 65535 even after clamping, too much for a signed 16-bit delta.
  AddContour({{-40000, 0, true}, {40000, 0, true}});
  TMemoryStream out;
  EXPECT_THROW(Outline().SaveToStreamTTF(out, false, true), FontException);
  EXPECT_EQ(out.Size(), 0);
  Outline().Clear();
  AddContour({{0, 0, true}});
  AddMember("b", 0, 0);
  EXPECT_THROW(Outline().SaveToStreamTTF(out, false, true), FontException);  // hybrid
  Outline().Clear();
  EXPECT_TRUE(Write().empty());
  // The length field has 16 bits and ends at 65535. The refused writes of this test share one
  // stream, so the last size check also shows that none of them left bytes behind.
  std::vector<uint8_t> big(70000, 0xB0);
  AddContour({{0, 0, true}});
  Outline().EditInstructionStream().WriteBuffer(big.data(), int64_t(big.size()));
  EXPECT_THROW(Outline().SaveToStreamTTF(out, false, true), FontException);
  EXPECT_EQ(out.Size(), 0);
}

TEST_F(GlyfRecordTest, CompositeArgumentsAndScaleForms) {
  struct Case {
    const char* what;
    double dx, dy, xScale, yScale, s01, s10;
    uint16_t flags;
    std::vector<uint8_t> tail;  // arguments and transform
  };
  // Arguments stay in bytes while both values fit -128 to 127; 128 turns both into words. Scales
  // are 2.14 numbers: 0.5 x 16384 = 0x2000, and 3 is held at 0x7FFF, just under 2. The scale form
  // is chosen from the values before rounding: 1e-6 calls for two by two although it is written as
  // 0.
  const Case cases[] = {
      {"byte arguments", -128, 127, 1, 1, 0, 0, 0x0002, {0x80, 0x7F}},
      {"word arguments", 128, 0, 1, 1, 0, 0, 0x0003, {0x00, 0x80, 0x00, 0x00}},
      {"offsets round to even", 1.5, -0.5, 1, 1, 0, 0, 0x0002, {2, 0}},
      {"one scale", 0, 0, 0.5, 0.5, 0, 0, 0x000A, {0, 0, 0x20, 0x00}},
      {"x and y scale", 0, 0, 0.5, 0.75, 0, 0, 0x0042, {0, 0, 0x20, 0x00, 0x30, 0x00}},
      {"two by two", 0, 0, 1, 1, 1e-6, 0, 0x0082, {0, 0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00}},
      {"scale saturates", 0, 0, 3, 3, 0, 0, 0x000A, {0, 0, 0x7F, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outline().Clear();
    TCompositeMember& m = AddMember("b", c.dx, c.dy);
    m.xScale = c.xScale;
    m.yScale = c.yScale;
    m.scale01 = c.s01;
    const std::vector<uint8_t> b = Write();
    ASSERT_EQ(b.size(), 10u + 4 + c.tail.size());
    EXPECT_EQ((b[10] << 8) | b[11], c.flags);
    EXPECT_EQ((b[12] << 8) | b[13], 2);  // the linked glyph's index
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 14, b.end()), c.tail);
  }

  // Several entries: MORE_COMPONENTS on all but the last, overlap on the
  // first, instructions on the last; flags carried from the members.
  Outline().Clear();
  TCompositeMember& first = AddMember("a", 10, 20);
  first.UseRound = true;
  first.UseMetrics = true;
  TCompositeMember& second = AddMember("b", 0, 0);
  second.ScaledComponentOffset = true;
  second.SetGlyph(nullptr);
  second.GlyphIndexOrg = 77;  // unlinked: the stored index
  Outline().EditInstructionStream().WriteBuffer("\xAA\xBB", 2);
  // Neither member brings any points, as a has no contours yet and the second has no glyph. The
  // expected box is therefore all zero although the first member is moved by 10, 20.
  const std::vector<uint8_t> b = Write(true);
  EXPECT_EQ(b, TBytes()
                   .U16BE(0xFFFF).U16BE(0).U16BE(0).U16BE(0).U16BE(0)
                   .U16BE(0x0002 | 0x0004 | 0x0020 | 0x0200 | 0x0400).U16BE(1).U8(10).U8(20)
                   .U16BE(0x0002 | 0x0100 | 0x0800).U16BE(77).U8(0).U8(0)
                   .U16BE(2).U8(0xAA).U8(0xBB)
                   .Data());
  TOutlineBase& back = ReadBack(b);
  ASSERT_EQ(back.NumberOfComponentsElements(), 2);
  const TCompositeMember& r0 = *back.Elements().OutlineComponents()[0];
  EXPECT_TRUE(r0.UseRound && r0.UseMetrics && r0.OverlapCompound && r0.AreXYValues);
  EXPECT_EQ(r0.GlyphIndexOrg, 1);
  EXPECT_EQ(r0.offsetY, 20);
  EXPECT_TRUE(back.Elements().OutlineComponents()[1]->ScaledComponentOffset);
  EXPECT_EQ(back.SizeOfInstructions(), 2);

  // The WOFF 2 form: entries only, no overlap, the instructions flag but no bytes.
  TMemoryStream woff;
  Outline().SaveToStreamWoffComposite(woff);
  EXPECT_EQ(woff.Bytes(), TBytes()
                              .U16BE(0x0002 | 0x0004 | 0x0020 | 0x0200).U16BE(1).U8(10).U8(20)
                              .U16BE(0x0002 | 0x0100 | 0x0800).U16BE(77).U8(0).U8(0)
                              .Data());

  Outline().Clear();
  // Unlike a point coordinate, a component offset beyond 16 bits is refused instead of clamped.
  AddMember("b", 40000, 0);
  TMemoryStream out;
  EXPECT_THROW(Outline().SaveToStreamTTF(out, false, true), FontException);
  EXPECT_EQ(out.Size(), 0);
}

TEST_F(GlyfRecordTest, ReaderCases) {
  // Point-matched arguments in byte and word form, a rare scale and a
  // two-by-two transform.
  const std::vector<uint8_t> composite = TBytes()
                                             .U16BE(0xFFFF).U16BE(1).U16BE(2).U16BE(3).U16BE(4)
                                             .U16BE(0x0020).U16BE(2).U8(3).U8(200)
                                             .U16BE(0x0021 | 0x0080).U16BE(1).U16BE(0x0105).U16BE(6)
                                             .U16BE(0x4000).U16BE(0x2000).U16BE(0xE000).U16BE(0x4000)
                                             .U16BE(0x0002 | 0x0040 | 0x1000).U16BE(0).U8(0xFF).U8(1)
                                             .U16BE(0x2000).U16BE(0xC000)
                                             .Data();
  TOutlineBase loose(nullptr);  // an outline without layer keeps the box it read
  TBytesStream compositeStream(composite);
  loose.LoadFromGlyfStream(compositeStream, 4, 0, compositeStream.Size());
  EXPECT_EQ(loose.BoundingBox(), DoubleRect(1, 2, 3, 4));
  TOutlineBase& o = ReadBack(composite);
  const TOutlineComponents& m = o.Elements().OutlineComponents();
  ASSERT_EQ(m.Count(), 3);
  EXPECT_FALSE(m[0]->AreXYValues);
  EXPECT_EQ(m[0]->Match1, 3);
  // A point number is unsigned, so the byte 200 stays 200, while the offset byte 0xFF of the third
  // component is signed and means -1.
  EXPECT_EQ(static_cast<uint8_t>(m[0]->Match2), 200);
  EXPECT_FALSE(m[1]->AreXYValues);
  EXPECT_EQ(m[1]->Match1, 5);  // low byte of 0x0105
  // The record holds xScale, scale01, scale10 and yScale in this order as 2.14 numbers: 0x4000 is
  // 1, 0x2000 is 0.5 and 0xE000 is -0.5.
  EXPECT_EQ(m[1]->xScale, 1);
  EXPECT_EQ(m[1]->scale01, 0.5);
  EXPECT_EQ(m[1]->scale10, -0.5);
  EXPECT_TRUE(m[2]->AreXYValues);
  EXPECT_EQ(m[2]->offsetX, -1);
  EXPECT_EQ(m[2]->xScale, 0.5);
  EXPECT_EQ(m[2]->yScale, -1);
  EXPECT_TRUE(m[2]->UnscaledComponentOffset);

  // numberOfContours 0 and -2: nothing is read, the outline ends empty.
  for (int16_t n : {0, -2}) {
    SCOPED_TRACE(n);
    TBytesStream in(TBytes().U16BE(uint16_t(n)).U16BE(0).U16BE(0).U16BE(0).U16BE(0).Data());
    // On the first round o still holds the three components from above, so its being empty shows
    // that old content is dropped. Reading stops right after the two-byte count. A count of -1
    // would mean a composite record instead.
    o.LoadFromGlyfStream(in, 5, 0, in.Size());
    EXPECT_TRUE(o.IsEmpty());
    EXPECT_EQ(in.Position(), 2);
  }

  // A repeat that runs past the last point is cut at the last point.
  const std::vector<uint8_t> repeats =
      TBytes().U16BE(1).U16BE(0).U16BE(0).U16BE(0).U16BE(0).U16BE(2).U16BE(0).U8(0x31 | 0x08).U8(9).Data();
  // End point 2 means three points, while a flag with repeat count 9 would cover ten. With x and y
  // unchanged the points need no coordinate bytes, so the record is used up after the count.
  TOutlineBase& r = ReadBack(repeats);
  EXPECT_EQ(r.NumberOfPoints(), 3);

  // The last end point 65535 gives no points.
  TBytesStream noPoints(TBytes().U16BE(1).U16BE(0).U16BE(0).U16BE(0).U16BE(0).U16BE(0xFFFF).U16BE(0).Data());
  EXPECT_THROW(o.LoadFromGlyfStream(noPoints, 5, 0, noPoints.Size()), FontException);
}

TEST_F(GlyfRecordTest, DamagedRecordsRaiseInsideTheirWindow) {
  AddContour({{0, 0, true}, {300, 0, false}, {300, 300, true}, {-5, 700, true}});
  Outline().EditInstructionStream().WriteBuffer("\x01\x02", 2);
  const std::vector<uint8_t> simple = Write();
  Outline().Clear();
  AddMember("a", 5, 6);
  AddMember("b", 500, -600).xScale = 0.5;
  const std::vector<uint8_t> composite = Write();

  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"instruction length past the end", TBytes().U16BE(1).U16BE(0).U16BE(0).U16BE(0).U16BE(0).U16BE(0)
                                              .U16BE(500).U8(1).Data()},
      {"always MORE_COMPONENTS", {}},
      {"garbled flags: every point a word", {}},
  };
  TBytes more;
  more.U16BE(0xFFFF).U16BE(0).U16BE(0).U16BE(0).U16BE(0);
  // 0x0022 announces another component each time, the fiftieth included, so the reader looks for
  // entry 51 where the window ends.
  for (int i = 0; i < 50; ++i) more.U16BE(0x0022).U16BE(1).U8(0).U8(0);
  cases[1].bytes = more.Data();
  cases[2].bytes = simple;
  // Index 16 is the first flag, after 10 header, 2 end point, 2 length and 2 instruction bytes. A
  // zero flag asks for two words, so four points need 4 + 16 bytes where only 12 are left.
  for (size_t i = 16; i < simple.size(); ++i) cases[2].bytes[i] = 0x00;  // flags ask for words: data runs out
  // Stops one byte short of the full record, which would load without raising.
  for (size_t n = 0; n < simple.size(); ++n)
    cases.push_back({"simple prefix " + std::to_string(n), std::vector<uint8_t>(simple.begin(), simple.begin() + long(n))});
  for (size_t n = 0; n < composite.size(); ++n)
    cases.push_back(
        {"composite prefix " + std::to_string(n), std::vector<uint8_t>(composite.begin(), composite.begin() + long(n))});

  // One known point goes into the target and must survive every failed load; each round counts it
  // again.
  TOutlineBase& target = font["a"]->MakeMain();
  target.Elements().AddPath(kQ)->Contour().AddNewPoint(1, 2, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window sits inside a larger stream whose bytes after it must not be read.
    std::vector<uint8_t> stream(3, 0xEE);
    // A reader starting at 0 instead of 3 would meet 0xEEEE, a negative count that ends empty
    // without raising. The zeros behind the window let a reader that overruns by up to 64 bytes go
    // on without an exception, which the test would notice.
    stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
    stream.insert(stream.end(), 64, 0x00);
    TBytesStream in(stream);
    EXPECT_THROW(target.LoadFromGlyfStream(in, 9, 3, 3 + int64_t(c.bytes.size())), EReadException);
    EXPECT_EQ(target.NumberOfPoints(), 1);
  }
  TBytesStream tiny(simple);
  // The record itself is complete, but the window ends one byte past the stream. The next line
  // passes a window whose end lies before its start.
  EXPECT_THROW(target.LoadFromGlyfStream(tiny, 9, 0, int64_t(simple.size()) + 1), EReadException);
  EXPECT_THROW(target.LoadFromGlyfStream(tiny, 9, 4, 2), EReadException);
}

}  // namespace
}  // namespace vc
