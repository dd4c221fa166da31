#pragma once
// Helpers of the tests of the PDF and PostScript readers: memory streams
// from text, hex fixtures and a one-line dump of PDF values.

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/streams_stream.h"
#include "sources/ps_document_values.h"

namespace vc::test {

inline TBytesStream StreamOf(const std::string& aText) { return TBytesStream(aText); }

inline std::string TextOf(const TMemoryStream& aStream) {
  return std::string(aStream.Bytes().begin(), aStream.Bytes().end());
}

// "-" is empty.
inline std::string FromHex(const std::string& aHex) {
  std::string out;
  if (aHex == "-") return out;
  for (size_t i = 0; i + 1 < aHex.size(); i += 2) out += static_cast<char>(std::stoi(aHex.substr(i, 2), nullptr, 16));
  return out;
}

inline std::string PdfNumber(double aValue) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.13g", aValue);
  return buf;
}

// "12", "-1.5" (reals always with a full stop: "4.0"), "/Name", "(text)",
// "[a b]", "<</K v>>", "<<...>>stream@N", "12 0 R", "null", "true", "?"
// for a value left unread.
inline std::string DumpPdfValue(const pdf::TObjectValue& aValue) {
  using enum pdf::TObjectType;
  switch (aValue.ObjectType) {
    case otNotProcessed: return "?";
    case otUnknown: return "unknown";
    case otNotSupported: return "unsupported";
    case otBoolean: return aValue.ValueBoolean ? "true" : "false";
    case otNumeric: {
      if (aValue.ValueNumeric.IsInteger) return std::to_string(aValue.ValueNumeric.ValueAsInteger);
      std::string s = PdfNumber(aValue.ValueNumeric.ValueAsReal);
      if (s.find('.') == std::string::npos) s += ".0";
      return s;
    }
    case otString: return "(" + aValue.ValueString + ")";
    case otName: return "/" + aValue.ValueName;
    case otArray: {
      std::string s = "[";
      for (int32_t i = 0; i < aValue.ValueArray().Count(); ++i)
        s += (i > 0 ? " " : "") + DumpPdfValue(aValue.ValueArray().Values(i));
      return s + "]";
    }
    case otDictionary:
    case otStream: {
      std::string s = "<<";
      const pdf::TDictionary& d = *aValue.ValueDictionary();
      for (int32_t i = 0; i < d.Count(); ++i)
        s += (i > 0 ? " /" : "/") + d.Entries(i).Key() + " " + DumpPdfValue(d.Entries(i).Value());
      s += ">>";
      if (aValue.ObjectType == otStream) s += "stream@" + std::to_string(aValue.StreamOffset);
      return s;
    }
    case otNull: return "null";
    case otIndirectReference:
      return std::to_string(aValue.IndirectObject.ObjectID) + " " + std::to_string(aValue.IndirectObject.GenerationID) +
             " R";
  }
  return "";
}

// aMiB mebibytes of zeros as a valid zlib stream of about 1 KiB per MiB.
// Each 1 MiB slice ends with a full flush, which resets the compressor, so
// every slice after the first compresses to the same bytes: compress three,
// repeat the second, and end with the checksum of the whole.
inline std::string ZeroBomb(int aMiB) {
  z_stream z{};
  deflateInit(&z, 9);
  const std::vector<uint8_t> zeros(1 << 20, 0);
  auto run = [&z](const std::vector<uint8_t>& aInput, int aFlush) {
    std::string out;
    std::vector<uint8_t> buffer(1 << 16);
    z.next_in = const_cast<Bytef*>(aInput.data());
    z.avail_in = static_cast<uInt>(aInput.size());
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, aFlush);
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    return out;
  };
  std::string bomb = run(zeros, Z_FULL_FLUSH);
  const std::string slice = run(zeros, Z_FULL_FLUSH);
  std::string end = run({}, Z_FINISH);
  deflateEnd(&z);
  for (int i = 1; i < aMiB; ++i) bomb += slice;
  const uLong sliceAdler = adler32(1, zeros.data(), static_cast<uInt>(zeros.size()));
  uLong adler = sliceAdler;
  for (int i = 1; i < aMiB; ++i) adler = adler32_combine(adler, sliceAdler, static_cast<z_off_t>(zeros.size()));
  for (int k = 0; k < 4; ++k) end[end.size() - 4 + k] = static_cast<char>(adler >> (24 - 8 * k));
  return bomb + end;
}

// zlib's compress of aData.
inline std::string Zlib(const std::string& aData) {
  uLongf size = compressBound(aData.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(aData.data()), aData.size());
  out.resize(size);
  return out;
}

}  // namespace vc::test
