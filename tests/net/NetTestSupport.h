#pragma once
// Shared set-up of the net tests: a headless app on a temporary data folder, a real HTTP server
// on 127.0.0.1, and pumping frames until something happens.
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/Time.h"

namespace nettest {

// The device's network switch, set by each test.
class SwitchNetwork : public eng::INetwork {
public:
    bool reachable = true;
    bool IsReachable() override { return reachable; }
};

// Counts what the sync reads from the packed resources.
class CountingResources : public eng::IResources {
public:
    explicit CountingResources(std::unique_ptr<eng::IResources> inner) : inner_(std::move(inner)) {}
    std::vector<std::string> textsLoaded;
    std::string Root() const override { return inner_->Root(); }
    std::optional<std::string> LoadText(const std::string& name) override {
        textsLoaded.push_back(name);
        return inner_->LoadText(name);
    }
    eng::SpriteRef LoadSprite(const std::string& name) override { return inner_->LoadSprite(name); }
    eng::AudioClipRef LoadClip(const std::string& name) override { return inner_->LoadClip(name); }
    bool Exists(const std::string& name) const override { return inner_->Exists(name); }
    std::vector<std::string> List(const std::string& folder) const override { return inner_->List(folder); }

private:
    std::unique_ptr<eng::IResources> inner_;
};

// A local server on an ephemeral port, run in its own thread for one test.
class LocalServer {
public:
    httplib::Server server;
    std::mutex mu;
    std::vector<std::string> requests;  // paths with queries, in arrival order

    void Start() {
        server.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(mu);
            std::string q;
            for (auto& [k, v] : req.params) q += (q.empty() ? "?" : "&") + k + "=" + v;
            requests.push_back(req.path + q);
        });
        // One request per connection, so stopping never waits out a kept-alive client.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mu);
        return requests;
    }
    int port = 0;
    std::thread thread;
};

// A port on 127.0.0.1 that nothing listens on.
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // bound, never listened, now closed: connections are refused
    return ntohs(addr.sin_port);
}

class HeadlessApp {
public:
    std::filesystem::path dir;
    std::unique_ptr<eng::IDataFolder> data;
    std::unique_ptr<eng::ISettingsStore> settings;
    CountingResources* resources = nullptr;
    std::unique_ptr<eng::IResources> resourcesOwner;
    std::unique_ptr<eng::IClock> clock;
    std::unique_ptr<eng::IBrowser> browser;
    SwitchNetwork network;
    std::unique_ptr<eng::IHttp> http;

    explicit HeadlessApp(std::map<std::string, std::string> options = {}) {
        char tmpl[] = "/tmp/akshar-net-XXXXXX";
        dir = mkdtemp(tmpl);
        data = eng::MakeDataFolder(dir.string());
        settings = eng::MakeMemorySettingsStore();
        resourcesOwner = std::make_unique<CountingResources>(eng::MakeResources());
        resources = static_cast<CountingResources*>(resourcesOwner.get());
        clock = eng::MakeSystemClock();
        browser = eng::MakeRecordingBrowser();
        http = eng::MakeCurlHttp();
        auto& s = eng::Services::Get();
        s.data = data.get();
        s.settings = settings.get();
        s.resources = resources;
        s.clock = clock.get();
        s.browser = browser.get();
        s.network = &network;
        s.http = http.get();
        eng::Random::Seed(7);
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        eng::World::Get().Reset();
        eng::AppConfig config;
        config.headless = true;
        config.dataDir = dir.string();
        config.options = std::move(options);
        eng::App::Get().InitForTests(config);
    }
    ~HeadlessApp() {
        eng::World::Get().Reset();
        eng::App::Get().Shutdown();
        auto& s = eng::Services::Get();
        s.http = nullptr;
        s.network = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::App::Get().Step();
    }
    // Steps frames (giving the transfer thread real time) until done() or a real-time limit.
    bool PumpUntil(const std::function<bool()>& done, double realSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            eng::App::Get().Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};

}  // namespace nettest
