#pragma once
#include "GameTypes.h"
#include "Core/TypeRegistry.h"
#include "support/HeadlessFixture.h"

namespace orrin::test {

// The headless fixture with every engine and game type registered, as the
// executable has them.
class GameTest : public HeadlessTest {
public:
    GameTest() { RegisterAllTypes(TypeRegistry::Global()); }
};

}  // namespace orrin::test
