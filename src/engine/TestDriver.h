#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Math.h"

namespace eng {

class GameObject;

// Drives the real frame loop headless: taps, drags and keys go through the same input path as
// a player's. Used by tests/e2e and by `akshar --headless --script FILE`.
class Driver {
public:
    // Finds an object by path ("Canvas/Panel/Button") or, failing that, by name (first active
    // object with that name, depth first).
    static GameObject* Find(const std::string& pathOrName);
    // The object's rectangle as drawn, in window pixels (top-left corner, y down).
    static Rect ScreenRect(GameObject* go);

    void Frames(int n);
    void Wait(float seconds);  // runs frames until this much (virtual) time has passed
    bool Tap(const std::string& pathOrName);          // false: nothing found or not visible
    bool Tap(GameObject* go);
    bool TapText(const std::string& text);            // first visible interactable button whose own or child label reads text
    bool Drag(const std::string& pathOrName, float dxPixels, float dyPixels, int steps = 8);
    void PressKey(Key k);
    // Text as a keyboard types it: one code point a frame through text input, a space also as
    // the Space key. False (nothing sent) while the game has text input off, as a keyboard
    // would type into nothing.
    bool TypeText(const std::string& utf8);
    std::vector<std::string> VisibleLabels() const;  // every visible label's text, tree order
    // "name x y w h interactable[ labels]" for each shown object whose name starts with prefix
    // (all when empty), tree order: its rectangle in view pixels (x, y of the top-left corner,
    // y down; headless, the view is the window), 1 when it carries an enabled, interactable
    // button, else 0, then, when it has any, the texts of the shown labels on it and under it
    // (" | " between them; the rest of the line, so they may hold spaces).
    std::vector<std::string> VisibleObjects(const std::string& namePrefix = "") const;
    // "name size text" for each drawn label whose object's name starts with prefix, draw order:
    // its letters' size in view pixels as drawn (after any shrink to fit), then its text.
    std::vector<std::string> VisibleTexts(const std::string& namePrefix = "") const;
    std::string SceneName() const;
    bool Screenshot(const std::string& pngPath);     // renders a frame if none was rendered

    // Script mode: one command a line (wait, frames, tap, tap-text, drag, key, type, screenshot,
    // print-scene, print-labels, print-objects [PREFIX], print-texts [PREFIX], print-view, print-opened, quit; '#'
    // starts a comment). print-view prints the view's size, "W H", the pixels print-objects
    // counts in. print-opened lists the addresses handed to the browser service so far. Returns the process exit code:
    // 0, or 1 after one clear error line on `err` for an unknown command or a tap that finds nothing.
    int RunScript(const std::string& path, std::ostream& out, std::ostream& err);
    int RunScriptText(const std::string& text, std::ostream& out, std::ostream& err);
};

}  // namespace eng
