// The sections directory over the packed catalogue and configuration: every section's tile shows
// its own thumbnail on its own card, and each opens at its configured threshold.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MenuFixture.h"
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
    void OpenDirectory() {
        Load("StartMenu");
        ASSERT_TRUE(driver.Tap("PlayBtn"));
        driver.Frames(3);
        ASSERT_TRUE(Visible("directorys"));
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
