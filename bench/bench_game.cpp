// A frame of "GameScene" in play, headless on the software renderer with real fonts: its cost,
// and how many text shaping calls it makes (0 in a steady frame: unchanged labels are never
// shaped again). Also a full coin payout, which must not create objects.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <cstdlib>
#include <string>

#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/App.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "puzzle/CoinAnimationManager.h"
#include "puzzle/Letter.h"
#include "puzzle/UIManager.h"
#include "screens/Screens.h"

namespace {

// Starts one game for the whole program: whichever benchmark runs first pays for it, outside its
// timed loop, and later calls return at once. On false the callers skip with an error.
bool StartGame() {
    static bool started = false;
    if (started) return true;
    char tmpl[] = "/tmp/akshar-bench-game-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.offline = true;
    cfg.dataDir = dir;
    cfg.seed = 11;
    eng::Log::SetEcho(false);
    if (!eng::App::Get().Init(cfg)) return false;
    RegisterScenes();
    auto& s = eng::Services::Get();
    auto catalogue = s.resources->LoadText("Hindi.json");
    auto config = s.resources->LoadText("RemoteConfig.json");
    if (!catalogue || !config) return false;
    // Both files have to be in the data folder before CreateDataManager, which loads the catalogue
    // from there. Note the changed name: the packed RemoteConfig.json is stored as
    // LocalRemoteConfig.json.
    s.data->WriteText("Hindi.json", *catalogue);
    s.data->WriteText("LocalRemoteConfig.json", *config);
    {
        eng::BuildScope scope;
        CreateDataManager();
    }
    auto* dm = DataManager::Instance;
    // An empty catalogue counts as a failed start; the begin() below relies on this check.
    if (!dm || !dm->SectionsData || dm->SectionsData->empty()) return false;
    dm->currentSectionName = dm->SectionsData->begin()->first;
    dm->temp = {0, 1, 2, 3, 4};
    dm->currentLevelNum = 0;
    started = true;
    return true;
}

// Opens a riddle and plays it part-way, so the frame has placed letters and a popped board.
void OpenRiddle() {
    // Loading the scene again gives each benchmark call a fresh board, whatever the previous one
    // did to it.
    eng::World::Get().LoadSceneImmediate("GameScene");
    for (int i = 0; i < 60; ++i) eng::App::Get().Step();
    auto* ui = UIManager::Instance();
    if (!ui || ui->letterList.empty()) return;
    const auto& answer = LevelManager::rightAnswerList;
    // Clicks the first usable letter that matches the start of the answer, then stops, so just one
    // is placed. The empty() test has to come before answer[0].
    for (auto* l : ui->letterList)
        if (l->interactable() && !answer.empty() && l->textField->text() == answer[0]) {
            l->OnClick();
            break;
        }
    for (int i = 0; i < 60; ++i) eng::App::Get().Step();
}

void BM_GameSceneFrame(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("the game did not start");
        return;
    }
    OpenRiddle();
    auto* gfx = eng::Graphics();
    long shapes = 0, frames = 0;
    double render = 0;
    for (auto _ : state) {
        const long before = gfx->textShapeCount();
        eng::App::Get().Step();
        shapes += gfx->textShapeCount() - before;
        render += eng::App::Get().lastRenderMs();
        ++frames;
    }
    state.counters["text_shapes_per_frame"] = frames ? static_cast<double>(shapes) / frames : 0;
    state.counters["render_ms"] = frames ? render / frames : 0;
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMillisecond);

void BM_CoinPayout(benchmark::State& state) {
    if (!StartGame()) {
        state.SkipWithError("the game did not start");
        return;
    }
    OpenRiddle();
    // Fetched after OpenRiddle, since loading the scene may replace the objects behind both
    // instances.
    auto* ui = UIManager::Instance();
    auto* m = CoinAnimationManager::Instance();
    if (!ui || !m) {
        state.SkipWithError("no puzzle screen");
        return;
    }
    const int objects = m->gameObject()->childCount();
    long created = 0;
    for (auto _ : state) {
        // One iteration is the payout plus 45 whole frames, so the reported time is for all of
        // them together.
        ui->RewardEarnCoin(25);
        for (int i = 0; i < 45; ++i) eng::App::Get().Step();  // until every coin has landed
        // Compared with the count before the first payout, not the previous one: two objects left
        // by the first of five payouts would add up to 10. Zero means none were left at any check.
        created += m->gameObject()->childCount() - objects;
    }
    state.counters["coin_objects_created"] = static_cast<double>(created);
    state.counters["idle_coins_after"] = m->idleCoins();
}
// A fixed count of 5 payouts, or 1 in a smoke run. It is evaluated while the program loads, before
// main sees the flags.
BENCHMARK(BM_CoinPayout)->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(5));

}  // namespace

int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
