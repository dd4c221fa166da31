/*
 * Keeps one process-wide map from table tag to factory function, filled with the built-in table
 * classes on first use. Lookup and registration both go through Registry() and hold its lock only
 * while they touch the map. Creating a table is a lookup followed by a call of the factory found,
 * so replacing a class affects only lookups made afterwards.
 */
#include "tables/font_table_registry.h"

#include <map>
#include <mutex>

#include "fontdata/table_name.h"
#include "model/table_stream.h"
#include "tables/cff/table_cff.h"
#include "tables/cff/table_cff2.h"
#include "tables/table_cmap.h"
#include "tables/table_colr.h"
#include "tables/table_cpal.h"
#include "tables/table_dsig.h"
#include "tables/table_gasp.h"
#include "tables/table_head.h"
#include "tables/table_hhea.h"
#include "tables/table_hmtx.h"
#include "tables/table_kern.h"
#include "tables/table_loca.h"
#include "tables/table_maxp.h"
#include "tables/table_meta.h"
#include "tables/table_os2.h"
#include "tables/table_ot_base.h"
#include "tables/table_post.h"
#include "tables/table_svg.h"
#include "tables/table_tsiv.h"
#include "tables/table_var_streams.h"
#include "tables/table_vhea.h"
#include "tables/table_vmtx.h"

namespace vc {

namespace {

// Lock guards Factories once the registry has been built; the initial filling needs no lock
// because no other thread can reach the object yet.
struct TRegistry {
  std::mutex Lock;
  std::map<TTag, TFontTableFactory> Factories;
};

// The classes of the table library, one block per family of tables.
void AddTableLibraryClasses(std::map<TTag, TFontTableFactory>& r) {
  r[TTag("name")] = &CreateFontTable<TTableName>;

  // Container and small tables.
  r[TTag("head")] = &CreateFontTable<TTableHead>;
  r[TTag("hhea")] = &CreateFontTable<TTableHhea>;
  r[TTag("post")] = &CreateFontTable<TTablePost>;
  r[TTag("gasp")] = &CreateFontTable<TTableGasp>;
  r[TTag("kern")] = &CreateFontTable<TTableKern>;
  r[TTag("COLR")] = &CreateFontTable<TTableCOLR>;
  r[TTag("CPAL")] = &CreateFontTable<TTableCPAL>;
  r[TTag("SVG ")] = &CreateFontTable<TTableSVG>;
  r[TTag("TSIV")] = &CreateFontTable<TTableTSIV>;
  r[TTag("GSUB")] = &CreateFontTable<TTableGSUB>;
  r[TTag("GPOS")] = &CreateFontTable<TTableGPOS>;
  r[TTag("GDEF")] = &CreateFontTable<TTableGDEF>;
  r[TTag("glyf")] = &CreateFontTable<TTableGlyf>;
  // The TrueType hinting tables, kept as bytes.
  r[TTag("cvt ")] = &CreateFontTable<TTableHinting>;
  // The hinting tags share one class; the factory is called with the tag, which is what tells the
  // objects apart.
  r[TTag("fpgm")] = &CreateFontTable<TTableHinting>;
  r[TTag("prep")] = &CreateFontTable<TTableHinting>;
  // Raw bytes for the CFF2 reader; written by the CFF2 writer.
  r[TTag("CFF2")] = &CreateFontTable<TTableCFF2>;

  // Character maps.
  r[TTag("cmap")] = &CreateFontTable<TTableCmap>;

  // CFF outlines.
  r[TTag("CFF ")] = &CreateFontTable<TTableCFF>;

  // Metric, location, profile, OS/2 and metadata tables.
  r[TTag("hmtx")] = &CreateFontTable<TTableHmtx>;
  r[TTag("vhea")] = &CreateFontTable<TTableVhea>;
  r[TTag("vmtx")] = &CreateFontTable<TTableVmtx>;
  r[TTag("loca")] = &CreateFontTable<TTableLoca>;
  r[TTag("maxp")] = &CreateFontTable<TTableMaxp>;
  r[TTag("OS/2")] = &CreateFontTable<TTableOS_2>;
  r[TTag("meta")] = &CreateFontTable<TTableMeta>;
  r[TTag("DSIG")] = &CreateFontTable<TTableDSIG>;
  r[TTag("STAT")] = &CreateFontTable<TTableSTAT>;
  r[TTag("avar")] = &CreateFontTable<TTableAvar>;
  r[TTag("fvar")] = &CreateFontTable<TTableFvar>;
  r[TTag("gvar")] = &CreateFontTable<TTableGvar>;
  r[TTag("MVAR")] = &CreateFontTable<TTableMVAR>;
  r[TTag("HVAR")] = &CreateFontTable<TTableHVAR>;
  r[TTag("VVAR")] = &CreateFontTable<TTableVVAR>;
}

TRegistry& Registry() {
  // A function-local static is initialised exactly once even when several threads arrive together,
  // so the built-in classes are in place before a lookup or replacement can happen. The object is
  // never deleted and stays usable while other statics are being destroyed.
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
  // The factory pointer is copied out under the lock, so the caller can use it after the lock is
  // gone.
  return it == reg.Factories.end() ? nullptr : it->second;
}

void RegisterFontTableFactory(const TTag& aTag, TFontTableFactory aFactory) {
  TRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  // A null factory takes the tag out of the map, built-in classes included; later lookups of that
  // tag then answer null.
  if (aFactory)
    reg.Factories[aTag] = aFactory;
  else
    reg.Factories.erase(aTag);
}

std::unique_ptr<TFontTable> CreateFontTableByTag(const TTag& aTag) {
  // The lock is already released when the factory runs. std::mutex is not recursive, so a table
  // constructor that used the registry would otherwise deadlock.
  TFontTableFactory factory = FindFontTableFactory(aTag);
  return factory ? factory(aTag) : nullptr;
}

}  // namespace vc
