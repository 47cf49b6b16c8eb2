#include "puzzle/CoinAnimationManager.h"

#include <algorithm>

#include "ads/Advertising.h"
#include "common/StaticBehaviorsFeedback.h"
#include "engine/World.h"

#include "common/Widgets.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "engine/UI.h"
#include "puzzle/PuzzleAccess.h"

void CoinAnimationManager::Awake() {
    Singleton_DDOL<CoinAnimationManager>::Awake();
    if (instance != this) return;  // a copy: it removes itself
    PrepareCoins();
}

void CoinAnimationManager::PrepareCoins() {
    if (!coinSpritePrefab) return;
    for (int i = 0; i < maxCoins; ++i) {
        eng::GameObject* coin = eng::Instantiate(coinSpritePrefab, gameObject());
        if (!coin) continue;
        coin->SetActive(false);
        coinsQueue.push_back(coin);
        ++pooled_;
    }
}

void CoinAnimationManager::Animate(eng::Vec3 collectedCoinPosition, int amount, eng::Vec3 targetPosition, float delay) {
    StartRoutine(AnimateCoins(collectedCoinPosition, amount, targetPosition, delay));
}

void CoinAnimationManager::Animate(eng::GameObject* from, eng::GameObject* to, eng::Vec2 toOffset, int amount, float delay) {
    StartRoutine(AnimateBetween(eng::Weak<eng::GameObject>(from), eng::Weak<eng::GameObject>(to), toOffset, amount, delay));
}

// Paid in one call, before anything can cut the flight short: the store saves it at the end of
// this frame. The pictures only show it arriving.
void CoinAnimationManager::Pay(int amount) {
    if (amount <= 0) return;
    // Counted as owed first, so the counters the store refreshes hold these coins back.
    owed_ += amount;
    if (auto* dm = Store()) {
        const std::int64_t before = dm->GetCoinsCount();
        dm->EarnCoins(amount);
        // A balance at its limit takes less than asked: only what it took is on its way.
        const std::int64_t took = static_cast<std::int64_t>(dm->GetCoinsCount()) - before;
        if (took < amount) owed_ -= amount - std::max<std::int64_t>(took, 0);
    }
    ShowCounter();
}

eng::Routine CoinAnimationManager::AnimateCoins(eng::Vec3 collectedCoinPosition, int amount, eng::Vec3 targetPosition, float delay) {
    Pay(amount);
    // A reward earned under a full-screen ad counts its delay from the ad's close (the wheel
    // turns then); an ad that opens during the delay holds the coins back too.
    if (amount > 0 && Tamarind::Advertising::IsFullScreenAdShowing())
        co_await eng::WaitUntil{[] { return !Tamarind::Advertising::IsFullScreenAdShowing(); }};
    co_await eng::Seconds{delay};
    if (amount > 0 && Tamarind::Advertising::IsFullScreenAdShowing())
        co_await eng::WaitUntil{[] { return !Tamarind::Advertising::IsFullScreenAdShowing(); }};
    Fly(collectedCoinPosition, amount, targetPosition);
}

eng::Routine CoinAnimationManager::AnimateBetween(eng::Weak<eng::GameObject> from, eng::Weak<eng::GameObject> to,
                                                  eng::Vec2 toOffset, int amount, float delay) {
    Pay(amount);
    if (amount > 0 && Tamarind::Advertising::IsFullScreenAdShowing())
        co_await eng::WaitUntil{[] { return !Tamarind::Advertising::IsFullScreenAdShowing(); }};
    co_await eng::Seconds{delay};
    if (amount > 0 && Tamarind::Advertising::IsFullScreenAdShowing())
        co_await eng::WaitUntil{[] { return !Tamarind::Advertising::IsFullScreenAdShowing(); }};
    // Where they are now, laid out; a screen already gone has nothing to fly across.
    if (!from || !to) {
        Landed(amount);
        co_return;
    }
    Fly(PositionOf(from.get()), amount, PositionOf(to.get(), toOffset));
}

void CoinAnimationManager::Fly(eng::Vec3 collectedCoinPosition, int amount, eng::Vec3 targetPosition) {
    if (amount <= 0) return;
    // More coins than pictures: the rest lands at once.
    const int pictures = std::min(amount, static_cast<int>(coinsQueue.size()));
    Landed(amount - pictures);
    for (int i = 0; i < pictures; ++i) {
        eng::GameObject* coin = coinsQueue.front();
        coinsQueue.pop_front();
        coin->SetActive(true);
        coin->SetAsLastSibling();
        float d = eng::Random::Range(-spread, spread);
        coin->transform()->localScale = {1, 1, 1};
        coin->transform()->SetLocalPosition({collectedCoinPosition.x + d, collectedCoinPosition.y, collectedCoinPosition.z});
        float duration = eng::Random::Range(minAnimDuration, maxAnimDuration);
        eng::Tweens::LocalMove(coin, targetPosition, duration).SetEase(easeType).OnComplete([this, coin] { Land(coin); });
    }
}

int CoinAnimationManager::ShownCoins() {
    auto* dm = Store();
    if (!dm) return 0;
    const std::int64_t balance = dm->GetCoinsCount();
    auto* self = Instance();
    const std::int64_t owed = self ? std::clamp<std::int64_t>(self->owed_, 0, std::max<std::int64_t>(balance, 0)) : 0;
    return static_cast<int>(balance - owed);
}

void CoinAnimationManager::ShowCounter() {
    if (owed_ <= 0) {
        StaticBehaviors::SetCoinsText();
        return;
    }
    eng::GameObject* go = eng::World::Get().FindWithTag("coinText");
    if (!go) return;
    auto* label = go->GetComponent<eng::Text>();
    if (!label) label = go->GetComponentInChildren<eng::Text>(true);
    if (label) label->SetText(StaticBehaviors::CoinsLabel(ShownCoins()));
}

// The store rewrites the counter from its balance whenever it changes (a hint bought mid-flight):
// the coins still flying are held back again before the frame is drawn.
void CoinAnimationManager::LateUpdate() {
    if (owed_ > 0) ShowCounter();
}

void CoinAnimationManager::Landed(std::int64_t coins) {
    if (coins <= 0) return;
    owed_ = std::max<std::int64_t>(0, owed_ - coins);
    ShowCounter();
    if (coinLanded.HasSubscribers()) coinLanded.Raise();
}

void CoinAnimationManager::Land(eng::GameObject* coin) {
    puzzle::Sound("coins");
    coin->SetActive(false);
    coinsQueue.push_back(coin);
    Landed(1);
}

void CoinAnimationManager::SettleOwedCoins() {
    if (owed_ <= 0) return;
    StopAllRoutines();  // payouts still waiting for their delay (already paid)
    for (auto& child : gameObject()->children()) {
        eng::GameObject* coin = child.get();
        if (!coin->activeSelf()) continue;
        eng::Tweens::KillAll(coin);
        coin->SetActive(false);
        coinsQueue.push_back(coin);
    }
    Landed(owed_);
}

void CoinAnimationManager::OnApplicationPause(bool paused) {
    if (paused) SettleOwedCoins();
}

void CoinAnimationManager::OnApplicationQuit() { SettleOwedCoins(); }

eng::Vec3 CoinAnimationManager::PositionOf(eng::GameObject* go, eng::Vec2 offset) {
    if (!go) return {};
    eng::Vec3 world = go->transform()->position();
    world = {world.x + offset.x, world.y + offset.y, world.z};
    // Each root canvas has its own units; the coins fly in the manager's canvas units, so a
    // position on a canvas with another scale is carried over through screen pixels.
    auto canvasOf = [](eng::GameObject* o) -> eng::Canvas* {
        // The walk goes on to the top and keeps the last canvas found, so a nested canvas gives
        // way to its root.
        eng::Canvas* found = nullptr;
        for (; o; o = o->parent())
            if (auto* c = o->GetComponent<eng::Canvas>()) found = c;
        return found;
    };
    eng::Canvas* from = canvasOf(go);
    auto* self = Instance();
    eng::Canvas* to = self ? self->GetComponent<eng::Canvas>() : nullptr;
    if (from && to && from != to && to->scaleFactor() > 0) {
        // With scales 1.2 and 0.8, k is 1.5: x = 200 is 240 pixels on the source canvas and 300
        // units on the manager's.
        float k = from->scaleFactor() / to->scaleFactor();
        world = world * k;
    }
    return world;
}

namespace {

eng::GameObject* MakeCoin(eng::GameObject* parent) {
    auto* coin = eng::GameObject::Create("Coin", parent);
    coin->transform()->sizeDelta = {56, 56};
    auto* img = coin->AddComponent<eng::Image>();
    // Flying coins must not catch taps meant for the buttons under them.
    img->raycastTarget = false;
    img->preserveAspect = true;
    if (auto* res = eng::Services::Get().resources) img->sprite = res->LoadSprite("art/coin.png");
    if (!img->sprite) img->color = ui::color::Gold;
    return coin;
}

}  // namespace

eng::GameObject* CreateCoinAnimationManager() {
    auto* root = eng::GameObject::Create("CoinAnimationManager");
    auto* canvas = root->AddComponent<eng::Canvas>();
    canvas->sortOrder = 1000;  // above every screen and popup, so flights are never hidden
    auto* m = root->AddComponent<CoinAnimationManager>();
    m->coinSpritePrefab = MakeCoin;
    m->maxCoins = 25;
    m->minAnimDuration = 0.55f;
    m->maxAnimDuration = 1.05f;
    m->easeType = eng::Ease::InOutQuad;
    m->spread = 45.f;
    return root;
}
