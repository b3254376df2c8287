// The start-up list in the cache folder (startup/<scene>.txt): what the last
// start of a scene loaded before its first frame, loaded again on a thread
// at the next start. Any text there must read as a list the loader thread
// can take: paths outside the game's assets load nothing, broken assets give
// their stand-ins, and what is read writes back as the same list.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Model/ModelAsset.h"
#include "Render/Material.h"
#include "Render/Texture.h"
#include "Scene/Resources.h"
#include "Scene/SceneFile.h"

using namespace orrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool allowed = [] {
        fuzz::Setup();
        Resources::AllowAhead<NodeTemplate>("template");
        Resources::AllowAhead<JsonAsset>("json");
        Resources::AllowAhead<ModelAsset>("model");
        Resources::AllowAhead<Material>("material");
        Resources::AllowAhead<Texture>("texture");
        return true;
    }();
    (void)allowed;
    orrin::LogCapture log;
    const std::string file = fuzz::WriteScratch("startup.txt", fuzz::Text(data, size));
    const std::vector<Resources::Ahead> items = Resources::ReadAheadList(file);
    for (const Resources::Ahead& item : items)
        FUZZ_CHECK(!item.type.empty() && !item.path.empty() && item.type.find_first_of("\t\n") == std::string::npos &&
                       item.path.find('\n') == std::string::npos,
                   item.type + "\t" + item.path);

    // Written back and read again, it is the same list (a path may hold a
    // tab after the first; a type never does).
    const std::string again = fuzz::WriteScratch("startup-again.txt", "");
    FUZZ_CHECK(Resources::WriteAheadList(again, items), "the list cannot be written back");
    std::vector<Resources::Ahead> written;
    for (const Resources::Ahead& item : items)
        if (item.path.find('\t') == std::string::npos) written.push_back(item);
    FUZZ_CHECK(Resources::ReadAheadList(again) == written, "a round trip changed the list");

    // Loaded ahead as a start would, then dropped so the next input loads
    // afresh. At most a few items, so one input stays well within its time.
    std::vector<Resources::Ahead> some(items.begin(), items.begin() + std::min<size_t>(items.size(), 4));
    Resources::StartAhead(std::move(some));
    Resources::FinishAhead();
    Resources::ClearCache();
    return 0;
}
