#pragma once
// The font files and font folders the system's font configuration
// (fontconfig) lists: the program's view of which fonts are installed.
//
// Every call loads a configuration of its own (honouring FONTCONFIG_FILE),
// reads fontconfig's caches, asks, and destroys the configuration again:
// files added or removed since the program started are seen, and the
// configuration the rest of the program (and Qt) uses is never touched, so
// the calls are safe from any thread.

#include <string>
#include <vector>

namespace vc {

// The full path of every font file the configuration lists, sorted
// (byte order, case-sensitive), each once. Empty when fontconfig cannot
// load a configuration.
std::vector<std::string> ListInstalledFontFiles();

// True when aPath, made canonical (symbolic links and "." / ".." resolved),
// is one of ListInstalledFontFiles().
bool IsListedFontFile(const std::string& aPath);

// The font folders the configuration scans (with their subfolders), as
// fontconfig spells them.
std::vector<std::string> ListInstalledFontFolders();

// The first listed file directly inside aFolder (not its subfolders) with
// a face whose full name, or family + " " + style (any of their
// languages), is aName; empty when there is none. The path is the one the
// configuration lists.
std::string FindFontFileByName(const std::string& aFolder, const std::string& aName);

}  // namespace vc
