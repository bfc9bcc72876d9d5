// The single-copy lock on Windows: not built yet, so every copy runs. It
// would be a named mutex in the user's session.
#include "platform/instance_lock.h"

struct InstanceLock::Held {};

InstanceLock::InstanceLock() = default;
InstanceLock::~InstanceLock() = default;
InstanceLock::Places InstanceLock::PlacesFromEnvironment() { return {}; }
InstanceLock::Outcome InstanceLock::Acquire(const Places&, std::vector<std::string>&) { return Outcome::kHeld; }
void InstanceLock::Release() { held_.reset(); }
