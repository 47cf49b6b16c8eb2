#pragma once
#include <deque>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "common/Singleton_DDOL.h"

// Flies coin pictures into a counter and credits one coin as each lands. Lives for the whole
// run on its own top canvas at the world origin, so local positions of the coins equal world
// positions. The coins are made once and reused: a payout never creates objects.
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
    void PrepareCoins();

    int idleCoins() const { return static_cast<int>(coinsQueue.size()); }
    int pooledCoins() const { return pooled_; }

    // go's world position (plus offset) in the manager's space. The screens' canvases may use
    // other units than the manager's canvas (a tall screen raises its reference height).
    static eng::Vec3 PositionOf(eng::GameObject* go, eng::Vec2 offset = {0, 0});

    // Coins promised by payouts and not credited yet (waiting for their delay or in flight).
    int owedCoins() const { return owed_; }
    // Credits every owed coin at once and puts the flying coins away. Run when the application
    // is paused or quits, so a payout cut short by the player leaving is never lost.
    void SettleOwedCoins();

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

protected:
    void Awake() override;

private:
    void Credit();
    void Land(eng::GameObject* coin);
    int pooled_ = 0;
    int owed_ = 0;
};

// Builds the manager on a top-sortOrder full-screen canvas; a second copy removes itself.
eng::GameObject* CreateCoinAnimationManager();
