#pragma once
// Per-user folders of the XDG base-directory scheme. Every folder honours its
// environment variable (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
// XDG_RUNTIME_DIR), so tests and sandboxes never reach the real home.
// Paths are returned without a trailing slash.

#include <string>

namespace vc::platform {

// $HOME, else the password database's home folder, else "/".
std::string UserHomeFolder();
// $XDG_CONFIG_HOME, else ~/.config.
std::string UserConfigFolder();
// $XDG_DATA_HOME, else ~/.local/share.
std::string UserDataFolder();
// $XDG_CACHE_HOME, else ~/.cache.
std::string UserCacheFolder();
// $XDG_RUNTIME_DIR; empty when it is not set (or not absolute).
std::string UserRuntimeFolder();

// The folder of this product below the configuration folder:
// <config>/Quillmark/Vellumcraft/16.0.
std::string ProductConfigFolder();
// The same below the data folder: <data>/Quillmark/Vellumcraft/16.0.
std::string ProductDataFolder();
// A private folder for sockets and lock files of running instances:
// $XDG_RUNTIME_DIR/Vellumcraft, or <cache>/Quillmark/Vellumcraft/run when the
// session has no runtime folder.
std::string ProductRuntimeFolder();

// Creates the folder and any missing parents. Newly created folders get
// aMode (0700 for private data). Returns false when the path cannot be made a
// folder. An existing folder is left as it is.
bool ForceFolders(const std::string& aPath, unsigned aMode = 0777);
// ForceFolders with 0700, then checks that the folder itself is no symbolic
// link, belongs to this user and is accessible only to this user (tightening
// the mode when it is not). False when any check fails.
bool ForcePrivateFolder(const std::string& aPath);

// Joins two path parts with exactly one "/" between them.
std::string JoinPath(const std::string& aFolder, const std::string& aName);

}  // namespace vc::platform
