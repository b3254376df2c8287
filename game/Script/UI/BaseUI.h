#pragma once
#include <any>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// A panel the UIManager loads from "UI/<class name>" and shows and hides by
// type. `data` is whatever the caller of OnShowUI passed; panels that need
// none ignore it.
class BaseUI : public orrin::Behaviour {
public:
    // Once, right after the panel was loaded.
    virtual void OnInit() {}
    virtual void OnShow(const std::any& data);
    virtual void OnHide();

    const char* TypeName() const override { return "BaseUI"; }
    static void Describe(orrin::TypeBuilder<BaseUI>&) {}
};
