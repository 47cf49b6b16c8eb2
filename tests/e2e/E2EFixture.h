#pragma once
// The whole game in this process: the real scenes from "PrivacyPolicy" on, a data folder on
// disk with the JSON settings store (so a restart reads what the last run wrote), the real
// curl HTTP layer against a content server on 127.0.0.1, the local test ad network, and a
// fixed seed. A "restart" tears the world down and boots it again on the same folder.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/Advertising.h"
#include "ads/sdk/MobileAds.h"
#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "menus/DialogLottery.h"
#include "net/Firebase_Storage.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/UIManager.h"
#include "screens/Screens.h"
#include "support/GameStatics.h"

namespace e2e {

// ---- content server ------------------------------------------------------------------------

// Serves whatever body each path was last given; counts the hits.
class ContentServer {
public:
    struct Route {
        std::string body;
        std::string type = "application/json";
        int status = 200;
    };

    ContentServer() {
        server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mu);
            ++hits[req.path];
            auto it = routes.find(req.path);
            if (it == routes.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            res.status = it->second.status;
            res.set_content(it->second.body, it->second.type);
        });
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ContentServer() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    void Set(const std::string& path, std::string body, std::string type = "application/json", int status = 200) {
        std::lock_guard<std::mutex> lock(mu);
        routes[path] = Route{std::move(body), std::move(type), status};
    }
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mu);
        return hits[path];
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::mutex mu;
    std::map<std::string, Route> routes;
    std::map<std::string, int> hits;
    int port = 0;
    std::thread thread;
};

// A server that misbehaves at the socket level: holds every connection without answering,
// resets it at once, or answers with an endless body. Bounded: it stops when destroyed.
class RawServer {
public:
    enum class Mode { Stall, Reset, Huge };

    explicit RawServer(Mode m) : mode(m) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] { Loop(); });
    }
    ~RawServer() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
        for (auto& t : workers_)
            if (t.joinable()) t.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    Mode mode;
    int port = 0;
    std::atomic<int> connections{0};
    std::atomic<long long> bytesSent{0};

private:
    void Loop() {
        while (!stop_) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            ++connections;
            workers_.emplace_back([this, c] { Serve(c); });
        }
    }
    void Serve(int c) {
        timeval tv{0, 100 * 1000};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        char buf[4096];
        ::recv(c, buf, sizeof buf, 0);  // the request line and headers
        if (mode == Mode::Reset) {
            linger l{1, 0};  // close with RST
            ::setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            ::close(c);
            return;
        }
        if (mode == Mode::Stall) {
            while (!stop_) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n == 0) break;  // the client gave up
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
            }
            ::close(c);
            return;
        }
        // Huge: a JSON array that never ends, no length given. At most 256 MiB, then it stops.
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[";
        ::send(c, head.data(), head.size(), MSG_NOSIGNAL);
        std::string chunk(64 * 1024, ' ');
        for (size_t i = 0; i + 2 < chunk.size(); i += 2) chunk[i] = '1', chunk[i + 1] = ',';
        for (int i = 0; i < 4096 && !stop_; ++i) {
            ssize_t n = ::send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) break;
            bytesSent += n;
        }
        ::close(c);
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    friend void PrintTo(Mode m, std::ostream* os) { *os << (m == Mode::Stall ? "stall" : m == Mode::Reset ? "reset" : "huge"); }
    std::thread thread_;
    std::vector<std::thread> workers_;
};

// ---- content --------------------------------------------------------------------------------

// Two sections of three riddles; the second opens at three solved. Answers have a repeated
// letter ("पापा"), a two-word answer and matras, so the tile search meets the real cases.
inline const char* kCatalogue = R"({
  "ghar": {"name": "घर-आँगन", "orderNumber": 1, "Levels": [
    {"number": 1, "rightAnswer": "ताला", "questionText": "दरवाज़े पर लटका छोटा सा पहरेदार", "cost": 5},
    {"number": 2, "rightAnswer": "पापा", "questionText": "घर के मुखिया", "cost": 4},
    {"number": 3, "rightAnswer": "चाँद तारे", "questionText": "रात के आसमान में कौन चमकते हैं?", "cost": 7}
  ]},
  "prakriti": {"name": "प्रकृति", "orderNumber": 2, "Levels": [
    {"number": 1, "rightAnswer": "सूरज", "questionText": "सुबह पूरब से निकले", "cost": 8},
    {"number": 2, "rightAnswer": "नदी", "questionText": "बहती जाए, कभी न रुके", "cost": 6},
    {"number": 3, "rightAnswer": "बादल", "questionText": "आसमान में तैरे, पानी बरसाए", "cost": 9}
  ]}
})";

inline const char* kConfig = R"({
  "startCoins": 100,
  "interstitialCount": 50,
  "prevNextAdCount": 50,
  "CrossPromoCount": 50,
  "CanShowCrossPromo": false,
  "AskRatingCount": 50,
  "unlockPuzzlesCount": [0, 3],
  "hintsCost": [30, 20, 5],
  "dialyRewardCoins": [5, 10, 15, 20, 25, 50, 75, 100]
})";

// ---- the game -------------------------------------------------------------------------------

class SwitchNetwork : public eng::INetwork {
public:
    bool reachable = true;
    bool IsReachable() override { return reachable; }
};

// One boot of the game on a data folder. Destroying it is quitting the process.
class Game : public testsupport::GameServices {
public:
    std::string dir;
    std::map<std::string, std::string> options;
    SwitchNetwork switchNetwork;
    eng::Driver driver;
    bool booted = false;

    // Boots "PrivacyPolicy" on dir. A null graphics backend unless one is given.
    void Boot(const std::string& folder, std::map<std::string, std::string> opts, std::int64_t utcSeconds = 1709287200,
              bool online = true, std::unique_ptr<eng::IGraphics> gfx = nullptr) {
        switchNetwork.reachable = online;
        dir = folder;
        options = std::move(opts);
        ResetStatics();
        // Before the stores are made: they read (and complain about) their files right away.
        testsupport::QuietLog();
        Options svc;
        svc.jsonSettings = true;
        svc.utcSeconds = utcSeconds;
        svc.network = false;  // switchNetwork instead
        svc.http = true;
        Make(dir, svc, std::move(gfx));
        Install().network = &switchNetwork;
        eng::AppConfig cfg = testsupport::HeadlessConfig(dir);
        cfg.seed = 1;
        cfg.windowWidth = 720;
        cfg.windowHeight = 1280;
        cfg.options = options;
        ASSERT_TRUE(eng::App::Get().InitForTests(cfg));
        eng::Random::Seed(1);
        eng::Screen::SetSize(720, 1280);
        eng::Screen::SetSafeArea({0, 0, 720, 1280});
        MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::Test);
        RegisterScenes();
        booted = true;
        eng::World::Get().LoadSceneImmediate("PrivacyPolicy");
        driver.Frames(2);
    }

    // Quitting: the quit broadcast (the level state saves there), the settings flushed, and
    // every static the next boot would otherwise inherit from this one put back.
    void Quit() {
        if (!booted) return;
        booted = false;
        eng::World::Get().BroadcastQuit();
        eng::App::Get().Shutdown();
        eng::World::Get().Reset();
        eng::KillAllTweens();
        eng::Input::Reset();
        testsupport::ResetAdStatics();
        Uninstall();
        http.reset();
        ResetStatics();
    }
    ~Game() { Quit(); }

    static void ResetStatics() { testsupport::ResetGameStatics(); }

    // Frames with real time between them (downloads finish on the transfer thread) until done
    // or the real-time limit.
    bool PumpUntil(const std::function<bool()>& done, double realSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            eng::App::Get().Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool WaitScene(const std::string& name, double realSeconds = 10) {
        return PumpUntil([&] { return driver.SceneName() == name && eng::World::Get().pendingSceneName().empty(); },
                         realSeconds);
    }
    // Runs the virtual clock on until cond or the virtual-time limit.
    bool RunUntil(const std::function<bool()>& cond, float maxSeconds) {
        double end = eng::Time::timeAsDouble() + maxSeconds;
        while (!cond() && eng::Time::timeAsDouble() < end) eng::App::Get().Step();
        return cond();
    }

    static bool Visible(const std::string& name) {
        auto* go = eng::Driver::Find(name);
        return go && go->activeInHierarchy();
    }
    int Coins() const { return DataManager::Instance ? DataManager::Instance->GetCoinsCount() : -1; }
    // The balance in settings.json on disk, read afresh (not through the store, which would
    // answer from memory whether or not it ever wrote the file); -1 when it does not read.
    int StoredCoins() const {
        auto text = data ? data->ReadText("settings.json") : std::nullopt;
        if (!text) return -1;
        auto j = nlohmann::json::parse(*text, nullptr, false);
        return j.is_object() && j.contains("COINS") && j["COINS"].is_number_integer() ? j["COINS"].get<int>() : -1;
    }
    std::vector<int> Solved(const std::string& section) const {
        auto* dm = DataManager::Instance;
        if (!dm) return {};
        auto* p = dm->savedData.find(section);
        return p && *p ? (*p)->solvedLevels : std::vector<int>{};
    }

    // ---- the puzzle screen ----

    UIManager* ui() const { return UIManager::Instance(); }
    Letter* FreeTile(const std::string& unit) const {
        if (!ui()) return nullptr;
        for (auto* l : ui()->letterList)
            if (l->interactable() && l->gameObject()->activeInHierarchy() && l->textField->text() == unit) return l;
        return nullptr;
    }
    // What the answer slots show, in order (empty where nothing is placed).
    std::vector<std::string> SlotTexts() const {
        std::vector<std::string> out;
        if (ui())
            for (auto* f : ui()->letterFieldsList) out.push_back(f->text->text());
        return out;
    }
    int EmptySlots() const {
        int n = 0;
        if (ui())
            for (auto* f : ui()->letterFieldsList) n += f->text->text().empty() ? 1 : 0;
        return n;
    }
    // The answer's letter units in slot order. Not rightAnswerList itself: the reveal hints
    // take entries out of that one.
    static std::vector<std::string> AnswerUnits() {
        std::vector<std::string> out;
        for (auto& u : StaticBehaviors::SpaceInCharater(LevelManager::rightAnswer))
            if (u != " ") out.push_back(u);
        return out;
    }
    // The answer units still missing from the slots, in slot order.
    std::vector<std::string> MissingUnits() const {
        std::vector<std::string> out;
        if (!ui()) return out;
        const auto answer = AnswerUnits();
        const auto& fields = ui()->letterFieldsList;
        for (size_t i = 0; i < fields.size() && i < answer.size(); ++i)
            if (fields[i]->text->text().empty()) out.push_back(answer[i]);
        return out;
    }
    // Taps, through the input path, the tiles that spell what the slots still miss.
    ::testing::AssertionResult TapAnswer() {
        for (const auto& u : MissingUnits()) {
            Letter* t = FreeTile(u);
            if (!t) return ::testing::AssertionFailure() << "no free tile reads " << u;
            if (!driver.Tap(t->gameObject())) return ::testing::AssertionFailure() << "tile " << u << " not tappable";
            driver.Frames(1);
        }
        return ::testing::AssertionSuccess();
    }
    Letter* WrongTile() const {
        const auto answer = AnswerUnits();
        if (ui())
            for (auto* l : ui()->letterList)
                if (l->interactable() && std::find(answer.begin(), answer.end(), l->textField->text()) == answer.end()) return l;
        return nullptr;
    }
    int InteractableTiles() const {
        int n = 0;
        if (ui())
            for (auto* l : ui()->letterList) n += l->interactable() ? 1 : 0;
        return n;
    }
    // Waits for the tiles to pop in (the board lays them out one by one).
    bool WaitBoard() {
        return RunUntil([&] { return ui() && !ui()->letterList.empty() && InteractableTiles() > 0 && Visible("Letter_0"); }, 8);
    }
    ::testing::AssertionResult Tap(const std::string& name) {
        if (!driver.Tap(name)) return ::testing::AssertionFailure() << "nothing visible to tap at " << name << " in " << driver.SceneName();
        return ::testing::AssertionSuccess();
    }
};

// A fresh temporary data folder per test, removed at the end.
class E2ETest : public ::testing::Test {
protected:
    testsupport::TempDataDir tmp{"akshar-e2e"};
    const std::string& dir = tmp.path;
    std::unique_ptr<ContentServer> server;
    std::unique_ptr<Game> game;

    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        server = std::make_unique<ContentServer>();
        server->Set("/Hindi.json", kCatalogue);
        server->Set("/RemoteConfig.json", kConfig);
    }
    void TearDown() override {
        game.reset();
        server.reset();
    }
    std::map<std::string, std::string> ServerOptions() const {
        return {{"catalogue-url", server->Url("/Hindi.json")}, {"config-url", server->Url("/RemoteConfig.json")}};
    }
    static constexpr std::int64_t kStartTime = 1709287200;  // 2024-03-01 10:00 UTC
    void Boot(std::map<std::string, std::string> opts, std::int64_t utcSeconds = kStartTime, bool online = true) {
        game.reset();
        game = std::make_unique<Game>();
        game->Boot(dir, std::move(opts), utcSeconds, online);
    }
    void Restart(std::int64_t utcSeconds = kStartTime + 600) {
        auto opts = game ? game->options : ServerOptions();
        game.reset();
        Boot(opts, utcSeconds);
    }
    // From the consent screen (accepted when asked) to the start menu.
    void ToStartMenu(double realSeconds = 15) {
        if (Game::Visible("AcceptBtn")) {
            ASSERT_TRUE(game->Tap("AcceptBtn"));
        }
        ASSERT_TRUE(game->WaitScene("StartMenu", realSeconds)) << "stuck in " << game->driver.SceneName();
        game->driver.Frames(3);
        // A due daily prize opens the wheel over the menu; a player closes it to play.
        if (Game::Visible("WheelDialog")) {
            game->driver.Wait(0.8f);
            ASSERT_TRUE(game->Tap("WheelCloseBtn"));
            game->driver.Wait(0.5f);
        }
    }
    void OpenSection(int i) {
        if (!Game::Visible("Section_" + std::to_string(i))) {
            ASSERT_TRUE(game->Tap("PlayBtn"));
        }
        game->driver.Wait(0.6f);
        ASSERT_TRUE(game->Tap("Section_" + std::to_string(i)));
        ASSERT_TRUE(game->WaitScene("PuzzlesScene", 5));
        game->driver.Frames(3);
    }
    void OpenRow(int r) {
        ASSERT_TRUE(game->Tap("Row_" + std::to_string(r)));
        ASSERT_TRUE(game->WaitScene("GameScene", 5));
        ASSERT_TRUE(game->WaitBoard()) << "the tiles never came";
    }
};

}  // namespace e2e
