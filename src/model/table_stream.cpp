#include "model/table_stream.h"

#include <algorithm>
#include <limits>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"
#include "runtime/utils_serialization.h"

namespace vc {

namespace {

// The smallest size of one table of a list stream: its tag and byte count.
constexpr int64_t kMinListEntrySize = 8;

}  // namespace

void TTableStream::LoadFromStreamEx(TStream& aStream) {
  Clear();
  const int32_t count = ReadStreamInteger(aStream);
  if (count < 0) throw EReadException(SafeFormat("Invalid raw table size: %d", {int64_t{count}}));
  CopyFrom(aStream, count);
}

void TTableStream::SaveToStreamEx(TStream& aStream) const {
  const int64_t size = static_cast<int64_t>(MemoryStream().Bytes().size());
  if (size > std::numeric_limits<int32_t>::max())
    throw EWriteException(SafeFormat("The table %s is too large to be saved (%d bytes).", {TableTag().Raw(), size}));
  WriteStreamInteger(aStream, static_cast<int32_t>(size));
  SaveToStream(aStream);
}

template <class T>
T& TRawTableList<T>::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(SafeFormat("List index out of bounds (%d)", {int64_t{aIndex}}));
  return *fItems[static_cast<size_t>(aIndex)];
}

template <class T>
T* TRawTableList<T>::Add(std::unique_ptr<T> aTable) {
  fItems.push_back(std::move(aTable));
  return fItems.back().get();
}

template <class T>
T* TRawTableList<T>::AddTableCopy(const TFontTable& aSource) {
  auto table = std::make_unique<T>(aSource.TableTag());
  table->Assign(aSource);
  return Add(std::move(table));
}

template <class T>
void TRawTableList<T>::Assign(const TRawTableList& aSource) {
  if (&aSource == this) return;
  std::vector<std::unique_ptr<T>> copies;
  for (const auto& table : aSource.fItems) {
    auto copy = std::make_unique<T>(table->TableTag());
    copy->Assign(*table);
    copies.push_back(std::move(copy));
  }
  fItems = std::move(copies);
}

template <class T>
T* TRawTableList<T>::TableByTag(const TTag& aTag) const {
  for (const auto& table : fItems)
    if (table->TableTag() == aTag) return table.get();
  return nullptr;
}

template <class T>
void TRawTableList<T>::LoadFromStream(TStream& aStream) {
  const int32_t version = ReadStreamInteger(aStream);
  if (version == 1) return;
  const int32_t count = ReadStreamInteger(aStream);
  if (count < 0 || count > (aStream.GetSize() - aStream.GetPosition()) / kMinListEntrySize)
    throw EReadException(SafeFormat("Invalid raw table count: %d", {int64_t{count}}));
  std::vector<std::unique_ptr<T>> read;
  for (int32_t i = 0; i < count; ++i) {
    auto table = std::make_unique<T>(ReadTag(aStream));
    table->LoadFromStreamEx(aStream);
    read.push_back(std::move(table));
  }
  for (auto& table : read) fItems.push_back(std::move(table));
}

template <class T>
void TRawTableList<T>::SaveToStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteStreamInteger(scratch, 2);
  WriteStreamInteger(scratch, Count());
  for (const auto& table : fItems) {
    WriteTag(scratch, table->TableTag());
    table->SaveToStreamEx(scratch);
  }
  scratch.SetPosition(0);
  aStream.CopyFrom(scratch, scratch.GetSize());
}

template class TRawTableList<TTableHinting>;
template class TRawTableList<TTableUnknown>;

void TUnknownTables::RemoveTable(const TTag& aTag) {
  for (size_t i = fItems.size(); i-- > 0;)
    if (fItems[i]->TableTag() == aTag) fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace vc
