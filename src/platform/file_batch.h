#pragma once
// Many files replaced together, durably, at the cost of one flush: each
// file is written to a temporary file beside its target; Commit flushes
// the file system once (syncfs), renames every temporary file over its
// target and flushes each target folder. Until Commit, targets keep their
// old content; a batch destroyed without Commit removes its temporary
// files. Used by one thread.

#include <string>
#include <string_view>
#include <vector>

namespace vc::platform {

class TFileBatch {
public:
  TFileBatch() = default;
  TFileBatch(const TFileBatch&) = delete;
  TFileBatch& operator=(const TFileBatch&) = delete;
  // Removes the temporary files not committed.
  ~TFileBatch();

  // Writes aBytes to a new temporary file in aPath's folder (mode 0644).
  // False with the reason in aError when it cannot be written; the batch
  // keeps the files written before.
  bool Add(const std::string& aPath, std::string_view aBytes, std::string* aError = nullptr);
  // Flushes, renames and flushes the folders; the batch is empty after.
  // False with the reason at the first failure (the files renamed before
  // stay renamed; the others are removed).
  bool Commit(std::string* aError = nullptr);
  // Removes every temporary file; the targets stay as they were.
  void Discard();
  size_t Count() const { return fFiles.size(); }

private:
  struct TFile {
    std::string Temp;
    std::string Target;
  };
  std::vector<TFile> fFiles;
};

}  // namespace vc::platform
