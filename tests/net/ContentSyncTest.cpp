#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/UI.h"
#include "net/APIManager.h"
#include "net/Firebase_Storage.h"
#include "NetTestSupport.h"

using nettest::HeadlessApp;
using nettest::LocalServer;

namespace {

const std::string kCatalogue =
    R"({"ghar": {"name": "घर-आँगन", "orderNumber": 1, "Levels": [{"number": 1, "rightAnswer": "ताला", "questionText": "दरवाज़े पर लटका छोटा सा पहरेदार", "cost": 5}]}})";
const std::string kConfig = R"({"startCoins": 55, "interstitialCount": 20, "prevNextAdCount": 4, "hintsCost": [30, 20, 5]})";
const std::string kOldCatalogue =
    R"({"old": {"name": "पुराना", "orderNumber": 1, "Levels": [{"number": 1, "rightAnswer": "घर", "questionText": "?", "cost": 5}]}})";
const std::string kOldConfig = R"({"startCoins": 40})";
const std::string kPortal = "<html><body>Please sign in to the hotel Wi-Fi</body></html>";

constexpr const char* kOfflineLine = "Navigated to StartMenu Scene without Downloading data file from Firebase";

class ContentSyncTest : public ::testing::Test {
protected:
    std::unique_ptr<HeadlessApp> app;
    LocalServer server;
    // Snapshot taken by the stand-in start menu the moment it is built.
    int requestsWhenMenuBuilt = -1;
    // Empty when the file can't be read; value_or("") then makes the comparison fail instead of
    // throwing.
    std::optional<std::string> catalogueWhenMenuBuilt, configWhenMenuBuilt;
    // Counted as each catalogue request arrives: the server's own record is written only after
    // its response has gone out, which a client that gave up early may never wait for.
    std::atomic<int> catalogueArrivals{0};

    // Routes are added before Start, which begins listening. They match the path without its
    // query, so "/o/Hindi.json?alt=media&token=1" reaches the first one, and a path with no route
    // gets a 404.
    void SetUp() override {
        server.server.Get("/o/Hindi.json", [this](const httplib::Request&, httplib::Response& res) {
            ++catalogueArrivals;
            // Requests are recorded after their response, so a config request sent alongside would
            // be answered at once and recorded first, and the expected order would flip.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the second must still wait for it
            res.set_content(kCatalogue, "application/json");
        });
        server.server.Get("/o/RemoteConfig.json", [](const httplib::Request&, httplib::Response& res) { res.set_content(kConfig, "application/json"); });
        server.server.Get("/portal", [](const httplib::Request&, httplib::Response& res) { res.set_content(kPortal, "text/html"); });
        server.server.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            // Half the bytes leave the JSON unclosed, yet the reply is a normal 200 whose length
            // fits its body, so only reading it shows the damage.
            res.set_content(kCatalogue.substr(0, kCatalogue.size() / 2), "application/json");
        });
        server.server.Get("/empty-catalogue", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
        server.server.Get("/config-array", [](const httplib::Request&, httplib::Response& res) { res.set_content("[1, 2, 3]", "application/json"); });
        server.Start();
    }

    // The app comes first since its constructor resets the World and fills Services; the scenes
    // are registered afterwards.
    void MakeApp(std::map<std::string, std::string> options) {
        app = std::make_unique<HeadlessApp>(std::move(options));
        auto& world = eng::World::Get();
        // The loader's part in the sync, without its screen (a menus builder): the request helper
        // and the sync itself, as the loader creates them.
        world.RegisterScene("Loader", [] {
            CreateAPIManager();
            eng::GameObject::Create("Firebase_Storage")->AddComponent<Firebase_Storage>();
        });
        world.RegisterScene("StartMenu", [this] {
            requestsWhenMenuBuilt = static_cast<int>(server.Requests().size());
            catalogueWhenMenuBuilt = eng::Services::Get().data->ReadText("Hindi.json");
            configWhenMenuBuilt = eng::Services::Get().data->ReadText("LocalRemoteConfig.json");
            eng::GameObject::Create("StandInMenu");
        });
    }
    std::map<std::string, std::string> Urls(const std::string& catalogue = "/o/Hindi.json?alt=media&token=1",
                                            const std::string& config = "/o/RemoteConfig.json?alt=media&token=2") {
        return {{"catalogue-url", server.Url(catalogue)}, {"config-url", server.Url(config)}};
    }
    // An ASSERT here leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    void Seed(const std::string& catalogue, const std::string& config) {
        ASSERT_TRUE(eng::Services::Get().data->WriteText("Hindi.json", catalogue));
        ASSERT_TRUE(eng::Services::Get().data->WriteText("LocalRemoteConfig.json", config));
    }
    bool RunLoader() {
        eng::World::Get().LoadSceneImmediate("Loader");
        return app->PumpUntil([] { return eng::World::Get().activeSceneName() == "StartMenu"; });
    }
    // The marker differs from the one in Packed, so two absent files never compare equal.
    std::string File(const std::string& name) { return eng::Services::Get().data->ReadText(name).value_or("<missing>"); }
    // Goes through the counting wrapper and adds to textsLoaded, so it doesn't belong ahead of a
    // check on that list.
    std::string Packed(const std::string& name) { return app->resources->LoadText(name).value_or("<no packed copy>"); }
};

TEST_F(ContentSyncTest, BothDownloadsOneAfterTheOtherThenStartMenu) {
    MakeApp(Urls());
    Seed(kOldCatalogue, kOldConfig);
    ASSERT_TRUE(RunLoader());
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/o/Hindi.json?alt=media&token=1", "/o/RemoteConfig.json?alt=media&token=2"}));
    EXPECT_EQ(requestsWhenMenuBuilt, 2);
    EXPECT_EQ(catalogueWhenMenuBuilt.value_or(""), kCatalogue);
    EXPECT_EQ(configWhenMenuBuilt.value_or(""), kConfig);
    // The long-lived helpers made by the loader are still there on the start menu.
    EXPECT_NE(HttpAPI::APIManager::Instance(), nullptr);
}

TEST_F(ContentSyncTest, FirstStartWithoutNetworkUsesPackedCopiesAndRequestsNothing) {
    // The addresses are set, so the empty request list comes from the network switch and not from
    // a lack of addresses.
    MakeApp(Urls());
    app->network.reachable = false;
    ASSERT_TRUE(RunLoader());
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(File("Hindi.json"), Packed("Hindi.json"));
    EXPECT_EQ(File("LocalRemoteConfig.json"), Packed("RemoteConfig.json"));
}

TEST_F(ContentSyncTest, GoOfflineLogsCreatesMissingFilesAndRequestsNothing) {
    auto options = Urls();
    // The network switch stays on, so the option alone has to hold back the requests.
    options["go-offline"] = "1";
    MakeApp(options);
    ASSERT_TRUE(RunLoader());
    EXPECT_TRUE(eng::Log::Contains(kOfflineLine));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(File("Hindi.json"), Packed("Hindi.json"));
    EXPECT_EQ(File("LocalRemoteConfig.json"), Packed("RemoteConfig.json"));
}

TEST_F(ContentSyncTest, NoAddressesGoesStraightToTheStartMenu) {
    MakeApp({});
    ASSERT_TRUE(RunLoader());
    EXPECT_TRUE(eng::Log::Contains(kOfflineLine));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ContentSyncTest, FailedCatalogueKeepsTheOldFileAndTheConfigStillUpdates) {
    // No route matches, so the catalogue gets a 404; the config address keeps its default. The 404
    // is recorded too, hence the count of 2 below.
    MakeApp(Urls("/o/missing/Hindi.json?token=3"));
    Seed(kOldCatalogue, kOldConfig);
    ASSERT_TRUE(RunLoader());
    EXPECT_EQ(File("Hindi.json"), kOldCatalogue);
    EXPECT_EQ(File("LocalRemoteConfig.json"), kConfig);
    EXPECT_EQ(requestsWhenMenuBuilt, 2) << "the start menu opens only after the second request ended";
}

TEST_F(ContentSyncTest, BodiesThatDoNotReadAsTheirFormatNeverReplaceTheLocalCopy) {
    struct Case {
        std::string catalogue, config;
    };
    // Each reply has status 200, so the bodies must be refused by content: HTML and cut-off JSON
    // fail to parse, while an empty object and an array parse but have the wrong shape.
    const std::vector<Case> cases = {
        {"/portal", "/portal"},
        {"/truncated", "/config-array"},
        {"/empty-catalogue", "/truncated"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.catalogue + " + " + c.config);
        // make_unique would build the new app before the assignment destroys the old one, whose
        // destructor resets the World, shuts down the App and clears the http and network services
        // the new one had just set.
        app.reset();
        MakeApp(Urls(c.catalogue, c.config));
        Seed(kOldCatalogue, kOldConfig);
        ASSERT_TRUE(RunLoader());
        EXPECT_EQ(File("Hindi.json"), kOldCatalogue);
        EXPECT_EQ(File("LocalRemoteConfig.json"), kOldConfig);
        int kept = 0;
        for (auto& line : eng::Log::Lines())
            if (line.level == eng::Log::Level::Error && line.text.find("the local copy is kept") != std::string::npos) ++kept;
        // One for each file; the HeadlessApp constructor clears the log, so earlier cases don't
        // add to it.
        EXPECT_EQ(kept, 2);
    }
}

TEST_F(ContentSyncTest, LaterStartWithLocalFilesDoesNotReadThePackedCopies) {
    MakeApp(Urls());
    app->network.reachable = false;
    Seed(kOldCatalogue, kOldConfig);
    ASSERT_TRUE(RunLoader());
    for (auto& name : app->resources->textsLoaded) {
        EXPECT_NE(name, "Hindi.json");
        EXPECT_NE(name, "RemoteConfig.json");
    }
    EXPECT_EQ(File("Hindi.json"), kOldCatalogue);
}

TEST_F(ContentSyncTest, OversizedBodyIsRefusedByTheDownloadLimit) {
    MakeApp({});
    Seed(kOldCatalogue, kOldConfig);
    CreateAPIManager();
    // Made by hand without the loader scene; no frame runs before PumpUntil, so both settings are
    // in place when stepping starts.
    auto* sync = eng::GameObject::Create("Sync")->AddComponent<Firebase_Storage>();
    sync->HINDI_JSON_URl = server.Url("/o/Hindi.json");
    sync->maxDownloadBytes = 16;  // the catalogue is far longer
    ASSERT_TRUE(app->PumpUntil([] { return eng::World::Get().activeSceneName() == "StartMenu"; }));
    EXPECT_EQ(catalogueArrivals.load(), 1) << "one request, no retry";
    int refused = 0;
    for (auto& line : eng::Log::Lines())
        if (line.level == eng::Log::Level::Error && line.text.rfind("Error occurred on REQUEST GET: " + server.Url("/o/Hindi.json") + " \n ", 0) == 0)
            ++refused;
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(File("Hindi.json"), kOldCatalogue);
}

// The check of a downloaded catalogue runs beside the frame loop: the loader keeps stepping
// while it runs, and the file is stored and the sync goes on when it is done.
TEST_F(ContentSyncTest, TheLoaderKeepsSteppingWhileADownloadIsChecked) {
    struct Latch {
        std::mutex m;
        std::condition_variable cv;
        bool entered = false, released = false, releasedInTime = false;
    };
    // Shared with the validator lambda, so the latch lives as long as the check may wait on it,
    // even if an ASSERT ends the test first.
    auto latch = std::make_shared<Latch>();
    Firebase_Storage::contentValidator = [latch](const std::string&, bool catalogue) {
        if (!catalogue) return std::vector<std::string>{};
        // wait_for gives up this lock while it waits, so the test can read entered and set
        // released.
        std::unique_lock<std::mutex> lock(latch->m);
        latch->entered = true;
        latch->cv.notify_all();
        // On the main thread this would wait out its 5 s: the test's frames could not run.
        latch->releasedInTime = latch->cv.wait_for(lock, std::chrono::seconds(5), [&] { return latch->released; });
        return std::vector<std::string>{};
    };
    MakeApp(Urls());
    Seed(kOldCatalogue, kOldConfig);
    // RunLoader would pump on to the start menu, and this test has to stop while the check is
    // held.
    eng::World::Get().LoadSceneImmediate("Loader");
    ASSERT_TRUE(app->PumpUntil([&] {
        std::lock_guard<std::mutex> lock(latch->m);
        return latch->entered;
    }));
    const auto frames = eng::Time::frameCount();
    for (int i = 0; i < 10; ++i) eng::App::Get().Step();
    EXPECT_EQ(eng::Time::frameCount(), frames + 10);
    EXPECT_EQ(eng::World::Get().activeSceneName(), "Loader");
    EXPECT_EQ(File("Hindi.json"), kOldCatalogue) << "not stored before the check is done";
    {
        // The scope ends the lock before notifying; the check has to take the mutex again before
        // its wait can return.
        std::lock_guard<std::mutex> lock(latch->m);
        latch->released = true;
    }
    latch->cv.notify_all();
    EXPECT_TRUE(app->PumpUntil([] { return eng::World::Get().activeSceneName() == "StartMenu"; }));
    // The hook is static and outlives the fixture, so it is cleared for later tests, after the
    // sync is over.
    Firebase_Storage::contentValidator = nullptr;
    EXPECT_TRUE(latch->releasedInTime) << "the check waited on the frame loop";
    EXPECT_EQ(catalogueWhenMenuBuilt.value_or(""), kCatalogue);
    EXPECT_EQ(configWhenMenuBuilt.value_or(""), kConfig);
}

}  // namespace
