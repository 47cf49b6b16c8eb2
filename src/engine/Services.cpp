/*
 * Supplies the desktop side of the engine's services: files in a data folder, settings, assets,
 * time, and small stand-alone ones such as the network check and the quit request. The classes
 * defined here sit in unnamed namespaces, and callers get them through the Make functions as
 * interface pointers. Settings travel through the data folder: values live in a map, a change
 * marks it dirty, and EndOfFrame, Save or destruction writes the whole map as JSON. Save also
 * renews a last good copy, which loading and wrongly typed reads fall back on. Assets are looked
 * up under one root, and sprites and clips are cached by name. Browser, clipboard and haptics
 * record requests without carrying them out.
 */
#include "engine/Services.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace eng {

Services& Services::Get() {
    // Built on the first call, and the language makes that first construction thread-safe.
    static Services s;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Data folder

namespace {
// A stored file name must stay inside the folder.
bool SafeName(const std::string& name) {
    // Absolute names and backslashes are refused outright, so '/' is the one separator the loop
    // below has to split on.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    std::stringstream ss(name);
    std::string part;
    // Checks part by part, so "a..b" passes while "a/../b" and "a//b" do not.
    while (std::getline(ss, part, '/'))
        if (part == ".." || part.empty()) return false;
    return true;
}

std::string StripBom(std::string s) {
    // The casts matter: where char is signed, the byte 0xEF reads as a negative number and would
    // never equal 0xEF.
    if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
        static_cast<unsigned char>(s[2]) == 0xBF)
        s.erase(0, 3);
    return s;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream ss;
    // An empty file comes back as an empty string, not nullopt: inserting nothing sets the fail
    // bit on ss, which is not looked at.
    ss << f.rdbuf();
    if (f.bad()) return std::nullopt;
    return ss.str();
}

class DataFolder : public IDataFolder {
public:
    explicit DataFolder(std::string path) : path_(std::move(path)) {
        std::error_code ec;
        // A folder that already exists is no error. A failure is only logged, so the object is
        // still built and later writes report their own errors.
        fs::create_directories(path_, ec);
        if (ec) Log::Error("Cannot create the data folder " + path_ + ": " + ec.message());
    }
    std::string Path() const override { return path_; }
    std::string PathOf(const std::string& name) const override { return path_ + "/" + name; }
    bool Exists(const std::string& name) const override {
        std::error_code ec;
        // Tests the name without logging, unlike Check, so asking about a refused name is a quiet
        // false.
        return SafeName(name) && fs::is_regular_file(PathOf(name), ec);
    }
    std::optional<std::string> ReadText(const std::string& name) const override {
        // A refused name, a missing file and an unreadable one all give nullopt; only the refused
        // name is logged here.
        if (!Check(name)) return std::nullopt;
        auto text = ReadFile(PathOf(name));
        if (!text) return std::nullopt;
        return StripBom(std::move(*text));
    }
    // Replaces a file as a whole: the text goes to a temporary file beside it, is forced to disk
    // and then renamed over the old one. Until the rename the old content stays untouched, so a
    // failure at any earlier step loses only the new text.
    bool WriteText(const std::string& name, const std::string& text) override {
        if (!Check(name)) return false;
        const std::string finalPath = PathOf(name);
        // The temporary file must be in the same folder, because rename cannot cross file systems.
        // The process id keeps two running processes from writing into the same temporary file.
        const std::string tmp = finalPath + ".tmp-" + std::to_string(::getpid());
        // O_TRUNC clears what an earlier process with the same id may have left under this name.
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return Fail(name, "cannot create " + tmp, "");
        const char* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            // write may take fewer bytes than asked, so the loop moves on by n: with 10 bytes left
            // and n = 4, the next call starts 4 bytes later with 6 left.
            ssize_t n = ::write(fd, p, left);
            // A signal that interrupts the call before anything was written is no failure; the
            // same bytes are tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Kept before close, which may overwrite errno.
                int err = errno;
                ::close(fd);
                return Fail(name, std::string("write failed: ") + std::strerror(err), tmp);
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        // Must come before the rename. Otherwise a power loss could leave the final name pointing
        // at content that never reached the disk.
        if (::fsync(fd) != 0) {
            int err = errno;
            ::close(fd);
            return Fail(name, std::string("fsync failed: ") + std::strerror(err), tmp);
        }
        // Some file systems report a write error only at close, so the old file is not replaced
        // until this succeeds.
        if (::close(fd) != 0) return Fail(name, std::string("close failed: ") + std::strerror(errno), tmp);
        if (::rename(tmp.c_str(), finalPath.c_str()) != 0)
            return Fail(name, std::string("rename failed: ") + std::strerror(errno), tmp);
        // The rename is a change to the directory, which needs its own sync to survive a power
        // loss.
        SyncFolder();
        RemoveLeftovers(name);
        // Ends the failure streak, so the next failed write of this file is logged again.
        failing_.erase(name);
        return true;
    }
    bool Remove(const std::string& name) override {
        if (!Check(name)) return false;
        std::error_code ec;
        // Also false when there was no such file to remove.
        return fs::remove(PathOf(name), ec);
    }
    // Renames a damaged file to the first free numbered name, so the next write under the old name
    // does not destroy it. If settings.json.corrupt-1 exists, the file becomes
    // settings.json.corrupt-2. newName may be null and is set only on success.
    bool MoveAside(const std::string& name, std::string* newName) override {
        if (!Check(name) || !Exists(name)) return false;
        for (int n = 1; n < 10000; ++n) {
            std::string aside = name + ".corrupt-" + std::to_string(n);
            std::error_code ec;
            if (fs::exists(PathOf(aside), ec)) continue;
            fs::rename(PathOf(name), PathOf(aside), ec);
            if (ec) {
                Log::Error("Cannot move " + PathOf(name) + " aside: " + ec.message());
                return false;
            }
            if (newName) *newName = aside;
            return true;
        }
        return false;
    }

private:
    bool Check(const std::string& name) const {
        if (SafeName(name)) return true;
        Log::Error("Refusing a data file name outside the data folder: " + name);
        return false;
    }
    bool Fail(const std::string& name, const std::string& why, const std::string& tmp) {
        // An empty tmp means the temporary file was never created, so there is nothing to unlink.
        if (!tmp.empty()) ::unlink(tmp.c_str());
        // A full disk fails every save until space comes back: once per streak is enough.
        if (failing_.insert(name).second) Log::Error("Cannot write " + PathOf(name) + ": " + why);
        return false;
    }
    std::set<std::string> failing_;  // files whose last write failed
    // Best effort: the new file is already in place by now, so a failure here does not turn the
    // write into a failed one.
    void SyncFolder() {
        int dfd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    // Temporary files left by a run that died between writing and renaming.
    void RemoveLeftovers(const std::string& name) {
        std::error_code ec;
        // Goes through the full path because a name may contain subfolders; the leftovers lie next
        // to the file itself.
        fs::path file(PathOf(name));
        std::string prefix = file.filename().string() + ".tmp-";
        for (auto& e : fs::directory_iterator(file.parent_path(), ec)) {
            std::string n = e.path().filename().string();
            // Matches at position 0 only, so leftovers of settings.json are removed and those of
            // other files stay. The file just written has already been renamed and no longer
            // carries this prefix.
            if (n.rfind(prefix, 0) == 0) fs::remove(e.path(), ec);
        }
    }
    std::string path_;
};
}  // namespace

std::unique_ptr<IDataFolder> MakeDataFolder(const std::string& absolutePath) {
    return std::make_unique<DataFolder>(absolutePath);
}

std::string DefaultDataFolderPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over, as the XDG convention asks, and HOME is tried next.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/akshar";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/akshar";
    // Without either variable the folder is taken relative to the working directory at the time of
    // the call.
    return fs::absolute("akshar-data").string();
}

// ---------------------------------------------------------------------------------------------
// Settings

namespace {
// Holds the values and the rules for when to write; where they go is left to Flush, which here
// only clears the dirty flag. JsonSettings overrides it to reach the disk.
class MemorySettings : public ISettingsStore {
public:
    int GetInt(const std::string& key, int def) override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        // Also true for the unsigned type the parser gives to non-negative numbers.
        // ReadSettingsText has refused values outside 32 bits, so the conversion to int fits.
        if (it->second.is_number_integer()) return it->second.get<int>();
        auto good = LastGoodInt(key);
        WrongType(key, "an integer", good.has_value());
        // The wrongly typed value stays in the map, so later reads come here again and get their
        // default, without a second log line.
        if (!good) return def;
        Set(key, *good);  // repaired on disk at the next flush
        return *good;
    }
    void SetInt(const std::string& key, int value) override { Set(key, value); }
    std::string GetString(const std::string& key, const std::string& def) override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        if (it->second.is_string()) return it->second.get<std::string>();
        auto good = LastGoodString(key);
        WrongType(key, "a text", good.has_value());
        if (!good) return def;
        Set(key, *good);
        return *good;
    }
    void SetString(const std::string& key, const std::string& value) override { Set(key, value); }
    // Looks at presence alone: a key can exist and still read as the default because its value has
    // the wrong type.
    bool HasKey(const std::string& key) override { return values_.count(key) > 0; }
    void DeleteKey(const std::string& key) override {
        if (values_.erase(key)) Changed();
    }
    void Save() override {
        // Lifts the pause a failed write has put on retries, so an explicit Save makes a new
        // attempt.
        retry_ = true;
        Flush();
    }
    void EndOfFrame() override {
        // Several changes in one frame end in one write, because Flush stores the whole map and
        // then clears the dirty flag.
        if (retry_) Flush();
    }
    bool lastSaveOk() const override { return saveOk_; }
    Recovery loadRecovery() const override { return recovery_; }

protected:
    virtual void Flush() { dirty_ = false; }
    virtual std::string sourceName() const { return "the settings"; }
    // A damaged value is reported once per key; the caller gets the last good copy's, else its
    // default.
    void WrongType(const std::string& key, const char* expected, bool fromLastGood) {
        // The early return also skips Worse, which is harmless for the repeat: the first report
        // for this key has already raised the recovery state.
        if (!warned_.insert(key).second) return;
        Log::Error("Settings value '" + key + "' in " + sourceName() + " is not " + expected +
                   (fromLastGood ? "; using the last good copy's" : "; using the default"));
        Worse(fromLastGood ? Recovery::Recovered : Recovery::Lost);
    }
    void Worse(Recovery r) {
        // Only ever raises the state, so a later, milder event cannot hide a loss. This relies on
        // the enumerators being numbered from mildest to worst.
        if (static_cast<int>(r) > static_cast<int>(recovery_)) recovery_ = r;
    }
    Recovery recovery_ = Recovery::None;
    std::set<std::string> warned_;
    void Changed() {
        dirty_ = true;
        retry_ = true;
    }
    void Set(const std::string& key, nlohmann::json v) {
        auto it = values_.find(key);
        // Writing an equal value is not a change and causes no file write. JSON numbers compare by
        // value, so a 5 loaded as unsigned equals a 5 set as int.
        if (it != values_.end() && it->second == v) return;
        values_[key] = std::move(v);
        Changed();
    }
    std::map<std::string, nlohmann::json> values_;
    // True while the map holds something the last successful flush did not store.
    bool dirty_ = false;
    bool retry_ = true;  // false after a failed write: tried again on the next change or Save
    bool saveOk_ = true;
};

// Reads a settings text as a flat object, refusing damaged entries one by one. nlohmann gives up
// on the whole text at a number no double holds (1e400), so such a number is put down as null,
// noted under its key, and the text read again.
class SettingsSax {
public:
    using json = nlohmann::json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // With false, the DOM builder does not throw on errors. It builds straight into out, which
    // must therefore outlive this object and may be half filled after a failure.
    explicit SettingsSax(json& out) : dom_(out, false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& t) { return dom_.number_float(v, t); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return ++depth_, dom_.start_object(n); }
    bool end_object() { return --depth_, dom_.end_object(); }
    bool start_array(std::size_t n) { return ++depth_, dom_.start_array(n); }
    bool end_array() { return --depth_, dom_.end_array(); }
    bool key(string_t& k) {
        // Keeps the top-level key only. For {"a":{"b":1e400}} the number is noted under "a", the
        // entry that ReadSettingsText then refuses.
        if (depth_ == 1) key_ = k;
        return dom_.key(k);
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        failed_ = true;
        // 406 is the library's id for a number out of range. Any other error leaves overflowEnd at
        // npos, which tells the caller that the text cannot be repaired.
        if (ex.id == 406) {
            overflowEnd = position;
            overflowToken = token;
            overflowKey = key_;
        }
        return false;
    }
    // Both are needed: parse_error above does not pass the error on to dom_, while dom_ can find
    // errors of its own.
    bool failed() const { return failed_ || dom_.is_errored(); }

    // Offset just behind the offending number, so its first character is at overflowEnd minus the
    // token's length.
    std::size_t overflowEnd = std::string::npos;
    std::string overflowToken, overflowKey;

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    std::string key_;
    bool failed_ = false;
};

// ok says only that the text was an object; single entries may still have been refused.
struct SettingsRead {
    bool ok = false;  // an object was read
    std::map<std::string, nlohmann::json> values;
    std::map<std::string, std::string> refused;  // key -> why, for the log
};

// Takes its own copy of the text because it edits it between attempts. The parser stops at the
// first number it cannot hold, so each pass repairs one: 63 of them still leave the 64th pass for
// a clean read, and with 64 the text is given up.
SettingsRead ReadSettingsText(std::string text) {
    SettingsRead r;
    std::map<std::string, std::string> overflowed;
    nlohmann::json j;
    // A settings file holds a few dozen values; past that many such numbers it is garbage.
    for (int tries = 0; tries < 64; ++tries) {
        j = nlohmann::json();
        SettingsSax sax(j);
        const bool parsed = nlohmann::json::sax_parse(text, &sax, nlohmann::json::input_format_t::json, true) && !sax.failed();
        if (parsed) break;
        // In {"a":1e400} the token is 5 long and ends at offset 10, so characters 5 to 9 are
        // replaced and the next pass reads {"a":null}.
        const std::size_t len = sax.overflowToken.size();
        // Ordinary syntax errors leave here with ok false. The comparison makes sure that the
        // token really stands at the computed place before anything is overwritten.
        if (sax.overflowEnd == std::string::npos || len == 0 || sax.overflowEnd < len ||
            text.compare(sax.overflowEnd - len, len, sax.overflowToken) != 0)
            return r;
        overflowed[sax.overflowKey] = sax.overflowToken;
        text.replace(sax.overflowEnd - len, len, "null");
        // Drops the half-built object. If the passes run out, j is null and the object check below
        // refuses the text.
        j = nlohmann::json();
    }
    if (!j.is_object()) return r;
    r.ok = true;
    for (auto& [k, v] : j.items()) {
        // Must come first: the number was replaced by null, so the later branches would report it
        // as a wrong type and lose the original token. The integer branch then catches values such
        // as 3000000000, which JSON can hold but a 32-bit int cannot.
        if (auto o = overflowed.find(k); o != overflowed.end())
            r.refused[k] = "is out of range (" + o->second + ")";
        else if (v.is_number_integer() && !(v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT32_MAX
                                                                   : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX))
            r.refused[k] = "is out of range (" + v.dump() + ")";
        else if (v.is_number_integer() || v.is_string())
            r.values[k] = v;
        else
            r.refused[k] = "is neither an integer nor a text";
    }
    return r;
}

// "settings.json" -> "settings.last-good.json"
std::string LastGoodName(const std::string& file) {
    const std::string ext = ".json";
    // A name without the ending, or one that is nothing but ".json", gets the suffix appended:
    // "prefs" becomes "prefs.last-good".
    if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
        return file.substr(0, file.size() - ext.size()) + ".last-good" + ext;
    return file + ".last-good";
}

// Adds a file and its last good copy to the in-memory store. The folder is borrowed, not owned,
// and must outlive this object because the destructor may still write. With a null folder nothing
// is read or written and the values live in memory only.
class JsonSettings : public MemorySettings {
public:
    JsonSettings(IDataFolder* folder, std::string file)
        : folder_(folder), file_(std::move(file)), lastGoodFile_(LastGoodName(file_)) {
        Load();
    }
    // Has to happen here, since by the time the base destructor runs this class's Flush is no
    // longer reachable. It ignores retry_, so changes held back after a failed write get one last
    // attempt; the last good copy is not renewed.
    ~JsonSettings() override { Flush(); }

    void Save() override {
        // Runs first because the copy may be taken only from text that is known to be in the main
        // file: the flush sets mainText_ and saveOk_ and clears dirty_. When both texts are equal
        // the second write is skipped.
        MemorySettings::Save();
        // What was just written, or read cleanly at the start, becomes the last good copy.
        if (folder_ && saveOk_ && !dirty_ && mainText_ && mainText_ != lastGoodText_ && folder_->WriteText(lastGoodFile_, *mainText_))
            lastGoodText_ = mainText_;
    }
    // Answers from the copy as read at the start; later calls to Save do not change these values.
    std::optional<int> LastGoodInt(const std::string& key) const override {
        auto it = lastGood_.find(key);
        if (it == lastGood_.end() || !it->second.is_number_integer()) return std::nullopt;
        return it->second.get<int>();
    }
    std::optional<std::string> LastGoodString(const std::string& key) const override {
        auto it = lastGood_.find(key);
        if (it == lastGood_.end() || !it->second.is_string()) return std::nullopt;
        return it->second.get<std::string>();
    }

private:
    // Tries the main file, then the last good copy, then starts empty. It never writes a settings
    // file itself but sets dirty_, so that the first flush does.
    void Load() {
        if (!folder_) return;
        const bool hasMain = folder_->Exists(file_);
        const bool hasLastGood = folder_->Exists(lastGoodFile_);
        if (!hasMain && !hasLastGood) return;  // a first start

        std::optional<SettingsRead> lastGood;
        if (hasLastGood) {
            // Kept even if it turns out unreadable: it then differs from the main text, and the
            // next successful Save overwrites the bad copy.
            lastGoodText_ = folder_->ReadText(lastGoodFile_);
            SettingsRead g = lastGoodText_ ? ReadSettingsText(*lastGoodText_) : SettingsRead{};
            if (g.ok) {
                lastGood = std::move(g);
                lastGood_ = lastGood->values;
            } else {
                Log::Error("The last good copy " + lastGoodFile_ + " is unreadable");
            }
        }

        std::optional<std::string> text = hasMain ? folder_->ReadText(file_) : std::nullopt;
        SettingsRead main = text ? ReadSettingsText(*text) : SettingsRead{};
        // One bad entry does not cost the whole file: readable values are taken and each refused
        // one is replaced from the copy or dropped.
        if (main.ok) {
            values_ = main.values;
            for (auto& [k, why] : main.refused) {
                auto good = lastGood_.find(k);
                if (good != lastGood_.end()) {
                    values_[k] = good->second;
                    Log::Error("Settings value '" + k + "' in " + file_ + " " + why + "; using the last good copy's");
                    Worse(Recovery::Recovered);
                } else {
                    Log::Error("Settings value '" + k + "' in " + file_ + " " + why + "; dropped");
                    Worse(Recovery::Lost);
                }
            }
            if (main.refused.empty()) {
                mainText_ = text;  // read cleanly: Save() keeps it as the last good copy
            } else {
                dirty_ = true;  // written back without the refused values at the first flush
            }
            return;
        }

        std::string what;
        if (hasMain) {
            std::string aside;
            // The unreadable file is moved away before anything is written, so its content stays
            // available under the new name.
            what = folder_->MoveAside(file_, &aside) ? "Settings file " + file_ + " is unreadable; kept as " + aside
                                                     : "Settings file " + file_ + " is unreadable";
        } else {
            what = "Settings file " + file_ + " is missing";
        }
        if (lastGood) {
            values_ = lastGood->values;
            Log::Error(what + ", read the last good copy " + lastGoodFile_ + " instead");
            // If the copy had refused entries of its own, those values are gone, which counts as a
            // loss and not as a full recovery.
            Worse(lastGood->refused.empty() ? Recovery::Recovered : Recovery::Lost);
            dirty_ = true;  // a readable file again at the first flush
        } else {
            Log::Error(what + ", starting with empty settings");
            Worse(Recovery::Lost);
            dirty_ = true;  // told once: the next start reads a file again
        }
    }
    std::string sourceName() const override { return file_; }
    void Flush() override {
        if (!dirty_ || !folder_) return;
        // Starts as an object and not as the default null, so empty settings are written as {} and
        // pass the object check on the next start.
        nlohmann::json j = nlohmann::json::object();
        // The map is sorted by key, so equal values always give the same text, which the
        // comparison in Save depends on.
        for (auto& [k, v] : values_) j[k] = v;
        std::string text = j.dump(2) + "\n";
        saveOk_ = folder_->WriteText(file_, text);
        if (saveOk_) {
            dirty_ = false;
            // Recorded only after a successful write, so it never describes text the file does not
            // hold.
            mainText_ = std::move(text);
        } else {
            // EndOfFrame now stays idle until a change or Save sets the flag again; dirty_ remains
            // true, so nothing is forgotten.
            retry_ = false;  // a full disk must not log an error every frame (WriteText logged why)
        }
    }
    IDataFolder* folder_;
    // The order matters: members are initialised as declared, and lastGoodFile_ is computed from
    // file_.
    std::string file_, lastGoodFile_;
    std::optional<std::string> mainText_;      // what the file holds, as last read cleanly or written
    std::optional<std::string> lastGoodText_;  // what the last good copy holds
    std::map<std::string, nlohmann::json> lastGood_;  // its values, as read at the start
};
}  // namespace

std::unique_ptr<ISettingsStore> MakeJsonSettingsStore(IDataFolder* folder, const std::string& fileName) {
    return std::make_unique<JsonSettings>(folder, fileName);
}
std::unique_ptr<ISettingsStore> MakeMemorySettingsStore() { return std::make_unique<MemorySettings>(); }

// ---------------------------------------------------------------------------------------------
// Resources

namespace {
std::string ExeDir() {
    std::error_code ec;
    // On Linux this link names the running program, so assets are found whatever the working
    // directory is. A failure gives an empty string, and MakeResources then skips the candidates
    // next to the program.
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}

bool IsDir(const std::string& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

class Resources : public IResources {
public:
    explicit Resources(std::string root) : root_(std::move(root)) {}
    std::string Root() const override { return root_; }

    std::optional<std::string> LoadText(const std::string& name) override {
        // The bare name is tried first, so a name that already has its extension works, and
        // "levels" falls through to levels.json and then levels.txt.
        auto path = Resolve(name, {"", ".json", ".txt"});
        if (!path) {
            Missing(name);
            return std::nullopt;
        }
        auto text = ReadFile(*path);
        if (!text) {
            Missing(name);
            return std::nullopt;
        }
        return StripBom(std::move(*text));
    }
    SpriteRef LoadSprite(const std::string& name) override {
        // Backslashes and trailing slashes are evened out, so "ui\\icon" and "ui/icon" share one
        // cache entry.
        std::string key = Normalize(name);
        auto it = sprites_.find(key);
        if (it != sprites_.end()) return it->second;
        SpriteRef sprite;
        auto path = Resolve(name, {"", ".png"});
        // The graphics backend has to be set before the first request for a picture: without it
        // the result is null, and that null is cached as well.
        if (path && Graphics()) {
            if (auto tex = Graphics()->LoadTexture(*path)) {
                sprite = std::make_shared<Sprite>();
                sprite->texture = tex;
                sprite->name = fs::path(key).stem().string();
            }
        }
        if (!sprite) Missing(name);
        sprites_[key] = sprite;  // a missing picture is reported once
        return sprite;
    }
    AudioClipRef LoadClip(const std::string& name) override {
        std::string key = Normalize(name);
        auto it = clips_.find(key);
        if (it != clips_.end()) return it->second;
        AudioClipRef clip;
        auto path = Resolve(name, {"", ".wav", ".ogg", ".mp3"});
        if (path && Audio()) clip = Audio()->Load(*path);
        if (!clip) Missing(name);
        // Null is cached here too, so a missing clip is searched for and logged once, and stays
        // missing for the life of this object.
        clips_[key] = clip;
        return clip;
    }
    bool Exists(const std::string& name) const override { return Resolve(name, {"", ".json", ".txt", ".png", ".wav"}).has_value(); }
    std::vector<std::string> List(const std::string& folder) const override {
        std::vector<std::string> out;
        std::string f = Normalize(folder);
        // SafeName refuses the empty name, but here it stands for the root folder and is let
        // through.
        if (!SafeName(f) && !f.empty()) return out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(root_ + "/" + f, ec))
            if (e.is_regular_file(ec)) out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes the result the same on every run.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    static std::string Normalize(std::string name) {
        std::replace(name.begin(), name.end(), '\\', '/');
        while (!name.empty() && name.back() == '/') name.pop_back();
        return name;
    }
    std::optional<std::string> Resolve(const std::string& name, std::initializer_list<const char*> exts) const {
        std::string n = Normalize(name);
        // An empty root is how MakeResources marks that no assets folder exists; every lookup then
        // ends here.
        if (root_.empty() || !SafeName(n)) return std::nullopt;
        for (const char* ext : exts) {
            std::string p = root_ + "/" + n + ext;
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return p;
        }
        return std::nullopt;
    }
    void Missing(const std::string& name) const { Log::Error("Resource not found: " + name); }

    std::string root_;
    std::map<std::string, SpriteRef> sprites_;
    std::map<std::string, AudioClipRef> clips_;
};
}  // namespace

std::unique_ptr<IResources> MakeResources(const std::string& rootOrEmpty) {
    // A root given by the caller is used as it is, without a check or a search. Otherwise the
    // first existing candidate wins, with the environment variable ahead of the folders near the
    // program.
    if (!rootOrEmpty.empty()) return std::make_unique<Resources>(rootOrEmpty);
    std::vector<std::string> candidates;
    if (const char* env = std::getenv("AKSHAR_ASSETS")) candidates.push_back(env);
    std::string exe = ExeDir();
    if (!exe.empty()) {
        candidates.push_back(exe + "/assets");
        candidates.push_back(exe + "/../share/akshar/assets");
    }
#ifdef AKSHAR_INSTALL_ASSETS
    candidates.push_back(AKSHAR_INSTALL_ASSETS);
#endif
#ifdef AKSHAR_SOURCE_ASSETS
    candidates.push_back(AKSHAR_SOURCE_ASSETS);
#endif
    for (auto& c : candidates)
        if (IsDir(c)) return std::make_unique<Resources>(fs::weakly_canonical(c).string());
    std::string looked;
    for (auto& c : candidates) looked += (looked.empty() ? "" : ", ") + c;
    Log::Error("No assets folder found (looked in: " + looked + ")");
    // Returns a working object and not null, so callers need no check: its lookups simply find
    // nothing.
    return std::make_unique<Resources>("");
}

// ---------------------------------------------------------------------------------------------
// Clock

std::int64_t ManualClock::NowUtcSeconds() {
    std::int64_t t = utcTicks - kUnixEpochTicks;
    std::int64_t s = t / kTicksPerSecond;
    // Division rounds towards zero, so one tick before 1970 gives s = 0 with remainder -1 and is
    // corrected to -1. Exactly one second before gives -1 with remainder 0 and stays.
    if (t % kTicksPerSecond < 0) --s;  // floor for times before 1970
    return s;
}

namespace {
class SystemClock : public IClock {
public:
    // localtime_r is not required to read the time zone settings itself, so they are loaded once
    // here.
    SystemClock() { ::tzset(); }
    std::int64_t NowUtcSeconds() override {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
    std::int64_t NowUtcTicks() override {
        using namespace std::chrono;
        auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        // Ten ticks make a microsecond, so a tick is 100 ns; the epoch constant moves the zero
        // point from 1970 to that of the ticks.
        return kUnixEpochTicks + us * 10;
    }
    // Takes the moment as an argument because the offset changes with daylight saving time. It is
    // positive east of Greenwich, and 0 if the conversion fails.
    std::int64_t UtcOffsetSeconds(std::int64_t utcSeconds) override {
        std::time_t t = static_cast<std::time_t>(utcSeconds);
        std::tm tm{};
        if (!::localtime_r(&t, &tm)) return 0;
        return tm.tm_gmtoff;
    }
};

class RecordingBrowser : public IBrowser {
public:
    bool Open(const std::string& url) override {
        std::string lower = url;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) {
            Log::Error("Refusing to open an address that is not http or https: " + url);
            return false;
        }
        opened.push_back(url);
        return true;
    }
};

class RecordingHaptics : public IHaptics {
public:
    explicit RecordingHaptics(bool effects) : effects_(effects) {}
    bool SupportsPredefinedEffects() override { return effects_; }
    // Records the call whatever SupportsPredefinedEffects answers; choosing between an effect and
    // HeavyImpact is up to the caller.
    void PlayPredefined(int effectId) override { calls.push_back("effect " + std::to_string(effectId)); }
    void HeavyImpact() override { calls.push_back("heavy"); }

private:
    bool effects_;
};

class DesktopNetwork : public INetwork {
public:
    explicit DesktopNetwork(bool offline) : offline_(offline) {}
    // Looks for one network interface that is up, running and not the loopback. No packet is sent,
    // so true means that a link exists, not that a server answers.
    bool IsReachable() override {
        if (offline_) return false;
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0) return false;
        bool up = false;
        for (ifaddrs* a = list; a; a = a->ifa_next) {
            unsigned f = a->ifa_flags;
            if ((f & IFF_UP) && (f & IFF_RUNNING) && !(f & IFF_LOOPBACK)) {
                up = true;
                break;
            }
        }
        ::freeifaddrs(list);
        return up;
    }

private:
    bool offline_;
};

class Quitter : public IQuit {
public:
    // Only raises a flag; the process runs on until something reads it and ends the program.
    void Quit() override { requested = true; }
};
}  // namespace

std::unique_ptr<IClock> MakeSystemClock() { return std::make_unique<SystemClock>(); }
std::unique_ptr<IBrowser> MakeRecordingBrowser() { return std::make_unique<RecordingBrowser>(); }

namespace {
class RecordingClipboard : public IClipboard {
public:
    bool SetText(const std::string& text) override {
        copied.push_back(text);
        return true;
    }
};
}  // namespace
std::unique_ptr<IClipboard> MakeRecordingClipboard() { return std::make_unique<RecordingClipboard>(); }
std::unique_ptr<IHaptics> MakeRecordingHaptics(bool supportsEffects) {
    return std::make_unique<RecordingHaptics>(supportsEffects);
}
std::unique_ptr<INetwork> MakeDesktopNetwork(bool offline) { return std::make_unique<DesktopNetwork>(offline); }
std::unique_ptr<IQuit> MakeQuit() { return std::make_unique<Quitter>(); }

}  // namespace eng
