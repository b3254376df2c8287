#pragma once
#include "Scene/PersistentCall.h"

namespace kestrel {

class ITarget;

// Raised by a target when it is put out; listeners get the target itself.
using TargetDestroyEvent = orrin::Event<ITarget&>;

}  // namespace kestrel
