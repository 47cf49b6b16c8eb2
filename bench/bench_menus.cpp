// The level list of a long section: how long opening it takes, and what a steady frame costs
// while it is shown. Runs the real scene headless on the software renderer with real fonts.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "menus/PuzzlesListViewController.h"
#include "screens/Screens.h"

namespace {

std::string Catalogue(int riddles) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (int j = 0; j < riddles; ++j)
        levels.push_back({{"number", j + 1},
                          {"rightAnswer", "उत्तर"},
                          {"questionText", "पहेली " + std::to_string(j + 1) + " : वह कौन सा फल है जो बाहर से हरा और अंदर से लाल होता है?"},
                          {"cost", 10}});
    nlohmann::ordered_json root;
    root["L"] = {{"name", "लंबा खंड"}, {"orderNumber", 1}, {"Levels", levels}};
    return root.dump();
}

// One headless game for the whole program, on a throw-away data folder.
bool StartGame(int riddles) {
    static bool started = false;
    if (started) return true;
    char tmpl[] = "/tmp/akshar-bench-menus-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.dataDir = dir;
    eng::Log::SetEcho(false);
    if (!eng::App::Get().Init(cfg)) return false;
    RegisterScenes();
    auto& s = eng::Services::Get();
    s.data->WriteText("Hindi.json", Catalogue(riddles));
    auto cfgText = s.resources->LoadText("RemoteConfig.json");
    s.data->WriteText("LocalRemoteConfig.json", cfgText ? *cfgText : "{}");
    s.settings->SetInt("PRIVACYPPSKEY", 0);
    // Some solved riddles up front and the play marker deep in the list, as a long-time player has.
    s.data->WriteText("saves.json", "{}");
    s.settings->SetString("SOLVE_PUZZLES", R"({"L": {"currentLevel": 700, "solvedLevels": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]}})");
    eng::World::Get().LoadSceneImmediate("StartMenu");
    eng::App::Get().Step();
    if (!DataManager::Instance) return false;
    DataManager::Instance->currentSectionName = "L";
    started = true;
    return true;
}

void OpenList() {
    eng::World::Get().LoadSceneImmediate("PuzzlesScene");
    eng::App::Get().Step();  // first run: scroll to the play row, shorten what is in view
    eng::App::Get().Step();  // a rendered frame of the list
}

// Opening the list: scene build, display order, 1000 rows, first-run scroll and two frames.
void BM_OpenLevelList1000(benchmark::State& state) {
    if (!StartGame(1000)) {
        state.SkipWithError("game did not start");
        return;
    }
    long shapes = 0;
    for (auto _ : state) {
        long before = eng::Graphics()->textShapeCount();
        OpenList();
        shapes += eng::Graphics()->textShapeCount() - before;
    }
    auto* ctl = eng::World::Get().FindObjectOfType<PuzzlesListViewController>();
    state.counters["rows"] = ctl && ctl->newContainer ? ctl->newContainer->childCount() : 0;
    state.counters["activeRows"] = ctl ? ctl->activeRowCount() : 0;
    state.counters["shapesPerOpen"] = benchmark::Counter(static_cast<double>(shapes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenLevelList1000)->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(10));

// What opening would cost if every row's question were shortened (measured) up front.
void BM_ShortenEveryRow1000(benchmark::State& state) {
    if (!StartGame(1000)) {
        state.SkipWithError("game did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        OpenList();
        auto* ctl = eng::World::Get().FindObjectOfType<PuzzlesListViewController>();
        state.ResumeTiming();
        ctl->EnsureRowsVisible(0, 999);
    }
}
BENCHMARK(BM_ShortenEveryRow1000)->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(5));

// A frame while the list stands still: nothing may be shaped again.
void BM_LevelListSteadyFrame(benchmark::State& state) {
    if (!StartGame(1000)) {
        state.SkipWithError("game did not start");
        return;
    }
    OpenList();
    long before = eng::Graphics()->textShapeCount();
    for (auto _ : state) eng::App::Get().Step();
    state.counters["shapesPerFrame"] =
        benchmark::Counter(static_cast<double>(eng::Graphics()->textShapeCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelListSteadyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
