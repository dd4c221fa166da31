// The web output of the font exporter: the finished font file wrapped as
// WOFF and WOFF 2.

#include <filesystem>

#include "export/open_type_exporter.h"
#include "export/woff_exporter.h"
#include "platform/file_io.h"

namespace vc {

// Wraps the finished font bytes as WOFF and WOFF 2. The font is loaded once, then each version
// that fOptions.WOFFVersions selects is built in memory before its target file is handled. The
// result is the last path written: the .woff2 one when both were, an empty string when none was.
std::string TOpenTypeExporter::SaveWebFonts(const std::string& aPath, const std::string& aFontBytes) {
  TWOFFExporter woff;
  TBytesStream font(aFontBytes);
  woff.LoadTTFFromStream(font);
  std::string written;
  const int32_t versions = fOptions.WOFFVersions;
  for (const int version : {1, 2}) {
    if (versions != 0 && versions != version) continue;
    std::string path = std::filesystem::path(aPath).replace_extension(version == 1 ? ".woff" : ".woff2").string();
    TMemoryStream out;
    if (version == 1)
      woff.SaveWOFFToStreamWoff(out);
    else
      woff.SaveWOFFToStreamWoff2(out);
    CheckAborted();
    // A declined file skips just its own version; the loop goes on with the next one.
    if (!ApplyExistingFilePolicy(path)) continue;
    std::string error;
    if (!platform::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size())),
                                   0644, &error))
      throw EWriteException("Cannot write " + path + ": " + error);
    fFilesWritten.push_back(path);
    written = path;
  }
  Progress("Finalizing...", 100, true);
  return written;
}

}  // namespace vc
