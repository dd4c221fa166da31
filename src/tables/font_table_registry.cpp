#include "tables/font_table_registry.h"

#include <map>
#include <mutex>

#include "fontdata/table_name.h"

namespace vc {

namespace {

struct TRegistry {
  std::mutex Lock;
  std::map<TTag, TFontTableFactory> Factories;
};

// The classes of the table library, one block per family of tables.
void AddTableLibraryClasses(std::map<TTag, TFontTableFactory>& r) {
  r[TTag("name")] = &CreateFontTable<TTableName>;

  // Container and small tables.

  // Character maps.

  // CFF outlines.

  // Metric, location, profile, OS/2 and metadata tables.
}

TRegistry& Registry() {
  static TRegistry* registry = [] {
    auto* reg = new TRegistry;
    AddTableLibraryClasses(reg->Factories);
    return reg;
  }();
  return *registry;
}

}  // namespace

TFontTableFactory FindFontTableFactory(const TTag& aTag) {
  TRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  auto it = reg.Factories.find(aTag);
  return it == reg.Factories.end() ? nullptr : it->second;
}

void RegisterFontTableFactory(const TTag& aTag, TFontTableFactory aFactory) {
  TRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  if (aFactory)
    reg.Factories[aTag] = aFactory;
  else
    reg.Factories.erase(aTag);
}

std::unique_ptr<TFontTable> CreateFontTableByTag(const TTag& aTag) {
  TFontTableFactory factory = FindFontTableFactory(aTag);
  return factory ? factory(aTag) : nullptr;
}

}  // namespace vc
