#pragma once
#include <string>

#include "Core/Component.h"
#include "Core/TypeRegistry.h"

// Opens a web page (the privacy policy) when the button on its node is
// tapped. Left empty in the scene, `url` is the privacy-policy address of the
// store settings. Only http and https addresses open.
class OpenURLOnClick : public orrin::Behaviour {
public:
    std::string url;

    void OpenURL();

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "OpenURLOnClick"; }
    static void Describe(orrin::TypeBuilder<OpenURLOnClick>& b) {
        b.Field("url", &OpenURLOnClick::url);
        b.Method("OpenURL", &OpenURLOnClick::OpenURL);
    }

private:
    bool bound_ = false;
};
