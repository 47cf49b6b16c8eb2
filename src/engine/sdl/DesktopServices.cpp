// Desktop stand-ins for the phone's browser and vibration.
#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/sdl/SdlBackend.h"

namespace eng {

namespace {

// Makes a refused address fit for one log line: at most its first 200 bytes, with control bytes
// such as a newline turned into '?'. Bytes from 0x80 up pass unchanged, so UTF-8 stays readable.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 200)) out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    return out;
}

class Browser : public IBrowser {
public:
    explicit Browser(std::function<bool(const std::string&)> opener) : opener_(std::move(opener)) {}
    bool Open(const std::string& url) override {
        if (!sdl::IsOpenableUrl(url)) {
            Log::Error("Browser: refused to open \"" + Printable(url) + "\": only http and https addresses are opened");
            return false;
        }
        // Recorded before the opener runs, so the list also holds addresses that failed to open,
        // but not refused ones.
        opened.push_back(url);
        if (!opener_(url)) {
            Log::Error("Browser: could not open " + url);
            return false;
        }
        return true;
    }

private:
    std::function<bool(const std::string&)> opener_;
};

// Rumble on the first connected game controller; phones vibrate, a desk has no motor otherwise.
class DesktopHaptics : public IHaptics {
public:
    ~DesktopHaptics() override {
        if (pad_) SDL_GameControllerClose(pad_);
    }
    bool SupportsPredefinedEffects() override { return true; }
    void PlayPredefined(int effectId) override {
        // Recorded even when no controller is there to rumble.
        calls.push_back("effect " + std::to_string(effectId));
        // The phone's ids: 0 click, 1 double click, 2 tick, 5 heavy click.
        switch (effectId) {
            case 2: Rumble(0x2000, 0x4000, 20); break;
            case 1: Rumble(0x6000, 0x8000, 80); break;
            case 5: Rumble(0xA000, 0xC000, 60); break;
            // Click (0) and any id not listed above share this medium pulse.
            default: Rumble(0x5000, 0x7000, 40); break;
        }
    }
    void HeavyImpact() override {
        calls.push_back("heavy");
        Rumble(0xC000, 0xFFFF, 50);
    }

private:
    // Keeps one controller open between calls. Once it is unplugged, its handle is closed and the
    // search starts again, so a pad connected later is picked up by the next rumble.
    SDL_GameController* Pad() {
        if (pad_ && SDL_GameControllerGetAttached(pad_)) return pad_;
        if (pad_) SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
        const int n = SDL_NumJoysticks();
        // A controller that fails to open leaves pad_ null, so the loop goes on to the next one.
        for (int i = 0; i < n && !pad_; ++i)
            if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
        return pad_;
    }
    // Strengths run from 0 to 0xFFFF for the low and high frequency motors. Without a controller
    // this does nothing.
    void Rumble(Uint16 low, Uint16 high, Uint32 ms) {
        if (SDL_GameController* p = Pad()) SDL_GameControllerRumble(p, low, high, ms);
    }
    SDL_GameController* pad_ = nullptr;
};

}  // namespace

namespace sdl {

bool IsOpenableUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0) hostStart = 8;
    else if (lower.rfind("http://", 0) == 0) hostStart = 7;
    else return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;  // no host
    // Spaces and control characters never belong in an address; refusing them keeps the
    // launcher from seeing anything but one clean URL.
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

std::unique_ptr<IBrowser> MakeBrowserWithOpener(std::function<bool(const std::string&)> opener) {
    return std::make_unique<Browser>(std::move(opener));
}

}  // namespace sdl

std::unique_ptr<IBrowser> MakeDesktopBrowser() {
    return std::make_unique<Browser>([](const std::string& url) {
        // SDL_OpenURL returns 0 on success. Open has already refused any zero byte, so c_str()
        // passes the whole address.
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::Error(std::string("SDL_OpenURL failed: ") + SDL_GetError());
        return false;
    });
}

std::unique_ptr<IHaptics> MakeDesktopHaptics() { return std::make_unique<DesktopHaptics>(); }

namespace {
class DesktopClipboard : public IClipboard {
public:
    bool SetText(const std::string& text) override {
        // Kept even when SDL then fails to set the clipboard.
        copied.push_back(text);
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        Log::Error(std::string("SDL_SetClipboardText failed: ") + SDL_GetError());
        return false;
    }
};
}  // namespace

std::unique_ptr<IClipboard> MakeDesktopClipboard() { return std::make_unique<DesktopClipboard>(); }

}  // namespace eng
