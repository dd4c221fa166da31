#pragma once
// The folder-choosing dialog. The dialog itself sits behind a small
// interface so that tests (and callers that must not block) can supply the
// answer.

#include <string>

namespace vc {

class IFolderPicker {
public:
  virtual ~IFolderPicker() = default;
  // Asks for a folder starting in aStart under the title aTitle; false when
  // cancelled.
  virtual bool PickFolder(const std::string& aStart, const std::string& aTitle, std::string& aChosen) = 0;
};

// Replaces the dialog; null restores the file dialog of the toolkit.
void SetFolderPicker(IFolderPicker* aPicker);

class TSelectFolderEx {
public:
  // Runs the dialog; true (and Folder the choice) unless cancelled.
  bool SelectSingleDirectory(const std::string& aPath, const std::string& aTitle);
  const std::string& Folder() const { return fFolder; }

private:
  std::string fFolder;
};

}  // namespace vc
