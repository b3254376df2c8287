// The window's input script (--input-script): timed pointer and key events,
// then played out frame by frame into SDL events as a window run does.
#include <SDL.h>

#include <string>

#include "../app/InputScript.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputScript script;
    std::string error;
    if (!InputScript::Parse(fuzz::Text(data, size), script, error)) {
        FUZZ_CHECK(!error.empty(), "refused without saying why");
        return 0;
    }
    float x = 0, y = 0;
    bool held = false;
    size_t taken = 0;
    double now = 0;
    for (int frame = 0; !script.Finished() && frame < 10000; ++frame) {
        const auto batch = script.Take(now);
        for (const InputScript::Event& e : batch) {
            SDL_Event out;
            InputScript::ToSdl(e, 1, x, y, held, out);
            if (e.hasPosition) {
                x = e.x;
                y = e.y;
            }
            if (e.kind == InputScript::Event::Kind::Down) held = true;
            if (e.kind == InputScript::Event::Kind::Up) held = false;
        }
        taken += batch.size();
        // Quiet stretches are skipped rather than played frame by frame.
        now += 1.0 / 60.0;
        if (batch.empty() && taken < script.Events().size() && script.Events()[taken].time > now)
            now = script.Events()[taken].time;
    }
    return 0;
}
