/*
 * Turns a payout into flights of pooled coin pictures and pays the store as they land.
 * AnimateCoins books the whole amount in owed_, waits for the delay and launches the pictures;
 * Land puts each one back in coinsQueue and calls Credit, which moves one coin from owed_ to the
 * store. SettleOwedCoins cuts this short and pays what is left in one sum.
 */
#include "puzzle/CoinAnimationManager.h"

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

eng::Routine CoinAnimationManager::AnimateCoins(eng::Vec3 collectedCoinPosition, int amount, eng::Vec3 targetPosition, float delay) {
    // Booked before the wait, so a pause during the delay still finds these coins owed.
    if (amount > 0) owed_ += amount;
    co_await eng::Seconds{delay};
    for (int i = 1; i <= amount; ++i) {
        // With 25 idle pictures and an amount of 30, 25 fly and 5 are credited here, leaving owed_
        // at 25 until the landings.
        if (coinsQueue.empty()) {
            // More coins than pictures: the rest is paid at once, nothing is lost.
            Credit();
            continue;
        }
        eng::GameObject* coin = coinsQueue.front();
        coinsQueue.pop_front();
        coin->SetActive(true);
        coin->SetAsLastSibling();
        float d = eng::Random::Range(-spread, spread);
        coin->transform()->localScale = {1, 1, 1};
        coin->transform()->SetLocalPosition({collectedCoinPosition.x + d, collectedCoinPosition.y, collectedCoinPosition.z});
        // All the flights start together; the random durations spread out their landings.
        float duration = eng::Random::Range(minAnimDuration, maxAnimDuration);
        eng::Tweens::LocalMove(coin, targetPosition, duration).SetEase(easeType).OnComplete([this, coin] { Land(coin); });
    }
}

void CoinAnimationManager::Credit() {
    if (owed_ > 0) --owed_;
    if (auto* dm = Store()) dm->EarnCoins(1);
}

void CoinAnimationManager::Land(eng::GameObject* coin) {
    puzzle::Sound("coins");
    // Queued pictures are inactive; SettleOwedCoins relies on this to tell which ones are flying.
    coin->SetActive(false);
    coinsQueue.push_back(coin);
    Credit();
}

void CoinAnimationManager::SettleOwedCoins() {
    if (owed_ <= 0) return;
    // A payout left waiting would later launch coins that are already paid for below.
    StopAllRoutines();  // payouts still waiting for their delay
    for (auto& child : gameObject()->children()) {
        eng::GameObject* coin = child.get();
        // An inactive picture is already in the queue, and adding it again would let two flights
        // share it.
        if (!coin->activeSelf()) continue;
        // A flight left running would end in Land and queue its picture a second time.
        eng::Tweens::KillAll(coin);
        coin->SetActive(false);
        coinsQueue.push_back(coin);
    }
    int owed = owed_;
    // Cleared before paying, so a second call, such as a quit after a pause, finds nothing owed.
    owed_ = 0;
    if (auto* dm = Store()) dm->EarnCoins(owed);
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
