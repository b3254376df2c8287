#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Log.h"
#include "Core/Node.h"
#include "Core/Time.h"
#include "Core/World.h"
#include "Runtime/Engine.h"

namespace orrin::test {

// A fresh temporary folder under $TMPDIR, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A headless world for one test: its own temporary data folder (removed after),
// a fresh engine with a manual clock, a captured log and a seeded random
// generator. Advance it frame by frame.
class HeadlessTest : public ::testing::Test {
public:
    HeadlessTest();
    ~HeadlessTest() override;

    // One frame of dt seconds (default 1/60).
    void Frame(float dt = 1.0f / 60.0f);
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Frames of dt until at least `seconds` of game time went by.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);
    // A root node in the active scene.
    Node* MakeNode(const std::string& name = "Node", Node* parent = nullptr);

    TempDir tempDir;
    std::string dataDir;  // temporary persistent data folder
    LogCapture log;
    ManualClock clock;
    std::unique_ptr<Engine> engine;
    World& world() { return engine->GetWorld(); }
};

}  // namespace orrin::test
