/*
 * Reads the layer record from a JSON resource and keeps one shared copy per engine generation. A
 * missing file gives null silently, while an unreadable one is also logged.
 */
#include "Manager/GameConst.h"

#include "Core/Log.h"
#include "Manager/EngineGeneration.h"
#include "Scene/Resources.h"

namespace {
std::shared_ptr<GameConst> g_data;
uint64_t g_generation = 0;
}  // namespace

std::shared_ptr<GameConst> GameConst::LoadResource(const std::string& path) {
    auto file = orrin::Resources::Find(path, {".json"});
    if (!file) return nullptr;
    auto text = orrin::Resources::ReadText(*file);
    auto loaded = std::make_shared<GameConst>();
    if (!text || !orrin::JsonRecord::Read(*text, *loaded)) {
        orrin::Log::Error(*file + ": not a GameConst record (characterLayer and UILayer as integers)");
        return nullptr;
    }
    return loaded;
}

GameConst& GameConst::Data() {
    // A new engine generation drops the copy, so a reference from Data() must not be held across
    // engines.
    if (g_generation != EngineGeneration::Current()) {
        g_data.reset();
        g_generation = EngineGeneration::Current();
    }
    if (!g_data) g_data = orrin::Resources::Load<GameConst>("GameConst");
    // The default record is cached too, so a failed load is not retried until the generation
    // changes.
    if (!g_data) g_data = std::make_shared<GameConst>();
    return *g_data;
}
