/*
 * Fetches an address with HTTP GET inside a routine and reports through callbacks. An address is
 * first checked against the rule of https, or plain http to this machine only; a refusal takes the
 * same path as a failed transfer, so callers handle both in one place. The request belongs to a
 * lease local to the routine, which ends it on every way out. Failures are logged without query or
 * user information.
 */
#include "net/APIManager.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/Object.h"

namespace HttpAPI {

namespace {

// Releases the request however the routine ends: normally, through a failing callback, or when
// the routine is dropped with its owner mid-transfer.
struct RequestLease {
    std::shared_ptr<eng::HttpRequest> request;
    RequestLease() = default;
    RequestLease(const RequestLease&) = delete;
    RequestLease& operator=(const RequestLease&) = delete;
    ~RequestLease() {
        if (request && !request->isDone()) request->Abort();
        request.reset();
    }
};

std::string Lower(std::string s) {
    // Taking unsigned char matters: tolower is undefined for the negative values that non-ASCII
    // bytes can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Host part of "scheme://[userinfo@]host[:port]/...", lower case; "[::1]" keeps its brackets.
std::string HostOf(const std::string& url) {
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return "";
    std::string rest = url.substr(schemeEnd + 3);
    // Cutting at the path, query or fragment comes first, so an @ or a colon further along cannot
    // be mistaken for part of the host.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // An IPv6 host contains colons itself, so it ends at the bracket and not at the first colon.
    if (!rest.empty() && rest[0] == '[') {
        auto close = rest.find(']');
        return Lower(close == std::string::npos ? rest : rest.substr(0, close + 1));
    }
    return Lower(rest.substr(0, rest.find(':')));
}

// 127.x.y.z written as numbers (a name like "127.example.com" is not loopback).
bool IsLoopbackIpv4(const std::string& host) {
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return dots == 3;
}

}  // namespace

std::string APIManager::RefusalOf(const std::string& uri) {
    std::string lower = Lower(uri);
    if (lower.rfind("https://", 0) == 0) return HostOf(lower).empty() ? "address has no host" : "";
    if (lower.rfind("http://", 0) == 0) {
        std::string host = HostOf(lower);
        if (host == "localhost" || host == "[::1]" || IsLoopbackIpv4(host)) return "";
        return "plain http is refused for host " + host + " (use https)";
    }
    return "only https addresses are fetched";
}

std::string APIManager::WithoutQuery(const std::string& uri) {
    auto q = uri.find('?');
    return q == std::string::npos ? uri : uri.substr(0, q);
}

std::string APIManager::ForLog(const std::string& uri) {
    std::string out = WithoutQuery(uri);
    auto schemeEnd = out.find("://");
    if (schemeEnd == std::string::npos) return out;
    const auto hostStart = schemeEnd + 3;
    const auto hostEnd = out.find_first_of("/#", hostStart);
    const auto at = out.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at != std::string::npos && at >= hostStart) out.erase(hostStart, at + 1 - hostStart);
    return out;
}

void APIManager::GET(const std::string& uri, RequestHook createRequest, SuccessCallback onSucuess,
                     FailureCallback onFailure, DoneCallback afterSuccessFailure) {
    // The routine runs on this component, so destroying the component drops the transfer and its
    // callbacks.
    StartRoutine(RequestRoutine(uri, std::move(createRequest), std::move(onSucuess), std::move(onFailure),
                                std::move(afterSuccessFailure)));
}

eng::Routine APIManager::RequestRoutine(std::string uri, RequestHook createRequest, SuccessCallback onSucuess,
                                        FailureCallback onFailure, DoneCallback afterSuccessFailure) {
    RequestLease lease;
    std::string refusal = RefusalOf(uri);
    eng::IHttp* http = eng::Services::Get().http;
    if (refusal.empty() && !http) refusal = "no HTTP client is installed";
    if (refusal.empty()) {
        lease.request = http->Get(uri);
        if (!lease.request) refusal = "the HTTP client refused the request";
    }
    if (lease.request) {
        // Every hop of a redirect passes the same rule as the first address.
        lease.request->SetRedirectCheck([](const std::string& target) { return RefusalOf(target); });
        // The caller's hook gets the request before it is sent, which is the last moment to adjust
        // it.
        if (createRequest) createRequest(*lease.request);
        lease.request->Send();
    }
    // Callbacks always come in a later frame than GET, even for a refusal.
    do {
        co_await eng::NextFrame{};
    } while (lease.request && !lease.request->isDone());

    std::string error;
    bool ok = false;
    if (!lease.request) {
        error = refusal;
    } else {
        auto result = lease.request->result();
        long code = lease.request->responseCode();
        // A completed transfer can still fail by its status: a 404 with no error text is reported
        // as "HTTP/1.1 404".
        ok = result == eng::HttpRequest::Result::Success && code < 400;
        if (!ok) {
            error = lease.request->error();
            if (error.empty()) error = code >= 400 ? "HTTP/1.1 " + std::to_string(code) : "request failed";
        }
    }

    if (!ok) {
        eng::Log::Error("Error occurred on REQUEST GET: " + ForLog(uri) + " \n " + error);
        if (onFailure) onFailure(error);
    } else if (onSucuess) {
        // The body is UTF-8 already; it is handed on byte for byte.
        onSucuess(lease.request->body());
    }
    // Runs after success and failure alike, and after the callback for either.
    if (afterSuccessFailure) afterSuccessFailure();
}

}  // namespace HttpAPI

eng::GameObject* CreateAPIManager() {
    auto* go = eng::GameObject::Create("APIManager");
    go->AddComponent<HttpAPI::APIManager>();
    return go;
}
