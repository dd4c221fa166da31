/*
 * Keeps the taskbar state in memory and records what would be shown. Progress setters store their
 * values and then call Update, which derives the separate shown fields. Jump list changes made
 * through the list's own methods are bracketed by BeginUpdate and EndUpdate; when the outermost
 * bracket closes, a short-lived TComTaskbarJumpList copies the list into a snapshot and appends it
 * to the list's commits.
 */
#include "app/taskbar_integration.h"

#include <mutex>

#include "runtime/kbl_system.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_format.h"

namespace vc {

namespace {

// Guards gAppId; the getter returns a copy made while the lock is held, so callers never hold a
// reference to the shared text.
std::mutex gAppIdLock;
std::string gAppId;

}  // namespace

std::string GetCurrentProcessAppUserModelID() {
  std::lock_guard<std::mutex> guard(gAppIdLock);
  return gAppId.empty() ? std::string("<unknown>") : gAppId;
}

bool SetCurrentProcessAppUserModelID(const std::string& aID) {
  // An empty text is what marks the id as not set, so it can't be stored as one.
  if (aID.empty()) return false;
  std::lock_guard<std::mutex> guard(gAppIdLock);
  gAppId = aID;
  return true;
}

void TTaskbarProgress::Progress(int32_t aPos, int32_t aMax) {
  fState = TProgressState::pbsNormal;
  fPosition = aPos;
  fMaxPos = aMax;
  Update();
}

void TTaskbarProgress::SetError() {
  fState = TProgressState::pbsError;
  // Position and maximum are made equal so that the error state shows a full bar, whatever
  // progress was reached.
  fPosition = 100;
  fMaxPos = 100;
  Update();
}

void TTaskbarProgress::SetPosition(int32_t aValue) {
  fPosition = aValue;
  Update();
}

void TTaskbarProgress::SetMaxPos(int32_t aValue) {
  fMaxPos = aValue;
  Update();
}

void TTaskbarProgress::SetState(TProgressState aValue) {
  fState = aValue;
  Update();
}

void TTaskbarProgress::Update() {
  fShownState = fState;
  fShowsValue = fState != TProgressState::pbsNoProgress && fState != TProgressState::pbsIndeterminate;
  // The shown numbers are left as they were when no value is displayed: after 30 of 50, a switch
  // to indeterminate still leaves ShownPosition at 30, so check ShowsValue first.
  if (fShowsValue) {
    fShownPosition = fPosition;
    fShownMax = fMaxPos;
  }
}

TJumpListItem* TJumpListCategory::AddItem(const std::string& aName) {
  // Items are held by pointer, so the address returned here stays valid when the vector grows. The
  // category owns the item, and the item points back to it.
  fItems.push_back(std::make_unique<TJumpListItem>(this));
  fItems.back()->SetTitle(aName);
  return fItems.back().get();
}

TJumpListItem* TJumpListCategory::GetItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)].get();
}

TJumpListCategory* TJumpListCategories::AddCategory(const std::string& aName) {
  fItems.push_back(std::make_unique<TJumpListCategory>(aName));
  return fItems.back().get();
}

TJumpListCategory* TJumpListCategories::GetItem(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)].get();
}

TTaskBarJumpList::TTaskBarJumpList() {
  // The id is read once, here; an id set for the process later does not reach this list.
  if (fSupported) fApplicationId = GetCurrentProcessAppUserModelID();
}

void TTaskBarJumpList::EndUpdate() {
  // The counter never drops below 0. Nested brackets commit once: two BeginUpdate calls need two
  // EndUpdate calls, and the second one commits.
  if (fUpdating > 0) --fUpdating;
  if (fUpdating == 0) Commit();
}

void TTaskBarJumpList::AddSimpleTask(const std::string& aName, const std::string& aDescription,
                                     const std::string& aArgs) {
  // Alone, each call makes one commit; inside a caller's own bracket, several tasks end up in a
  // single snapshot.
  BeginUpdate();
  TJumpListItem* item = fTasks.AddItem(aName);
  item->Arguments = aArgs;
  item->Description = aDescription;
  item->Location = TSystemUtils::AppFileName();
  item->IconIndex = 0;
  EndUpdate();
}

void TTaskBarJumpList::SetShowRecent(bool aValue) {
  // Setting the current value again returns early and so adds no commit.
  if (fShowRecent == aValue) return;
  BeginUpdate();
  fShowRecent = aValue;
  EndUpdate();
}

void TTaskBarJumpList::SetShowFrequent(bool aValue) {
  if (fShowFrequent == aValue) return;
  BeginUpdate();
  fShowFrequent = aValue;
  EndUpdate();
}

void TTaskBarJumpList::Commit() {
  if (!fSupported) return;
  TComTaskbarJumpList(*this).Commit();
}

void TComTaskbarJumpList::Commit() {
  auto links = [](const TJumpListCategory& aCategory) {
    std::vector<TJumpListSnapshot::TLink> result;
    for (int32_t i = 0; i < aCategory.Count(); ++i) {
      const TJumpListItem& item = *aCategory.GetItem(i);
      // Without an icon path of its own, a link takes its icon from the program it starts.
      result.push_back({item.Title(), item.Location, item.IconLocation.empty() ? item.Location : item.IconLocation,
                        item.WorkingDirectory, item.Arguments, item.Description, item.IconIndex});
    }
    return result;
  };
  TJumpListSnapshot snapshot;
  snapshot.ApplicationId = fJumpList.ApplicationId();
  if (fJumpList.ShowFrequent()) snapshot.KnownCategories.push_back("frequent");
  if (fJumpList.ShowRecent()) snapshot.KnownCategories.push_back("recent");
  snapshot.Tasks = links(fJumpList.Tasks());
  for (int32_t i = 0; i < fJumpList.Categories().Count(); ++i) {
    const TJumpListCategory& category = *fJumpList.Categories().GetItem(i);
    snapshot.Categories.emplace_back(category.Name(), links(category));
  }
  // The snapshot holds copies, so later changes to the list don't alter earlier commits.
  fJumpList.fCommits.push_back(std::move(snapshot));
}

}  // namespace vc
