#include "sources/ps_document.h"

#include <algorithm>
#include <limits>

#include "runtime/utils_exceptions.h"
#include "sources/eps_document.h"
#include "sources/ps_document_filters.h"

namespace vc::pdf {

namespace {

int64_t SizeOf(const TMemoryStream& aStream) { return static_cast<int64_t>(aStream.Bytes().size()); }

bool FitsInt32(int64_t aValue) { return aValue >= 0 && aValue <= std::numeric_limits<int32_t>::max(); }

// The integer of a number value, false for anything else.
bool IntegerOf(const TObjectValue& aValue, int64_t& aResult) {
  if (!aValue.IsInteger()) return false;
  aResult = aValue.ValueNumeric.ValueAsInteger;
  return true;
}

// Reads the parameters of a DecodeParms dictionary (defaults when absent).
TDecodeParms DecodeParmsOf(const TDictionary& aStream, IPdfObjectResolver& aResolver) {
  TDecodeParms parms;
  const TDictionary* d = nullptr;
  if (aStream.ValueAsDictionary("DecodeParms", d)) {
    d->ValueAsInteger("Predictor", parms.Predictor, aResolver);
    d->ValueAsInteger("Columns", parms.Columns, aResolver);
    d->ValueAsInteger("Colors", parms.Colors, aResolver);
    d->ValueAsInteger("BitsPerComponent", parms.BitsPerComponent, aResolver);
  }
  return parms;
}

}  // namespace

// ---- objects ------------------------------------------------------------------

void TPSObject::ValueRequired(TPSDocument& aDocument) {
  if (fObjectValue.ObjectType != TObjectType::otNotProcessed || aDocument.fDocumentStream == nullptr) return;
  // References resolved while loading (a Length, an object stream) load
  // further objects; their depth is capped.
  if (aDocument.fNestedLoads >= TPSDocument::kMaxNestedLoads) return;
  struct TDepth {
    int32_t& Count;
    explicit TDepth(int32_t& aCount) : Count(aCount) { ++Count; }
    ~TDepth() { --Count; }
  } depth(aDocument.fNestedLoads);

  const TMemoryStream& data = aDocument.Data();
  int64_t i = fOffset;
  TObjectInfo header;
  if (!ReadObjectHeader(data, i, header)) return;
  fObjectValue.ObjectType = TObjectType::otUnknown;
  if (header.ObjectID != fObjectID || header.GenerationID != fGenerationID) return;
  SkipWhitespace(data, i);
  if (!ReadValue(data, i, fObjectValue)) return;
  if (fObjectValue.ObjectType != TObjectType::otStream) return;

  const TDictionary& d = *fObjectValue.ValueDictionary();
  d.ValueAsIndirectReference("Root", fRoot);
  int32_t length = -1;
  if (!d.ValueAsInteger("Length", length, aDocument)) return;
  TMemoryStream raw;
  CopyStreamData(data, fObjectValue, length, raw);

  bool decoded = true;
  std::string filter;
  const TArrayObject* filters = nullptr;
  if (d.ValueAsName("Filter", filter)) {
    decoded = DecodeStreamFilter(raw, fDecodedData, filter, DecodeParmsOf(d, aDocument), fObjectValue.StreamOffset);
  } else if (d.ValueAsArray("Filter", filters)) {
    TMemoryStream current;
    current.LoadFromStream(raw);
    for (int32_t k = 0; k < filters->Count() && decoded; ++k) {
      const TObjectValue& f = filters->Values(k);
      if (f.ObjectType != TObjectType::otName) continue;
      TMemoryStream next;
      decoded = DecodeStreamFilter(current, next, f.ValueName, {}, k == 0 ? fObjectValue.StreamOffset : 0);
      current.Clear();
      current.LoadFromStream(next);
    }
    if (decoded) fDecodedData.LoadFromStream(current);
  } else {
    fDecodedData.LoadFromStream(raw);
  }
  if (!decoded) {
    fObjectValue.ObjectType = TObjectType::otNotSupported;
    fDecodedData.Clear();
    return;
  }
  aDocument.CountDecodedBytes(fDecodedData.GetSize(), fObjectValue.StreamOffset);

  std::string type;
  int32_t count = 0, first = 0;
  if (d.ValueAsName("Type", type) && type == "ObjStm" && d.ValueAsInteger("N", count, aDocument) &&
      d.ValueAsInteger("First", first, aDocument)) {
    const TMemoryStream& objects = fDecodedData;
    const int64_t size = SizeOf(objects);
    int64_t k = 0;
    for (int32_t pair = 0; pair < count && k < size; ++pair) {
      const int64_t start = k;
      int32_t number = 0, offset = 0;
      SkipWhitespace(objects, k);
      const bool complete = ReadDigits(objects, k, number) && SkipWhitespace(objects, k) &&
                            ReadDigits(objects, k, offset) && (SkipWhitespace(objects, k) || k >= size);
      if (!complete) {
        if (k == start) break;  // nothing more to read
        continue;
      }
      TPSObject* member = aDocument.AddObject(number, 0, 0, TEntryType::etInUse);
      fStreamObjects.push_back(member);
      if (member->fObjectValue.ObjectType != TObjectType::otNotProcessed || member == this) continue;
      int64_t at = int64_t{first} + offset;
      if (at >= size) continue;
      if (!ReadValue(objects, at, member->fObjectValue)) member->fObjectValue.ObjectType = TObjectType::otUnknown;
    }
  }
}

// ---- the document ---------------------------------------------------------------

void TPSDocument::Clear() {
  fObjects.clear();
  fByNumber.clear();
  fVisitedNodes.clear();
  fContents.Clear();
  fIllustrator.Clear();
  TheBoundingBoxValid = false;
  TheBoundingBoxLeft = TheBoundingBoxBottom = TheBoundingBoxRight = TheBoundingBoxTop = 0;
  fRoot = TObjectInfo{};
  fEncrypt = TObjectInfo{};
  fFailureReason.clear();
  fUnsupportedContent = false;
  fNestedLoads = 0;
  fDecodedTotal = 0;
}

void TPSDocument::LoadFromFile(const std::string& aFileName) {
  TMemoryStream data;
  try {
    {
      TFileStream file(aFileName, TFileMode::fmOpenRead);
      if (file.GetSize() > kMaxVectorDataBytes) throw EReadException("Vector data too large");
      data.LoadFromStream(file);
    }
    LoadFromStream(data);
  } catch (const EReadException& e) {
    fDocumentStream = nullptr;
    throw EReadException(aFileName + ": " + e.what());
  }
  // The objects refer to the data, which goes now.
  fObjects.clear();
  fByNumber.clear();
  fDocumentStream = nullptr;
}

TPSObject* TPSDocument::AddObject(int32_t aObjectID, int64_t aA, int64_t aB, TEntryType aEntryType) {
  const auto it = fByNumber.find(aObjectID);
  if (it != fByNumber.end()) return it->second;
  auto object = std::make_unique<TPSObject>(aObjectID, aEntryType);
  if (aEntryType == TEntryType::etInUse) {
    object->fOffset = aA;
    object->fGenerationID = static_cast<int32_t>(std::clamp<int64_t>(aB, -1, std::numeric_limits<int32_t>::max()));
  } else if (aEntryType == TEntryType::etCompressed) {
    object->fObjectStreamID = static_cast<int32_t>(std::clamp<int64_t>(aA, -1, std::numeric_limits<int32_t>::max()));
    object->fGenerationID = 0;
    object->fStreamIndex = static_cast<int32_t>(std::clamp<int64_t>(aB, -1, std::numeric_limits<int32_t>::max()));
  }
  TPSObject* result = object.get();
  fObjects.push_back(std::move(object));
  fByNumber.emplace(aObjectID, result);
  return result;
}

TPSObject* TPSDocument::FindObject(const TObjectInfo& aObject) { return FindObjectIn(aObject, 0); }

TPSObject* TPSDocument::FindObjectIn(const TObjectInfo& aObject, int32_t aChain) {
  const auto it = fByNumber.find(aObject.ObjectID);
  if (it == fByNumber.end() || it->second->fGenerationID != aObject.GenerationID) return nullptr;
  TPSObject* object = it->second;
  if (object->fEntryType != TEntryType::etCompressed) return object;
  // An object stream that holds itself, or a chain of them, is not followed
  // far.
  if (object->fObjectStreamID == object->fObjectID || aChain >= kMaxObjectStreamChain) return nullptr;
  TPSObject* stream = FindObjectIn({object->fObjectStreamID, 0}, aChain + 1);
  if (stream == nullptr) return nullptr;
  stream->ValueRequired(*this);
  const int32_t index = object->fStreamIndex;
  if (index < 0 || index >= static_cast<int32_t>(stream->fStreamObjects.size())) return nullptr;
  return stream->fStreamObjects[static_cast<size_t>(index)];
}

void TPSDocument::CountDecodedBytes(int64_t aBytes, int64_t aOffset) {
  fDecodedTotal += aBytes;
  if (fDecodedTotal > kMaxInflatedBytes) RaiseReadErrorAt("Compressed data too large", aOffset);
}

const TObjectValue* TPSDocument::ResolveObject(const TObjectInfo& aObject) { return LoadedValue(aObject); }

TObjectValue* TPSDocument::LoadedValue(const TObjectInfo& aObject) {
  TPSObject* object = FindObject(aObject);
  if (object == nullptr) return nullptr;
  object->ValueRequired(*this);
  return &object->fObjectValue;
}

void TPSDocument::LoadFromStream(const TMemoryStream& aStream) {
  Clear();
  fDocumentStream = &aStream;
  const TMemoryStream& data = aStream;
  const int64_t size = SizeOf(data);
  if (size > kMaxVectorDataBytes) throw EReadException("Vector data too large");
  const int64_t h = FindInStream(data, 0, "%PDF", true);
  if (h < 0) {
    fFailureReason = "not a PDF";
    return;
  }
  int64_t i = h;
  ReadPrintableText(data, i, fHeader, -1);
  const int64_t e = FindInStream(data, size, "%%EOF", false);
  const int64_t x = e < 0 ? -1 : FindInStream(data, e, "startxref", false);
  if (x < 0) {
    fFailureReason = "no cross-reference data";
    return;
  }
  int64_t k = x + 9;
  int32_t offset = 0;
  if (SkipWhitespace(data, k) && ReadDigits(data, k, offset)) {
    if (offset >= size) RaiseReadErrorAt("Cross-reference section past the end of the file", offset);
    ReadSections(offset);
  }
  if (!fFailureReason.empty()) return;
  if (fEncrypt.ObjectID >= 0) {
    fFailureReason = "encrypted";
    return;
  }
  if (fRoot.ObjectID >= 0) ProcessCatalog(fRoot);
  fContents.SetPosition(0);
  if (!TheBoundingBoxValid) {
    fContents.Clear();
    fIllustrator.Clear();
    fFailureReason = fUnsupportedContent ? "unsupported content filter" : "no page";
  } else if (fUnsupportedContent && fContents.GetSize() == 0 && fIllustrator.GetSize() == 0) {
    fFailureReason = "unsupported content filter";
  }
}

void TPSDocument::ReadSections(int64_t aOffset) {
  // The newest section first; AddObject keeps what a newer one registered.
  std::unordered_set<int64_t> visited;
  for (int64_t p = aOffset; p >= 0 && visited.insert(p).second;) {
    int64_t previous = -1;
    int64_t k = p;
    TObjectInfo header;
    if (ReadObjectHeader(Data(), k, header)) {
      TPSObject* stream = AddObject(header.ObjectID, p, header.GenerationID, TEntryType::etInUse);
      ReadXRefStream(*stream, previous);
    } else if (!ReadClassicSection(p, previous)) {
      return;
    }
    if (previous >= SizeOf(Data())) RaiseReadErrorAt("Cross-reference section past the end of the file", previous);
    p = previous;
  }
}

bool TPSDocument::ReadClassicSection(int64_t aOffset, int64_t& aPrevious) {
  const TMemoryStream& data = Data();
  int64_t p = aOffset;
  if (MatchAt(data, p, "xref")) {
    p += 4;
    if (SkipWhitespace(data, p)) {
      int32_t first = 0;
      while (ReadDigits(data, p, first)) {
        int32_t count = 0;
        if (!SkipWhitespace(data, p) || !ReadDigits(data, p, count) || !SkipWhitespace(data, p)) continue;
        for (int64_t n = 0; n < count; ++n) {
          const int64_t entryStart = p;
          int32_t offset = 0, generation = 0;
          std::string kind;
          if (!ReadDigits(data, p, offset) || !SkipWhitespace(data, p) || !ReadDigits(data, p, generation) ||
              !SkipWhitespace(data, p) || !ReadToken(data, p, kind)) {
            if (p == entryStart) break;  // no entry here: the next subsection
            continue;
          }
          const int64_t number = int64_t{first} + n;
          if (FitsInt32(number)) {
            if (kind == "n") AddObject(static_cast<int32_t>(number), offset, generation, TEntryType::etInUse);
            else if (kind == "f") AddObject(static_cast<int32_t>(number), offset, generation, TEntryType::etFree);
          }
          if (!SkipWhitespace(data, p)) {
            fFailureReason = "damaged cross-reference table at offset " + std::to_string(p);
            return false;
          }
        }
      }
    }
  }
  if (!MatchAt(data, p, "trailer")) {
    fFailureReason = "damaged cross-reference table at offset " + std::to_string(p);
    return false;
  }
  p += 7;
  int64_t k = p;
  if (SkipWhitespace(data, k)) {
    TObjectInfo ref;
    int64_t r = k;
    if (FindDictionaryKey(data, r, "/Root")) {
      r += 5;
      if (ReadIndirectReference(data, r, ref)) fRoot = ref;
    }
    r = k;
    if (FindDictionaryKey(data, r, "/Encrypt")) {
      r += 8;
      if (ReadIndirectReference(data, r, ref)) fEncrypt = ref;
    }
  }
  int64_t r = p;
  int32_t previous = 0;
  if (FindDictionaryKey(data, r, "/Prev")) {
    r += 5;
    if (SkipWhitespace(data, r) && ReadDigits(data, r, previous)) aPrevious = previous;
  }
  return true;
}

void TPSDocument::ReadXRefStream(TPSObject& aObject, int64_t& aPrevious) {
  aObject.ValueRequired(*this);
  if (aObject.fObjectValue.ObjectType != TObjectType::otStream) return;
  const TDictionary& d = *aObject.fObjectValue.ValueDictionary();
  if (aObject.fRoot.ObjectID >= 0) fRoot = aObject.fRoot;
  TObjectInfo encrypt;
  if (d.ValueAsIndirectReference("Encrypt", encrypt)) fEncrypt = encrypt;
  // A direct encryption dictionary marks the file as encrypted too.
  const TDictionary* directEncrypt = nullptr;
  if (d.ValueAsDictionary("Encrypt", directEncrypt)) fEncrypt = {0, 0};
  int32_t previous = 0;
  if (d.ValueAsInteger("Prev", previous, *this)) aPrevious = previous;

  const TArrayObject* w = nullptr;
  if (!d.ValueAsArray("W", w) || w->Count() != 3) return;
  int64_t widths[3];
  for (int32_t k = 0; k < 3; ++k)
    if (!IntegerOf(w->Values(k), widths[k]) || widths[k] < 0 || widths[k] > 8) return;
  const int64_t row = widths[0] + widths[1] + widths[2];
  if (row == 0) return;

  // The (first, count) pairs of Index; [0 Size] when absent.
  std::vector<std::pair<int64_t, int64_t>> ranges;
  const TArrayObject* index = nullptr;
  if (d.ValueAsArray("Index", index)) {
    for (int32_t k = 0; k + 1 < index->Count(); k += 2) {
      int64_t first = 0, count = 0;
      if (IntegerOf(index->Values(k), first) && IntegerOf(index->Values(k + 1), count) && first >= 0 && count >= 0)
        ranges.emplace_back(first, count);
    }
  } else {
    ranges.emplace_back(0, std::numeric_limits<int64_t>::max());
  }

  const TMemoryStream& rows = aObject.fDecodedData;
  const uint8_t* bytes = rows.Memory();
  const int64_t size = SizeOf(rows);
  int64_t at = 0;
  auto field = [&](int64_t aWidth) {
    uint64_t v = 0;
    for (int64_t k = 0; k < aWidth; ++k) v = (v << 8) | bytes[at++];
    return static_cast<int64_t>(v & 0x7FFFFFFFFFFFFFFF);
  };
  for (const auto& [first, count] : ranges) {
    for (int64_t n = 0; n < count && at + row <= size; ++n) {
      const int64_t type = widths[0] == 0 ? 1 : field(widths[0]);
      const int64_t f2 = field(widths[1]);
      const int64_t f3 = field(widths[2]);
      const int64_t number = first + n;
      if (!FitsInt32(number)) break;
      const auto id = static_cast<int32_t>(number);
      if (type == 0) AddObject(id, f2, f3, TEntryType::etFree);
      else if (type == 1) AddObject(id, f2, f3, TEntryType::etInUse);
      else if (type == 2) AddObject(id, f2, f3, TEntryType::etCompressed);
    }
  }
}

// ---- the walk to the first page -------------------------------------------------

void TPSDocument::ProcessCatalog(const TObjectInfo& aCatalog) {
  const TObjectValue* catalog = LoadedValue(aCatalog);
  if (catalog == nullptr || catalog->ObjectType != TObjectType::otDictionary) return;
  const TDictionary& d = *catalog->ValueDictionary();
  std::string type;
  TObjectInfo pages;
  if (d.ValueAsName("Type", type) && type == "Catalog" && d.ValueAsIndirectReference("Pages", pages))
    ProcessPages(pages);
}

void TPSDocument::ProcessPages(const TObjectInfo& aPages) { ProcessPageTreeNode(aPages, {}, 0); }

// The root (depth 0) must be a Pages node; below it a Page ends the descent.
void TPSDocument::ProcessPageTreeNode(const TObjectInfo& aNode, TInheritedBoxes aBoxes, int32_t aDepth) {
  if (aDepth >= kMaxPageTreeDepth) return;
  const int64_t key = (int64_t{aNode.ObjectID} << 32) ^ static_cast<uint32_t>(aNode.GenerationID);
  if (!fVisitedNodes.insert(key).second) return;
  const TObjectValue* node = LoadedValue(aNode);
  if (node == nullptr || node->ObjectType != TObjectType::otDictionary) return;
  const TDictionary& d = *node->ValueDictionary();
  std::string type;
  d.ValueAsName("Type", type);
  // The boxes are inherited from the ancestors.
  const TArrayObject* box = nullptr;
  if (d.ValueAsArray("CropBox", box)) aBoxes.CropBox = box;
  if (d.ValueAsArray("MediaBox", box)) aBoxes.MediaBox = box;
  if (type == "Page" && aDepth > 0) {
    ProcessPage(d, aBoxes);
    return;
  }
  if (type != "Pages") return;
  int32_t count = 0;
  const TArrayObject* kids = nullptr;
  if (!d.ValueAsInteger("Count", count, *this) || count <= 0 || !d.ValueAsArray("Kids", kids) || kids->Count() == 0 ||
      kids->Values(0).ObjectType != TObjectType::otIndirectReference)
    return;
  ProcessPageTreeNode(kids->Values(0).IndirectObject, aBoxes, aDepth + 1);
}

bool TPSDocument::AppendStreamData(const TObjectInfo& aObject, TMemoryStream& aDest) {
  TPSObject* object = FindObject(aObject);
  if (object == nullptr) return false;
  object->ValueRequired(*this);
  if (object->fObjectValue.ObjectType == TObjectType::otNotSupported) fUnsupportedContent = true;
  if (object->fObjectValue.ObjectType != TObjectType::otStream || object->fDecodedData.GetSize() == 0) return false;
  if (object->fDecodedData.GetSize() > kMaxInflatedBytes - aDest.GetSize())
    RaiseReadErrorAt("Compressed data too large", object->fObjectValue.StreamOffset);
  aDest.WriteBuffer(object->fDecodedData.Memory(), object->fDecodedData.GetSize());
  return true;
}

void TPSDocument::ProcessPage(const TDictionary& aPage, const TInheritedBoxes& aBoxes) {
  // 1. The box: the crop box, else the media box.
  const TArrayObject* box = aBoxes.CropBox != nullptr ? aBoxes.CropBox : aBoxes.MediaBox;
  if (box != nullptr && box->Count() == 4) {
    bool numbers = true;
    for (int32_t k = 0; k < 4; ++k) numbers = numbers && box->Values(k).ObjectType == TObjectType::otNumeric;
    if (numbers) {
      TheBoundingBoxLeft = box->Values(0).ValueNumeric.AsDouble();
      TheBoundingBoxBottom = box->Values(1).ValueNumeric.AsDouble();
      TheBoundingBoxRight = box->Values(2).ValueNumeric.AsDouble();
      TheBoundingBoxTop = box->Values(3).ValueNumeric.AsDouble();
      TheBoundingBoxValid = true;
    }
  }

  // 2. The contents: one stream or an array of them, joined.
  auto appendAll = [this](const TArrayObject& aArray) {
    int32_t counted = 0;
    for (int32_t k = 0; k < aArray.Count(); ++k) {
      const TObjectValue& v = aArray.Values(k);
      if (v.ObjectType == TObjectType::otIndirectReference && AppendStreamData(v.IndirectObject, fContents)) ++counted;
    }
    if (counted < aArray.Count()) fContents.Clear();
  };
  TObjectInfo contents;
  const TArrayObject* array = nullptr;
  if (aPage.ValueAsIndirectReference("Contents", contents)) {
    TPSObject* object = FindObject(contents);
    if (object != nullptr) {
      object->ValueRequired(*this);
      if (object->fObjectValue.ObjectType == TObjectType::otArray) appendAll(object->fObjectValue.ValueArray());
      else AppendStreamData(contents, fContents);
    }
  } else if (aPage.ValueAsArray("Contents", array)) {
    appendAll(*array);
  }
  fContents.SetPosition(0);

  // 3. Illustrator's private data: all NumBlock + 1 blocks, or none.
  const TDictionary* pieceInfo = nullptr;
  TObjectInfo illustratorRef, privateRef;
  if (!aPage.ValueAsDictionary("PieceInfo", pieceInfo) ||
      !pieceInfo->ValueAsIndirectReference("Illustrator", illustratorRef))
    return;
  const TObjectValue* illustrator = LoadedValue(illustratorRef);
  if (illustrator == nullptr || illustrator->ObjectType != TObjectType::otDictionary ||
      !illustrator->ValueDictionary()->ValueAsIndirectReference("Private", privateRef))
    return;
  const TObjectValue* priv = LoadedValue(privateRef);
  if (priv == nullptr || priv->ObjectType != TObjectType::otDictionary) return;
  const TDictionary& blocks = *priv->ValueDictionary();
  int32_t n = 0;
  if (!blocks.ValueAsInteger("NumBlock", n, *this) || n < 0) return;
  // More blocks than entries cannot all be there.
  if (int64_t{n} + 1 > blocks.Count()) return;
  int32_t counted = 0;
  for (int32_t k = 0; k <= n; ++k) {
    TObjectInfo ref;
    const std::string key = k == 0 ? "AIMetaData" : "AIPrivateData" + std::to_string(k);
    if (blocks.ValueAsIndirectReference(key, ref) && AppendStreamData(ref, fIllustrator)) ++counted;
  }
  if (counted < n + 1) fIllustrator.Clear();
}

}  // namespace vc::pdf
