#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Storage/JsonRecord.h"

// The data asset of one item kind: its ids in catalogue order (the first is
// the default item) and the resource folder of their templates; preview
// pictures lie under PrefabFolder() + "/Preview/".
class ItemDefine {
public:
    std::string prefabFolder;
    std::vector<std::string> list;

    const std::string& PrefabFolder() const { return prefabFolder; }

    // <path>.json holding {"prefabFolder": "...", "list": ["...", ...]};
    // null, with the file named in an error line, when it does not read.
    static std::shared_ptr<ItemDefine> LoadResource(const std::string& path);
    static void JsonFields(orrin::JsonFieldList<ItemDefine>& f) {
        f.Field("prefabFolder", &ItemDefine::prefabFolder).Field("list", &ItemDefine::list);
    }
};
