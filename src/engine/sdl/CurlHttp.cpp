// HTTP GET over the libcurl multi interface. Nothing blocks: Poll() (once per frame) moves every
// transfer along and finishes the ones that are done, so all results appear on the main thread.
#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/HttpRequestBase.h"
#include "engine/sdl/SdlBackend.h"

namespace eng {

namespace {

class CurlRequest;

// Shared by the client and its requests, so a request that outlives the client (or the other
// way round) always finds a valid multi handle to leave.
struct CurlCore {
    CURLM* multi = nullptr;
    std::unordered_set<CurlRequest*> active;
    CurlCore() : multi(curl_multi_init()) {}
    ~CurlCore() {
        if (multi) curl_multi_cleanup(multi);
    }
};

const char* ReasonPhrase(long code) {
    switch (code) {
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 410: return "Gone";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        case 504: return "Gateway Timeout";
        default: return "";
    }
}

class CurlRequest : public HttpRequestBase {
public:
    CurlRequest(std::shared_ptr<CurlCore> core, std::string url) : HttpRequestBase(std::move(url)), core_(std::move(core)) {}
    ~CurlRequest() override { Release(); }

    void Send() override {
        if (sent_ || done_) return;
        sent_ = true;
        easy_ = curl_easy_init();
        if (!easy_ || !core_->multi) {
            Finish(Result::ConnectionError, "Cannot create the HTTP request");
            return;
        }
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        // Redirects are followed here, one hop at a time, so every target passes the caller's
        // check before anything is sent to it.
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
        // Only web addresses, also after redirects: a config value never reaches file:// etc.
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, "Akshar/1.0");
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::OnBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
        StartDeadline();
        if (timeout_ > 0) curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(MillisLeft()));
        if (maxBody_ > 0) curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody_));
        for (const auto& h : headerLines_) headers_ = curl_slist_append(headers_, h.c_str());
        if (headers_) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        if (curl_multi_add_handle(core_->multi, easy_) != CURLM_OK) {
            Finish(Result::ConnectionError, "Cannot start the HTTP request");
            return;
        }
        inMulti_ = true;
        core_->active.insert(this);
    }

    // Called by Poll when curl reports the transfer finished.
    void Complete(CURLcode rc) {
        long code = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
        code_ = code;
        if (rc == CURLE_OK && code_ >= 300 && code_ < 400 && FollowRedirect()) return;
        if (rc == CURLE_OK) {
            if (code_ >= 400) Finish(Result::ProtocolError, StatusText());
            else Finish(Result::Success, "");
            return;
        }
        if (overLimit_ || rc == CURLE_FILESIZE_EXCEEDED) {
            Finish(Result::DataProcessingError,
                   "Response body larger than the limit of " + std::to_string(maxBody_) + " bytes");
            return;
        }
        const bool dataError = rc == CURLE_WRITE_ERROR || rc == CURLE_BAD_CONTENT_ENCODING || rc == CURLE_OUT_OF_MEMORY;
        Finish(dataError ? Result::DataProcessingError : Result::ConnectionError, curl_easy_strerror(rc));
    }

    void Detach() { Abort(); }  // the client is going away mid-transfer

private:
    void AddHeader(const std::string& name, const std::string& value) override { headerLines_.push_back(name + ": " + value); }
    void Released() override { Release(); }

    static constexpr int kMaxRedirects = 10;

    // True when the transfer goes on at the redirect target (or has ended refusing it); false
    // when the response has no target and is the final answer.
    bool FollowRedirect() {
        char* location = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_REDIRECT_URL, &location);
        if (!location || !*location) return false;
        const std::string target = location;
        if (++redirects_ > kMaxRedirects) {
            Finish(Result::ConnectionError, curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
            return true;
        }
        if (redirectCheck_) {
            std::string why = redirectCheck_(target);
            if (!why.empty()) {
                Finish(Result::ConnectionError, "redirect refused: " + why);
                return true;
            }
        }
        // curl's own timer starts again with every transfer: hand the next hop only the time left.
        const long long left = MillisLeft();
        if (left == 0) {
            Finish(Result::ConnectionError, curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
            return true;
        }
        curl_multi_remove_handle(core_->multi, easy_);
        body_.clear();
        statusLine_.clear();
        code_ = 0;
        curl_easy_setopt(easy_, CURLOPT_URL, target.c_str());
        if (left > 0) curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        if (curl_multi_add_handle(core_->multi, easy_) != CURLM_OK) {
            inMulti_ = false;
            Finish(Result::ConnectionError, "Cannot follow the redirect");
        }
        return true;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<CurlRequest*>(user);
        const size_t n = size * count;
        if (self->maxBody_ > 0 && static_cast<long long>(self->body_.size() + n) > self->maxBody_) {
            self->overLimit_ = true;
            return 0;  // makes curl stop with a write error
        }
        try {
            self->body_.append(data, n);
        } catch (...) {
            return 0;
        }
        return n;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<CurlRequest*>(user);
        const size_t n = size * count;
        std::string line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {  // each response (redirects too) starts with its status line
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
            self->statusLine_ = line;
        }
        return n;
    }

    std::string StatusText() const {
        // "HTTP/1.1 404 Not Found"; HTTP/2 has no reason phrase, so supply the usual one.
        std::string s = statusLine_;
        if (s.empty()) s = "HTTP/1.1 " + std::to_string(code_);
        const auto firstSpace = s.find(' ');
        const bool hasReason = firstSpace != std::string::npos && s.find(' ', firstSpace + 1) != std::string::npos;
        if (!hasReason && *ReasonPhrase(code_)) s += std::string(" ") + ReasonPhrase(code_);
        return s;
    }

    void Release() {
        if (easy_) {
            if (inMulti_ && core_->multi) curl_multi_remove_handle(core_->multi, easy_);
            curl_easy_cleanup(easy_);
            easy_ = nullptr;
        }
        inMulti_ = false;
        core_->active.erase(this);
        if (headers_) {
            curl_slist_free_all(headers_);
            headers_ = nullptr;
        }
    }

    std::shared_ptr<CurlCore> core_;
    std::vector<std::string> headerLines_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    bool inMulti_ = false;
    bool overLimit_ = false;
    int redirects_ = 0;
    std::string statusLine_;
};

class CurlHttp : public IHttp {
public:
    CurlHttp() : core_(std::make_shared<CurlCore>()) {}
    ~CurlHttp() override {
        // Requests still held elsewhere end as aborted; their handles go now.
        auto active = core_->active;
        for (CurlRequest* r : active) r->Detach();
    }

    std::shared_ptr<HttpRequest> Get(const std::string& url) override {
        return std::make_shared<CurlRequest>(core_, url);
    }

    void Poll() override {
        if (!core_->multi || core_->active.empty()) return;
        int running = 0;
        curl_multi_perform(core_->multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(core_->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CurlRequest* req = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&req));
            const CURLcode rc = msg->data.result;
            if (req && core_->active.count(req)) req->Complete(rc);
        }
    }

    int activeCount() const { return static_cast<int>(core_->active.size()); }

private:
    std::shared_ptr<CurlCore> core_;
};

}  // namespace

std::unique_ptr<IHttp> MakeCurlHttp() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return std::make_unique<CurlHttp>();
}

namespace sdl {
int CurlActiveTransfers(const IHttp* http) {
    auto* c = dynamic_cast<const CurlHttp*>(http);
    return c ? c->activeCount() : -1;
}
}  // namespace sdl

}  // namespace eng
