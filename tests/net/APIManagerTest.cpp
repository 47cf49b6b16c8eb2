#include <gtest/gtest.h>

#include "net/APIManager.h"
#include "NetTestSupport.h"

using HttpAPI::APIManager;
using nettest::HeadlessApp;
using nettest::LocalServer;

namespace {

// What one GET reported, in order.
struct Outcome {
    std::vector<std::string> calls;  // "success", "failure", "after"
    std::string body;
    std::string error;
    bool Done() const { return !calls.empty() && calls.back() == "after"; }
};

APIManager* MakeManager() {
    CreateAPIManager();
    return APIManager::Instance();
}

void Get(APIManager* api, const std::string& url, Outcome& out) {
    api->GET(
        url, nullptr, [&out](const std::string& body) { out.calls.push_back("success"), out.body = body; },
        [&out](const std::string& error) { out.calls.push_back("failure"), out.error = error; },
        [&out]() { out.calls.push_back("after"); });
}

std::string ErrorLineFor(const std::string& addressShown, const std::string& error) {
    return "Error occurred on REQUEST GET: " + addressShown + " \n " + error;
}

class APIManagerTest : public ::testing::Test {
protected:
    HeadlessApp app;
    LocalServer server;
    void SetUp() override {
        server.server.Get("/riddle", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"उत्तर\": \"ताला\", \"प्रश्न\": \"दरवाज़े पर लटका छोटा सा पहरेदार\"}", "application/json; charset=utf-8");
        });
        server.server.Get("/plain", [](const httplib::Request&, httplib::Response& res) { res.set_content("not json at all <html>", "text/html"); });
        server.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        server.Start();
    }
};

TEST_F(APIManagerTest, DevanagariBodyReachesSuccessUnchangedThenAfter) {
    auto* api = MakeManager();
    ASSERT_NE(api, nullptr);
    Outcome out;
    Get(api, server.Url("/riddle"), out);
    EXPECT_TRUE(out.calls.empty()) << "callbacks come in a later frame than GET";
    ASSERT_TRUE(app.PumpUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.calls, (std::vector<std::string>{"success", "after"}));
    EXPECT_EQ(out.body, "{\"उत्तर\": \"ताला\", \"प्रश्न\": \"दरवाज़े पर लटका छोटा सा पहरेदार\"}");
}

TEST_F(APIManagerTest, BodyThatIsNotJsonIsStillASuccess) {
    // The helper hands on whatever came back; judging it is the caller's business.
    auto* api = MakeManager();
    Outcome out;
    Get(api, server.Url("/plain"), out);
    ASSERT_TRUE(app.PumpUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.calls, (std::vector<std::string>{"success", "after"}));
    EXPECT_EQ(out.body, "not json at all <html>");
}

TEST_F(APIManagerTest, NotFoundLogsTheAddressWithoutItsQueryAndReportsFailure) {
    auto* api = MakeManager();
    Outcome out;
    Get(api, server.Url("/v0/b/bucket/o/Hindi.json?alt=media&token=0f8fad5b-d9cb-469f-a165-70867728950e"), out);
    ASSERT_TRUE(app.PumpUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.calls, (std::vector<std::string>{"failure", "after"}));
    EXPECT_FALSE(out.error.empty());
    EXPECT_NE(out.error.find("404"), std::string::npos) << out.error;
    EXPECT_TRUE(eng::Log::ContainsError(ErrorLineFor(server.Url("/v0/b/bucket/o/Hindi.json"), out.error)));
    for (auto& line : eng::Log::Lines()) EXPECT_EQ(line.text.find("token"), std::string::npos) << line.text;
    // The server did receive the full address.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("token=0f8fad5b"), std::string::npos);
}

TEST_F(APIManagerTest, RefusedConnectionReportsFailureOnce) {
    auto* api = MakeManager();
    Outcome out;
    std::string url = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/Hindi.json";
    Get(api, url, out);
    ASSERT_TRUE(app.PumpUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.calls, (std::vector<std::string>{"failure", "after"}));
    EXPECT_EQ(eng::Log::Count(ErrorLineFor(url, out.error)), 1);
}

TEST_F(APIManagerTest, OnlyAfterCallbackGivenRunsJustThat) {
    auto* api = MakeManager();
    int after = 0;
    api->GET(server.Url("/riddle"), nullptr, nullptr, nullptr, [&] { ++after; });
    ASSERT_TRUE(app.PumpUntil([&] { return after > 0; }));
    app.Step(3);
    EXPECT_EQ(after, 1);
}

TEST_F(APIManagerTest, RequestHookRunsBeforeGetReturnsAndItsLimitsApply) {
    auto* api = MakeManager();
    bool hooked = false;
    Outcome out;
    api->GET(
        server.Url("/riddle"),
        [&](eng::HttpRequest& r) {
            hooked = true;
            r.SetMaxBodyBytes(10);  // the riddle body is longer
        },
        [&](const std::string&) { out.calls.push_back("success"); }, [&](const std::string& e) { out.calls.push_back("failure"), out.error = e; },
        [&] { out.calls.push_back("after"); });
    EXPECT_TRUE(hooked);
    ASSERT_TRUE(app.PumpUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.calls, (std::vector<std::string>{"failure", "after"}));
}

TEST_F(APIManagerTest, InsecureOrOddAddressesAreRefusedWithoutARequest) {
    auto* api = MakeManager();
    struct Case {
        std::string url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://firebasestorage.example/v0/b/x/o/Hindi.json?alt=media", true},
        {"http://127.0.0.1:8080/Hindi.json", true},
        {"http://localhost/Hindi.json", true},
        {"http://[::1]:9000/x", true},
        {"http://example.com/Hindi.json", false},
        {"http://127.example.com/Hindi.json", false},  // a name, not the loopback address
        {"http://user@10.0.0.1/x", false},
        {"ftp://127.0.0.1/Hindi.json", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(APIManager::RefusalOf(c.url).empty(), c.allowed) << c.url;

    // 0.0.0.0 is not loopback, yet a connection to it reaches the test server on this machine:
    // only the refusal keeps the request from arriving.
    const std::string port = std::to_string(server.port);
    for (const std::string& url : {"http://0.0.0.0:" + port + "/riddle?token=secret", "http://me:hunter2@0.0.0.0:" + port + "/riddle"}) {
        SCOPED_TRACE(url);
        eng::Log::Clear();
        Outcome out;
        Get(api, url, out);
        ASSERT_TRUE(app.PumpUntil([&] { return out.Done(); }, 2));
        EXPECT_EQ(out.calls, (std::vector<std::string>{"failure", "after"}));
        EXPECT_EQ(out.error, "plain http is refused for host 0.0.0.0 (use https)");
        EXPECT_TRUE(eng::Log::ContainsError(ErrorLineFor("http://0.0.0.0:" + port + "/riddle", out.error)));
        for (auto& line : eng::Log::Lines()) {
            EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
        }
    }
    app.Step(5);
    EXPECT_TRUE(server.Requests().empty());
}

// A redirect target passes the same rule as the first address, before anything is sent to it.
TEST_F(APIManagerTest, RedirectsFollowTheSameAddressRule) {
    const std::string port = std::to_string(server.port);
    server.server.Get("/near", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(server.Url("/riddle")); });
    server.server.Get("/away", [port](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://0.0.0.0:" + port + "/riddle?via=away");
    });
    server.server.Get("/file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    auto* api = MakeManager();

    Outcome near;
    Get(api, server.Url("/near"), near);
    ASSERT_TRUE(app.PumpUntil([&] { return near.Done(); }));
    EXPECT_EQ(near.calls, (std::vector<std::string>{"success", "after"}));
    EXPECT_NE(near.body.find("ताला"), std::string::npos);

    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"/away", "redirect refused: plain http is refused for host 0.0.0.0 (use https)"},
        {"/file", "redirect refused: only https addresses are fetched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Outcome out;
        Get(api, server.Url(c.path), out);
        ASSERT_TRUE(app.PumpUntil([&] { return out.Done(); }));
        EXPECT_EQ(out.calls, (std::vector<std::string>{"failure", "after"}));
        EXPECT_EQ(out.error, c.error);
        EXPECT_TRUE(eng::Log::ContainsError(ErrorLineFor(server.Url(c.path), out.error)));
    }
    app.Step(5);
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/near", "/riddle", "/away", "/file"}));
}

TEST(APIManagerLog, AddressesLoseTheirQueryAndCredentials) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://cdn.example/o/Hindi.json?alt=media&token=abc", "https://cdn.example/o/Hindi.json"},
        {"https://user:pass@cdn.example/o/Hindi.json", "https://cdn.example/o/Hindi.json"},
        {"http://token@127.0.0.1:8080/x?y=1", "http://127.0.0.1:8080/x"},
        {"https://cdn.example/mail@box/file", "https://cdn.example/mail@box/file"},  // not user info
        {"https://a:b@cdn.example", "https://cdn.example"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(APIManager::ForLog(c.in), c.out) << c.in;
}

// A request that records whether it is still referenced and whether it was aborted.
class RecordingRequest : public eng::HttpRequest {
public:
    explicit RecordingRequest(std::string u, bool* aborted) : url_(std::move(u)), aborted_(aborted) {}
    const std::string& url() const override { return url_; }
    void SetHeader(const std::string&, const std::string&) override {}
    void SetTimeoutSeconds(long) override {}
    void SetMaxBodyBytes(long long) override {}
    void Send() override {}
    bool isDone() const override { return done; }
    Result result() const override { return done ? Result::Success : Result::InProgress; }
    long responseCode() const override { return done ? 200 : 0; }
    const std::string& error() const override { return empty_; }
    const std::string& body() const override { return empty_; }
    void Abort() override { *aborted_ = true; }
    bool done = false;

private:
    std::string url_, empty_;
    bool* aborted_;
};
class RecordingHttp : public eng::IHttp {
public:
    std::weak_ptr<RecordingRequest> last;
    bool aborted = false;
    std::shared_ptr<eng::HttpRequest> Get(const std::string& url) override {
        auto r = std::make_shared<RecordingRequest>(url, &aborted);
        last = r;
        return r;
    }
    void Poll() override {}
};

TEST_F(APIManagerTest, RequestIsReleasedWhenItsOwnerGoesAwayMidTransfer) {
    RecordingHttp fake;
    eng::Services::Get().http = &fake;
    auto* api = MakeManager();
    int calls = 0;
    api->GET("https://cdn.example/Hindi.json", nullptr, [&](const std::string&) { ++calls; }, [&](const std::string&) { ++calls; },
             [&] { ++calls; });
    app.Step(3);
    ASSERT_FALSE(fake.last.expired());
    eng::GameObject::Destroy(api->gameObject());
    app.Step(2);
    EXPECT_TRUE(fake.last.expired()) << "the routine's request must be released with it";
    EXPECT_TRUE(fake.aborted);
    EXPECT_EQ(calls, 0);
    eng::Services::Get().http = app.http.get();
}

TEST_F(APIManagerTest, RequestIsReleasedAfterItCompletes) {
    RecordingHttp fake;
    eng::Services::Get().http = &fake;
    auto* api = MakeManager();
    int after = 0;
    api->GET("https://cdn.example/Hindi.json", nullptr, nullptr, nullptr, [&] { ++after; });
    app.Step(2);
    ASSERT_FALSE(fake.last.expired());
    fake.last.lock()->done = true;
    app.Step(2);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(fake.last.expired());
    EXPECT_FALSE(fake.aborted);
    eng::Services::Get().http = app.http.get();
}

TEST_F(APIManagerTest, DownloadStartedOnOneSceneFinishesAfterTheSceneChanges) {
    auto& world = eng::World::Get();
    world.RegisterScene("NetA", [] { CreateAPIManager(); });
    world.RegisterScene("NetB", [] { eng::GameObject::Create("Other"); });
    world.LoadSceneImmediate("NetA");
    app.Step();
    Outcome out;
    Get(APIManager::Instance(), server.Url("/slow"), out);
    world.LoadScene("NetB");
    app.Step(2);
    ASSERT_EQ(world.activeSceneName(), "NetB");
    ASSERT_TRUE(app.PumpUntil([&] { return out.Done(); }));
    EXPECT_EQ(out.calls, (std::vector<std::string>{"success", "after"}));
    EXPECT_EQ(out.body, "late");
}

TEST_F(APIManagerTest, LaterCopyRemovesItselfAndTheFirstStaysRegistered) {
    auto& world = eng::World::Get();
    world.RegisterScene("NetA", [] { CreateAPIManager(); });
    world.LoadSceneImmediate("NetA");
    app.Step();
    APIManager* first = APIManager::Instance();
    ASSERT_NE(first, nullptr);
    world.LoadSceneImmediate("NetA");  // builds a second copy
    app.Step(2);
    EXPECT_EQ(APIManager::Instance(), first);
    EXPECT_EQ(world.FindObjectsOfType<APIManager>().size(), 1u);
    EXPECT_FALSE(first->destroyed());
}

TEST_F(APIManagerTest, InstanceReadBeforeCreationRegistersThatComponentWhichThenStays) {
    APIManager* seen = nullptr;
    {
        eng::BuildScope scope;
        CreateAPIManager();
        seen = APIManager::Instance();  // not created yet: found in the scene
        ASSERT_NE(seen, nullptr);
    }
    app.Step(2);
    EXPECT_EQ(APIManager::Instance(), seen);
    EXPECT_FALSE(seen->destroyed());
}

TEST_F(APIManagerTest, NoComponentMeansNoInstance) { EXPECT_EQ(APIManager::Instance(), nullptr); }

}  // namespace
