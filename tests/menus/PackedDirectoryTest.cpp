// The sections directory over the packed catalogue and configuration: every section's tile shows
// its own thumbnail on its own card, and each opens at its configured threshold.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "common/GameArt.h"

namespace {

struct PackedSection {
    std::string key, name;
    int riddles;
};

}  // namespace

class PackedDirectoryTest : public MenuFixture {
protected:
    std::vector<PackedSection> sections;  // in directory order (the file lists them so)
    std::vector<int> thresholds;

    void SetUp() override {
        MenuFixture::SetUp();
        PutPackedContent();
        settings->SetInt("PRIVACYPPSKEY", 0);
        auto cat = nlohmann::ordered_json::parse(*resources->LoadText("Hindi.json"));
        for (const auto& [key, s] : cat.items())
            sections.push_back({key, s.at("name").get<std::string>(), static_cast<int>(s.at("Levels").size())});
        thresholds = nlohmann::json::parse(*resources->LoadText("RemoteConfig.json"))
                         .at("unlockPuzzlesCount")
                         .get<std::vector<int>>();
    }
    // Solves the first `count` riddles of the sections in directory order.
    void Solve(int count) {
        nlohmann::json progress = nlohmann::json::object();
        for (const auto& s : sections) {
            std::vector<int> solved;
            for (int i = 0; i < s.riddles && count > 0; ++i, --count) solved.push_back(i);
            progress[s.key] = {{"currentLevel", 0}, {"solvedLevels", solved}};
        }
        PutProgress(progress.dump());
    }
    static eng::Image* ImageAt(const std::string& path) {
        auto* go = Find(path);
        return go ? go->GetComponent<eng::Image>() : nullptr;
    }
};

TEST_F(PackedDirectoryTest, EveryOpenSectionShowsItsThumbnailOnItsOwnCard) {
    int all = 0;
    for (const auto& s : sections) all += s.riddles;
    Solve(all);
    eng::Log::Clear();
    OpenDirectory();
    ASSERT_GE(sections.size(), 10u);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::string tile = "Section_" + std::to_string(i);
        SCOPED_TRACE(sections[i].key);
        EXPECT_EQ(LabelOf(tile + "/Text1"), sections[i].name);
        ASSERT_TRUE(Visible(tile + "/MaskImage"));
        auto* thumb = ImageAt(tile + "/MaskImage/Thumbnail");
        ASSERT_NE(thumb, nullptr);
        ASSERT_NE(thumb->sprite, nullptr);
        ASSERT_NE(thumb->sprite->texture, nullptr);
        EXPECT_EQ(thumb->sprite->texture->width, 256);
        // Position i wears card i: twelve colours for twelve positions, not four cycling.
        auto* card = ImageAt(tile);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->sprite, GameArt::Sprite("section_card_" + std::to_string(i)));
    }
    EXPECT_FALSE(eng::Log::ContainsError("No sprite"));
}

TEST_F(PackedDirectoryTest, EachSectionOpensAtItsThreshold) {
    ASSERT_GE(thresholds.size(), sections.size());
    for (std::size_t i = 1; i < sections.size(); ++i) {
        SCOPED_TRACE(sections[i].key);
        const std::string tile = "Section_" + std::to_string(i);
        // One riddle short, in the sections before it: locked, and the tile says how many remain.
        eng::World::Get().Reset();
        Solve(thresholds[i] - 1);
        OpenDirectory();
        EXPECT_TRUE(Visible(tile + "/lockImage"));
        EXPECT_EQ(LabelOf(tile + "/lockText"), "1 पहेलियाँ सुलझाएँ");
        // The riddle that reaches the threshold opens it.
        eng::World::Get().Reset();
        Solve(thresholds[i]);
        OpenDirectory();
        EXPECT_TRUE(Visible(tile + "/MaskImage"));
        EXPECT_EQ(LabelOf(tile + "/Text1"), sections[i].name);
    }
}

// Scrolled to the end, the last row of tiles (down to its progress label) sits wholly above the
// banner ad, on a small window and on the reference one.
TEST_F(PackedDirectoryTest, TheLastRowScrolledToTheEndIsAboveTheBanner) {
    struct Size { int w, h; };
    for (const Size size : {Size{450, 800}, Size{720, 1280}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        eng::World::Get().Reset();
        testsupport::ResetAdStatics();  // each size a new start, banner included
        eng::Screen::SetSize(size.w, size.h);
        eng::Screen::SetSafeArea({0, 0, static_cast<float>(size.w), static_cast<float>(size.h)});
        // From the loader, as the game starts: the start menu asks for the banner once ads are up.
        Load("Loader");
        for (int i = 0; i < 120 && eng::World::Get().activeSceneName() != "StartMenu"; ++i) driver.Frames(1);
        ASSERT_EQ(eng::World::Get().activeSceneName(), "StartMenu");
        for (int i = 0; i < 20 && !Visible("BannerAd"); ++i) driver.Wait(0.5f);
        ASSERT_TRUE(driver.Tap("PlayBtn"));
        driver.Frames(3);
        ASSERT_TRUE(Visible("directorys"));
        ASSERT_TRUE(Visible("BannerAd"));
        auto* view = Find("DirectoryView");
        ASSERT_NE(view, nullptr);
        auto* scroll = view->GetComponent<eng::ScrollRect>();
        ASSERT_GT(scroll->contentRange(), 0.f) << "twelve sections scroll";
        scroll->SetVerticalNormalizedPosition(0);
        driver.Frames(2);

        // Screen pixels, y down.
        auto top = [](const std::string& path) {
            eng::Vec2 c[4];
            Find(path)->transform()->GetWorldCorners(c);
            float y = 1e9f;
            for (auto& w : c) y = std::min(y, eng::WorldToScreen(w).y);
            return y;
        };
        auto bottom = [](const std::string& path) {
            eng::Vec2 c[4];
            Find(path)->transform()->GetWorldCorners(c);
            float y = -1e9f;
            for (auto& w : c) y = std::max(y, eng::WorldToScreen(w).y);
            return y;
        };
        const float bannerTop = top("BannerAd");
        const float viewBottom = bottom("DirectoryView");
        EXPECT_LE(viewBottom, bannerTop + 0.5f);
        ASSERT_GE(sections.size(), 2u);
        for (std::size_t i = sections.size() - 2; i < sections.size(); ++i) {
            const std::string tile = "Section_" + std::to_string(i);
            SCOPED_TRACE(tile);
            ASSERT_TRUE(Visible(tile));
            EXPECT_LE(bottom(tile), viewBottom + 0.5f) << "clipped by the view";
            EXPECT_LE(bottom(tile), bannerTop + 0.5f);
            const std::string label = Visible(tile + "/solvedText") ? tile + "/solvedText" : tile + "/lockText";
            ASSERT_TRUE(Visible(label));
            EXPECT_LE(bottom(label), bannerTop + 0.5f) << "the progress label under the banner";
        }
    }
}

// The title bar stays at the top of the window and the first row of tiles below it on every phone
// shape, tall ones included, and its Back button takes the tap (a tile drawn over it would).
TEST_F(PackedDirectoryTest, TheTitleBarIsAtTheTopAndClearOfTheTilesOnEveryShape) {
    struct Size { int w, h; };
    for (const Size size : {Size{450, 800}, Size{720, 1280}, Size{450, 1000}, Size{1080, 2400}, Size{600, 800}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        eng::World::Get().Reset();
        eng::Screen::SetSize(size.w, size.h);
        eng::Screen::SetSafeArea({0, 0, static_cast<float>(size.w), static_cast<float>(size.h)});
        OpenDirectory();
        const eng::Rect bar = eng::Driver::ScreenRect(Find("directorys/TitleBar"));
        const eng::Rect first = eng::Driver::ScreenRect(Find("Section_0"));
        EXPECT_GE(bar.y, 0);
        EXPECT_LE(bar.y, size.h * 0.02f) << "the bar floats below the top";
        EXPECT_GE(bar.x, 0);
        EXPECT_LE(bar.xMax(), size.w);
        EXPECT_GE(first.y, bar.yMax()) << "the first tiles cover the title bar";
        ASSERT_TRUE(driver.Tap("DirectoryBackBtn"));
        driver.Frames(2);
        EXPECT_FALSE(Visible("directorys")) << "Back did not take the tap";
    }
}
