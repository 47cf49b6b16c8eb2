/*
 * Restarts every piece from a random place above the screen on each showing, with fall and spin
 * sharing one duration.
 */
#include "puzzle/Confetti.h"

#include "engine/Random.h"
#include "engine/Tween.h"

void Confetti::OnEnable() {
    for (auto* p : pieces) {
        if (!p) continue;
        // Ends flights left from an earlier showing, which would fight the new ones.
        eng::Tweens::KillAll(p);
        const float x = eng::Random::Range(-width * 0.5f, width * 0.5f);
        // At height 1280 this gives 660 to 900, above the top edge at 640.
        const float y = height * 0.5f + eng::Random::Range(20.f, 260.f);
        p->transform()->SetLocalPosition({x, y, 0});
        p->transform()->localRotationZ = eng::Random::Range(0.f, 360.f);
        const float fall = eng::Random::Range(2.6f, 4.2f);
        const float drift = eng::Random::Range(-120.f, 120.f);
        eng::Tweens::LocalMove(p, {x + drift, -height * 0.5f - 60.f, 0}, fall).SetEase(eng::Ease::InQuad);
        eng::Tweens::RotateZ(p, p->transform()->localRotationZ + eng::Random::Range(-540.f, 540.f), fall);
    }
}
