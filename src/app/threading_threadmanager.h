#pragma once
// The program-wide register of synchronisation objects: it hands out the
// object ids (1, 2, 3, ... for the whole run, never reused). Any thread.

#include <cstdint>
#include <string>

namespace vc {

class TThreadManager {
public:
  TThreadManager() = delete;

  // The next object id for aObject named aName.
  static int32_t RegisterObject(const void* aObject, const std::string& aName);
};

}  // namespace vc
