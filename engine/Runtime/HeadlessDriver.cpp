/*
 * Steps the engine frame by frame on a manual clock, until the frame count or a quit ends it.
 */
#include "Runtime/HeadlessDriver.h"

#include "Core/Application.h"
#include "Runtime/Engine.h"

namespace orrin {

int64_t HeadlessDriver::Run(int64_t frames) {
    int64_t ran = 0;
    for (; ran < frames && !engine_.HasQuit(); ++ran) {
        const double before = clock_.Now();
        clock_.Advance(frameTime_);
        engine_.Tick(clock_.Now() - before);
    }
    return ran;
}

}  // namespace orrin
