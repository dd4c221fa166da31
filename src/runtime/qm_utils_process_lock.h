#pragma once
// One process at a time for a given job, and an anonymous machine id.
//
// The lock is an exclusive flock(2) on a lock file in a private per-user
// folder. The holder keeps the file open; the system drops the lock when the
// holder ends, so a file left behind by a process that died blocks nobody.
// The file is never deleted (deleting it would let a second process lock a
// new file of the same name while the first still holds the old one) and is
// rewritten only once the lock is held. Its content tells who holds it:
//   {"pid":1234,"owner":"Vellumcraft","started_utc":"2026-01-02T03:04:05.678+01:00"}

#include <memory>
#include <string>

namespace vc {

class IProcessLock {
public:
  virtual ~IProcessLock() = default;
  virtual bool TryLock() = 0;
  virtual void Unlock() = 0;
  virtual bool IsLocked() const = 0;
  virtual std::string LockFilePath() const = 0;
};

class TFileProcessLock : public IProcessLock {
public:
  TFileProcessLock(std::string ABaseFolder, std::string ALockName, std::string AOwnerName);
  ~TFileProcessLock() override;
  TFileProcessLock(const TFileProcessLock&) = delete;
  TFileProcessLock& operator=(const TFileProcessLock&) = delete;

  // True when locked (already or now). Creates the base folder (0700) when
  // missing; false when another holder has the lock or the folder or file
  // cannot be used. Never raises.
  bool TryLock() override;
  // Releases the lock and closes the file; the file stays.
  void Unlock() override;
  bool IsLocked() const override { return FLocked; }
  std::string LockFilePath() const override;

  // The JSON content written into the lock file (for the holder's process).
  static std::string LockContent(long aPid, const std::string& aOwner);

private:
  std::string FBaseFolder;
  std::string FLockName;
  std::string FOwnerName;
  int FStream = -1;  // the open lock file
  bool FLocked = false;
};

using IProcessLockPtr = std::shared_ptr<IProcessLock>;

// A stable anonymous id of this machine: HMAC-SHA-256 of the system's machine
// id (/etc/machine-id, else /var/lib/dbus/machine-id) under a key of this
// program, shown as a GUID text ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx").
// The raw machine id never leaves this function. Empty when the system has
// no machine id.
std::string GetMachineGuid();
std::string GetMachineGuidText();
// The same from a given machine-id file (tests).
std::string MachineGuidFromFile(const std::string& aMachineIdFile);

}  // namespace vc
