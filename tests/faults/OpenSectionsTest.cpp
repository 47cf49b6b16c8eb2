// A downloaded configuration never takes away a section the player has open: the directory as
// the player sees it, before and after a download that raises the thresholds.
#include <string>

#include "e2e/E2EFixture.h"

namespace e2e {
namespace {

class OpenSections : public E2ETest {
protected:
    // The directory over the start menu, settled.
    void ShowDirectory() {
        ASSERT_NO_FATAL_FAILURE(ToStartMenu());
        ASSERT_TRUE(game->Tap("PlayBtn"));
        game->driver.Wait(0.6f);
        ASSERT_TRUE(Game::Visible("Section_1"));
    }
    // What tile i shows: its labels, " | " between them (print-objects' line after its name,
    // rectangle and interactable flag).
    std::string Tile(int i) {
        const std::string name = "Section_" + std::to_string(i);
        for (auto& line : game->driver.VisibleObjects(name)) {
            if (line.rfind(name + " ", 0) != 0) continue;
            std::size_t at = 0;
            for (int field = 0; field < 6 && at != std::string::npos; ++field) at = line.find(' ', at + 1);
            return at == std::string::npos ? "" : line.substr(at + 1);
        }
        return "(no tile)";
    }
    static std::string Config(const std::string& thresholds) {
        std::string c = kConfig;
        const std::string was = "\"unlockPuzzlesCount\": [0, 3]";
        c.replace(c.find(was), was.size(), "\"unlockPuzzlesCount\": [" + thresholds + "]");
        return c;
    }
};

TEST_F(OpenSections, ADownloadThatRaisesTheThresholdsLeavesAnOpenSectionOpen) {
    // The second section opens at one solved riddle; the player solves one and sees it open.
    server->Set("/RemoteConfig.json", Config("0, 1"));
    Boot(ServerOptions());
    ASSERT_NO_FATAL_FAILURE(ToStartMenu());
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    ASSERT_NO_FATAL_FAILURE(OpenRow(0));
    ASSERT_TRUE(game->TapAnswer());
    ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8));
    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowDirectory());
    ASSERT_FALSE(Game::Visible("Section_1/lockImage")) << "the second section did not open at one solved riddle";
    ASSERT_EQ(Tile(1), "प्रकृति | 0/3");

    // The next start downloads thresholds of 0 and 3: one solved riddle would not open it now.
    server->Set("/RemoteConfig.json", Config("0, 3"));
    Restart(kStartTime + 1200);
    ASSERT_NO_FATAL_FAILURE(ShowDirectory());
    EXPECT_FALSE(Game::Visible("Section_1/lockImage")) << "a download locked a section the player had open";
    EXPECT_EQ(Tile(1), "प्रकृति | 0/3") << "the tile does not show the open section";
}

}  // namespace
}  // namespace e2e
