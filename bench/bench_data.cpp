// Data store costs on a large catalogue: loading it, and one full save with 10,000 riddle
// states (write + read back). Peak memory is reported as a counter.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/Formats.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace {

// Twenty sections of 500 riddles make 10,000, the same as kSaves, so each riddle in the catalogue
// gets exactly one saved state. A change to one of the three needs a matching change in another.
constexpr int kSections = 20;
constexpr int kRiddles = 500;
constexpr int kSaves = 10000;

// Owns the folder, settings and clock that the global Services reach through raw pointers, so it
// has to outlive the DataManagers the benchmarks create. Its constructor also writes the files and
// settings they load.
struct Env {
    std::string dir;
    std::unique_ptr<eng::IDataFolder> folder;
    std::unique_ptr<eng::ISettingsStore> settings;
    eng::ManualClock clock;
    std::string catalogue;

    Env() {
        char tmpl[] = "/tmp/akshar-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        folder = eng::MakeDataFolder(dir);
        settings = eng::MakeMemorySettingsStore();
        auto& s = eng::Services::Get();
        s.data = folder.get();
        s.settings = settings.get();
        s.clock = &clock;
        eng::Log::SetEcho(false);

        const char* answers[] = {"किताब", "विद्यालय", "चाँद तारे", "कहानियाँ", "नमस्ते", "प्राण"};
        catalogue = "{";
        for (int s = 0; s < kSections; ++s) {
            if (s) catalogue += ",";
            // The key has no space ("खंड3") but the display name does ("खंड 3"); the saves and the
            // lookup in BM_SaveGameState use the key. Nothing is escaped, which works because none
            // of these texts holds a quote or a backslash.
            catalogue += "\"खंड" + std::to_string(s) + "\": {\"name\": \"खंड " + std::to_string(s) +
                         "\", \"orderNumber\": " + std::to_string(s) + ", \"Levels\": [";
            for (int r = 0; r < kRiddles; ++r) {
                if (r) catalogue += ",";
                catalogue += "{\"number\": " + std::to_string(r + 1) + ", \"rightAnswer\": \"" + answers[r % 6] +
                             "\", \"questionText\": \"वह क्या है जो दिन में सोता है और रात में जागता है? पहेली " +
                             std::to_string(r) + "\", \"cost\": " + std::to_string(5 + r % 10) + "}";
            }
            catalogue += "]}";
        }
        catalogue += "}";
        folder->WriteText("Hindi.json", catalogue);
        folder->WriteText("LocalRemoteConfig.json", "{}");

        OrderedMap<std::string, std::shared_ptr<SectionInfo>> saves;
        OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
        for (int i = 0; i < kSaves; ++i) {
            // Deals the states out in turn: i = 43 is level 2 of section 3, and the last, 9999, is
            // level 499 of section 19. Levels count from 0 here, while "number" in the catalogue
            // starts at 1.
            int s = i % kSections, level = i / kSections;
            std::string key = "खंड" + std::to_string(s);
            auto info = std::make_shared<SectionInfo>(key, level);
            info->isLettersRemoved = i % 3 == 0;
            // As kSections is even, i and s are odd together, so odd-numbered sections have
            // revealed letters in every state and even ones in none.
            if (i % 2) info->revealedLettersIndex = std::vector<int>{0, 2};
            saves.insert_or_assign(LevelKey(key, level), info);
            auto& p = progress[key];
            if (!p) p = std::make_shared<DataToSave>();
            p->solvedLevels.push_back(level);
        }
        folder->WriteText("saves.json", WriteSaves(saves));
        settings->SetString("SOLVE_PUZZLES", WriteProgress(progress));
    }
    ~Env() {
        // Cleared first, because the services point at members that are destroyed as soon as this
        // body ends.
        eng::Services::Get() = eng::Services{};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Env& TheEnv() {
    static Env env;
    return env;
}

long PeakRssKb() {
    rusage u{};
    // Linux gives ru_maxrss in kilobytes, as a high-water mark of the process that never falls. A
    // benchmark's figure therefore also covers Env and whatever ran before it.
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_CatalogueParse(benchmark::State& state) {
    Env& env = TheEnv();
    for (auto _ : state) {
        // Made anew in each iteration, so every parse starts from an empty map and the time
        // includes freeing the previous result.
        OrderedMap<std::string, SectionData> cat;
        bool ok = ReadCatalogue(env.catalogue, cat, nullptr);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(env.catalogue.size()));
    state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
}
BENCHMARK(BM_CatalogueParse)->Unit(benchmark::kMillisecond);

// What the store does at creation: read "Hindi.json" from the data folder and parse it.
void BM_CatalogueLoad(benchmark::State& state) {
    TheEnv();
    DataManager dm;
    for (auto _ : state) {
        dm.InitializePuzzleData();
        benchmark::DoNotOptimize(dm.SectionsData->size());
    }
    state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond);

// One full SaveGameState with 10,000 riddle states: settings, saves.json, read back.
void BM_SaveGameState(benchmark::State& state) {
    TheEnv();
    DataManager dm;
    // Catalogue and saves are loaded before the loop, so only SaveGameState is timed.
    dm.InitializePuzzleData();
    dm.InitializeSaveData();
    dm.temp = {7};
    CurrentSection cs = dm.GetData("खंड3");
    for (auto _ : state) {
        dm.SaveGameState(cs.sectionSavedInfo);
        benchmark::DoNotOptimize(dm.levelInfo.size());
    }
    state.counters["records"] = static_cast<double>(dm.levelInfo.size());
    state.counters["saves_json_kb"] =
        static_cast<double>(TheEnv().folder->ReadText("saves.json").value_or("").size()) / 1024.0;
    state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
}
BENCHMARK(BM_SaveGameState)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
