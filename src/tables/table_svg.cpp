/*
 * Loads and saves the SVG table and changes the id on a document's root element. Loading reads the
 * whole record list first, then fetches and inflates the data, and replaces the document list only
 * when everything has succeeded. Saving compresses each document into a scratch stream laid out as
 * header, record list and data, and hands that over once complete. Both id functions run through
 * one rewriter, which parses the text with pugixml, lets a callback edit the root, and prints the
 * top-level nodes back with the source's own whitespace between them.
 */
#include "tables/table_svg.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <utility>

#include "runtime/utils_format.h"
#include "tables/table_colr.h"

namespace vc {

namespace {

// The header takes 10 bytes: version (2), list offset (4) and a reserved word (4). The list
// follows it directly.
constexpr uint32_t kSvgDocumentListOffset = 10;

// Looks for the two gzip magic bytes and the deflate method byte. The casts matter where char is
// signed: 0x8B would then read as -117 and never match.
bool IsGzip(const std::string& aBytes) {
  return aBytes.size() > 2 && static_cast<unsigned char>(aBytes[0]) == 0x1F &&
         static_cast<unsigned char>(aBytes[1]) == 0x8B && static_cast<unsigned char>(aBytes[2]) == 0x08;
}

// Inflates one gzip member. Raises EReadException for damaged data, data
// that end before the member does, or output past aLimit bytes.
std::string Gunzip(const std::string& aData, int64_t aLimit) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of its own.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) throw EReadException("Cannot inflate SVG document");
  std::string out;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(aData.data()));
  // The data come from a record with a 32-bit length, so the size fits zlib's counter.
  zs.avail_in = static_cast<uInt>(aData.size());
  char buffer[65536];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = sizeof buffer - zs.avail_out;
    // Z_OK with no output and no input left means the member was cut short. Stopping here keeps
    // the loop from running on without progress. A call that fills the buffer exactly still goes
    // round again, because more output may be pending.
    if ((rc != Z_OK && rc != Z_STREAM_END) || (rc == Z_OK && produced == 0 && zs.avail_in == 0)) {
      inflateEnd(&zs);
      throw EReadException("Damaged gzip data in SVG document");
    }
    // Tested before the append, so out never holds more than aLimit bytes, however far the data
    // would expand. The stream state is released by hand before the throw because z_stream has no
    // destructor.
    if (int64_t(out.size() + produced) > aLimit) {
      inflateEnd(&zs);
      throw EReadException(SafeFormat("SVG document inflates past %d bytes", {aLimit}));
    }
    out.append(buffer, produced);
  }
  inflateEnd(&zs);
  return out;
}

std::string Gzip(const uint8_t* aData, size_t aSize) {
  // zlib counts its input in 32 bits; a larger size would be cut by the cast below.
  if (aSize > 0xFFFFFFFFu) throw EWriteException("SVG document too large to compress");
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw EWriteException("Cannot compress SVG document");
  // The bound is asked for after deflateInit2 so that it reflects these settings and the gzip
  // wrapper. With that much room a single deflate call with Z_FINISH can complete, and any other
  // outcome is an error.
  std::string out(deflateBound(&zs, static_cast<uLong>(aSize)), '\0');
  zs.next_in = const_cast<Bytef*>(aData);
  zs.avail_in = static_cast<uInt>(aSize);
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  const size_t written = out.size() - zs.avail_out;
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw EWriteException("Cannot compress SVG document");
  out.resize(written);
  return out;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Gathers the pieces pugixml prints into one string. The rewriter also appends to Text directly,
// so copied whitespace and printed nodes land in source order.
class TStringWriter : public pugi::xml_writer {
public:
  void write(const void* aData, size_t aSize) override { Text.append(static_cast<const char*>(aData), aSize); }
  std::string Text;
};

}  // namespace

namespace {

// Parses aDocument, lets aChangeRoot change the root element's attributes
// and writes the document back with everything else as it stood (see
// SetSVGDocumentRootId). False when the document cannot be parsed or
// written back, or aChangeRoot answers false.
template <class F>
bool RewriteSVGDocumentRoot(std::string_view aDocument, std::string& aResult, const F& aChangeRoot) {
  // No parse_escapes (references stay as written, no entity is expanded),
  // no parse_eol (line ends stay), no attribute whitespace conversion.
  constexpr unsigned kParse = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration |
                              pugi::parse_doctype | pugi::parse_ws_pcdata;
  pugi::xml_document doc;
  // pugixml parses its own copy, so aDocument stays as it was and can be searched again below by
  // offset.
  if (!doc.load_buffer(aDocument.data(), aDocument.size(), kParse, pugi::encoding_utf8)) return false;
  pugi::xml_node root = doc.document_element();
  // The callback runs before the quote scan, so a value it sets is scanned too.
  if (!root || !aChangeRoot(root)) return false;

  // Values are written as they were read, so their quotes must not clash
  // with the quote character the writer puts around them.
  bool doubleQuoteInside = false;
  bool singleQuoteInside = false;
  // Walks the tree depth first through parent and sibling links, without recursion, so deep
  // nesting costs no stack. Climbing back to doc ends the walk.
  for (pugi::xml_node node = doc; node;) {
    for (pugi::xml_attribute a : node.attributes()) {
      const std::string_view value = a.value();
      doubleQuoteInside |= value.find('"') != std::string_view::npos;
      singleQuoteInside |= value.find('\'') != std::string_view::npos;
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != doc && !node.next_sibling()) node = node.parent();
    node = node == doc ? pugi::xml_node() : node.next_sibling();
  }
  // The writer uses one quote character for the whole document. A value holding a double quote
  // forces single quotes everywhere, so a second value holding an apostrophe, even on another
  // element, leaves no workable choice.
  if (doubleQuoteInside && singleQuoteInside) return false;
  // Raw format adds no indentation or line breaks. Escaping is off because references were not
  // decoded: an ampersand reference would otherwise have its own ampersand escaped again.
  unsigned format = pugi::format_raw | pugi::format_no_declaration | pugi::format_no_escapes;
  if (doubleQuoteInside) format |= pugi::format_attribute_single_quote;
  // The nodes are written one by one with the whitespace that stood before
  // each in the source: the writer keeps none outside the root element.
  // Outside the root the source may hold only whitespace between nodes; the
  // parser drops anything else, so such a source counts as not well-formed.
  const size_t bodyStart = aDocument.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  auto followsNodeOrStart = [&](size_t aAt) { return aAt == bodyStart || (aAt > bodyStart && aDocument[aAt - 1] == '>'); };
  TStringWriter writer;
  writer.Text = std::string(aDocument.substr(0, bodyStart));
  for (pugi::xml_node node : doc.children()) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return false;
    // For an element this offset is where its name starts, so the nearest '<' at or before it
    // opens the node. Take a comment in bytes 0 to 7, a line feed at 8 and the root's '<' at 9:
    // offset is 10, start 9 and gap 8. Byte 7 is '>', so the line feed is copied and the root
    // printed after it.
    const ptrdiff_t offset = node.offset_debug();
    if (offset < 0 || size_t(offset) > aDocument.size()) return false;
    const size_t start = aDocument.rfind('<', size_t(offset));
    if (start == std::string_view::npos || start < bodyStart) return false;
    size_t gap = start;
    while (gap > bodyStart && IsXmlSpace(aDocument[gap - 1])) --gap;
    if (!followsNodeOrStart(gap)) return false;
    writer.Text += aDocument.substr(gap, start - gap);
    node.print(writer, "", format, pugi::encoding_utf8);
  }
  // The same test for the end of the document: after trailing whitespace is set aside the text
  // must end in '>', and that whitespace is then copied.
  size_t tail = aDocument.size();
  while (tail > bodyStart && IsXmlSpace(aDocument[tail - 1])) --tail;
  if (tail == bodyStart || aDocument[tail - 1] != '>') return false;
  writer.Text += aDocument.substr(tail);
  // The only assignment to aResult, so each false return above leaves it untouched.
  aResult = std::move(writer.Text);
  return true;
}

}  // namespace

// An existing id keeps its place among the attributes and a new one goes last. aId is written
// without escaping, so it must already be valid attribute text.
bool SetSVGDocumentRootId(std::string_view aDocument, const std::string& aId, std::string& aResult) {
  return RewriteSVGDocumentRoot(aDocument, aResult, [&](pugi::xml_node& aRoot) {
    pugi::xml_attribute id = aRoot.attribute("id");
    if (!id) id = aRoot.append_attribute("id");
    id.set_value(aId.c_str());
    return true;
  });
}

bool RemoveSVGDocumentRootId(std::string_view aDocument, const std::string& aId, std::string& aResult) {
  return RewriteSVGDocumentRoot(aDocument, aResult, [&](pugi::xml_node& aRoot) {
    pugi::xml_attribute id = aRoot.attribute("id");
    // The value is compared as spelled in the source, since references are not decoded: an id that
    // writes one of its letters as a character reference does not match.
    if (!id || aId != id.value()) return false;
    aRoot.remove_attribute(id);
    return true;
  });
}

TTableSVG::TTableSVG(const TTag& aTag) : TFontTable(aTag) { CheckTableTag(TTag("SVG "), "TTableSVG"); }

void TTableSVG::LoadFromStream(TStream& aStream) {
  // The list offset counts from here, and document offsets count from the start of the list, so
  // both positions are kept.
  const int64_t start = aStream.Position();
  const uint16_t version = ReadUInt16BE(aStream);
  if (version != 0) {
    Clear();
    RaiseFontExceptionFmt("Unknown SVG table version (%d)", {int(version)});
  }
  const uint32_t listOffset = ReadUInt32BE(aStream);
  SeekInTable(aStream, start, listOffset);
  const int64_t listStart = aStream.Position();
  const uint16_t numEntries = ReadUInt16BE(aStream);
  // Checked before the vector is sized, so a false count cannot cause an allocation the stream
  // does not back up. A record takes 12 bytes.
  aStream.CheckRemaining(int64_t(numEntries) * 12);

  struct TEntry {
    uint16_t Start, End;
    uint32_t Offset, Length;
  };
  std::vector<TEntry> entries(numEntries);
  for (TEntry& e : entries) {
    e.Start = ReadUInt16BE(aStream);
    e.End = ReadUInt16BE(aStream);
    e.Offset = ReadUInt32BE(aStream);
    e.Length = ReadUInt32BE(aStream);
  }
  const int64_t size = aStream.Size();
  // Documents shared by several entries are read and inflated once, but
  // counted once per entry: each entry gets a copy.
  std::map<std::pair<uint32_t, uint32_t>, std::string> documents;
  int64_t total = 0;
  for (const TEntry& e : entries) {
    // Added in 64 bits, so a large offset plus a large length cannot wrap round and pass the test.
    const int64_t at = listStart + e.Offset;
    if (at + e.Length > size) throw EReadException("SVG document lies outside the table");
    // The key is offset and length together; records that share an offset but differ in length are
    // read separately.
    auto [it, fresh] = documents.try_emplace({e.Offset, e.Length});
    if (fresh) {
      std::string bytes(e.Length, '\0');
      aStream.SetPosition(at);
      if (e.Length > 0) aStream.ReadBuffer(bytes.data(), e.Length);
      it->second = IsGzip(bytes) ? Gunzip(bytes, kMaxDocumentSize) : std::move(bytes);
      // Gunzip already keeps to this cap; the test is for documents stored uncompressed.
      if (int64_t(it->second.size()) > kMaxDocumentSize)
        throw EReadException(SafeFormat("SVG document larger than %d bytes", {kMaxDocumentSize}));
    }
    // Added up before any copies are made. A 32 MiB document shared by nine records is read once
    // but counts as 288 MiB, over the 256 MiB cap; eight records just fit.
    total += int64_t(it->second.size());
    if (total > kMaxTableSize) throw EReadException(SafeFormat("SVG documents larger than %d bytes", {kMaxTableSize}));
  }
  std::vector<std::unique_ptr<TSVGDocument>> result;
  for (const TEntry& e : entries) {
    const std::string& text = documents.at({e.Offset, e.Length});
    auto doc = std::make_unique<TSVGDocument>();
    doc->StartGlyphID = e.Start;
    doc->EndGlyphID = e.End;
    doc->Document.WriteBuffer(text.data(), int64_t(text.size()));
    doc->Document.SetPosition(0);
    result.push_back(std::move(doc));
  }
  // Nothing in the table changes until here, so an exception during reading leaves the old
  // documents in place.
  fVersion = version;
  SVGDocuments = std::move(result);
}

void TTableSVG::SaveToStream(TStream& aStream) const {
  // The record count is a 16-bit field.
  if (SVGDocuments.size() > 0xFFFF)
    throw EWriteException(SafeFormat("Too many SVG documents (%d)", {int64_t(SVGDocuments.size())}));
  TMemoryStream scratch;
  WriteUInt16BE(scratch, 0);
  WriteUInt32BE(scratch, kSvgDocumentListOffset);
  WriteUInt32BE(scratch, 0);
  WriteUInt16BE(scratch, static_cast<int64_t>(SVGDocuments.size()));
  // Offsets count from the list start, past the 2-byte count and 12 bytes per record. With two
  // documents the first lies at 26; if it compresses to 100 bytes, the second lies at 126.
  int64_t dataOffset = 2 + 12 * int64_t(SVGDocuments.size());
  std::string data;
  // Records go out in list order, and OpenType requires ascending start glyphs, so whoever fills
  // SVGDocuments must keep that order.
  for (const auto& doc : SVGDocuments) {
    // Takes the whole buffer, whatever the document's current position.
    const std::string compressed = Gzip(doc->Document.Memory(), doc->Document.Bytes().size());
    WriteUInt16BE(scratch, doc->StartGlyphID);
    WriteUInt16BE(scratch, doc->EndGlyphID);
    WriteUInt32BE(scratch, dataOffset);
    WriteUInt32BE(scratch, static_cast<int64_t>(compressed.size()));
    dataOffset += int64_t(compressed.size());
    data += compressed;
  }
  scratch.WriteBuffer(data.data(), int64_t(data.size()));
  scratch.SaveToStream(aStream);
}

// The table owns the new document. The returned pointer survives later additions, since the list
// holds pointers, but not Clear or a successful load.
TSVGDocument* TTableSVG::AddDocument(uint16_t aGlyphIndex, TMemoryStream& aColorSVGDocument) {
  aColorSVGDocument.SetPosition(0);
  const std::vector<uint8_t>& bytes = aColorSVGDocument.Bytes();
  const std::string_view source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto doc = std::make_unique<TSVGDocument>();
  doc->StartGlyphID = aGlyphIndex;
  doc->EndGlyphID = aGlyphIndex;
  std::string tagged;
  if (SetSVGDocumentRootId(source, "glyph" + std::to_string(aGlyphIndex), tagged))
    doc->Document.WriteBuffer(tagged.data(), int64_t(tagged.size()));
  else
    doc->Document.WriteBuffer(source.data(), int64_t(source.size()));
  doc->Document.SetPosition(0);
  aColorSVGDocument.Seek(0, TSeekOrigin::soEnd);
  SVGDocuments.push_back(std::move(doc));
  return SVGDocuments.back().get();
}

}  // namespace vc
