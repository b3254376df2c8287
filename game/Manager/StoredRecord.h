#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Log.h"
#include "Core/Object.h"
#include "Storage/JsonRecord.h"
#include "Storage/Prefs.h"

// Loads a record the game keeps as JSON text under one key of the store, and
// mends a damaged one instead of dropping it: every field of the stored text
// that still reads (and is in range) is kept, and each field that does not is
// taken from the store's last copy (saved at the end of the last level), or
// given its default when the copy has no good one. What was mended is logged.
//
// A record type may declare `std::string OutOfRange() const`, naming the first
// field whose value the game cannot use (empty when all are fine); such a
// field counts as damaged.
class StoredRecord {
public:
    enum class Outcome {
        Absent,   // no such key: the record is untouched
        Read,     // the stored text read as a whole
        Mended,   // some fields kept, the others from the copy or defaults
        FromCopy, // nothing of the text read; the copy's record in its place
        Defaults, // nothing read, no good copy
    };

    template <class T>
    static Outcome Load(const std::string& key, T& record, const orrin::Object* context = nullptr) {
        if (!orrin::Prefs::HasKey(key)) return Outcome::Absent;
        const std::string text = orrin::Prefs::GetString(key);
        T whole{};
        if (orrin::JsonRecord::Read(text, whole) && Usable(whole)) {
            record = std::move(whole);
            return Outcome::Read;
        }

        // The base for the fields that are damaged: the copy's record, else defaults.
        T mended{};
        bool haveCopy = false;
        if (auto copy = orrin::Prefs::GetBackupString(key)) {
            T fromCopy{};
            if (orrin::JsonRecord::Read(*copy, fromCopy) && Usable(fromCopy)) {
                mended = std::move(fromCopy);
                haveCopy = true;
            }
        }
        std::vector<std::string> kept, damaged;
        using Json = orrin::JsonRecord::Json;
        const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
        if (!j.is_discarded() && j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                Json one = Json::object();
                one[it.key()] = it.value();
                T candidate = mended;
                if (orrin::JsonRecord::FromJson(one, candidate) && Usable(candidate)) {
                    mended = std::move(candidate);
                    kept.push_back(it.key());
                } else {
                    damaged.push_back(it.key());
                }
            }
        }
        record = std::move(mended);

        std::string line = key + ": the stored record is damaged (" + Excerpt(text) + "); ";
        Outcome outcome;
        if (!kept.empty()) {
            line += "kept " + Join(kept);
            if (!damaged.empty())
                line += "; " + Join(damaged) + (haveCopy ? " from the copy of the last level's end" : " set to defaults");
            outcome = Outcome::Mended;
        } else if (haveCopy) {
            line += "restored the copy of the last level's end";
            outcome = Outcome::FromCopy;
        } else {
            line += "no good copy of it, starting from the defaults";
            outcome = Outcome::Defaults;
        }
        orrin::Log::Error(line, context);
        return outcome;
    }

private:
    template <class T>
    static bool Usable(const T& record) {
        if constexpr (requires { { record.OutOfRange() } -> std::convertible_to<std::string>; })
            return std::string(record.OutOfRange()).empty();
        else
            return true;
    }

    // Enough of the damaged text to recognise it (the log is where it survives).
    static std::string Excerpt(std::string_view text) {
        constexpr size_t kMax = 160;
        if (text.empty()) return "empty";
        if (text.size() <= kMax) return std::string(text);
        return std::string(text.substr(0, kMax)) + "...";
    }

    static std::string Join(const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
        return out;
    }
};
