/*
 * Drives the running game the way a player would, for scripts and tests: it finds objects in the
 * World, pushes pointer, key and text events into Input, and steps App so that the game reacts to
 * them. Actions lay the UI out first, turn an object's corners into screen points and spend whole
 * frames between press and release. The queries read the same object tree or draw list and return
 * lines of text. RunScriptText sits on top, mapping each script line to one of these calls and
 * stopping at the first that fails.
 */
#include "engine/TestDriver.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include <utf8cpp/utf8.h>

#include "engine/AppState.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace eng {

namespace {
// Depth-first search, parent before children and earlier siblings first, so the first match in
// tree order wins when names repeat. An inactive object ends the search of its whole subtree, so
// nothing hidden is returned.
GameObject* FindByName(GameObject* go, const std::string& name) {
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (auto& ch : go->children())
        if (auto f = FindByName(ch.get(), name)) return f;
    return nullptr;
}

// Takes the midpoint of two opposite corners, which stays the centre however the object is rotated
// or scaled.
Vec2 ScreenCentre(GameObject* go) {
    Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    Vec2 mid{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    return WorldToScreen(mid);
}

}  // namespace

// The upright box around the four corners on screen, so a rotated object gives a box larger than
// itself. Corners at (10,20), (10,50), (40,50) and (40,20) give x 10, y 20, width 30, height 30.
Rect Driver::ScreenRect(GameObject* go) {
    Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    // The limits start inside out, so the first corner replaces all four of them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& w : c) {
        Vec2 p = WorldToScreen(w);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
bool OnScreen(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= Screen::width() && p.y <= Screen::height(); }

// True when an enabled Text on go or below it holds exactly this text: "Play" does not match "Play
// again". Inactive branches are skipped.
bool LabelReads(GameObject* go, const std::string& text) {
    if (!go->activeInHierarchy()) return false;
    if (auto* t = go->GetComponent<Text>(); t && t->enabled() && t->text() == text) return true;
    for (auto& ch : go->children())
        if (LabelReads(ch.get(), text)) return true;
    return false;
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Accepts a number only when it fills the whole string: "1.5" passes, "1.5s" does not. The empty
// string is refused first, because strtof would stop at its terminator and it would pass as 0.
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0';
}
}  // namespace

// Tries the argument as a path first, then as a bare name among active objects, scene roots before
// persistent ones. The path lookup is not limited to active objects here, so Tap and Drag check
// that themselves.
GameObject* Driver::Find(const std::string& pathOrName) {
    auto& w = World::Get();
    if (auto* go = w.FindByPath(pathOrName); go && !go->destroyed()) return go;
    for (auto* list : {&w.roots(), &w.persistentRoots()})
        for (auto& r : *list)
            if (auto f = FindByName(r.get(), pathOrName)) return f;
    return nullptr;
}

void Driver::Frames(int n) {
    for (int i = 0; i < n && !App::Get().quitRequested(); ++i) App::Get().Step();
}

// Counts game time, not frames. At least one frame runs, even for 0 seconds, and the small slack
// keeps a rounding error in the summed frame times from costing an extra frame.
void Driver::Wait(float seconds) {
    double until = Time::timeAsDouble() + seconds;
    do {
        App::Get().Step();
    } while (Time::timeAsDouble() + 1e-6 < until && !App::Get().quitRequested());
}

bool Driver::Tap(const std::string& pathOrName) { return Tap(Find(pathOrName)); }

// True means that the press and release were sent at go's centre, not that go received them. The
// point is worked out once before any frame runs, so go is not touched again even if the press
// makes the game destroy it.
bool Driver::Tap(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    RunLayout();  // positions as they will be drawn
    Vec2 p = ScreenCentre(go);
    if (!OnScreen(p)) return false;
    // Whatever is on top at that point gets the tap, as with a finger.
    Input::Push({InputEvent::Type::PointerDown, p});
    // Press and release fall in separate frames, so the game sees the pointer held down for one.
    Frames(1);
    Input::Push({InputEvent::Type::PointerUp, p});
    Frames(1);
    return true;
}

bool Driver::TapText(const std::string& text) {
    RunLayout();
    std::vector<DrawItem> items;
    CollectDrawOrder(items);
    // Topmost first: a popup's button wins over the screen below it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        GameObject* go = it->graphic->gameObject();
        for (GameObject* g = go; g; g = g->parent()) {
            auto* b = g->GetComponent<Button>();
            if (!b) continue;
            // The label is looked for under the button, not only on the graphic the walk started
            // from, so a button is found through its background as well as through its text.
            if (b->interactable && b->isActiveAndEnabled() && LabelReads(g, text) && OnScreen(ScreenCentre(g))) return Tap(g);
            // Only the nearest Button above a graphic is considered; if it does not fit, the walk
            // goes on with the next graphic rather than with an outer button.
            break;
        }
    }
    return false;
}

bool Driver::Drag(const std::string& pathOrName, float dx, float dy, int steps) {
    GameObject* go = Find(pathOrName);
    if (!go || !go->activeInHierarchy()) return false;
    RunLayout();
    Vec2 p = ScreenCentre(go);
    if (!OnScreen(p)) return false;
    // At least one move is sent between press and release, even when steps is 0 or negative.
    steps = std::max(steps, 1);
    Input::Push({InputEvent::Type::PointerDown, p});
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
        // Each move is measured from the start point, so no error builds up: dx 100 in 4 steps
        // gives offsets 25, 50, 75 and 100.
        float k = static_cast<float>(i) / steps;
        Input::Push({InputEvent::Type::PointerMove, Vec2{p.x + dx * k, p.y + dy * k}});
        Frames(1);
    }
    Input::Push({InputEvent::Type::PointerUp, Vec2{p.x + dx, p.y + dy}});
    Frames(1);
    return true;
}

// Runs one frame with the key down and leaves the release queued, so the caller must step another
// frame before the key is up.
void Driver::PressKey(Key k) {
    InputEvent down{InputEvent::Type::KeyDown, {}};
    down.key = k;
    Input::Push(down);
    Frames(1);
    InputEvent up{InputEvent::Type::KeyUp, {}};
    up.key = k;
    Input::Push(up);  // goes up in the next frame
}

bool Driver::TypeText(const std::string& utf8) {
    if (!Input::textInputActive()) return false;
    std::u32string cps;
    try {
        // The whole text is decoded before anything is sent, so malformed UTF-8 types nothing
        // instead of a part.
        cps = utf8::utf8to32(utf8);
    } catch (const utf8::exception&) {
        return false;
    }
    for (char32_t c : cps) {
        // A space is sent as a key press as well as text, with the release one frame later. It
        // therefore takes two frames and other characters one: "a b" takes four.
        if (c == U' ') {
            InputEvent down{InputEvent::Type::KeyDown, {}};
            down.key = Key::Space;
            Input::Push(down);
        }
        InputEvent text{InputEvent::Type::Text, {}};
        text.text = utf8::utf32to8(std::u32string(1, c));
        Input::Push(text);
        if (c == U' ') {
            InputEvent up{InputEvent::Type::KeyUp, {}};
            up.key = Key::Space;
            Frames(1);
            Input::Push(up);
        }
        Frames(1);
    }
    return true;
}

namespace {
// A label a player could read: some text, not fully transparent (whether it is drawn at all is
// the caller's walk).
bool Legible(const Text& t) { return !t.text().empty() && t.color.a > 0; }
}  // namespace

// Labels come in draw order, the topmost last, and keep their line breaks.
std::vector<std::string> Driver::VisibleLabels() const {
    RunLayout();
    std::vector<DrawItem> items;
    CollectDrawOrder(items);
    std::vector<std::string> out;
    for (auto& it : items)
        if (auto* t = dynamic_cast<Text*>(it.graphic); t && Legible(*t)) out.push_back(t->text());
    return out;
}

namespace {
// The texts of the shown labels on go and under it, tree order, " | " between them; line breaks
// and tabs become spaces so that one object stays one line.
void AppendLabels(GameObject* go, std::string& out) {
    if (!go->activeInHierarchy()) return;
    if (auto* t = go->GetComponent<Text>(); t && t->enabled() && Legible(*t)) {
        if (!out.empty()) out += " | ";
        for (char c : t->text()) out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    }
    for (auto& ch : go->children()) AppendLabels(ch.get(), out);
}

// Adds one line per active object whose name starts with prefix: name, x, y, width, height, 1 or 0
// for a usable button, then its labels, as in "PlayButton 120 640 240 80 1 Play". An empty prefix
// matches every name.
void CollectObjects(GameObject* go, const std::string& prefix, std::vector<std::string>& out) {
    if (!go->activeInHierarchy()) return;
    if (go->name().compare(0, prefix.size(), prefix) == 0) {
        const Rect r = Driver::ScreenRect(go);
        auto* b = go->GetComponent<Button>();
        const bool interactable = b && b->interactable && b->isActiveAndEnabled();
        auto px = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
        std::string line = go->name() + " " + px(r.x) + " " + px(r.y) + " " + px(r.width) + " " + px(r.height) + " " +
                           (interactable ? "1" : "0");
        std::string labels;
        AppendLabels(go, labels);
        if (!labels.empty()) line += " " + labels;
        out.push_back(std::move(line));
    }
    // Children are visited whether or not the parent matched, so a matching child gets a line of
    // its own and its labels also appear in a matching parent's line.
    for (auto& ch : go->children()) CollectObjects(ch.get(), prefix, out);
}
}  // namespace

// Walks the object tree, not the draw list, so active objects that are off the screen or covered
// by others are listed too.
std::vector<std::string> Driver::VisibleObjects(const std::string& namePrefix) const {
    RunLayout();  // positions as they will be drawn
    std::vector<std::string> out;
    auto& w = World::Get();
    for (auto* list : {&w.roots(), &w.persistentRoots()})
        for (auto& r : *list)
            if (!r->destroyed()) CollectObjects(r.get(), namePrefix, out);
    return out;
}

std::vector<std::string> Driver::VisibleTexts(const std::string& namePrefix) const {
    RunLayout();
    std::vector<DrawItem> items;
    CollectDrawOrder(items);
    std::vector<std::string> out;
    for (auto& it : items) {
        auto* t = dynamic_cast<Text*>(it.graphic);
        if (!t || !Legible(*t)) continue;
        GameObject* go = t->gameObject();
        if (go->name().compare(0, namePrefix.size(), namePrefix) != 0) continue;
        // A scaled parent draws the letters scaled too.
        const Rect r = t->rectTransform()->rect();
        const Rect drawn = ScreenRect(go);
        const float base = r.height * CanvasScale();
        // The drawn height over the unscaled height gives the parents' scale. With height 40,
        // canvas scale 2 and a drawn height of 120, k is 120 / 80 = 1.5, and font size 20 is
        // reported as 60 pixels. A label without height counts as unscaled.
        const float k = base > 0 ? drawn.height / base : 1;
        const long px = std::lround(t->drawnFontSize() * CanvasScale() * k);
        std::string line = go->name() + " " + std::to_string(px) + " ";
        for (char c : t->text()) line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        out.push_back(std::move(line));
    }
    return out;
}

std::string Driver::SceneName() const { return World::Get().activeSceneName(); }

bool Driver::Screenshot(const std::string& pngPath) {
    if (!Graphics()) return false;
    // Steps a frame when none has been rendered yet, so that there is a picture to save.
    if (!State().rendered) Frames(1);
    return Graphics()->SaveScreenshot(pngPath);
}

int Driver::RunScript(const std::string& path, std::ostream& out, std::ostream& err) {
    std::ifstream f(path);
    if (!f) {
        err << "cannot read the script " << path << "\n";
        return 1;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return RunScriptText(ss.str(), out, err);
}

// Returns 0 when the script ends or the game quits, and 1 at the first failing line, after writing
// the reason to err; later lines are not run.
int Driver::RunScriptText(const std::string& text, std::ostream& out, std::ostream& err) {
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        err << "script line " << lineNo << ": " << msg << "\n";
        return 1;
    };
    while (std::getline(in, raw)) {
        // Counted before blank lines and # comments are skipped, so the number in an error matches
        // the script as an editor shows it.
        ++lineNo;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        auto sp = line.find_first_of(" \t");
        std::string cmd = line.substr(0, sp);
        std::string arg = sp == std::string::npos ? "" : Trim(line.substr(sp));
        if (cmd == "wait") {
            float s;
            if (!ParseFloat(arg, s) || s < 0) return fail("wait needs a number of seconds, got '" + arg + "'");
            Wait(s);
        } else if (cmd == "frames") {
            float n;
            if (!ParseFloat(arg, n) || n < 0) return fail("frames needs a count, got '" + arg + "'");
            // A fraction is dropped: 2.9 runs two frames.
            Frames(static_cast<int>(n));
        } else if (cmd == "tap") {
            if (arg.empty()) return fail("tap needs a path");
            if (!Tap(arg)) return fail("tap: nothing visible to tap at '" + arg + "'");
        } else if (cmd == "tap-text") {
            if (arg.empty()) return fail("tap-text needs a text");
            if (!TapText(arg)) return fail("tap-text: no visible button reads '" + arg + "'");
        } else if (cmd == "drag") {
            // The path may contain spaces: the last two words are the distances.
            auto s2 = arg.find_last_of(" \t");
            // Steps back over the last word and the spaces before it to find where DX begins. In
            // "Board/Tile 3 40 -20" the path is "Board/Tile 3", dx 40 and dy -20. With fewer than
            // three words s1 is npos, which is tested before any substr uses it.
            auto s1 = s2 == std::string::npos ? std::string::npos : arg.find_last_of(" \t", arg.find_last_not_of(" \t", s2));
            float dx, dy;
            if (s1 == std::string::npos || !ParseFloat(Trim(arg.substr(s1, s2 - s1)), dx) ||
                !ParseFloat(Trim(arg.substr(s2)), dy))
                return fail("drag needs PATH DX DY");
            std::string p = Trim(arg.substr(0, s1));
            if (!Drag(p, dx, dy)) return fail("drag: nothing visible to drag at '" + p + "'");
        } else if (cmd == "key") {
            Key k = KeyFromName(arg);
            if (k == Key::Unknown) return fail("unknown key '" + arg + "'");
            PressKey(k);
            // Delivers the key release that PressKey left queued, so the next command starts with
            // the key up.
            Frames(1);
        } else if (cmd == "type") {
            // The rest of the line, as typed; keep a leading or trailing space by quoting it.
            std::string t = arg;
            // Trim has already removed outer spaces, so the quotes are what protects them. A lone
            // quote mark is typed as it is, and an empty pair is refused below.
            if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
            if (t.empty()) return fail("type needs a text");
            if (!TypeText(t)) return fail("type: the game is not taking text input");
        } else if (cmd == "screenshot") {
            if (arg.empty()) return fail("screenshot needs a file name");
            if (!Screenshot(arg)) return fail("cannot write the screenshot " + arg);
            out << "screenshot " << arg << "\n";
        } else if (cmd == "print-scene") {
            out << SceneName() << "\n";
        } else if (cmd == "print-labels") {
            for (auto& l : VisibleLabels()) out << l << "\n";
        } else if (cmd == "print-objects") {
            for (auto& o : VisibleObjects(arg)) out << o << "\n";
        } else if (cmd == "print-texts") {
            for (auto& o : VisibleTexts(arg)) out << o << "\n";
        } else if (cmd == "print-view") {
            out << Screen::width() << " " << Screen::height() << "\n";
        } else if (cmd == "print-opened") {
            if (auto* b = Services::Get().browser)
                for (auto& u : b->opened) out << u << "\n";
        } else if (cmd == "quit") {
            App::Get().RequestQuit();
            return 0;
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        // A command may itself make the game quit, such as a tap on an exit button. That ends the
        // script as a success, with the remaining lines unread.
        if (App::Get().quitRequested()) return 0;
    }
    return 0;
}

}  // namespace eng
