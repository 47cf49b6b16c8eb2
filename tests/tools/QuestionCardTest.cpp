// The question card at large text: how many characters it shows is what the checker warns above.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <utf8.h>

#include "contentcheck/ContentCheck.h"
#include "engine/Graphics.h"
#include "engine/sdl/SdlBackend.h"

#ifndef AKSHAR_SOURCE_ASSETS
#define AKSHAR_SOURCE_ASSETS AKSHAR_TEST_DIR "/../assets"
#endif

namespace {

// The card as the riddle screen lays it out in large-text mode (GameScene.cpp, FitWrapped): a
// 560 by 336 label, text shaped 4 % narrower and fitting 92 % of the height at its smallest size.
constexpr int kWrap = static_cast<int>(560 * 0.96f);
constexpr float kRoom = 336 * 0.92f;
constexpr int kSmallestLargeFont = 32;

std::vector<std::string> Questions() {
    std::ifstream in(AKSHAR_SOURCE_ASSETS "/Hindi.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const auto catalogue = nlohmann::json::parse(ss.str());
    std::vector<std::string> out;
    for (const auto& [key, section] : catalogue.items())
        for (const auto& r : section.at("Levels")) out.push_back(r.at("questionText").get<std::string>());
    return out;
}

// The first `chars` code points of the catalogue's questions run together, cut at a space.
std::string TextOf(const std::vector<std::string>& questions, std::size_t chars) {
    std::u32string all;
    for (const auto& q : questions) {
        std::u32string cps;
        utf8::utf8to32(q.begin(), q.end(), std::back_inserter(cps));
        all += cps + U" ";
        if (all.size() > chars + 1) break;
    }
    all.resize(chars);
    std::string out;
    utf8::utf32to8(all.begin(), all.end(), std::back_inserter(out));
    return out;
}

}  // namespace

TEST(QuestionCard, TheWarningLimitIsWhatTheCardShowsAtLargeText) {
    auto g = eng::sdl::MakeHeadlessGraphics(64, 64);
    ASSERT_NE(g, nullptr);
    const auto questions = Questions();
    eng::TextStyle st;
    st.pixelSize = kSmallestLargeFont;
    st.wrapWidth = kWrap;
    auto height = [&](const std::string& text) {
        auto tex = g->RenderText(text, st);
        return tex ? static_cast<float>(tex->height) : 0.f;
    };
    ASSERT_GT(height("क"), 0.f) << "no Devanagari font";
    // The limit fits, with the catalogue's own words; a fifth more does not, so it is not set low.
    const std::size_t limit = ContentCheck::kCardQuestionChars;
    EXPECT_LE(height(TextOf(questions, limit)), kRoom);
    EXPECT_GT(height(TextOf(questions, limit * 6 / 5)), kRoom);
    // Every shipped question fits the card.
    for (const auto& q : questions) {
        EXPECT_LE(height(q), kRoom) << q;
    }
}
