#pragma once
#include <cstdint>
#include <deque>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "common/Singleton_DDOL.h"

// Pays a reward and flies coin pictures into the counter. The whole amount goes to the store at
// once, when the flight starts (saved at the end of that frame, so a kill mid-flight loses
// nothing); the counter holds back the coins still flying and counts up as each one lands.
// Lives for the whole run on its own top canvas at the world origin, so local positions of the
// coins equal world positions. The coins are made once and reused: a payout never creates objects.
class CoinAnimationManager : public Singleton_DDOL<CoinAnimationManager> {
public:
    eng::Template coinSpritePrefab;
    int maxCoins = 25;
    float minAnimDuration = 0.5f;
    float maxAnimDuration = 1.0f;
    eng::Ease easeType = eng::Ease::InOutQuad;
    float spread = 40.f;
    std::deque<eng::GameObject*> coinsQueue;

    // Starts AnimateCoins and returns at once.
    void Animate(eng::Vec3 collectedCoinPosition, int amount, eng::Vec3 targetPosition, float delay);
    eng::Routine AnimateCoins(eng::Vec3 collectedCoinPosition, int amount, eng::Vec3 targetPosition, float delay);
    // The same, from one object to another (plus toOffset), their positions read when the coins
    // take off: a screen that has just been shown may not be laid out yet when it pays.
    void Animate(eng::GameObject* from, eng::GameObject* to, eng::Vec2 toOffset, int amount, float delay);
    void PrepareCoins();

    int idleCoins() const { return static_cast<int>(coinsQueue.size()); }
    int pooledCoins() const { return pooled_; }

    // go's world position (plus offset) in the manager's space. The screens' canvases may use
    // other units than the manager's canvas (a tall screen raises its reference height).
    static eng::Vec3 PositionOf(eng::GameObject* go, eng::Vec2 offset = {0, 0});

    // Coins already paid that have not landed on the counter yet (waiting or in flight).
    std::int64_t owedCoins() const { return owed_; }
    // The balance as the counters show it: the store's, less the coins still on their way.
    static int ShownCoins();
    // Lands every flying coin at once (the store holds them already). Run when the application
    // is paused or quits, so the counter is right when the player comes back.
    void SettleOwedCoins();

    // Raised as coins land on the counter (each picture, or the rest at once).
    eng::Event<> coinLanded;

    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

protected:
    void Awake() override;

private:
    void Pay(int amount);
    eng::Routine AnimateBetween(eng::Weak<eng::GameObject> from, eng::Weak<eng::GameObject> to, eng::Vec2 toOffset, int amount,
                                float delay);
    void Fly(eng::Vec3 collectedCoinPosition, int amount, eng::Vec3 targetPosition);
    void Landed(std::int64_t coins);
    void Land(eng::GameObject* coin);
    void ShowCounter();
    int pooled_ = 0;
    std::int64_t owed_ = 0;  // wide: a payout near the 32-bit limit must not wrap the sum
};

// Builds the manager on a top-sortOrder full-screen canvas; a second copy removes itself.
eng::GameObject* CreateCoinAnimationManager();
