// Browser, haptics, clipboard and share sheet, reachability and HTTP through the page's own APIs.
#include "engine/web/WebServices.h"

#include <emscripten.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/HttpRequestBase.h"
#include "engine/Log.h"
#include "engine/sdl/SdlBackend.h"

namespace eng::web {

namespace {

// clang-format off
EM_JS(int, js_open_tab, (const char* url), {
    // noopener: the opened page gets no handle back to the game's page.
    var w = window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return w === null ? 0 : 1;  // null also when the tab opened but noopener hid it
});
EM_JS(int, js_can_vibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
EM_JS(void, js_vibrate, (int ms), { try { navigator.vibrate(ms); } catch (e) {} });
EM_JS(int, js_online, (), { return navigator.onLine ? 1 : 0; });
// Text out of the game. Both browser calls answer later; what is known now is where the text
// went. The tap's user activation still holds: this runs in the frame that handles it.
// 0 nowhere, 1 the clipboard, 2 the share sheet.
EM_JS(int, js_copy_text, (const char* utf8), {
    var text = UTF8ToString(utf8);
    if (navigator.clipboard && typeof navigator.clipboard.writeText === "function") {
        try {
            navigator.clipboard.writeText(text).catch(function (e) { console.warn("clipboard: " + e); });
            return 1;
        } catch (e) { console.warn("clipboard: " + e); }
    }
    // No async clipboard (a page served over plain http): the older copy command.
    var area = document.createElement("textarea");
    area.value = text;
    area.setAttribute("readonly", "");
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    var ok = false;
    try { ok = document.execCommand("copy"); } catch (e) {}
    area.remove();
    return ok ? 1 : 0;
});
EM_JS(int, js_share_text, (const char* utf8), {
    var text = UTF8ToString(utf8), data = { text: text };
    if (typeof navigator.share !== "function" || (navigator.canShare && !navigator.canShare(data))) return 0;
    try {
        Promise.resolve(navigator.share(data)).catch(function (e) {
            // Closed by the player: nothing to do. Refused (no activation left, a policy): the
            // clipboard, so the text is not lost.
            if (e && e.name === "AbortError") return;
            console.warn("share: " + e);
            if (navigator.clipboard && navigator.clipboard.writeText)
                navigator.clipboard.writeText(text).catch(function (e2) { console.warn("clipboard: " + e2); });
        });
        return 2;
    } catch (e) {
        console.warn("share: " + e);
        return 0;
    }
});

// Transfers live in Module.akshar.http by id; C++ polls them once per frame.
EM_JS(void, js_http_start, (int id, const char* url, const char* headersJson, int timeoutMs, double maxBytes), {
    var ak = Module.akshar;
    var t = { state: 0, status: 0, body: null, error: "", ctl: new AbortController() };
    ak.http = ak.http || {};
    ak.http[id] = t;
    var headers = JSON.parse(UTF8ToString(headersJson));
    var timer = timeoutMs > 0 ? setTimeout(function () { t.timedOut = true; t.ctl.abort(); }, timeoutMs) : 0;
    function finish(state, error) {
        if (t.state) return;
        if (timer) clearTimeout(timer);
        t.state = state;
        t.error = error || "";
    }
    // 1 success, 2 connection error, 3 protocol error, 4 data error (the HttpRequest results).
    fetch(UTF8ToString(url), { headers: headers, signal: t.ctl.signal, cache: "no-store", redirect: "follow",
                               credentials: "omit" })
        .then(function (r) {
            t.status = r.status;
            t.url = r.redirected ? r.url : "";
            var declared = Number(r.headers.get("content-length") || 0);
            if (maxBytes > 0 && declared > maxBytes) {
                t.ctl.abort();
                finish(4, "Response body larger than the limit of " + maxBytes + " bytes");
                return;
            }
            var reader = r.body.getReader(), parts = [], size = 0;
            function pump() {
                return reader.read().then(function (chunk) {
                    if (chunk.done) {
                        var all = new Uint8Array(size), at = 0;
                        parts.forEach(function (p) { all.set(p, at); at += p.length; });
                        t.body = all;
                        if (r.status >= 400) finish(3, "HTTP " + r.status + (r.statusText ? " " + r.statusText : ""));
                        else finish(1, "");
                        return;
                    }
                    size += chunk.value.length;
                    if (maxBytes > 0 && size > maxBytes) {
                        t.ctl.abort();
                        finish(4, "Response body larger than the limit of " + maxBytes + " bytes");
                        return;
                    }
                    parts.push(chunk.value);
                    return pump();
                });
            }
            return pump();
        })
        .catch(function (e) {
            finish(2, t.timedOut ? "Timeout was reached" : t.aborted ? "Request aborted" : String(e && e.message || e));
        });
});
EM_JS(int, js_http_state, (int id), { var t = Module.akshar.http[id]; return t ? t.state : 2; });
EM_JS(int, js_http_status, (int id), { var t = Module.akshar.http[id]; return t ? t.status : 0; });
EM_JS(int, js_http_body_size, (int id), { var t = Module.akshar.http[id]; return t && t.body ? t.body.length : 0; });
EM_JS(void, js_http_copy_body, (int id, char* to), { var t = Module.akshar.http[id]; if (t && t.body) HEAPU8.set(t.body, to); });
EM_JS(char*, js_http_error, (int id), {
    var t = Module.akshar.http[id], s = t ? t.error : "";
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(char*, js_http_redirected_to, (int id), {
    var t = Module.akshar.http[id], s = t && t.url ? t.url : "";
    var n = lengthBytesUTF8(s) + 1, p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
EM_JS(void, js_http_forget, (int id, int abort), {
    var t = Module.akshar.http[id];
    if (t && abort && !t.state) { t.aborted = true; t.ctl.abort(); }
    delete Module.akshar.http[id];
});
// The phone's voices: a Hindi one, chosen again whenever the list changes (it fills in after
// the page loads). Module.akshar.spoken keeps what was handed to it, for the tests.
EM_JS(int, js_speech_available, (), {
    var ak = Module.akshar;
    if (!ak.speech) {
        ak.speech = { voice: null };
        var pick = function () {
            var all = [];
            try { all = speechSynthesis.getVoices() || []; } catch (e) {}
            var hi = all.filter(function (v) { return /^hi([-_]|$)/i.test(v.lang); });
            ak.speech.voice = hi.filter(function (v) { return v.localService; })[0] || hi[0] || null;
        };
        if (typeof speechSynthesis !== "undefined") {
            pick();
            speechSynthesis.addEventListener("voiceschanged", pick);
        }
    }
    return ak.speech.voice ? 1 : 0;
});
EM_JS(void, js_speak, (const char* text, float volume), {
    var ak = Module.akshar, voice = ak.speech && ak.speech.voice;
    if (!voice) return;
    speechSynthesis.cancel();
    var u = new SpeechSynthesisUtterance(UTF8ToString(text));
    u.voice = voice;
    u.lang = voice.lang;
    u.volume = Math.max(0, Math.min(1, volume));
    var record = { text: u.text, voice: voice.name, lang: voice.lang, started: false };
    u.onstart = function () { record.started = true; };
    (ak.spoken = ak.spoken || []).push(record);
    speechSynthesis.speak(u);
});
EM_JS(void, js_speech_stop, (), { if (typeof speechSynthesis !== "undefined") speechSynthesis.cancel(); });
EM_JS(int, js_speech_speaking, (), {
    return typeof speechSynthesis !== "undefined" && (speechSynthesis.speaking || speechSynthesis.pending) ? 1 : 0;
});
// clang-format on

bool g_dataKept = true;  // the page's last word (akshar_data_kept)

// The files are the desktop folder's, in the page's memory; the page copies every change out.
class PageDataFolder : public IDataFolder {
public:
    explicit PageDataFolder(std::unique_ptr<IDataFolder> files) : files_(std::move(files)) {}
    std::string Path() const override { return files_->Path(); }
    std::string PathOf(const std::string& name) const override { return files_->PathOf(name); }
    bool Exists(const std::string& name) const override { return files_->Exists(name); }
    std::optional<std::string> ReadText(const std::string& name) const override { return files_->ReadText(name); }
    bool WriteText(const std::string& name, const std::string& text) override { return files_->WriteText(name, text); }
    bool Remove(const std::string& name) override { return files_->Remove(name); }
    bool MoveAside(const std::string& name, std::string* newName) override { return files_->MoveAside(name, newName); }
    // Answers for the page's copy, not for the in-memory write that WriteText reports. It stays
    // true until the page calls akshar_data_kept(0).
    bool lastWriteKept() const override { return g_dataKept; }

private:
    std::unique_ptr<IDataFolder> files_;
};

// The browser speaks and plays the voice itself: the clip handed back only stands for the
// reading (the game checks that one started), it carries no samples.
class PageSpeech : public ISpeech {
public:
    bool available() override { return js_speech_available() != 0; }
    VoiceClipRef Speak(const std::string& text, float volume) override {
        if (text.empty() || !available()) return nullptr;
        js_speak(text.c_str(), volume);
        ++count_;
        return Prepare(text);
    }
    VoiceClipRef Prepare(const std::string& text) override {
        if (text.empty() || !available()) return nullptr;
        auto clip = std::make_shared<VoiceClip>(16000);
        clip->Finish(true);
        return clip;
    }
    void Stop() override { js_speech_stop(); }
    bool speaking() override { return js_speech_speaking() != 0; }
    int synthesisCount() const override { return count_; }

private:
    int count_ = 0;
};

// Each effect becomes one vibration whose length in milliseconds stands for its strength. Calls
// are recorded even when the device cannot vibrate.
class PageHaptics : public IHaptics {
public:
    bool SupportsPredefinedEffects() override { return js_can_vibrate() != 0; }
    void PlayPredefined(int effectId) override {
        calls.push_back("effect " + std::to_string(effectId));
        // The phone's ids: 0 click, 1 double click, 2 tick, 5 heavy click.
        switch (effectId) {
            case 2: js_vibrate(10); break;
            case 1: js_vibrate(40); break;
            case 5: js_vibrate(35); break;
            // Takes the plain click (0) and any id not listed above.
            default: js_vibrate(20); break;
        }
    }
    void HeavyImpact() override {
        calls.push_back("heavy");
        js_vibrate(50);
    }
};

class PageClipboard : public IClipboard {
public:
    bool SetText(const std::string& text) override {
        copied.push_back(text);
        return js_copy_text(text.c_str()) != 0;
    }
    Handover ShareText(const std::string& text) override {
        if (js_share_text(text.c_str()) == 2) {
            copied.push_back(text);
            return Handover::Shared;
        }
        return SetText(text) ? Handover::Copied : Handover::Refused;
    }
};

class PageNetwork : public INetwork {
public:
    explicit PageNetwork(bool offline) : offline_(offline) {}
    // The offline setting wins over the browser. navigator.onLine only says that there is some
    // network, so a request can still fail after a true here.
    bool IsReachable() override { return !offline_ && js_online() != 0; }

private:
    bool offline_;
};

class FetchRequest : public HttpRequestBase {
public:
    FetchRequest(std::shared_ptr<std::unordered_map<int, FetchRequest*>> active, int id, std::string url)
        : HttpRequestBase(std::move(url)), active_(std::move(active)), id_(id) {}
    ~FetchRequest() override { Release(true); }
    void Send() override {
        if (sent_ || done_) return;
        sent_ = true;
        // fetch() itself would read other schemes (blob:, data:): web addresses only, as on the desktop.
        if (!sdl::IsOpenableUrl(url_)) {
            Finish(Result::ConnectionError, "Unsupported protocol");
            return;
        }
        nlohmann::json h = headers_;
        js_http_start(id_, url_.c_str(), h.dump().c_str(), static_cast<int>(timeout_ * 1000), static_cast<double>(maxBody_));
        started_ = true;
        (*active_)[id_] = this;
    }
    void Poll() {
        const int state = js_http_state(id_);
        if (state == 0) return;
        code_ = js_http_status(id_);
        // fetch follows redirects out of sight: the address it ended at gets the same check as
        // each hop on the desktop. (Hops in between are plain http only where the page is: an
        // https page's fetch refuses them as mixed content.)
        if (char* to = js_http_redirected_to(id_)) {
            const std::string target = to;
            std::free(to);
            const std::string why = !target.empty() && redirectCheck_ ? redirectCheck_(target) : "";
            if (!why.empty()) {
                Finish(Result::ConnectionError, "redirect refused: " + why);
                return;
            }
        }
        if (state == 1 || state == 3) {
            body_.resize(static_cast<std::size_t>(js_http_body_size(id_)));
            if (!body_.empty()) js_http_copy_body(id_, body_.data());
        }
        char* e = js_http_error(id_);
        std::string error = e ? e : "";
        std::free(e);
        Finish(state == 1 ? Result::Success : state == 3 ? Result::ProtocolError
                          : state == 4 ? Result::DataProcessingError : Result::ConnectionError,
               error);
    }
    void Detach() { Abort(); }

private:
    void AddHeader(const std::string& name, const std::string& value) override { headers_[name] = value; }
    void Released() override { Release(true); }
    void Release(bool abort) {
        // Makes repeated calls harmless: the destructor and Released() can both come here, and
        // only the first after a start does the work.
        if (!started_) return;
        started_ = false;
        // Asking for an abort after a normal end changes nothing, since the page aborts only
        // transfers whose state is still 0.
        js_http_forget(id_, abort ? 1 : 0);
        active_->erase(id_);
    }

    // Shared with FetchHttp, so a request that outlives the service can still erase itself from a
    // living map.
    std::shared_ptr<std::unordered_map<int, FetchRequest*>> active_;
    int id_;
    std::map<std::string, std::string> headers_;
    bool started_ = false;
};

// Hands out requests and polls the started ones. The caller owns each request; active_ only lists
// those between Send() and Release().
class FetchHttp : public IHttp {
public:
    ~FetchHttp() override {
        // Iterates over a copy because Release() erases from the shared map, which would break a
        // loop running over it.
        auto active = *active_;
        for (auto& [id, r] : active) r->Detach();
    }
    std::shared_ptr<HttpRequest> Get(const std::string& url) override {
        // Ids start at 1 and are not reused, so a new request cannot meet an older one's page
        // record.
        return std::make_shared<FetchRequest>(active_, ++lastId_, url);
    }
    void Poll() override {
        if (active_->empty()) return;
        polling_.clear();
        for (auto& [id, r] : *active_) polling_.push_back(r);
        for (FetchRequest* r : polling_) r->Poll();
    }

private:
    std::shared_ptr<std::unordered_map<int, FetchRequest*>> active_ = std::make_shared<std::unordered_map<int, FetchRequest*>>();
    // A member rather than a local, so its memory is reused from frame to frame.
    std::vector<FetchRequest*> polling_;
    int lastId_ = 0;
};

}  // namespace

std::unique_ptr<IBrowser> MakePageBrowser() {
    return sdl::MakeBrowserWithOpener([](const std::string& url) {
        js_open_tab(url.c_str());
        return true;  // with noopener the browser never says whether the tab opened
    });
}
std::unique_ptr<IHaptics> MakePageHaptics() { return std::make_unique<PageHaptics>(); }
std::unique_ptr<IClipboard> MakePageClipboard() { return std::make_unique<PageClipboard>(); }
std::unique_ptr<ISpeech> MakePageSpeech() { return std::make_unique<PageSpeech>(); }
std::unique_ptr<INetwork> MakePageNetwork(bool offline) { return std::make_unique<PageNetwork>(offline); }
std::unique_ptr<IHttp> MakeFetchHttp() { return std::make_unique<FetchHttp>(); }
std::unique_ptr<IDataFolder> MakePageDataFolder(const std::string& absolutePath) {
    return std::make_unique<PageDataFolder>(MakeDataFolder(absolutePath));
}

}  // namespace eng::web

// The page could not keep a change to the saved data (0: neither its journal nor IndexedDB took
// it), or keeps them again (1). Told only when that changes.
extern "C" EMSCRIPTEN_KEEPALIVE void akshar_data_kept(int kept) {
    // Any nonzero value counts as kept. PageDataFolder::lastWriteKept() returns this flag from now
    // on.
    eng::web::g_dataKept = kept != 0;
    if (kept)
        eng::Log::Info("Saved data is kept again");
    else
        eng::Log::Error("The browser could not keep the saved data (storage full?); the next change tries again");
}
