/*
 * Animates values over time. Each UpdateTweens call advances the listed states, turning elapsed
 * time into eased progress that a closure writes to the target. Handles share their state with the
 * list, so a setting changed through a handle acts on the running tween. A sequence is itself a
 * tween state whose steps sit on a timeline; it moves its children through Goto, and UpdateTweens
 * leaves adopted children to it. Callbacks can run in the middle of an update and may add or kill
 * tweens, so flags are set before calls and the list is cleaned up afterwards.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/Object.h"
#include "engine/Safe.h"
#include "engine/UI.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas joined end to end, each shifted to its own centre and lifted so that it peaks at
// 1. For t = 0.5 the second applies: 0.5 - 1.5 / 2.75 is about -0.045, which gives about 0.766.
float OutBounce(float t) {
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
    if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}
}  // namespace

// Both ends are returned exactly, whatever the formula would give; InExpo at 0 would otherwise
// start at 2^-10. In between, the Back and Elastic curves leave the range 0 to 1, so users of the
// result must accept overshoot.
float Evaluate(Ease e, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InQuint: return std::pow(t, 5.f);
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2;
        case Ease::InExpo: return std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - std::pow(2 * t, 2.f))) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
        case Ease::InElastic: return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic: return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        // c3 is c1 + 1 so that the curve still ends at 1. At t = 0.5 it gives about 0.338 - 0.425
        // = -0.088, the pull backwards before the move.
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        // The bounce out, mirrored in both time and value.
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only for a value outside the enum, which is treated as linear.
    return t;
}

// One record serves both kinds of tween: a plain one writes its value through apply, while a
// sequence leaves apply empty and uses the step fields. It is held by shared pointers from the
// list, from handles and from the steps of a sequence.
struct Tween::State {
    // Target liveness: the tween dies with it.
    std::weak_ptr<void> life;
    // An empty weak_ptr already counts as expired, so this flag tells a tween without a target
    // from one whose target has died.
    bool hasLife = false;
    GameObject* targetObject = nullptr;  // for KillAll
    const Component* targetComponent = nullptr;

    float duration = 0;
    float delay = 0;
    Ease ease = Ease::Linear;
    // A negative count repeats without end.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    std::function<void()> onStart;       // takes the start values
    std::function<void(float)> apply;    // eased progress 0..1 (may overshoot)
    std::function<void(Vec3)> fromHook;  // From(): sets the start value and shows it
    std::function<void()> onComplete;
    std::function<void()> onKill;  // killed before its end without completing

    // Once false it is never set back; UpdateTweens then removes the state from the list.
    bool active = true;
    bool started = false;
    bool inSequence = false;
    bool completeFired = false;  // inside a sequence: its own OnComplete ran this loop
    // Seconds since the tween was added, delay included. Only Advance adds to it, so a child in a
    // sequence does not use it: its time comes from the sequence.
    double elapsed = 0;

    // Sequence timeline.
    struct Step {
        float at = 0;
        std::shared_ptr<State> tween;
        std::function<void()> callback;
        bool fired = false;
        float lastTime = -1;  // step-local time at the last render
    };
    bool isSequence = false;
    std::vector<Step> steps;
    // Where Join places its tween: the start of the latest Append or AppendInterval.
    float lastAppendAt = 0;
    // The loop rendered last, or -1 before the first render.
    int seqLoop = -1;

    // Checks the destroyed flags as well as the token, because a target can be marked destroyed
    // while its memory is still held.
    bool TargetAlive() const {
        if (!hasLife) return true;
        if (life.expired()) return false;
        if (targetObject && targetObject->destroyed()) return false;
        if (targetComponent && targetComponent->destroyed()) return false;
        return true;
    }
    // The full length including the delay: delay 0.5, duration 2 and 3 loops give 6.5. An endless
    // tween counts as a single pass.
    float Span() const { return delay + duration * static_cast<float>(std::max(loops, 1)); }
};

namespace {
using StatePtr = std::shared_ptr<Tween::State>;

std::vector<StatePtr>& All() {
    static std::vector<StatePtr> all;
    return all;
}

// Runs once, when the delay is over, so the start value is the one the target has at that moment.
// The flag is set before the call so that onStart cannot run twice.
void Begin(Tween::State& s) {
    if (s.started) return;
    s.started = true;
    if (s.onStart) SafeCall(s.onStart);
}

// Declared ahead because RenderSequence and Goto call each other: a step can itself be a sequence.
bool Goto(Tween::State& s, float time);

void ApplyAt(Tween::State& s, float t) {
    float e = Evaluate(s.ease, t);
    if (s.apply) SafeCall([&] { s.apply(e); });
}

// Progress within the loops: loop index and t in [0, 1]; done when a finite count ran out.
// Frame steps add up with rounding errors, so an end within a tenth of a millisecond counts.
constexpr float kEndSlack = 1e-4f;
bool LoopPosition(const Tween::State& s, float local, int& loop, float& t) {
    // The zero-duration test comes first, which also keeps the divisions below from dividing by
    // zero.
    if (s.duration <= 0 || (s.loops >= 0 && local + kEndSlack >= s.duration * static_cast<float>(std::max(s.loops, 1)))) {
        loop = std::max(s.loops, 1) - 1;
        // A yoyo with an even count ends where it began.
        t = (s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0) ? 0.f : 1.f;
        return s.loops >= 0 || s.duration <= 0;
    }
    // With duration 2 and yoyo loops, local 2.5 is loop 1 at t = 0.25, turned round to 0.75. The
    // slack can pick the next loop slightly early, which makes t a little negative; the clamp
    // brings it back to 0.
    loop = static_cast<int>(std::floor((local + kEndSlack) / s.duration));
    t = std::clamp((local - static_cast<float>(loop) * s.duration) / s.duration, 0.f, 1.f);
    if (s.loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1 - t;
    return false;
}

// Places the steps for a playhead at head seconds. They go in list order and finished ones are
// written again at their end, so where two steps drive the same value the later one wins.
void RenderSequence(Tween::State& s, float head) {
    for (auto& st : s.steps) {
        float ct = head - st.at;
        if (st.tween) {
            auto& c = *st.tween;
            if (!c.active || !c.TargetAlive()) continue;
            if (ct < 0) {
                // Not reached yet; a yoyo running back past its start puts it at its start once.
                if (c.started && st.lastTime > 0) Goto(c, c.delay);
                st.lastTime = ct;
                continue;
            }
            bool end = Goto(c, std::min(ct, c.Span()));
            st.lastTime = ct;
            if (end && !c.completeFired) {
                // A finished child stays active so that it can play again in the next loop; this
                // flag keeps its onComplete from running on each later frame.
                c.completeFired = true;
                if (c.onComplete) SafeCall(c.onComplete);
            }
        } else if (st.callback && !st.fired && ct >= -kEndSlack) {
            // Marked before the call; the callback then stays quiet until RewindSequence clears
            // the mark for a new loop.
            st.fired = true;
            SafeCall(st.callback);
        }
    }
}

// A new loop: callbacks fire again. Restart loops also put every step back at its start, the
// last first, so the earliest step's start value is the one that shows.
void RewindSequence(Tween::State& s, bool toStart) {
    for (auto it = s.steps.rbegin(); it != s.steps.rend(); ++it) {
        it->fired = false;
        if (!it->tween) continue;
        it->tween->completeFired = false;
        // A step that has not started has no start value to return to, so it is left alone.
        if (toStart && it->tween->started && it->tween->active && it->tween->TargetAlive()) {
            Goto(*it->tween, it->tween->delay);
            it->lastTime = 0;
        }
    }
}

// Puts a tween at local time `time` (delay included); returns true when it reached its end.
bool Goto(Tween::State& s, float time) {
    // During the delay nothing is touched, not even the start value.
    if (time < s.delay) return false;
    Begin(s);
    int loop = 0;
    float t = 0;
    bool done = LoopPosition(s, time - s.delay, loop, t);
    if (!s.isSequence) {
        ApplyAt(s, t);
        return done;
    }
    if (loop != s.seqLoop) {
        if (s.seqLoop >= 0) {
            // Close the loop that just ended before starting the next one.
            bool wasBack = s.loopType == LoopType::Yoyo && (s.seqLoop % 2) == 1;
            // A frame can jump across the loop's end, so the old loop is first rendered at its
            // final position. Callbacks and completions between the last frame and that end still
            // fire. A yoyo's odd loops run backwards and so finish at 0.
            RenderSequence(s, wasBack ? 0.f : s.duration);
            RewindSequence(s, s.loopType == LoopType::Restart);
        }
        s.seqLoop = loop;
    }
    // The ease bends the playhead of the whole sequence, on top of the eases of the children.
    RenderSequence(s, Evaluate(s.ease, t) * s.duration);
    return done;
}

// Turned inactive before the callback, so the handle already reads as finished inside it and a
// Kill from there does nothing. The function is copied first because the callback may replace
// onComplete through a handle while it is running.
void Finish(Tween::State& s) {
    s.active = false;
    if (s.onComplete) {
        auto fn = s.onComplete;
        SafeCall(fn);
    }
}

void Advance(Tween::State& s, float dt) {
    if (!s.active) return;
    if (!s.TargetAlive()) {
        s.active = false;
        return;
    }
    s.elapsed += dt;
    // A callback inside Goto may have killed the tween, hence the second look at active: a killed
    // tween must not complete as well.
    if (Goto(s, static_cast<float>(s.elapsed)) && s.active) Finish(s);
}

// Puts the new state on the list at once, so a tween runs even if its handle is dropped. A
// negative duration becomes 0, which jumps to the end on the first update after the delay.
StatePtr Make(GameObject* owner, float duration) {
    auto s = std::make_shared<Tween::State>();
    s->duration = std::max(0.f, duration);
    if (owner) {
        s->life = owner->livenessToken();
        s->hasLife = true;
        s->targetObject = owner;
    }
    All().push_back(s);
    return s;
}

// An inactive state that is not on the list. Factories return it for a null target, so setters can
// still be chained and IsActive is false.
StatePtr Dead() {
    auto s = std::make_shared<Tween::State>();
    s->active = false;
    return s;
}

Tween VectorTween(GameObject* go, Vec3 to, float duration, std::function<Vec3()> get, std::function<void(Vec3)> set) {
    if (!go) return Tween(Dead());
    auto s = Make(go, duration);
    struct Values {
        std::optional<Vec3> from;
        Vec3 start, end;
    };
    // Held by shared pointer so that the three closures see the same values, even when the
    // functions are copied.
    auto v = std::make_shared<Values>();
    v->end = to;
    // The present value is read when the tween begins, not when it is made, so a step in a
    // sequence goes on from where the one before left off. A value given to From takes its place.
    s->onStart = [v, get] { v->start = v->from ? *v->from : get(); };
    s->apply = [v, set](float e) {
        set(Vec3{Lerp(v->start.x, v->end.x, e), Lerp(v->start.y, v->end.y, e), Lerp(v->start.z, v->end.z, e)});
    };
    s->fromHook = [v, set](Vec3 f) {
        v->from = f;
        set(f);
    };
    return Tween(s);
}

Tween ColorTween(Graphic* g, Color to, float duration) {
    if (!g || !g->gameObject()) return Tween(Dead());
    auto s = Make(g->gameObject(), duration);
    // The graphic's own token replaces the object's, so the tween also ends when only the
    // component goes away. targetObject stays set, which lets KillAll find the tween by object.
    s->life = g->livenessToken();
    s->targetComponent = g;
    struct Values {
        std::optional<Color> from;
        Color start, end;
    };
    auto v = std::make_shared<Values>();
    v->end = to;
    s->onStart = [v, g] { v->start = v->from ? *v->from : g->color; };
    s->apply = [v, g](float e) {
        g->color = Color{Lerp(v->start.r, v->end.r, e), Lerp(v->start.g, v->end.g, e), Lerp(v->start.b, v->end.b, e),
                         Lerp(v->start.a, v->end.a, e)};
    };
    s->fromHook = [v, g](Vec3 f) {
        // From carries three numbers, used as red, green and blue; the alpha is kept from the
        // present colour.
        v->from = Color{f.x, f.y, f.z, g->color.a};
        g->color = *v->from;
    };
    return Tween(s);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Tween handle

Tween& Tween::SetEase(Ease e) {
    if (s_) s_->ease = e;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (s_) s_->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (s_) {
        // Any negative count is stored as -1, and 0 becomes a single pass.
        s_->loops = loops < 0 ? -1 : std::max(loops, 1);
        s_->loopType = type;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (s_) s_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::From(Vec3 from) {
    if (s_ && s_->fromHook && s_->TargetAlive()) SafeCall([&] { s_->fromHook(from); });
    return *this;
}
// With complete, jumps to the end value and runs onComplete. Without it the target stays where it
// is, unless the tween has an onKill that puts it back.
void Tween::Kill(bool complete) {
    if (!s_ || !s_->active) return;
    if (complete && s_->TargetAlive()) {
        // Infinite loops jump to the end of one pass.
        int loops = s_->loops;
        if (loops < 0) s_->loops = 1;
        // Also begins a tween still waiting in its delay, so its start value is taken before the
        // end value is written.
        Goto(*s_, s_->Span());
        s_->loops = loops;
        Finish(*s_);
    } else if (s_->onKill && s_->started && s_->TargetAlive()) {
        SafeCall(s_->onKill);
    }
    s_->active = false;
}
bool Tween::IsActive() const { return s_ && s_->active && s_->TargetAlive(); }
// False during the delay, when IsActive is already true.
bool Tween::IsPlaying() const { return IsActive() && s_->started; }

// ---------------------------------------------------------------------------------------------
// Factories

namespace Tweens {
// The closures use target without a check because VectorTween returns a dead tween for a null one
// before any of them can run.
Tween Scale(GameObject* target, Vec3 to, float duration) {
    return VectorTween(
        target, to, duration, [target] { return target->transform()->localScale; },
        [target](Vec3 v) { target->transform()->localScale = v; });
}
Tween LocalMove(GameObject* target, Vec3 to, float duration) {
    return VectorTween(
        target, to, duration, [target] { return target->transform()->localPosition(); },
        [target](Vec3 v) { target->transform()->SetLocalPosition(v); });
}
Tween AnchorPos(GameObject* target, Vec2 to, float duration) {
    return VectorTween(
        target, Vec3{to.x, to.y, 0}, duration, [target] { return Vec3(target->transform()->anchoredPosition); },
        [target](Vec3 v) { target->transform()->anchoredPosition = v.xy(); });
}
Tween Move(GameObject* target, Vec3 worldTo, float duration) {
    return VectorTween(
        target, worldTo, duration, [target] { return target->transform()->position(); },
        [target](Vec3 v) { target->transform()->SetPosition(v); });
}
// The angle travels in x of the vector, so From has to pass its start angle there too.
Tween RotateZ(GameObject* target, float toDegrees, float duration) {
    return VectorTween(
        target, Vec3{toDegrees, 0, 0}, duration, [target] { return Vec3{target->transform()->localRotationZ, 0, 0}; },
        [target](Vec3 v) { target->transform()->localRotationZ = v.x; });
}
Tween ImageColor(Image* target, Color to, float duration) { return ColorTween(target, to, duration); }
Tween TextColor(Text* target, Color to, float duration) { return ColorTween(target, to, duration); }

Tween ShakeX(GameObject* target, float amplitude, float duration, int vibrato) {
    if (!target) return Tween(Dead());
    auto s = Make(target, duration);
    // A sine at full swing for the first half, fading out over the second: it always comes
    // back to the start at the end. No more swings than the frames can show (12 a second at
    // most): ten swings in a 0.1 s shake would fall between the frames of a 30 fps screen.
    const float cycles = std::min(static_cast<float>(std::max(vibrato, 1)), std::max(1.f, duration * 12.f));
    // A 0.1 s shake with vibrato 10 is held to 1.2 cycles, and a 0.5 s one to 6. The swing is full
    // up to t = 0.5 and down to half at t = 0.75.
    auto offsetAt = [amplitude, cycles](float t) {
        return t >= 1 ? 0.f : amplitude * std::min(1.f, 2 * (1 - t)) * std::sin(t * cycles * 2 * kPi);
    };
    auto* rt = target->transform();
    if (PlacedByLayout(target)) {
        // The layout puts the child back every frame; it adds this offset on top.
        s->apply = [rt, offsetAt](float t) { rt->layoutOffset.x = offsetAt(t); };
        // A shake stopped halfway would leave its last offset in place, so killing it clears the
        // offset.
        s->onKill = [rt] { rt->layoutOffset.x = 0; };
        return Tween(s);
    }
    auto startX = std::make_shared<float>(0);
    s->onStart = [rt, startX] { *startX = rt->localPosition().x; };
    s->apply = [rt, startX, offsetAt](float t) {
        // y and z are read again each time, so only x is held by the shake and other moves along y
        // keep working.
        Vec3 p = rt->localPosition();
        rt->SetLocalPosition({*startX + offsetAt(t), p.y, p.z});
    };
    s->onKill = [rt, startX] {
        Vec3 p = rt->localPosition();
        rt->SetLocalPosition({*startX, p.y, p.z});
    };
    return Tween(s);
}

// The start value is known already, so no onStart is needed. Without an owner nothing ends the
// tween early except a kill, so whatever the setter uses must outlive it.
Tween Float(GameObject* owner, float from, float to, float duration, std::function<void(float)> setter) {
    auto s = owner ? Make(owner, duration) : Make(nullptr, duration);
    auto fromV = std::make_shared<float>(from);
    s->apply = [fromV, to, setter](float e) {
        if (setter) setter(Lerp(*fromV, to, e));
    };
    s->fromHook = [fromV, setter](Vec3 f) {
        *fromV = f.x;
        if (setter) setter(f.x);
    };
    return Tween(s);
}

void KillAll(GameObject* go, bool complete) {
    if (!go) return;
    // Works on a copy, because callbacks run by Kill may add tweens and move the list's storage.
    auto snapshot = All();
    for (auto& s : snapshot) {
        if (s->targetObject == go) Tween(s).Kill(complete);
        // Adopted children leave the list after an update, so they are reached through the steps
        // of their sequence. They are stopped without completing, whatever complete says.
        for (auto& st : s->steps)
            if (st.tween && st.tween->targetObject == go) Tween(st.tween).Kill(false);
    }
}

// Adopted children are left out, so a sequence counts as one.
int ActiveCount() {
    int n = 0;
    for (auto& s : All())
        if (s->active && !s->inSequence && s->TargetAlive()) ++n;
    return n;
}
}  // namespace Tweens

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence::Sequence() {
    // Registered with no length and no owner; adding steps makes it longer, and it outlives the
    // objects its steps move.
    auto s = Make(nullptr, 0);
    s->isSequence = true;
    t_ = Tween(s);
}

static void Adopt(Tween::State& seq, const Tween& t, float at) {
    auto& c = t.state();
    if (!c) return;
    // From here on UpdateTweens no longer advances the child by itself, which would move it twice
    // a frame.
    c->inSequence = true;
    Tween::State::Step st;
    st.at = at;
    st.tween = c;
    seq.steps.push_back(std::move(st));
    // A child at 1 with delay 0.5 and duration 2 stretches the sequence to at least 3.5. The span
    // is read only here, so the child's delay and loops have to be set before it is added.
    seq.duration = std::max(seq.duration, at + c->Span());
}

Sequence& Sequence::Append(Tween t) {
    auto& s = *t_.state();
    // Append A (1 s), Append B (2 s), then Join C puts A at 0 and both B and C at 1, for a length
    // of 3.
    s.lastAppendAt = s.duration;
    Adopt(s, t, s.duration);
    return *this;
}
Sequence& Sequence::Join(Tween t) {
    auto& s = *t_.state();
    Adopt(s, t, s.lastAppendAt);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    auto& s = *t_.state();
    // A Join after an interval starts together with the interval, not after it.
    s.lastAppendAt = s.duration;
    s.duration += std::max(0.f, seconds);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto& s = *t_.state();
    Tween::State::Step st;
    // Placed at the present end and takes no time. lastAppendAt is unchanged, so a following Join
    // still lines up with the tween before the callback.
    st.at = s.duration;
    st.callback = std::move(fn);
    s.steps.push_back(std::move(st));
    return *this;
}
Sequence& Sequence::SetEase(Ease e) {
    t_.SetEase(e);
    return *this;
}
Sequence& Sequence::SetDelay(float seconds) {
    t_.SetDelay(seconds);
    return *this;
}
Sequence& Sequence::SetLoops(int loops, LoopType type) {
    t_.SetLoops(loops, type);
    return *this;
}
Sequence& Sequence::OnComplete(std::function<void()> fn) {
    t_.OnComplete(std::move(fn));
    return *this;
}
void Sequence::Kill(bool complete) { t_.Kill(complete); }
bool Sequence::IsActive() const { return t_.IsActive(); }
// The returned handle shares the state, so a sequence can be appended to another one as a step.
Tween Sequence::AsTween() const { return t_; }

// ---------------------------------------------------------------------------------------------

void UpdateTweens(float dt) {
    auto& all = All();
    // The count is fixed up front, so tweens added by callbacks wait for the next update. The
    // second test in the loop covers a callback that empties the list through KillAllTweens.
    std::size_t n = all.size();
    for (std::size_t i = 0; i < n && i < all.size(); ++i) {
        StatePtr s = all[i];  // callbacks may add tweens and grow the list
        if (s->inSequence) continue;
        Advance(*s, dt);
    }
    // Removal waits until the loop is over, so indices stay valid during it. Adopted children are
    // dropped here too; the steps of their sequence keep them alive.
    std::erase_if(all, [](const StatePtr& s) { return !s->active || s->inSequence; });
}

// Stops without running onComplete or onKill. Clearing the flags first matters because handles,
// and an update in progress, may still hold these states.
void KillAllTweens() {
    for (auto& s : All()) s->active = false;
    All().clear();
}

}  // namespace eng
