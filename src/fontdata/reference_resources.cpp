/*
 * Embeds the reference files in the executable and hands them out as string views. Each VC_EMBED
 * line makes the assembler place one file between a begin and an end symbol, and VC_BLOB turns
 * that pair of symbols into a view. The functions below return such views directly, or for the
 * code pages as a table of file names and contents. Nothing is read from disk at run time and
 * nothing is allocated, so callers get read-only data that lasts as long as the program.
 */
#include "fontdata/reference_resources.h"

// The files of src/fontdata/resources are assembled into the program's
// read-only data (the build passes the folder as VC_FONTDATA_RESOURCE_DIR and
// rebuilds this unit when a file changes). Each blob is followed by a zero
// byte that is not part of it.

#define VC_EMBED(sym, file)                                                                  \
  __asm__(".section .rodata\n"                                                               \
          ".balign 16\n"                                                                     \
          ".global vc_fontdata_res_" #sym "_begin\n"                                        \
          "vc_fontdata_res_" #sym "_begin:\n"                                               \
          ".incbin \"" VC_FONTDATA_RESOURCE_DIR "/" file "\"\n"                              \
          ".global vc_fontdata_res_" #sym "_end\n"                                          \
          "vc_fontdata_res_" #sym "_end:\n"                                                 \
          ".byte 0\n"                                                                        \
          ".previous\n");                                                                   \
  extern "C" const char vc_fontdata_res_##sym##_begin[];                                     \
  extern "C" const char vc_fontdata_res_##sym##_end[];

// The length is the distance between the two symbols, not a search for a terminator, so a file may
// contain zero bytes. A 5-byte file gives a view of size 5; the extra zero lies at the end symbol,
// just outside the view. The symbols must have been declared by a VC_EMBED with the same name
// earlier in this unit.
#define VC_BLOB(sym) \
  std::string_view(vc_fontdata_res_##sym##_begin, size_t(vc_fontdata_res_##sym##_end - vc_fontdata_res_##sym##_begin))

// The first argument becomes part of global assembler symbols, so it has to be a valid identifier
// and unique. The second is a path below the resource folder; a file that is not there stops the
// build.
VC_EMBED(vendor, "vendor.txt")
VC_EMBED(ompl, "ompl.txt")
VC_EMBED(aglfn, "aglfn.txt")
VC_EMBED(legacy, "glyphnameslegacy.txt")

VC_EMBED(MCROMAN, "codepages/MCROMAN.dat")
VC_EMBED(MSWC437, "codepages/MSWC437.dat")
VC_EMBED(MSWC708, "codepages/MSWC708.dat")
VC_EMBED(MSWC737, "codepages/MSWC737.dat")
VC_EMBED(MSWC775, "codepages/MSWC775.dat")
VC_EMBED(MSWC850, "codepages/MSWC850.dat")
VC_EMBED(MSWC852, "codepages/MSWC852.dat")
VC_EMBED(MSWC855, "codepages/MSWC855.dat")
VC_EMBED(MSWC857, "codepages/MSWC857.dat")
VC_EMBED(MSWC860, "codepages/MSWC860.dat")
VC_EMBED(MSWC861, "codepages/MSWC861.dat")
VC_EMBED(MSWC862, "codepages/MSWC862.dat")
VC_EMBED(MSWC863, "codepages/MSWC863.dat")
VC_EMBED(MSWC864, "codepages/MSWC864.dat")
VC_EMBED(MSWC865, "codepages/MSWC865.dat")
VC_EMBED(MSWC866, "codepages/MSWC866.dat")
VC_EMBED(MSWC869, "codepages/MSWC869.dat")
VC_EMBED(MSWC874, "codepages/MSWC874.dat")
VC_EMBED(MSWC932, "codepages/MSWC932.dat")
VC_EMBED(MSWC936, "codepages/MSWC936.dat")
VC_EMBED(MSWC949, "codepages/MSWC949.dat")
VC_EMBED(MSWC950, "codepages/MSWC950.dat")
VC_EMBED(MSWC1250, "codepages/MSWC1250.dat")
VC_EMBED(MSWC1251, "codepages/MSWC1251.dat")
VC_EMBED(MSWC1252, "codepages/MSWC1252.dat")
VC_EMBED(MSWC1253, "codepages/MSWC1253.dat")
VC_EMBED(MSWC1254, "codepages/MSWC1254.dat")
VC_EMBED(MSWC1255, "codepages/MSWC1255.dat")
VC_EMBED(MSWC1256, "codepages/MSWC1256.dat")
VC_EMBED(MSWC1257, "codepages/MSWC1257.dat")
VC_EMBED(MSWC1258, "codepages/MSWC1258.dat")
VC_EMBED(MSWC1361, "codepages/MSWC1361.dat")
VC_EMBED(OEM, "codepages/OEM.dat")

namespace vc {

// The view points straight at the embedded bytes: callers may keep it for the whole run but must
// not write through it.
std::string_view BuiltinVendorList() { return VC_BLOB(vendor); }
std::string_view BuiltinMirroringPairs() { return VC_BLOB(ompl); }
std::string_view BuiltinAglfnList() { return VC_BLOB(aglfn); }
std::string_view BuiltinLegacyGlyphNames() { return VC_BLOB(legacy); }

// A code page takes two entries: a VC_EMBED line above and a row here. A row without its embed
// does not compile, while an embed without a row is linked in but never listed.
std::span<const TBuiltinFile> BuiltinCodePageFiles() {
  // Built once, on the first call; the language makes that initialisation thread-safe. The names
  // carry no "codepages/" prefix, so a lookup has to use the bare file name, such as
  // "MSWC437.dat".
  static const TBuiltinFile kFiles[] = {
      {"MCROMAN.dat", VC_BLOB(MCROMAN)},
      {"MSWC437.dat", VC_BLOB(MSWC437)},
      {"MSWC708.dat", VC_BLOB(MSWC708)},
      {"MSWC737.dat", VC_BLOB(MSWC737)},
      {"MSWC775.dat", VC_BLOB(MSWC775)},
      {"MSWC850.dat", VC_BLOB(MSWC850)},
      {"MSWC852.dat", VC_BLOB(MSWC852)},
      {"MSWC855.dat", VC_BLOB(MSWC855)},
      {"MSWC857.dat", VC_BLOB(MSWC857)},
      {"MSWC860.dat", VC_BLOB(MSWC860)},
      {"MSWC861.dat", VC_BLOB(MSWC861)},
      {"MSWC862.dat", VC_BLOB(MSWC862)},
      {"MSWC863.dat", VC_BLOB(MSWC863)},
      {"MSWC864.dat", VC_BLOB(MSWC864)},
      {"MSWC865.dat", VC_BLOB(MSWC865)},
      {"MSWC866.dat", VC_BLOB(MSWC866)},
      {"MSWC869.dat", VC_BLOB(MSWC869)},
      {"MSWC874.dat", VC_BLOB(MSWC874)},
      {"MSWC932.dat", VC_BLOB(MSWC932)},
      {"MSWC936.dat", VC_BLOB(MSWC936)},
      {"MSWC949.dat", VC_BLOB(MSWC949)},
      {"MSWC950.dat", VC_BLOB(MSWC950)},
      {"MSWC1250.dat", VC_BLOB(MSWC1250)},
      {"MSWC1251.dat", VC_BLOB(MSWC1251)},
      {"MSWC1252.dat", VC_BLOB(MSWC1252)},
      {"MSWC1253.dat", VC_BLOB(MSWC1253)},
      {"MSWC1254.dat", VC_BLOB(MSWC1254)},
      {"MSWC1255.dat", VC_BLOB(MSWC1255)},
      {"MSWC1256.dat", VC_BLOB(MSWC1256)},
      {"MSWC1257.dat", VC_BLOB(MSWC1257)},
      {"MSWC1258.dat", VC_BLOB(MSWC1258)},
      {"MSWC1361.dat", VC_BLOB(MSWC1361)},
      {"OEM.dat", VC_BLOB(OEM)},
  };
  // The array converts to a span that takes its length from the array type, so no separate count
  // has to be kept in step with the rows. The span stays valid because the table is static.
  return kFiles;
}

}  // namespace vc
