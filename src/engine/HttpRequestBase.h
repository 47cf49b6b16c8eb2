#pragma once
#include <algorithm>
#include <chrono>
#include <string>

#include "engine/Log.h"
#include "engine/Services.h"

namespace eng {

// What every HTTP backend's request keeps the same way: the address, the limits, the refused
// header lines, the outcome and its accessors, Abort. A backend sends, feeds code_ and body_,
// and ends with Finish, which hands it back its transfer through Released().
class HttpRequestBase : public HttpRequest {
public:
    explicit HttpRequestBase(std::string url) : url_(std::move(url)) {}

    const std::string& url() const override { return url_; }
    void SetHeader(const std::string& name, const std::string& value) override {
        if (name.find_first_of(":\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
            Log::Error("HTTP header refused (line breaks or colon in the name): " + name);
            return;
        }
        AddHeader(name, value);
    }
    void SetTimeoutSeconds(long seconds) override { timeout_ = std::max(0L, seconds); }
    void SetMaxBodyBytes(long long bytes) override { maxBody_ = std::max(0LL, bytes); }
    bool isDone() const override { return done_; }
    Result result() const override { return result_; }
    long responseCode() const override { return code_; }
    const std::string& error() const override { return error_; }
    const std::string& body() const override { return body_; }
    void Abort() override {
        if (!done_) Finish(Result::ConnectionError, "Request aborted");
    }

protected:
    virtual void AddHeader(const std::string& name, const std::string& value) = 0;
    virtual void Released() = 0;  // the transfer is over: let go of it

    // The time limit covers the whole request, every redirect included: the clock starts once,
    // at the send, and each hop gets only what is left of it.
    void StartDeadline() { deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_); }
    // Milliseconds left (at least 1 while any is left, 0 once it has passed); -1: no limit.
    long long MillisLeft() const {
        if (timeout_ <= 0) return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now()).count();
        return left > 0 ? left : 0;
    }

    void Finish(Result r, std::string error) {
        result_ = r;
        error_ = std::move(error);
        done_ = true;
        Released();
    }

    std::string url_;
    long timeout_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
    long long maxBody_ = 0;
    bool sent_ = false, done_ = false;
    Result result_ = Result::InProgress;
    long code_ = 0;
    std::string error_, body_;
};

}  // namespace eng
