// The stored Prefs database: any bytes as prefs.db (a torn write, a bad
// sector, another program's file), opened by the store as at start-up, read,
// written and committed.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "Storage/Prefs.h"

using namespace orrin;
namespace fs = std::filesystem;

namespace {

// What the game reads at start-up, of every type.
void ReadKeys() {
    for (const char* key : {"user.dat", "OutfitItem_SAVE_DATA", "ACHIEVEMENT_SAVE_NAME", "AgreedToPrivacy", "k"}) {
        Prefs::HasKey(key);
        Prefs::GetInt(key, -1);
        Prefs::GetFloat(key, -1);
        Prefs::GetString(key, "none");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const std::string folder = fuzz::Setup() + "/scratch/store";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    const std::string db = folder + "/prefs.db";
    fuzz::WriteScratch("store/prefs.db", fuzz::Text(data, size));

    orrin::LogCapture log;
    Prefs::Close();
    FUZZ_CHECK(Prefs::Open(db), "the store did not open");
    ReadKeys();
    Prefs::SetInt("k", 7);
    Prefs::SetString("user.dat", "{\"level\":2}");
    Prefs::SetFloat("f", 0.5f);
    Prefs::Save();
    FUZZ_CHECK(Prefs::GetInt("k") == 7, "a value written is not read back");
    Prefs::DeleteKey("k");
    Prefs::CommitFrame();
    Prefs::Close();

    // Whatever happened, the file left behind is a healthy store with what
    // was written (unless the store said it kept to memory).
    if (!fs::exists(db)) return 0;
    FUZZ_CHECK(Prefs::Open(db), "the store did not open again");
    if (!Prefs::InMemory())
        FUZZ_CHECK(Prefs::GetString("user.dat") == "{\"level\":2}", "a committed value is gone after reopening");
    ReadKeys();
    Prefs::Close();
    return 0;
}
