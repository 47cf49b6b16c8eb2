#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"
#include "engine/Services.h"
#include "common/Singleton_DDOL.h"

namespace HttpAPI {

// HTTP GET with callbacks on the main thread. Each call runs as a routine of this component, so
// downloads started on one screen finish after the scene has changed.
class APIManager : public Singleton_DDOL<APIManager> {
public:
    using RequestHook = std::function<void(eng::HttpRequest&)>;
    using SuccessCallback = std::function<void(const std::string&)>;
    using FailureCallback = std::function<void(const std::string&)>;
    using DoneCallback = std::function<void()>;

    // createRequest runs before GET returns; the others in a later frame. Any may be empty.
    void GET(const std::string& uri, RequestHook createRequest = nullptr, SuccessCallback onSucuess = nullptr,
             FailureCallback onFailure = nullptr, DoneCallback afterSuccessFailure = nullptr);

    // "https://host/path?query" -> "https://host/path": tokens in the query stay out of the log.
    static std::string WithoutQuery(const std::string& uri);
    // The address as log lines show it: no query and no "user:password@".
    static std::string ForLog(const std::string& uri);
    // Why an address may not be fetched; empty when it may. Only https goes out; plain http
    // only to this machine (127.x.y.z, localhost, [::1]) for local tools and tests.
    static std::string RefusalOf(const std::string& uri);

private:
    eng::Routine RequestRoutine(std::string uri, RequestHook createRequest, SuccessCallback onSucuess,
                                FailureCallback onFailure, DoneCallback afterSuccessFailure);
};

}  // namespace HttpAPI

// Builds the root object "APIManager" (a second copy removes itself).
eng::GameObject* CreateAPIManager();
