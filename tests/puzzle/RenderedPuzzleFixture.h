#pragma once
// The riddle screen rendered for real: the headless software renderer and the real fonts on a
// fresh data folder with the packed catalogue (or a given one) and configuration, and what the
// tests read back from the frame on screen (its pixels, and text by OCR). With AKSHAR_DOCS_DIR
// set, Keep also copies a picture there.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Graphics.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/World.h"
#include "engine/sdl/SdlBackend.h"
#include "PuzzleScenes.h"
#include "ScreenRects.h"
#include "support/GameServices.h"
#include "support/PuzzleStatics.h"

namespace puzzletest {

inline bool HaveTesseract() { return std::system("tesseract --version > /dev/null 2>&1") == 0; }

// What tesseract reads in Hindi on the picture; `options` go on its command line (a page
// layout, say).
inline std::string Ocr(const std::string& png, const std::string& options = "") {
    const std::string cmd = "tesseract '" + png + "' - -l hin" + (options.empty() ? "" : " " + options) + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

// The share of the question's words of three code points or more (nine bytes of Devanagari)
// found in the text read back; 0 for a question without such words.
inline double ReadBack(const std::string& text, const std::string& question) {
    int words = 0, found = 0;
    std::string w;
    auto check = [&](const std::string& word) {
        std::string clean;
        for (char c : word)
            if (c != ',' && c != ';' && c != '?' && c != '!' && c != '.') clean += c;
        if (clean.size() < 9) return;
        ++words;
        if (text.find(clean) != std::string::npos) ++found;
    };
    for (char c : question + " ") {
        if (c == ' ') {
            check(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return words ? static_cast<double>(found) / words : 0;
}

// The last rendered frame, 0xAARRGGBB a pixel.
struct Frame {
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;

    bool Read() { return eng::sdl::ReadFramePixels(eng::Graphics(), px, w, h); }
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// The part of the frame on screen inside an object's rectangle, as a PPM picture for OCR.
inline bool SaveCrop(eng::GameObject* go, const std::string& ppm) {
    Frame f;
    if (!go || !f.Read()) return false;
    const eng::Rect r = OnScreen(go);
    const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
    const int x1 = std::min(f.w, static_cast<int>(r.xMax())), y1 = std::min(f.h, static_cast<int>(r.yMax()));
    if (x1 <= x0 || y1 <= y0) return false;
    FILE* out = std::fopen(ppm.c_str(), "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = f.at(x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, out);
        }
    return std::fclose(out) == 0;
}

struct Mean {
    double r = 0, g = 0, b = 0;
};
// The mean colour inside a rectangle of the frame, a few pixels in from its edge (0 where
// nothing is left of it).
inline Mean MeanColour(const Frame& f, const eng::Rect& r) {
    Mean m;
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y) + 4); y < std::min(f.h, static_cast<int>(r.yMax()) - 4); ++y)
        for (int x = std::max(0, static_cast<int>(r.x) + 4); x < std::min(f.w, static_cast<int>(r.xMax()) - 4); ++x) {
            const std::uint32_t p = f.at(x, y);
            m.r += (p >> 16) & 0xFF;
            m.g += (p >> 8) & 0xFF;
            m.b += p & 0xFF;
            ++n;
        }
    if (n) m.r /= n, m.g /= n, m.b /= n;
    return m;
}

struct Window {
    int w, h;
};

class RenderedPuzzleTest : public ::testing::Test {
protected:
    // A new game in a view of `win`, on a new data folder holding `catalogue` (the packed one
    // when empty) and the packed configuration, up to its store; `beforeStore` runs just before
    // the store is made (to change a setting it starts with).
    void Start(Window win, const std::string& catalogue = "", const std::function<void()>& beforeStore = {}) {
        tmp_.emplace("akshar-rendered");
        ASSERT_TRUE(tmp_->ok());
        dir_ = tmp_->path;
        testsupport::QuietLog();
        eng::AppConfig config;
        config.headless = true;
        config.dataDir = dir_;
        config.offline = true;
        config.seed = 7;
        config.windowWidth = win.w;
        config.windowHeight = win.h;
        ASSERT_TRUE(eng::App::Get().Init(config));
        started_ = true;
        RegisterPuzzleScenes();
        auto* res = eng::Services::Get().resources;
        auto* data = eng::Services::Get().data;
        ASSERT_TRUE(data->WriteText("Hindi.json", catalogue.empty() ? *res->LoadText("Hindi.json") : catalogue));
        ASSERT_TRUE(data->WriteText("LocalRemoteConfig.json", *res->LoadText("RemoteConfig.json")));
        if (beforeStore) beforeStore();
        testsupport::ResetPuzzleStatics();
        {
            eng::BuildScope scope;
            CreateDataManager();
        }
        store_ = DataManager::Instance;
        ASSERT_NE(store_, nullptr);
        ASSERT_TRUE(store_->SectionsData.has_value());
    }
    void Stop() {
        if (started_) {
            testsupport::StopGame();
            eng::Services::Get() = eng::Services{};
            started_ = false;
        }
        tmp_.reset();
    }
    void TearDown() override { Stop(); }

    // The riddle at `row` of `section` is the one the screen opens, the section's riddles in
    // catalogue order.
    void Choose(const std::string& section, int row) {
        store_->currentSectionName = section;
        store_->temp.clear();
        const int n = static_cast<int>(store_->SectionsData->find(section)->Levels.size());
        for (int i = 0; i < n; ++i) store_->temp.push_back(i);
        store_->currentLevelNum = row;
    }

    void Keep(const std::string& png, const std::string& name) {
        if (const char* docs = std::getenv("AKSHAR_DOCS_DIR")) {
            std::error_code ec;
            std::filesystem::copy_file(png, std::string(docs) + "/" + name, std::filesystem::copy_options::overwrite_existing, ec);
            EXPECT_FALSE(ec) << ec.message();
        }
    }

    std::optional<testsupport::TempDataDir> tmp_;
    std::string dir_;
    bool started_ = false;
    DataManager* store_ = nullptr;
    eng::Driver driver_;
};

}  // namespace puzzletest
