// The content check a device runs on a downloaded catalogue before it keeps it (the playable
// check, then the keeps-progress rule against the local copy), at 507, 5,000 and 20,000 riddles.
// The larger catalogues repeat the packed riddles in sections of 500, so every answer is a real one.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "contentcheck/ContentCheck.h"

namespace {

std::string Packed() {
    std::ifstream f(std::string(AKSHAR_SOURCE_ASSETS) + "/Hindi.json", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The packed catalogue itself, or `riddles` of its riddles in sections of at most 500.
const std::string& Catalogue(int riddles) {
    static std::map<int, std::string> made;
    auto it = made.find(riddles);
    if (it != made.end()) return it->second;
    const std::string packed = Packed();
    const auto source = nlohmann::ordered_json::parse(packed);
    std::vector<nlohmann::ordered_json> all;
    for (const auto& [key, section] : source.items())
        for (const auto& r : section.at("Levels")) all.push_back(r);
    if (riddles == static_cast<int>(all.size())) return made.emplace(riddles, packed).first->second;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (int done = 0, s = 0; done < riddles; ++s) {
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (int n = 1; n <= 500 && done < riddles; ++n, ++done) {
            auto r = all[static_cast<std::size_t>(done) % all.size()];
            r["number"] = n;
            levels.push_back(std::move(r));
        }
        out["s" + std::to_string(s)] = {{"name", "खंड"}, {"orderNumber", s + 1}, {"Levels", std::move(levels)}};
    }
    return made.emplace(riddles, out.dump()).first->second;
}

int PackedRiddles() {
    const auto catalogue = nlohmann::json::parse(Packed());
    int n = 0;
    for (const auto& [key, section] : catalogue.items()) n += static_cast<int>(section.at("Levels").size());
    return n;
}

void BM_DownloadCheck(benchmark::State& state) {
    const std::string& text = Catalogue(static_cast<int>(state.range(0)));
    std::size_t problems = 0;
    for (auto _ : state) {
        // Against itself as the local copy: the keeps-progress rule walks every riddle.
        auto p = ContentCheck::CheckDownload(text, true, &text);
        problems = p.size();
        benchmark::DoNotOptimize(p.data());
    }
    if (problems) state.SkipWithError("the catalogue did not pass");
    state.counters["riddles"] = static_cast<double>(state.range(0));
    state.counters["kib"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_DownloadCheck)
    ->Arg(PackedRiddles())
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchmain::Iterations(3));

// The playable check alone, as it was before the keeps-progress rule joined it.
void BM_PlayableCheck(benchmark::State& state) {
    const std::string& text = Catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto p = ContentCheck::CheckCatalogueText(text, nullptr);
        benchmark::DoNotOptimize(p.data());
    }
}
BENCHMARK(BM_PlayableCheck)
    ->Arg(PackedRiddles())
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchmain::Iterations(3));

}  // namespace

int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
