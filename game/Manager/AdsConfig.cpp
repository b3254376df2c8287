/*
 * Loads an AdsConfig record from a JSON resource, or returns null.
 */
#include "Manager/AdsConfig.h"

#include "Core/Log.h"
#include "Scene/Resources.h"

std::shared_ptr<AdsConfig> AdsConfig::LoadResource(const std::string& path) {
    auto file = orrin::Resources::Find(path, {".json"});
    // A file that is not found gives null without a log line; one that cannot be read or parsed
    // also logs an error.
    if (!file) return nullptr;
    auto text = orrin::Resources::ReadText(*file);
    auto loaded = std::make_shared<AdsConfig>();
    if (!text || !orrin::JsonRecord::Read(*text, *loaded)) {
        orrin::Log::Error(*file + ": not an AdsConfig record");
        return nullptr;
    }
    return loaded;
}
