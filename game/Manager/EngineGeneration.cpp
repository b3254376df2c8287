/*
 * Numbers engines in the order in which they first ask, starting from 1.
 */
#include "Manager/EngineGeneration.h"

#include <mutex>

namespace {
std::mutex g_mutex;
uint64_t g_last = 0;
}  // namespace

uint64_t EngineGeneration::Current() {
    orrin::Engine* engine = orrin::Engine::Current();
    if (!engine) return 0;
    // Held over both lookup and creation, so two threads cannot each find nothing and draw a
    // number for the same engine.
    std::lock_guard lock(g_mutex);
    if (EngineGeneration* known = engine->FindSystem<EngineGeneration>()) return known->value_;
    EngineGeneration& made = engine->GetSystem<EngineGeneration>();
    made.value_ = ++g_last;
    return made.value_;
}
