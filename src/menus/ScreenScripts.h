#pragma once
#include <string>

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"

// Small scripts that screens attach to their objects.

// Keeps a panel inside the screen's safe area (notches, rounded corners) by its anchors.
class AutoResizePanel : public eng::Component {
public:
    eng::RectTransform* panel = nullptr;
    eng::Rect safeArea;      // the safe area last applied, screen pixels, y up
    eng::Rect lastSafeArea;  // the safe area read this frame

    void RefreshPanel(eng::Rect r);
    void OnEnable() override;
    void Update() override;
};

// Drives the "isPressed" flag of the object's animator from pointer presses.
class ButtonAnim : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    void OnEnable() override;
    void OnPointerDown(const eng::PointerEvent&) override;
    void OnPointerUp(const eng::PointerEvent&) override;

private:
    void SetPressed(bool pressed);
};

// Plays "blup" on every tap of the button on the same object.
class ButtonClick : public eng::Component {
public:
    eng::Button* myButton = nullptr;
    void Start() override;
};

// Passes the label's own text through the display text converter once, on first run, so
// Hindi typed into a screen shows in the game's display font.
class ChangeTextInHindi : public eng::Component {
public:
    void Start() override;
};
// The same for rich text labels (our labels are one kind, so it differs only by name).
class ChangeTextMeshHindi : public eng::Component {
public:
    void Start() override;
};

// Reveals a label's text one UTF-16 code unit at a time.
class TypeWriterEffect : public eng::Component {
public:
    float delay = 0.04f;
    std::string currentText;
    inline static TypeWriterEffect* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void ShowTextAnim(const std::string& fullText);
    eng::Routine ShowText(std::string fullText);
};

namespace menus {
// The first `units` UTF-16 code units of a UTF-8 text, as UTF-8. A cut that would split a
// surrogate pair keeps the pair out.
std::string PrefixUtf16(const std::string& utf8, std::size_t units);
std::size_t Utf16Length(const std::string& utf8);
}  // namespace menus
