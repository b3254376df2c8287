#pragma once
#include "Android/JavaObject.h"

namespace orrin {

class StoreSimulator;

// The Android side the engine itself provides: the player class with the
// host activity in its static field, the activity's UI thread
// (runOnUiThread), android.widget.Toast and the small utility plugin
// com.pellard.utilslibrary.Utils.
class AndroidServicesSim {
public:
    static constexpr const char* ActivityClassName = "com.orrin.player.OrrinActivity";
    static constexpr const char* ToastClassName = "android.widget.Toast";
    static constexpr const char* UtilsClassName = "com.pellard.utilslibrary.Utils";

    explicit AndroidServicesSim(StoreSimulator& sim);
    const JavaObject& Activity() const { return activity_; }

private:
    StoreSimulator& sim_;
    JavaObject activity_;
};

}  // namespace orrin
