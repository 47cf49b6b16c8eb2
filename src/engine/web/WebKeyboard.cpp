// The phone's own keyboard in the page. A touch-only phone raises its keyboard only for a focused
// text field, so the page keeps a hidden one and focuses it when the game asks. What the keyboard
// commits there (a key's letter, an input method's word: Gboard's Hindi transliteration) reaches
// the game as typed text, the same Text events SDL makes of a desktop keyboard's typing.
// Exactly one path per letter: the field's keypress never reaches SDL's window listener (which
// would make its own text of it); the letter comes from the field's beforeinput instead. Keys
// SDL knows (Backspace, Enter, Escape) still arrive as keys through SDL's keydown.
#include <emscripten.h>

#include <string>

#include "engine/Input.h"
#include "engine/web/WebServices.h"

namespace eng::web {

namespace {

// clang-format off
// Only a page with a touch screen has a keyboard to raise (a desktop browser types through SDL).
EM_JS(int, js_keyboard_install, (), {
    var touch = (navigator.maxTouchPoints || 0) > 0 ||
                (typeof matchMedia === "function" && matchMedia("(pointer: coarse)").matches);
    if (!touch) return 0;
    var ak = Module.akshar = Module.akshar || {};
    if (ak.keyboard) return 1;
    var field = document.createElement("input");
    field.id = "akshar-keyboard";
    field.type = "text";
    field.setAttribute("autocomplete", "off");
    field.setAttribute("autocorrect", "off");
    field.setAttribute("autocapitalize", "off");
    field.setAttribute("spellcheck", "false");
    field.setAttribute("enterkeyhint", "done");
    field.setAttribute("aria-label", "keyboard");
    // Out of sight and out of the way; 16 px so that a phone does not zoom in on focus.
    field.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;" +
                          "margin:0;font-size:16px;pointer-events:none;caret-color:transparent;background:transparent;";
    document.body.appendChild(field);
    var composing = false;
    var wake = function () { if (ak.wake) ak.wake(); };
    // The key behind the edit, when it was one SDL knows (a hardware keyboard's Space or
    // Backspace): SDL has played that key already, so the edit adds only its text.
    var lastKey = 0;
    var send = function (text) {
        var keyed = lastKey === 32;
        lastKey = 0;
        if (!text) return;
        ak.keyboardTexts = (ak.keyboardTexts || 0) + 1;
        Module.ccall("akshar_screen_text", null, ["string", "number"], [text, keyed ? 0 : 1]);
        wake();
    };
    field.addEventListener("keydown", function (e) { lastKey = e.keyCode; });
    var empty = function () { if (!composing) field.value = ""; };
    field.addEventListener("keypress", function (e) { e.stopPropagation(); });
    field.addEventListener("compositionstart", function () { composing = true; });
    field.addEventListener("compositionend", function (e) {
        composing = false;
        send(e.data);
        setTimeout(empty, 0);  // the field's own copy of the word goes after its last input event
    });
    field.addEventListener("beforeinput", function (e) {
        if (composing || e.isComposing) return;  // the word comes whole at compositionend
        if (e.inputType === "insertText" || e.inputType === "insertReplacementText") {
            e.preventDefault();
            send(e.data || (e.dataTransfer && e.dataTransfer.getData("text/plain")) || "");
        } else if (e.inputType === "deleteContentBackward") {
            e.preventDefault();
            var keyed = lastKey === 8;
            lastKey = 0;
            if (keyed) return;
            Module.ccall("akshar_screen_backspace", null, [], []);
            wake();
        }
    });
    field.addEventListener("input", empty);
    field.addEventListener("blur", function () {
        composing = false;
        field.value = "";
        Module.ccall("akshar_keyboard_closed", null, [], []);
        wake();
    });
    ak.keyboard = field;
    return 1;
});
EM_JS(void, js_keyboard_show, (int on), {
    var field = Module.akshar && Module.akshar.keyboard;
    if (!field) return;
    if (!on) return field.blur();
    // A field that kept its focus after the phone's keyboard was hidden raises nothing when it
    // is focused again: it gives the focus up first.
    if (document.activeElement === field) field.blur();
    field.focus({ preventScroll: true });
});
// clang-format on

}  // namespace

void InstallPageKeyboard() {
    if (!js_keyboard_install()) return;  // no touch screen: no such keyboard, the button stays hidden
    Input::SetScreenKeyboardSwitch([](bool on) { js_keyboard_show(on ? 1 : 0); });
}

void RemovePageKeyboard() { Input::SetScreenKeyboardSwitch(nullptr); }

}  // namespace eng::web

namespace {
void PushKey(eng::Key key) {
    eng::InputEvent down{eng::InputEvent::Type::KeyDown, {}};
    down.key = key;
    eng::Input::Push(down);
    eng::InputEvent up{eng::InputEvent::Type::KeyUp, {}};
    up.key = key;
    eng::Input::Push(up);
}
}  // namespace

extern "C" {

// Text the phone's keyboard committed. A space is also the Space key, as a desktop keyboard's
// space is both (it places what is typed so far), unless SDL had the key already (spaceKeys 0).
EMSCRIPTEN_KEEPALIVE void akshar_screen_text(const char* utf8, int spaceKeys) {
    const std::string text = utf8 ? utf8 : "";
    std::string run;
    auto flush = [&run] {
        if (run.empty()) return;
        eng::InputEvent ev{eng::InputEvent::Type::Text, {}};
        ev.text = run;
        eng::Input::Push(ev);
        run.clear();
    };
    for (char c : text) {
        if (c != ' ') {
            run += c;
            continue;
        }
        flush();
        run = " ";
        flush();
        if (spaceKeys) PushKey(eng::Key::Space);
    }
    flush();
}

// The phone keyboard's delete key, when it comes as an edit rather than a key.
EMSCRIPTEN_KEEPALIVE void akshar_screen_backspace() { PushKey(eng::Key::Backspace); }

EMSCRIPTEN_KEEPALIVE void akshar_keyboard_closed() { eng::Input::ScreenKeyboardClosed(); }

}  // extern "C"
