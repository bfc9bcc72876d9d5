// The single-copy lock in the browser: there is none. Each tab runs a copy of
// its own, with its own memory and its own in-memory files, so two copies
// can never share a log or anything else.
#include "platform/lifetime/instance_lock.h"

struct InstanceLock::Held {};

InstanceLock::Places InstanceLock::PlacesFromEnvironment() { return {}; }

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;

InstanceLock::Outcome InstanceLock::Acquire(const Places&, std::vector<std::string>& notes) {
  notes.push_back("single-copy lock: none in the browser (each tab is a copy of its own)");
  return Outcome::kNoLock;
}

void InstanceLock::Release() {}
