#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Graphics.h"

namespace eng {

// Key-value settings store (the phone's preferences). Desktop: one JSON file in the data
// folder, flushed at the end of any frame in which it changed and on Save(); every write
// replaces the file atomically. Save() also keeps a last good copy beside it (the same text,
// written the same way; also refreshed from a start that read the file cleanly). A value that
// is neither a text nor a 32-bit integer (2^31, 1e400, 1.5, an object) is refused on its own
// and logged; the last good copy's value is used in its place when it has one. A file that does
// not read at all is moved aside (kept), logged, and the last good copy read instead; without
// one the store starts empty. loadRecovery() says what the load had to do. A failed write is
// logged once per streak and tried again at the next change or Save; lastSaveOk() tells the
// caller, who decides what the player hears of it.
class ISettingsStore {
public:
    // What reading the stored settings had to do: nothing, take values from the last good
    // copy, or do without some (defaults used).
    enum class Recovery { None, Recovered, Lost };
    virtual ~ISettingsStore() = default;
    virtual int GetInt(const std::string& key, int defaultValue = 0) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void Save() = 0;          // write now if changed
    virtual void EndOfFrame() = 0;    // flush if changed this frame
    // False from a failed write (in Save or a frame's flush) until a write succeeds again.
    virtual bool lastSaveOk() const = 0;
    // Also counts a value read later as the wrong type (a text where an integer is asked for):
    // the last good copy's value is returned then when it has one of the right type.
    virtual Recovery loadRecovery() const { return Recovery::None; }
    // The value the last good copy held when the store was read, for a caller that finds the
    // current one outside its own range (a negative balance); none when it had no such value.
    virtual std::optional<int> LastGoodInt(const std::string&) const { return std::nullopt; }
    virtual std::optional<std::string> LastGoodString(const std::string&) const { return std::nullopt; }
};

// The persistent data folder: whole-file reads and writes. Writes go to a temporary file, are
// flushed and renamed over the old one. Reads accept (and drop) a UTF-8 byte-order mark.
class IDataFolder {
public:
    virtual ~IDataFolder() = default;
    virtual std::string Path() const = 0;                       // absolute folder path
    virtual std::string PathOf(const std::string& name) const = 0;  // folder joined with name
    virtual bool Exists(const std::string& name) const = 0;
    virtual std::optional<std::string> ReadText(const std::string& name) const = 0;
    virtual bool WriteText(const std::string& name, const std::string& text) = 0;  // atomic
    virtual bool Remove(const std::string& name) = 0;
    virtual bool MoveAside(const std::string& name, std::string* newName = nullptr) = 0;  // keep a bad file
    // False while a change that was written will still not survive a restart (a browser that
    // could not store it: storage full), until a later change is kept. On the desktop a write
    // that succeeded is kept, and a failed one is WriteText's false.
    virtual bool lastWriteKept() const { return true; }
};

// Resources packed with the game (the assets folder next to the executable, in the install
// prefix, or in the source tree). Names are relative paths like "art/tile.png", "Hindi.json".
class IResources {
public:
    virtual ~IResources() = default;
    virtual std::string Root() const = 0;
    virtual std::optional<std::string> LoadText(const std::string& name) = 0;  // error logged when missing
    virtual SpriteRef LoadSprite(const std::string& name) = 0;                // cached; nullptr when missing
    virtual AudioClipRef LoadClip(const std::string& name) = 0;               // cached; nullptr when missing
    virtual bool Exists(const std::string& name) const = 0;
    virtual std::vector<std::string> List(const std::string& folder) const = 0;  // file names in a folder
};

// Local clock and time zone (the process time zone, TZ respected).
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t NowUtcSeconds() = 0;                       // Unix seconds
    virtual std::int64_t NowUtcTicks() = 0;                         // 100 ns ticks since 0001-01-01 UTC
    virtual std::int64_t UtcOffsetSeconds(std::int64_t utcSeconds) = 0;  // local - UTC at that moment
};
// Tests: a clock that stands still until moved.
class ManualClock : public IClock {
public:
    std::int64_t utcTicks = 0;     // 100 ns ticks since 0001-01-01 UTC
    std::int64_t offsetSeconds = 0;
    std::int64_t NowUtcSeconds() override;
    std::int64_t NowUtcTicks() override { return utcTicks; }
    std::int64_t UtcOffsetSeconds(std::int64_t) override { return offsetSeconds; }
    void AdvanceSeconds(double s) { utcTicks += static_cast<std::int64_t>(s * 1e7); }
};
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kUnixEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks since 0001-01-01

class IBrowser {
public:
    virtual ~IBrowser() = default;
    virtual bool Open(const std::string& url) = 0;  // http and https only; others refused and logged
    std::vector<std::string> opened;                // every accepted address, for tests
};

// The system clipboard (the desktop's; a page's is the browser's, and it shares through the
// phone's share sheet where there is one).
class IClipboard {
public:
    // Where ShareText sent a text: nowhere, the clipboard, or the share sheet (the player picks
    // an app there, or closes it).
    enum class Handover { Refused, Copied, Shared };
    virtual ~IClipboard() = default;
    virtual bool SetText(const std::string& text) = 0;  // false when the system refused it
    virtual Handover ShareText(const std::string& text) { return SetText(text) ? Handover::Copied : Handover::Refused; }
    std::vector<std::string> copied;                    // every text handed over, for tests
};

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual bool SupportsPredefinedEffects() = 0;
    virtual void PlayPredefined(int effectId) = 0;
    virtual void HeavyImpact() = 0;
    std::vector<std::string> calls;  // "effect 3", "heavy" ... every call is recorded
};

// Adding the game to the phone's home screen, where the browser offers it (a page's install
// prompt). The desktop has none.
class IInstall {
public:
    virtual ~IInstall() = default;
    virtual bool offered() = 0;  // the browser offers it now
    virtual void Prompt() = 0;   // the browser's own question; used up once asked
};

class INetwork {
public:
    virtual ~INetwork() = default;
    virtual bool IsReachable() = 0;  // an interface other than loopback is up, unless --offline
};

// HTTP GET. Transfers run in the platform's network layer (libcurl multi, polled once per frame
// by App); everything observed on the main thread. TLS verification is on.
class HttpRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    virtual ~HttpRequest() = default;
    virtual const std::string& url() const = 0;
    virtual void SetHeader(const std::string& name, const std::string& value) = 0;
    virtual void SetTimeoutSeconds(long seconds) = 0;  // 0: none
    virtual void SetMaxBodyBytes(long long bytes) = 0;  // 0: no limit; over it: DataProcessingError
    // Asked with each redirect target before it is followed; a non-empty answer refuses it and
    // the request ends as a ConnectionError with that text. A backend that follows redirects
    // must ask it at every hop.
    using RedirectCheck = std::function<std::string(const std::string& url)>;
    virtual void SetRedirectCheck(RedirectCheck check) { redirectCheck_ = std::move(check); }
    virtual void Send() = 0;
    virtual bool isDone() const = 0;
    virtual Result result() const = 0;
    virtual long responseCode() const = 0;
    virtual const std::string& error() const = 0;  // error text on failure
    virtual const std::string& body() const = 0;
    virtual void Abort() = 0;

protected:
    RedirectCheck redirectCheck_;
};
class IHttp {
public:
    virtual ~IHttp() = default;
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url) = 0;
    virtual void Poll() = 0;  // once per frame
};

class IQuit {
public:
    virtual ~IQuit() = default;
    virtual void Quit() = 0;
    bool requested = false;
};

// The services in use. App installs desktop implementations; tests install their own.
struct Services {
    ISettingsStore* settings = nullptr;
    IDataFolder* data = nullptr;
    IResources* resources = nullptr;
    IClock* clock = nullptr;
    IBrowser* browser = nullptr;
    IHaptics* haptics = nullptr;
    IClipboard* clipboard = nullptr;
    INetwork* network = nullptr;
    IInstall* install = nullptr;  // none on the desktop
    IHttp* http = nullptr;
    IQuit* quit = nullptr;
    static Services& Get();
};

// Ownership of a data folder for the life of the process, so that two copies of the game never
// write over each other's saves. Desktop: an exclusive flock on kFolderLockFile in the folder,
// dropped by the kernel when the process ends, however it ends.
class FolderLock {
public:
    virtual ~FolderLock() = default;
};
inline constexpr const char* kFolderLockFile = "akshar.lock";
// The folder is created if missing. nullptr only when another process holds it (*why says so);
// a folder that cannot take the lock file at all is logged and played without one.
std::unique_ptr<FolderLock> LockDataFolder(const std::string& absolutePath, std::string* why);

// Desktop and test implementations.
std::unique_ptr<ISettingsStore> MakeJsonSettingsStore(IDataFolder* folder, const std::string& fileName = "settings.json");
std::unique_ptr<ISettingsStore> MakeMemorySettingsStore();
std::unique_ptr<IDataFolder> MakeDataFolder(const std::string& absolutePath);  // creates it
std::string DefaultDataFolderPath();  // $XDG_DATA_HOME/akshar or ~/.local/share/akshar
std::unique_ptr<IResources> MakeResources(const std::string& rootOrEmpty = "");  // empty: search
std::unique_ptr<IClock> MakeSystemClock();
std::unique_ptr<IBrowser> MakeDesktopBrowser();
std::unique_ptr<IBrowser> MakeRecordingBrowser();  // accepts http(s), opens nothing
std::unique_ptr<IHaptics> MakeDesktopHaptics();     // game-controller rumble when present
std::unique_ptr<IHaptics> MakeRecordingHaptics(bool supportsEffects = true);
std::unique_ptr<IClipboard> MakeDesktopClipboard();    // SDL's
std::unique_ptr<IClipboard> MakeRecordingClipboard();  // keeps the texts, copies nothing
std::unique_ptr<INetwork> MakeDesktopNetwork(bool offline);
std::unique_ptr<IHttp> MakeCurlHttp();
std::unique_ptr<IQuit> MakeQuit();  // sets requested; App stops after the frame

}  // namespace eng
