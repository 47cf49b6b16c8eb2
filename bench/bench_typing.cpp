// Typing the answer: one whole word typed letter by letter, then Enter, on the fullest board the
// game can deal (the answer's letters and every letter of the extra-letter pool). Each key runs
// the matcher over the whole pending word, so this is the cost a player's word adds up to.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <string>
#include <vector>

#include "data/LevelManager.h"
#include "data/Romanization.h"
#include "data/StaticBehaviors.h"

namespace {

struct Word {
    const char* answer;
    const char* typed;  // as a chat typist or an ITRANS typist writes it
};

// Long answers of the catalogue, the longest pending words a player types.
const Word kWords[] = {
    {"मच्छरदानी", "machhardani"},
    {"मच्छरदानी", "machCharadAnI"},
    {"सूरजमुखी", "surajmukhi"},
    {"गगनचुंबी इमारत", "gaganchumbi"},
    {"मुक्केबाज़ी", "mukkebazi"},
    {"पर्यायवाची", "paryayvachi"},
};

std::vector<Romanization::BoardTile> FullBoard(const std::string& answer) {
    std::vector<Romanization::BoardTile> board;
    for (const auto& u : LevelManager::LetterPool()) board.push_back({u, true});
    for (const auto& u : StaticBehaviors::SpaceInCharater(answer))
        if (u != " ") board.push_back({u, true});
    return board;
}

int Slots(const std::string& answer) {
    int n = 0;
    for (const auto& u : StaticBehaviors::SpaceInCharater(answer)) n += u != " ";
    return n;
}

void BM_TypeWholeWord(benchmark::State& state) {
    const Word& w = kWords[state.range(0)];
    const auto start = FullBoard(w.answer);
    const int slots = Slots(w.answer);
    const std::string typed = w.typed;
    std::size_t placed = 0;
    for (auto _ : state) {
        auto board = start;
        int left = slots;
        Romanization::KeyboardTyping typing;
        auto take = [&](const Romanization::TypingResult& r) {
            for (int i : r.placed) board[static_cast<std::size_t>(i)].free = false;
            left -= static_cast<int>(r.placed.size());
            placed += r.placed.size();
        };
        for (char c : typed) take(typing.Type(std::string(1, c), board, left));
        take(typing.Commit(board, left));
        benchmark::DoNotOptimize(board);
    }
    if (placed == 0) state.SkipWithError("the word placed no tile");
    state.SetLabel(w.typed);
}
BENCHMARK(BM_TypeWholeWord)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->Iterations(benchmain::Iterations(200));

}  // namespace

int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
