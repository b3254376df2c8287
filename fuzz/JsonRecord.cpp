// The JSON record: every saved record of the game goes through it, so what it
// writes it must read back, exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Storage/JsonRecord.h"

namespace {

enum class Colour { Red, Green, Blue };

struct Item {
    std::string id;
    int32_t count = 0;
    float share = 0;
    static void JsonFields(orrin::JsonFieldList<Item>& f) {
        f.Field("id", &Item::id).Field("count", &Item::count).Field("share", &Item::share);
    }
};

// One field of every kind a record may hold.
struct Record {
    bool flag = false;
    int32_t small = 0;
    int64_t large = 0;
    uint32_t counter = 0;
    float ratio = 0;
    double precise = 0;
    std::string name;
    Colour colour = Colour::Red;
    std::vector<int32_t> numbers;
    std::vector<std::string> names;
    std::vector<Item> items;
    Item best;
    static void JsonFields(orrin::JsonFieldList<Record>& f) {
        f.Field("flag", &Record::flag)
            .Field("small", &Record::small)
            .Field("large", &Record::large)
            .Field("counter", &Record::counter)
            .Field("ratio", &Record::ratio)
            .Field("precise", &Record::precise)
            .Field("name", &Record::name)
            .Field("colour", &Record::colour)
            .Field("numbers", &Record::numbers)
            .Field("names", &Record::names)
            .Field("items", &Record::items)
            .Field("best", &Record::best);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    Record record;
    if (!orrin::JsonRecord::Read(fuzz::Text(data, size), record)) return 0;
    // A record that was read is saved again at the next change: that text
    // must read back to the same record, or the save is lost at the next start.
    const std::string written = orrin::JsonRecord::Write(record);
    // Written straight from the record, it is the text the document writes.
    FUZZ_CHECK(written == orrin::JsonRecord::ToJson(record).dump(), written);
    Record again;
    FUZZ_CHECK(orrin::JsonRecord::Read(written, again), written);
    FUZZ_CHECK(orrin::JsonRecord::Write(again) == written, written);

    // An integer that was read is the number the text holds, not one wrapped
    // into the field's range.
    const auto doc = orrin::JsonRecord::Json::parse(fuzz::Text(data, size), nullptr, false);
    const auto same = [&](const char* key, auto value) {
        const auto it = doc.find(key);
        if (it == doc.end() || !it->is_number_integer()) return;
        if (it->is_number_unsigned())
            FUZZ_CHECK(value >= 0 && static_cast<uint64_t>(value) == it->template get<uint64_t>(), key);
        else
            FUZZ_CHECK(static_cast<int64_t>(value) == it->template get<int64_t>(), key);
    };
    same("small", record.small);
    same("large", record.large);
    same("counter", record.counter);
    return 0;
}
