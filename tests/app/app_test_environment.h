#pragma once
// The QApplication of the shell tests and private user folders for each test.

#include <memory>
#include <string>

#include "support/temp_folder.h"

namespace vc::testing {

// Points HOME and the XDG folders at a fresh private folder for the life of
// the object (settings, registry, layout and sockets all land there).
class TPrivateUserFolders {
public:
  TPrivateUserFolders();
  ~TPrivateUserFolders();
  const std::string& Path() const { return fFolder.Path(); }
  std::string ConfigFolder() const { return Path() + "/config"; }
  std::string DataFolder() const { return Path() + "/data"; }
  std::string RuntimeFolder() const { return Path() + "/run"; }

private:
  TTempFolder fFolder{"vc-app"};
};

}  // namespace vc::testing
