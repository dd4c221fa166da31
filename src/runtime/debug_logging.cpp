/*
 * Queues log messages and sends them through a named pipe from one worker thread. The constructor
 * starts that thread, which announces the fixed tags and then sleeps on fEventObject until it is
 * woken to empty the queue. fCriticalSection guards the queue and the registered tag names, which
 * other threads may touch meanwhile. Hooks installed at module load connect the root class to the
 * collector, and finalization frees the client if one was created.
 */
#include "runtime/debug_logging.h"

#include <algorithm>
#include <cctype>

#include "runtime/utils_exceptionhandler.h"

namespace vc {
namespace {

bool SameText(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal reads b for the full length of a. The casts keep
  // bytes above 127 from reaching tolower as negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The fixed tags in the order the client announces them.
struct TFixedTag {
  int32_t fTag;
  const char* fName;
};
constexpr TFixedTag kFixedTags[] = {
    {TLogTags::Info, "Info"},          {TLogTags::Console, "Console"},
    {TLogTags::FontIssue, "FontIssue"}, {TLogTags::Warning, "Warning"},
    {TLogTags::Error, "Error"},        {TLogTags::Fatal, "Fatal"},
    {TLogTags::Performance, "Performance"}, {TLogTags::Garbage, "Garbage"},
    {TLogTags::Thread, "Thread"},      {TLogTags::SQLite, "SQLite"},
    {TLogTags::Progress, "Progress"},  {TLogTags::Object, "Object"},
    {TLogTags::Order, "Order"},        {TLogTags::Communication, "Communication"},
    {TLogTags::Important, "Important"}, {TLogTags::NativeObject, "1234"},
};

// Tags asked for after the collector has gone (late destructors at exit) are 0.
int RegLogTagHook(const std::string& aTagName) {
  if (TLogClientSingleton::GetState() == TSingletonState::ssFreeing || TLogClientSingleton::GetState() == TSingletonState::ssFreed)
    return 0;
  try {
    return TLogCollector::RegLogTag(aTagName);
  } catch (const std::exception&) {
    return 0;
  }
}
void LogCommandHook(const std::string& aText, int aTag) { TLogCollector::LogCommand(aText, aTag); }

// Module load: the root class's hooks reach the collector from here on.
struct TLoggingModule {
  TLoggingModule() { TLogCollector::InstallHooks(); }
};
TLoggingModule gLoggingModule;

}  // namespace

TLogClient::TLogClient() : fStart(std::chrono::steady_clock::now()) {
  fThread = std::thread([this] { Execute(); });
}

TLogClient::~TLogClient() {
  // The flag must be set before the event: a thread woken earlier could see it still false and go
  // back to waiting, and join would hang.
  fTerminated = true;
  fEventObject.SetEvent();
  if (fThread.joinable()) fThread.join();
  fActive = false;
}

int64_t TLogClient::Clock() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - fStart).count();
}

int32_t TLogClient::LogRegTag(const std::string& aName) {
  int32_t tag = 0;
  bool added = false;
  {
    std::lock_guard<std::mutex> guard(fCriticalSection);
    auto it = std::find_if(fRegLogTags.begin(), fRegLogTags.end(),
                           [&](const std::string& name) { return SameText(name, aName); });
    if (it == fRegLogTags.end()) {
      fRegLogTags.push_back(aName);
      it = fRegLogTags.end() - 1;
      added = true;
    }
    // The tag is the name's position plus FirstRegistered, so the third name gets FirstRegistered
    // + 2. Names must therefore never be removed or reordered. Names differing only in case share
    // a tag.
    tag = TLogTags::FirstRegistered + static_cast<int32_t>(it - fRegLogTags.begin());
  }
  // Announced once per name, after the lock is released, since the mutex is not recursive and also
  // guards the message queue.
  if (added) LogCommand(Format("Tag=%d:%s", {tag, aName}), TLogTags::Thread);
  return tag;
}

void TLogClient::SetActive(bool aValue) {
  fActive = aValue;
  if (!aValue) {
    std::lock_guard<std::mutex> guard(fCriticalSection);
    fLogMessages.clear();
  }
}

size_t TLogClient::QueueCount() {
  std::lock_guard<std::mutex> guard(fCriticalSection);
  return fLogMessages.size();
}

void TLogClient::SendQueue() {
  std::vector<std::unique_ptr<TNamedPipeObject>> messages;
  {
    std::lock_guard<std::mutex> guard(fCriticalSection);
    // Takes the whole batch in one swap, so the slow pipe work below runs without the lock and
    // QueueCount is not held up.
    messages.swap(fLogMessages);
  }
  for (auto& message : messages) {
    // While there is no connection, each message triggers a new attempt; a message whose attempt
    // fails is lost, not queued again.
    if (fLogSignature == 0) Connect();
    if (fLogSignature == 0) continue;  // dropped
    message->ConnectID = fLogSignature;
    fPipeClient.SendMessage(*message);
  }
}

void TLogClient::Execute() {
  NameCurrentThread("TLogClient");
  fThreadId = CurrentThreadId();
  try {
    for (const TFixedTag& fixed : kFixedTags)
      LogCommand(Format("Tag=%d:%s", {fixed.fTag, std::string(fixed.fName)}), TLogTags::Thread);
    SendQueue();
    for (;;) {
      fEventObject.WaitFor(INFINITE);
      // Sends before testing fTerminated, so messages queued ahead of the destructor's wake-up
      // still go out.
      SendQueue();
      if (fTerminated.load()) break;
    }
  } catch (...) {
    // An exception ends the client's loop.
  }
}

// Goes to the exception handler's store, not through the message queue.
void TLogCollector::LogFatal(const std::string& aString) { TExceptionHandler::StoreException(aString); }

void TLogCollector::LogFatal(const std::string& aFormat, const TVarRecs& aArgs) {
  LogFatal(SafeFormat(aFormat, aArgs));
}

// Passes the same two functions each time, so the calls from module load and from ieRegister do
// not conflict.
void TLogCollector::InstallHooks() { SetLogCollectorHooks(&RegLogTagHook, &LogCommandHook); }

void LoggingInitializer(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister:
      TLogCollector::InstallHooks();
      TUnitInitializer::Register(&LoggingInitializer, 0);
      break;
    case TInitializerEvent::ieInitialize:
      break;
    case TInitializerEvent::ieFinalize:
      // The state is tested first so that finalization acts only on an existing client.
      if (TLogClientSingleton::GetState() == TSingletonState::ssCreated) TLogClientSingleton::FreeInstance();
      break;
  }
}

}  // namespace vc
