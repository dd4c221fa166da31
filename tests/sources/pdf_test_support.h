#pragma once
// Helpers of the tests of the PDF and PostScript readers: memory streams
// from text, hex fixtures and a one-line dump of PDF values.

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

}  // namespace vc::test
