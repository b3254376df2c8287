#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Log.h"
#include "Runtime/Engine.h"

// What every harness shares: a headless game set up once per process (assets
// from the source tree, every type registered, a private data folder, the
// console log silenced so the fuzzer's own output stays readable), and a
// check that turns a broken promise of a reader into a crash the fuzzer keeps.
namespace fuzz {

// Once per process; later calls do nothing. Returns the private data folder.
const std::string& Setup();

// A fresh engine (and so a fresh world and fresh singletons) for one input.
// The store is reopened in memory, so no input sees another's keys.
class Session {
public:
    Session();
    ~Session();
    orrin::Engine& GetEngine() { return *engine_; }
    orrin::LogCapture& Log() { return log_; }
    // One headless frame of 1/60 s.
    void Frame();

private:
    orrin::LogCapture log_;
    std::unique_ptr<orrin::Engine> engine_;
};

inline std::string_view Text(const uint8_t* data, size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// Splits an input at its first NUL byte into two documents (for readers that
// take a definition asset and a stored record together). Without a NUL the
// second part is empty.
std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view input);

// Writes `text` to `name` in a scratch folder of this process and returns the
// full path (readers that only take a file).
std::string WriteScratch(const std::string& name, std::string_view text);

// Makes a scratch folder the data folder, so a reader that loads by resource
// path reads files the harness wrote there (WriteAsset). Once per process.
void UseScratchAssets();
std::string WriteAsset(const std::string& resourcePath, std::string_view text);

// Prints what went wrong and aborts; libFuzzer keeps the input that did it.
[[noreturn]] void Broken(const char* what, std::string_view detail = {});

}  // namespace fuzz

#define FUZZ_CHECK(cond, detail)                          \
    do {                                                  \
        if (!(cond)) ::fuzz::Broken(#cond, (detail));     \
    } while (0)
