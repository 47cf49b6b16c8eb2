// The curl HTTP client against a real server on 127.0.0.1.
//
// Debian ships cpp-httplib as a compiled library (the header alone does not link), and the test
// programs link only the project's libraries, so this file carries a small socket server of its
// own. It speaks just enough HTTP/1.1 for the cases below.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/sdl/SdlBackend.h"

namespace {

using namespace eng;
using Result = HttpRequest::Result;

// Devanagari takes three bytes a letter in UTF-8, so a client that cut, re-encoded or counted
// characters instead of bytes would fail the comparison with this text. /hindi serves it, and the
// redirect chains that end well end there.
const std::string kHindi = "{\"प्रश्न\":\"वह क्या है जो बिना पैर के चलता है?\",\"उत्तर\":\"घड़ी\"}";

// One thread accepts and each connection gets a worker, so a stalled /slow does not hold up later
// requests. A connection carries a single request and is closed after the answer. mutex_ guards
// the recorded request heads and lastHeader_, which workers write while the test thread reads;
// stop_ and slowStarted_ are atomic and need no lock.
class TestServer {
public:
    // The socket is bound and listening before the thread starts, so a client may connect as soon
    // as the constructor returns: the kernel queues the connection until Loop accepts it.
    TestServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so parallel test runs do not collide.
        // getsockname below reads back the number it chose.
        addr.sin_port = 0;
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener_, 16);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    ~TestServer() {
        // The order matters. stop_ releases Loop, the workers still reading a head and those held
        // in /slow. Loop is joined before workers_ is walked, because it appends to that vector
        // without a lock. The listener is closed last, when nothing polls it.
        stop_ = true;
        thread_.join();
        for (auto& t : workers_) t.join();
        close(listener_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int slowStarted() const { return slowStarted_; }
    // Takes mutex_, which is not recursive, so Serve may call this for /header only after its own
    // locked block has ended.
    std::string lastHeader() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastHeader_;
    }
    std::vector<std::string> requests() {  // raw request heads, in arrival order
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The 20 ms timeout bounds how long the destructor waits: a poll that finds nothing
            // goes back to look at stop_, where a bare accept would block for good.
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept(listener_, nullptr, nullptr);
            if (fd >= 0) workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }

    static void SendAll(int fd, const std::string& s) {
        std::size_t off = 0;
        while (off < s.size()) {
            // send may take only part of a large body, hence the running offset. MSG_NOSIGNAL
            // turns a connection the client has dropped, as it may when /big passes its limit,
            // into an error return instead of a SIGPIPE that would kill the test program.
            const ssize_t n = send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<std::size_t>(n);
        }
    }

    // extra holds whole header lines, each with its own line break, as in "Location: /hindi\r\n".
    // The blank line that ends the head is added after it, so an extra without its break would
    // swallow that blank line.
    static std::string Response(const std::string& status, const std::string& body, const std::string& extra = "") {
        return "HTTP/1.1 " + status + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    void Serve(int fd) {
        std::string req;
        char buf[4096];
        // The blank line may arrive split over two reads, so the search covers everything gathered
        // so far. When the peer closes or the server stops, the loop ends with a partial head,
        // which is still recorded and answered below.
        while (req.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (stop_ || poll(&p, 1, 20) < 0) break;
            if (!(p.revents & POLLIN)) continue;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            req.append(buf, static_cast<std::size_t>(n));
        }
        const auto sp1 = req.find(' '), sp2 = req.find(' ', sp1 + 1);
        // For "GET /hindi HTTP/1.1" the spaces are at 3 and 10, so this takes 6 characters from
        // position 4: "/hindi". Without a space the path is empty and falls through to the 400
        // answer.
        const std::string path = sp1 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
        {
            // Recording comes before answering, so once a client has its response, the request is
            // sure to be in requests(). The braces release the lock before the slow answers and
            // before lastHeader() takes it again.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(req);
            // The searched text is 15 characters long, so the value starts at h + 15 and runs to
            // the end of its line. A request without the header leaves the earlier value in place.
            if (auto h = req.find("X-Akshar-Test: "); h != std::string::npos)
                lastHeader_ = req.substr(h + 15, req.find("\r\n", h) - h - 15);
        }

        if (path == "/hindi") {
            SendAll(fd, Response("200 OK", kHindi));
        } else if (path == "/moved") {
            SendAll(fd, Response("302 Found", "", "Location: /hindi\r\n"));
        } else if (path == "/loop") {
            SendAll(fd, Response("302 Found", "", "Location: /loop\r\n"));
        } else if (path == "/missing") {
            SendAll(fd, Response("404 Not Found", "no such object"));
        } else if (path == "/broken") {
            SendAll(fd, Response("500 Internal Server Error", ""));
        } else if (path == "/big") {
            // Here the length is announced, so a client can tell from the head alone that the body
            // passes its limit.
            SendAll(fd, Response("200 OK", std::string(100000, 'x')));
        } else if (path == "/big-unsized") {  // no length: only the running total can stop it
            SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(100000, 'y'));
        } else if (path == "/header") {
            SendAll(fd, Response("200 OK", lastHeader()));
        } else if (path.rfind("/slow-hop/", 0) == 0) {  // ten slow redirects, then the body
            // "/slow-hop/" is 10 characters, so the number starts at offset 10. Hop 3 waits 400 ms
            // and sends the client to /slow-hop/4; hop 10 sends it to /hindi.
            const int hop = std::atoi(path.c_str() + 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            const std::string next = hop >= 10 ? "/hindi" : "/slow-hop/" + std::to_string(hop + 1);
            SendAll(fd, Response("302 Found", "", "Location: " + next + "\r\n"));
        } else if (path == "/slow") {  // headers, then nothing until the test ends
            SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nstart");
            // Counted only after the first bytes are sent, so a test that sees the count rise
            // knows its transfer is under way and cannot finish by itself.
            ++slowStarted_;
            while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else {
            SendAll(fd, Response("400 Bad Request", ""));
        }
        close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> slowStarted_{0};
    std::thread thread_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::string lastHeader_;
    std::vector<std::string> requests_;
};

// A port nobody listens on: bound, read, closed.
int ClosedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0, so the kernel picks a free port. listen is never called, and after the
    // close a connection to that number is refused.
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

class SdlHttpTest : public ::testing::Test {
protected:
    void SetUp() override { http = MakeCurlHttp(); }

    // The frame loop's view: poll once per "frame" until done.
    bool RunUntilDone(HttpRequest& r, int maxFrames = 2000) {
        // At 2 ms or more a frame, the default of 2000 frames gives a request at least 4 seconds.
        // A stuck request then fails the test instead of hanging it.
        for (int i = 0; i < maxFrames && !r.isDone(); ++i) {
            http->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r.isDone();
    }
    // A limit of 0 leaves the client's default in force. The limit is set before Send, and a
    // request that never finishes is reported here but still returned, so the caller's checks run
    // too.
    std::shared_ptr<HttpRequest> Fetch(const std::string& url, long long limit = 0) {
        auto r = http->Get(url);
        if (limit) r->SetMaxBodyBytes(limit);
        r->Send();
        EXPECT_TRUE(RunUntilDone(*r)) << url;
        return r;
    }

    // Declared before http and so destroyed after it: the client lets go of its connections while
    // the server is still there.
    TestServer server;
    std::unique_ptr<IHttp> http;
};

TEST_F(SdlHttpTest, SuccessHandsTheBodyOnByteForByte) {
    // /moved answers 302 with an empty body, so it passes only if the client follows the redirect
    // and reports the last response's code and body, not the first's.
    for (const std::string path : {"/hindi", "/moved"}) {
        auto r = Fetch(server.Url(path));
        EXPECT_EQ(r->result(), Result::Success) << path << ": " << r->error();
        EXPECT_EQ(r->responseCode(), 200);
        EXPECT_EQ(r->body(), kHindi) << path;
        EXPECT_EQ(r->error(), "");
    }
    EXPECT_EQ(sdl::CurlActiveTransfers(http.get()), 0);
}

TEST_F(SdlHttpTest, StatusErrorsAreProtocolErrorsWithTheStatusLine) {
    struct Case {
        const char* path;
        long code;
        const char* error;
    } cases[] = {
        {"/missing", 404, "HTTP/1.1 404 Not Found"},
        {"/broken", 500, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        auto r = Fetch(server.Url(c.path));
        EXPECT_EQ(r->result(), Result::ProtocolError) << c.path;
        EXPECT_EQ(r->responseCode(), c.code);
        EXPECT_EQ(r->error(), c.error);
    }
}

TEST_F(SdlHttpTest, TransportFailuresAreConnectionErrors) {
    struct Case {
        std::string url;
        CURLcode code;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", CURLE_COULDNT_CONNECT},
        // Only web addresses are fetched, whatever a downloaded configuration says.
        {"file:///etc/passwd", CURLE_UNSUPPORTED_PROTOCOL},
        {"ftp://127.0.0.1/x", CURLE_UNSUPPORTED_PROTOCOL},
    };
    for (const auto& c : cases) {
        auto r = Fetch(c.url);
        EXPECT_EQ(r->result(), Result::ConnectionError) << c.url;
        // The expected text comes from libcurl itself, because its wording can differ between
        // versions.
        EXPECT_EQ(r->error(), curl_easy_strerror(c.code)) << c.url;
        EXPECT_EQ(r->body(), "") << c.url;
    }
}

TEST_F(SdlHttpTest, BodiesOverTheLimitAreDataProcessingErrors) {
    for (const std::string path : {"/big", "/big-unsized"}) {
        auto r = Fetch(server.Url(path), 1000);
        EXPECT_EQ(r->result(), Result::DataProcessingError) << path;
        EXPECT_LE(r->body().size(), 1000u) << path;
        EXPECT_NE(r->error().find("1000"), std::string::npos) << r->error();
    }
    // The limit is inclusive: a body of exactly 100000 bytes passes a limit of 100000.
    auto fits = Fetch(server.Url("/big"), 100000);
    EXPECT_EQ(fits->result(), Result::Success);
    EXPECT_EQ(fits->body().size(), 100000u);
}

TEST_F(SdlHttpTest, HeadersReachTheServer) {
    auto r = http->Get(server.Url("/header"));
    r->SetHeader("X-Akshar-Test", "नमस्ते");
    Log::SetEcho(false);
    Log::Clear();
    // Refused: each would split the request and smuggle in a header of its own.
    r->SetHeader("Bad\r\nX-Smuggled", "x");
    // The bad value drops the whole header, not just the part after the line break, which is why
    // X-Fine is also looked for in the raw request below.
    r->SetHeader("X-Fine", "y\r\nX-Smuggled: z");
    r->SetHeader("X-Colon: X-Smuggled", "x");
    Log::SetEcho(true);
    r->Send();
    ASSERT_TRUE(RunUntilDone(*r));
    EXPECT_EQ(r->body(), "नमस्ते");
    EXPECT_EQ(Log::Count("HTTP header refused (line breaks or colon in the name): Bad\r\nX-Smuggled"), 1);
    EXPECT_EQ(Log::Count("HTTP header refused (line breaks or colon in the name): X-Fine"), 1);
    EXPECT_EQ(Log::Count("HTTP header refused (line breaks or colon in the name): X-Colon: X-Smuggled"), 1);
    auto seen = server.requests();
    // Stops the test here if the count is off, as seen[0] is read next.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].find("Smuggled"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[0].find("X-Fine"), std::string::npos) << seen[0];
}

// The time limit is the whole request's, redirects included: a chain of slow hops, each well
// inside the limit, is cut off when the limit is reached (it used to restart at every hop, so
// ten redirects held the loading screen ten times as long). A quick chain still arrives.
TEST_F(SdlHttpTest, OneDeadlineCoversEveryRedirect) {
    auto quick = http->Get(server.Url("/moved"));
    quick->SetTimeoutSeconds(1);
    quick->Send();
    ASSERT_TRUE(RunUntilDone(*quick));
    EXPECT_EQ(quick->result(), Result::Success) << quick->error();
    EXPECT_EQ(quick->body(), kHindi);

    auto slow = http->Get(server.Url("/slow-hop/1"));
    slow->SetTimeoutSeconds(1);
    const auto start = std::chrono::steady_clock::now();
    slow->Send();
    // 5000 frames allow at least 10 seconds, more than the 4 the full chain needs, so a client
    // that ignored the limit would finish and fail the checks below.
    ASSERT_TRUE(RunUntilDone(*slow, 5000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(slow->result(), Result::ConnectionError);
    EXPECT_EQ(slow->error(), curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
    EXPECT_EQ(slow->body(), "");
    int hops = 0;
    // The quick request's /moved and /hindi are recorded as well, so only heads that start with
    // the slow path count. With 0.4 s a hop and a 1 s limit, about three are expected.
    for (const auto& head : server.requests()) hops += head.find("GET /slow-hop/") == 0 ? 1 : 0;
    EXPECT_LT(hops, 10) << "the chain was followed to its end";
    // Ten hops of 0.4 s take 4 s; the limit is 1 s.
    EXPECT_LT(seconds, 3.0);
    EXPECT_EQ(sdl::CurlActiveTransfers(http.get()), 0);
}

// Each redirect target is shown to the request's check before anything is sent to it.
TEST_F(SdlHttpTest, RedirectTargetsPassTheCheckFirst) {
    std::vector<std::string> asked;
    auto follow = http->Get(server.Url("/moved"));
    // An empty string lets the redirect through; other text refuses it and ends up in the error
    // after "redirect refused: ".
    follow->SetRedirectCheck([&](const std::string& url) {
        asked.push_back(url);
        return std::string();
    });
    follow->Send();
    ASSERT_TRUE(RunUntilDone(*follow));
    EXPECT_EQ(follow->result(), Result::Success);
    EXPECT_EQ(follow->body(), kHindi);
    // The server sent only "/hindi", so the check is given the full address, already resolved. The
    // address first asked for is not put to it.
    EXPECT_EQ(asked, std::vector<std::string>{server.Url("/hindi")});

    const auto before = server.requests().size();
    auto refused = http->Get(server.Url("/moved"));
    refused->SetRedirectCheck([](const std::string&) { return std::string("not there"); });
    refused->Send();
    ASSERT_TRUE(RunUntilDone(*refused));
    EXPECT_EQ(refused->result(), Result::ConnectionError);
    EXPECT_EQ(refused->error(), "redirect refused: not there");
    EXPECT_EQ(refused->body(), "");
    // The first request left two entries, /moved and /hindi. The refused one adds a single entry,
    // which shows the target was never contacted.
    EXPECT_EQ(server.requests().size(), before + 1) << "only /moved itself";

    // /loop points to itself and answers quickly, so it is the cap on the number of redirects that
    // ends it.
    auto loop = Fetch(server.Url("/loop"));
    EXPECT_EQ(loop->result(), Result::ConnectionError);
    EXPECT_EQ(loop->error(), curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
    EXPECT_EQ(sdl::CurlActiveTransfers(http.get()), 0);
}

TEST_F(SdlHttpTest, NothingHappensUntilSendAndNothingBlocks) {
    auto r = http->Get(server.Url("/slow"));
    // A poll before Send must not start the transfer: the request stays in progress with no active
    // handle.
    http->Poll();
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->result(), Result::InProgress);
    EXPECT_EQ(sdl::CurlActiveTransfers(http.get()), 0);
    r->Send();
    for (int i = 0; i < 2000 && server.slowStarted() == 0; ++i) {
        http->Poll();  // returns at once while the server holds the body back
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(server.slowStarted(), 1);
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(sdl::CurlActiveTransfers(http.get()), 1);
}

// Every way a transfer can end early releases its handle.
TEST_F(SdlHttpTest, AbortAndDestructionMidTransferReleaseTheHandle) {
    // Returns a request that is caught mid-body. It waits for the count to rise rather than for a
    // fixed number, since the same server serves all three cases.
    auto startSlow = [&] {
        auto r = http->Get(server.Url("/slow"));
        r->Send();
        const int before = server.slowStarted();
        for (int i = 0; i < 2000 && server.slowStarted() == before; ++i) {
            http->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        http->Poll();
        return r;
    };

    auto aborted = startSlow();
    aborted->Abort();
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->result(), Result::ConnectionError);
    EXPECT_EQ(aborted->error(), "Request aborted");
    EXPECT_EQ(sdl::CurlActiveTransfers(http.get()), 0);
    aborted->Abort();  // twice is harmless
    http->Poll();

    auto dropped = startSlow();
    EXPECT_EQ(sdl::CurlActiveTransfers(http.get()), 1);
    // No Abort here: dropping the caller's pointer must itself take the handle out of the client.
    // The Poll that follows runs the client without it.
    dropped.reset();
    EXPECT_EQ(sdl::CurlActiveTransfers(http.get()), 0);
    http->Poll();

    auto orphan = startSlow();
    http.reset();  // the client goes first: the request ends, its handle with it
    EXPECT_TRUE(orphan->isDone());
    EXPECT_EQ(orphan->result(), Result::ConnectionError);
    // The request's destructor now runs with its client already gone, so it must not reach back to
    // it.
    orphan.reset();
}

}  // namespace
