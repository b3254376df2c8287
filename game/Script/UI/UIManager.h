#pragma once
#include <any>
#include <map>
#include <string>

#include "Core/Object.h"
#include "Core/TypeRegistry.h"
#include "Manager/Singleton.h"
#include "Script/UI/BaseUI.h"

namespace orrin {
class Node;
}

// Loads panels from "UI/<name>" on first show, keeps one per panel type and
// shows and hides them by type. A panel type names itself with a static
// `ClassName`, which is also its template's name.
class UIManager : public Singleton<UIManager> {
public:
    orrin::Ref<orrin::Node> uiParent;
    // A panel destroyed with its scene stays listed and reads null; showing
    // it again then does nothing.
    std::map<std::string, orrin::Ref<BaseUI>, std::less<>> uis;

    // Forgets every panel loaded so far. Before the other operations.
    void Init(orrin::Node* parent);

    template <class T>
    void OnShowUI(const std::any& data = {}) {
        const std::string name = T::ClassName;
        if (auto it = uis.find(name); it != uis.end()) {
            if (BaseUI* ui = it->second.Get()) ui->OnShow(data);
            return;
        }
        LoadUI(name, data);
    }
    template <class T>
    void OnHideUI() {
        if (auto it = uis.find(T::ClassName); it != uis.end())
            if (BaseUI* ui = it->second.Get()) ui->OnHide();
    }
    template <class T>
    BaseUI* OnGetUI() const {
        auto it = uis.find(T::ClassName);
        return it == uis.end() ? nullptr : it->second.Get();
    }

    // Makes the panel from its template under uiParent, initialises, shows
    // and registers it. A missing template or one without a BaseUI shows nothing.
    void LoadUI(const std::string& name, const std::any& data);

    const char* TypeName() const override { return "UIManager"; }
    static void Describe(orrin::TypeBuilder<UIManager>& b) { b.Field("uiParent", &UIManager::uiParent); }
};
