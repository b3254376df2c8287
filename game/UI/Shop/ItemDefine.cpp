/*
 * Reads an item catalogue's JSON file into a fresh object and hands it out only if the read
 * succeeded.
 */
#include "UI/Shop/ItemDefine.h"

#include "Core/Log.h"
#include "Scene/Resources.h"

std::shared_ptr<ItemDefine> ItemDefine::LoadResource(const std::string& path) {
    auto file = orrin::Resources::Find(path, {".json"});
    // A file that is not found gives null without an error line from here.
    if (!file) return nullptr;
    auto text = orrin::Resources::ReadText(*file);
    auto loaded = std::make_shared<ItemDefine>();
    if (!text || !orrin::JsonRecord::Read(*text, *loaded)) {
        orrin::Log::Error(
            *file + ": not an ItemDefine asset (prefabFolder as a string, list as an array of strings)");
        return nullptr;
    }
    return loaded;
}
