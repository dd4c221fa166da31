#pragma once
// The program's taskbar integration: its application id, the progress on its
// taskbar button and its jump list with the "New project" task.
//
// The desktop shells this program runs on offer none of these to a program,
// so this layer keeps the state the program sets and shows nothing: it is
// always supported, the application id lives in memory, and a commit of the
// jump list records a snapshot of it (tests read them) instead of writing
// anything.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

VC_DECLARE_EXCEPTION(EComTaskbarJumpList, Exception)

// The process's application id ("<unknown>" until one is set).
std::string GetCurrentProcessAppUserModelID();
// Sets it; true when it was taken (an empty id is refused).
bool SetCurrentProcessAppUserModelID(const std::string& aID);

enum class TProgressState { pbsNoProgress, pbsIndeterminate, pbsNormal, pbsError, pbsPaused };

// The progress shown on the taskbar button.
class TTaskbarProgress : public TObjectEx {
public:
  TTaskbarProgress() = default;

  void Progress(int32_t aPos, int32_t aMax);
  void SetError();
  int32_t Position() const { return fPosition; }
  void SetPosition(int32_t aValue);
  int32_t MaxPos() const { return fMaxPos; }
  void SetMaxPos(int32_t aValue);
  TProgressState State() const { return fState; }
  void SetState(TProgressState aValue);

  // What the button shows: the state, and the value unless there is no
  // progress or it is indeterminate.
  TProgressState ShownState() const { return fShownState; }
  bool ShowsValue() const { return fShowsValue; }
  int32_t ShownPosition() const { return fShownPosition; }
  int32_t ShownMax() const { return fShownMax; }

private:
  void Update();

  int32_t fMaxPos = 100;
  int32_t fPosition = 0;
  TProgressState fState = TProgressState::pbsNoProgress;
  TProgressState fShownState = TProgressState::pbsNoProgress;
  bool fShowsValue = false;
  int32_t fShownPosition = 0;
  int32_t fShownMax = 0;
};

class TJumpListCategory;

class TAbstractJumpListItem : public TObjectEx {
public:
  explicit TAbstractJumpListItem(TJumpListCategory* aParent) : fParent(aParent) {}
  TJumpListCategory* Parent() const { return fParent; }
  const std::string& Title() const { return fTitle; }
  void SetTitle(const std::string& aValue) { fTitle = aValue; }

private:
  TJumpListCategory* fParent;
  std::string fTitle;
};

// A link to a program: path, arguments, tool tip, icon and working folder.
class TJumpListItem : public TAbstractJumpListItem {
public:
  using TAbstractJumpListItem::TAbstractJumpListItem;
  std::string Arguments, Description, Location, IconLocation, WorkingDirectory;
  int32_t IconIndex = 0;
};

class TJumpListCategory : public TObjectEx {
public:
  explicit TJumpListCategory(std::string aName) : fName(std::move(aName)) {}
  const std::string& Name() const { return fName; }
  TJumpListItem* AddItem(const std::string& aName);
  TJumpListItem* GetItem(int32_t aIndex) const;
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }

private:
  std::string fName;
  std::vector<std::unique_ptr<TJumpListItem>> fItems;
};

class TJumpListCategories : public TObjectEx {
public:
  TJumpListCategory* AddCategory(const std::string& aName);
  TJumpListCategory* GetItem(int32_t aIndex) const;
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }

private:
  std::vector<std::unique_ptr<TJumpListCategory>> fItems;
};

// One written jump list, as the shell would have received it.
struct TJumpListSnapshot {
  struct TLink {
    std::string Title, Location, IconLocation, WorkingDirectory, Arguments, Description;
    int32_t IconIndex = 0;
  };
  std::string ApplicationId;
  std::vector<std::string> KnownCategories;  // "frequent", "recent"
  std::vector<TLink> Tasks;
  std::vector<std::pair<std::string, std::vector<TLink>>> Categories;
};

class TTaskBarJumpList : public TObjectEx {
public:
  TTaskBarJumpList();

  void BeginUpdate() { ++fUpdating; }
  // The last EndUpdate commits.
  void EndUpdate();
  void AddSimpleTask(const std::string& aName, const std::string& aDescription, const std::string& aArgs);

  const std::string& ApplicationId() const { return fApplicationId; }
  void SetApplicationId(const std::string& aValue) { fApplicationId = aValue; }
  bool Supported() const { return fSupported; }
  bool ShowRecent() const { return fShowRecent; }
  void SetShowRecent(bool aValue);
  bool ShowFrequent() const { return fShowFrequent; }
  void SetShowFrequent(bool aValue);
  TJumpListCategory& Tasks() { return fTasks; }
  const TJumpListCategory& Tasks() const { return fTasks; }
  TJumpListCategories& Categories() { return fCategories; }
  const TJumpListCategories& Categories() const { return fCategories; }

  // Every commit so far, oldest first.
  const std::vector<TJumpListSnapshot>& Commits() const { return fCommits; }

private:
  friend class TComTaskbarJumpList;
  void Commit();

  std::string fApplicationId;
  bool fSupported = true;
  int32_t fUpdating = 0;
  bool fShowRecent = false;
  bool fShowFrequent = false;
  TJumpListCategory fTasks{"<system.tasks>"};
  TJumpListCategories fCategories;
  std::vector<TJumpListSnapshot> fCommits;
};

// One commit of a jump list.
class TComTaskbarJumpList : public TObjectEx {
  VC_EXCEPTION_CLASS(EComTaskbarJumpList)
  VC_LOG_TAG("ComTaskbarJumpList")

public:
  explicit TComTaskbarJumpList(TTaskBarJumpList& aJumpList) : fJumpList(aJumpList) {}
  void Commit();

private:
  TTaskBarJumpList& fJumpList;
};

}  // namespace vc
