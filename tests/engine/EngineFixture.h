/*
 * Gives each engine test an empty world, no pending input, a cleared log and an app started with a
 * fixed seed, then lets it advance one Step at a time.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/NullGraphics.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/Tween.h"

// A fresh headless world on the virtual 30 fps clock with the null graphics.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetEcho(false);
        eng::World::Get().Reset();
        eng::Input::Reset();
        eng::Log::Clear();
        eng::AppConfig cfg;
        cfg.seed = 7;
        eng::App::Get().InitForTests(cfg);
    }
    void TearDown() override {
        eng::World::Get().Reset();
        eng::Input::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::App::Get().Step();
    }
    // Null while another kind of backend is set, since the cast is checked.
    eng::NullGraphics* gfx() { return dynamic_cast<eng::NullGraphics*>(eng::Graphics()); }
};

// Records life events as "name:Event" lines.
inline std::vector<std::string>& Trace() {
    // One list per process; SetUp leaves it alone, so earlier entries stay.
    static std::vector<std::string> t;
    return t;
}
