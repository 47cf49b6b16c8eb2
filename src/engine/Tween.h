#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Math.h"

namespace eng {

class GameObject;
class Image;
class Text;

// The full Penner set.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};
float Evaluate(Ease e, float t);  // t in [0, 1]; every curve gives 0 at 0 and 1 at 1

enum class LoopType { Restart, Yoyo };

// A handle to a running tween or sequence. Copyable; all copies refer to the same tween.
// A tween dies with its target object. Tweens advance after the frame's updates and routines.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: for ever
    Tween& OnComplete(std::function<void()> fn);                     // after the last loop
    Tween& From(Vec3 from);                                          // start value instead of current
    void Kill(bool complete = false);                                // complete: jump to the end value first
    bool IsActive() const;
    bool IsPlaying() const;

    struct State;
    explicit Tween(std::shared_ptr<State> s) : s_(std::move(s)) {}
    const std::shared_ptr<State>& state() const { return s_; }

private:
    std::shared_ptr<State> s_;
};

// Shake amounts are written in world units of the game's scene view, whose 1280-unit tall
// reference canvas is 12.8 of them high: one world unit is 100 canvas units.
constexpr float kCanvasUnitsPerWorldUnit = 100.f;
constexpr float WorldUnitsToCanvas(float worldUnits) { return worldUnits * kCanvasUnitsPerWorldUnit; }

// Tween factories. The start value is taken when the tween starts (after its delay), not when it
// is made, unless From() is given.
namespace Tweens {
Tween Scale(GameObject* target, Vec3 to, float duration);
Tween LocalMove(GameObject* target, Vec3 to, float duration);
Tween AnchorPos(GameObject* target, Vec2 to, float duration);
Tween Move(GameObject* target, Vec3 worldTo, float duration);
Tween RotateZ(GameObject* target, float toDegrees, float duration);  // absolute angle; no wrapping
Tween ImageColor(Image* target, Color to, float duration);
Tween TextColor(Text* target, Color to, float duration);
// Horizontal shake (x only) with this amplitude in canvas units, ending where it began. On a
// child that a layout group places it moves the child's layout offset, so the layout keeps it;
// elsewhere it moves the local position. Killed early, the target goes back to rest.
Tween ShakeX(GameObject* target, float amplitude, float duration, int vibrato = 10);
// A generic value tween: calls setter with values eased from `from` to `to`; dies with owner.
Tween Float(GameObject* owner, float from, float to, float duration, std::function<void(float)> setter);
// Kill every tween whose target is go.
void KillAll(GameObject* go, bool complete = false);
int ActiveCount();
}  // namespace Tweens

// Steps played one after another. The sequence's own ease applies to its whole timeline (the
// steps keep the default ease of linear unless set).
class Sequence {
public:
    Sequence();
    Sequence& Append(Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& Join(Tween t);  // plays with the previous step
    Sequence& SetEase(Ease e);
    Sequence& SetDelay(float seconds);
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
    Sequence& OnComplete(std::function<void()> fn);
    void Kill(bool complete = false);
    bool IsActive() const;
    Tween AsTween() const;

private:
    Tween t_;
};

// Advanced once per frame by App (and by tests).
void UpdateTweens(float dt);
void KillAllTweens();

}  // namespace eng
