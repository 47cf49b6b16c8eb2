// Cost of one frame of a typical screen, rendered headless by the software renderer at
// 720x1280: a canvas with buttons, a grid of 12 Devanagari tiles that pulse with running tweens,
// and a scroll list of 50 labelled rows. Also checks that labels whose text did not change are
// not shaped again (shapes_per_frame must be 0 once the first frame is drawn).
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/App.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace {

using namespace eng;

// Set once by EngineFixture::Start, before any benchmark runs, and reported by BM_Frame for
// comparison with its steady count.
long g_firstFrameShapes = 0;

// The label is a child object stretched over its parent, so the parent's size decides the room the
// text has. The Text is returned for settings such as wrap.
Text* AddLabel(GameObject* parent, const std::string& text, int size, Color color = Color::White()) {
    auto* go = GameObject::Create("Text", parent);
    go->transform()->Stretch();
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = color;
    return t;
}

GameObject* AddPanel(const std::string& name, GameObject* parent, Color color) {
    auto* go = GameObject::Create(name, parent);
    go->AddComponent<Image>()->color = color;
    return go;
}

// Registered as the builder of scene "Bench" and run when that scene is loaded. The measured
// frames depend on its content, so a change here makes earlier timings incomparable.
void BuildBenchScene() {
    auto* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>();
    auto* bg = AddPanel("Background", root, Color::Hex(0x1B2A41));
    bg->transform()->Stretch();

    // Top bar: three buttons with labels, and a coin counter.
    const char* buttonTexts[] = {"खेलें", "सेटिंग्स", "सिक्के 1.2K"};
    for (int i = 0; i < 3; ++i) {
        auto* b = AddPanel("Button" + std::to_string(i), root, Color::Hex(0xF2A541));
        b->transform()->SetSize(200, 90);
        // Centres at x = -230, 0 and 230; with buttons 200 wide that leaves gaps of 30.
        b->transform()->anchoredPosition = Vec2{-230.f + 230.f * i, 560};
        b->AddComponent<Button>();
        AddLabel(b, buttonTexts[i], 36, Color::Hex(0x1B2A41));
    }

    // The question and the tile grid.
    auto* question = AddPanel("Question", root, Color::Hex(0x24385B));
    question->transform()->SetSize(660, 160);
    question->transform()->anchoredPosition = Vec2{0, 400};
    auto* q = AddLabel(question, "वह क्या है जो बिना पैर के चलता है और बिना मुँह के बोलता है?", 34);
    q->wrap = true;

    auto* grid = GameObject::Create("Tiles", root);
    // Sized for 4 columns and 3 rows of tiles: 4 * 130 + 3 * 20 = 580 fits the width of 600, and 3
    // * 130 + 2 * 20 = 430 is exactly the height.
    grid->transform()->SetSize(600, 430);
    grid->transform()->anchoredPosition = Vec2{0, 80};
    auto* layout = grid->AddComponent<GridLayoutGroup>();
    layout->cellSize = Vec2{130, 130};
    layout->spacing = Vec2{20, 20};
    layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    layout->constraintCount = 4;
    const char* letters[] = {"क्ष", "त्र", "ज्ञ", "श्र", "कि", "घी", "ड़ा", "र्म", "द्ध", "ह्म", "स्त", "ठं"};
    for (int i = 0; i < 12; ++i) {
        auto* tile = AddPanel("Tile" + std::to_string(i), grid, Color::Hex(0xFFFFFF));
        tile->AddComponent<Button>();
        AddLabel(tile, letters[i], 56, Color::Hex(0x1B2A41));
        // Endless loops keep all twelve tweens alive however many frames are measured. Durations
        // run from 0.4 s to 0.95 s, so the tiles drift out of step. Only the scale changes, never
        // the text, so the labels give no reason to shape again.
        Tweens::Scale(tile, Vec3{1.08f, 1.08f, 1}, 0.4f + 0.05f * i).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }

    // A scroll list of 50 rows.
    auto* scroll = AddPanel("List", root, Color::Hex(0x24385B));
    scroll->transform()->SetSize(660, 480);
    scroll->transform()->anchoredPosition = Vec2{0, -385};
    // The rows need 50 * 90 + 49 * 8 = 4892 units of height and the list has 480, so all but about
    // five lie outside the mask at a time.
    scroll->AddComponent<RectMask>();
    auto* rect = scroll->AddComponent<ScrollRect>();
    auto* content = GameObject::Create("Content", scroll);
    // Anchored along the parent's top edge with the pivot at the top, so the content keeps the
    // list's width and grows downwards as its height is fitted to the rows.
    content->transform()->SetAnchors(Vec2{0, 1}, Vec2{1, 1});
    content->transform()->pivot = Vec2{0.5f, 1};
    content->transform()->sizeDelta = Vec2{0, 0};
    auto* vertical = content->AddComponent<VerticalLayoutGroup>();
    vertical->spacing = 8;
    vertical->childControlWidth = true;
    vertical->childForceExpandWidth = true;
    content->AddComponent<ContentSizeFitter>();
    for (int i = 0; i < 50; ++i) {
        auto* row = AddPanel("Row" + std::to_string(i), content, i % 2 ? Color::Hex(0x2F4B73) : Color::Hex(0x3A5A88));
        row->transform()->SetSize(640, 90);
        auto* le = row->AddComponent<LayoutElement>();
        le->preferredHeight = 90;
        row->AddComponent<Button>();
        AddLabel(row, "पहेली " + std::to_string(i + 1) + "  ★ हल की गई", 32);
    }
    rect->content = content->transform();
}

class EngineFixture {
public:
    // Passed to benchmain::Run as its `before` step, so the engine starts after the flags are read
    // and the benchmarks can use Graphics() without checks. False ends the program with 1.
    static bool Start() {
        const auto dir = std::filesystem::temp_directory_path() / ("akshar_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        AppConfig config;
        config.headless = true;
        config.windowWidth = 720;
        config.windowHeight = 1280;
        config.dataDir = dir.string();
        config.seed = 1;
        Log::SetEcho(false);
        if (!App::Get().Init(config)) {
            std::fprintf(stderr, "bench: App::Init failed\n");
            return false;
        }
        App::Get().renderingEnabled = true;
        World::Get().RegisterScene("Bench", BuildBenchScene);
        World::Get().LoadSceneImmediate("Bench");
        // The counter is a running total. Reading it after the scene is built and just before the
        // first Step leaves only that frame's shaping in the difference.
        const long before = Graphics()->textShapeCount();
        App::Get().Step();
        g_firstFrameShapes = Graphics()->textShapeCount() - before;
        for (int i = 0; i < 5; ++i) App::Get().Step();  // layout and caches settle
        // To look at what is being measured: AKSHAR_BENCH_SCREENSHOT=scene.png
        if (const char* shot = std::getenv("AKSHAR_BENCH_SCREENSHOT"); shot && *shot) Graphics()->SaveScreenshot(shot);
        return true;
    }
};

void BM_Frame(benchmark::State& state) {
    IGraphics* g = Graphics();
    // Read again on each call, because the library may call this function several times while it
    // looks for a good iteration count.
    const long shapesBefore = g->textShapeCount();
    double updateMs = 0, renderMs = 0;
    for (auto _ : state) {
        App::Get().Step();
        updateMs += App::Get().lastUpdateMs();
        renderMs += App::Get().lastRenderMs();
    }
    // Dividing as double keeps a rare reshape visible: one in 500 frames shows as 0.002, not 0.
    const double n = static_cast<double>(state.iterations());
    state.counters["shapes_per_frame"] = static_cast<double>(g->textShapeCount() - shapesBefore) / n;
    state.counters["first_frame_shapes"] = static_cast<double>(g_firstFrameShapes);
    state.counters["update_ms"] = updateMs / n;
    state.counters["render_ms"] = renderMs / n;
    state.counters["tweens"] = Tweens::ActiveCount();
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);

// What a changed label costs: shaping and rasterising one riddle question.
void BM_ShapeQuestion(benchmark::State& state) {
    IGraphics* g = Graphics();
    TextStyle style;
    style.pixelSize = 34;
    style.wrapWidth = 620;
    int i = 0;
    for (auto _ : state) {
        // The growing number makes each text in the loop different, so no iteration can reuse the
        // texture of the one before.
        auto tex = g->RenderText("वह क्या है जो बिना पैर के चलता है और बिना मुँह के बोलता है? " + std::to_string(i++), style);
        benchmark::DoNotOptimize(tex);
    }
}
BENCHMARK(BM_ShapeQuestion)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    int rc = benchmain::Run(argc, argv, [] { return EngineFixture::Start(); });
    // The engine is not running if bad flags or a failed Init ended Run early, hence the check.
    // The exit status is taken first, so shutting down cannot change it.
    if (App::Get().running()) App::Get().Shutdown();
    return rc;
}
