#include "menus/DialogLottery.h"

#include <charconv>
#include <cmath>

#include "ads/AdsManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "menus/DailyRewardManager.h"
#include "menus/MenuStore.h"
#include "puzzle/CoinAnimationManager.h"

namespace {
eng::Button* FirstChildButton(eng::GameObject* holder) {
    if (!holder || holder->childCount() == 0) return nullptr;
    return holder->GetChild(0)->GetComponent<eng::Button>();
}
std::string FloatText(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}
}  // namespace

std::vector<int> DialogLottery::Prizes() {
    auto* dm = menus::Store();
    if (dm && dm->remoteConfig && !dm->remoteConfig->dialyRewardCoins.empty()) return dm->remoteConfig->dialyRewardCoins;
    return RemoteConfig{}.dialyRewardCoins;
}

void DialogLottery::Awake() {
    if (Instance && Instance != this && !Instance->destroyed()) {
        eng::GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void DialogLottery::OnDestroy() {
    for (auto h : coinHandles_) DataManager::coinsUpdated.Unsubscribe(h);
    coinHandles_.clear();
    if (Instance == this) Instance = nullptr;
}

void DialogLottery::OnEnable() {
    coinHandles_.push_back(DataManager::coinsUpdated.Subscribe([this] { RefreshMoney(); }));
}

void DialogLottery::RefreshMoney() {
    if (moneyText) moneyText->SetText(std::to_string(menus::Coins()));
}

void DialogLottery::SetCloseVisible(bool v) {
    if (closeBtn) closeBtn->SetActive(v);
}

void DialogLottery::Start() {
    RefreshMoney();
    if (btn_spin) btn_spin->SetActive(true);
    if (btn_ad_another_spin) btn_ad_another_spin->SetActive(false);
    SetCloseVisible(true);
    if (auto* b = FirstChildButton(btn_spin)) {
        b->onClick.Clear();
        b->onClick += [this] { onSpin(); };
    }
    if (auto* b = FirstChildButton(btn_ad_another_spin)) {
        b->onClick.Clear();
        b->onClick += [this] { AdSpin(); };
    }
}

int DialogLottery::SectorForDraw(int a) const {
    for (int i = 0; i < static_cast<int>(chance.size()); ++i)
        if (a < chance[i]) return i;
    return 0;
}

float DialogLottery::EndAngle(int i, int n) {
    float s = 360.f / static_cast<float>(n);
    return -1800.f - (s * i + s * 0.5f);
}

void DialogLottery::onSpin() {
    if (spinning_) return;
    if (btn_spin) btn_spin->SetActive(false);
    if (btn_ad_another_spin) btn_ad_another_spin->SetActive(false);
    SetCloseVisible(false);

    auto prizes = Prizes();
    int n = static_cast<int>(prizes.size());
    int i;
    if (isSpinned) {
        i = SectorForDraw(eng::Random::Range(0, 100));
    } else {
        isSpinned = true;
        i = ((DailyRewardManager::dailyRewardDay() - 1) % 8 + 8) % 8;
    }
    // A prize table shorter than the cycle must still name a real sector.
    if (i >= n) i %= n;

    float e = EndAngle(i, n);
    eng::Log::Info(FloatText(e));
    if (lottery) {
        // Start from the same visual angle within one turn, so every spin makes its full turns.
        auto* rt = lottery->transform();
        rt->localRotationZ = std::fmod(rt->localRotationZ, 360.f);
        spinning_ = true;
        eng::Tweens::RotateZ(lottery, e, 5.f).SetEase(eng::Ease::InOutCubic).OnComplete([this, i] {
            spinning_ = false;
            onSpinComplete(i);
        });
    } else {
        onSpinComplete(i);
    }
    MusicManager::Play("freeprize");
}

void DialogLottery::onSpinComplete(int index) {
    auto prizes = Prizes();
    int amount = index >= 0 && index < static_cast<int>(prizes.size()) ? prizes[index] : 0;
    eng::Vec3 from = ArrowTrans ? ArrowTrans->position() + eng::Vec3(0, 1, 0) : eng::Vec3();
    eng::Vec3 to = moneyImgTrans ? moneyImgTrans->position() : eng::Vec3();
    if (auto* coins = CoinAnimationManager::Instance()) {
        coins->Animate(from, amount, to, 0);
    } else if (auto* dm = menus::Store()) {
        // Without the flight the prize is still paid.
        dm->EarnCoins(amount);
    }
    DailyRewardManager::dailyRewardDay(DailyRewardManager::dailyRewardDay() + 1);
    if (btn_spin) btn_spin->SetActive(false);
    if (btn_ad_another_spin) btn_ad_another_spin->SetActive(true);
    SetCloseVisible(true);
}

void DialogLottery::AdSpin() {
    if (auto* ads = AdsManager::Instance()) ads->ShowRewardVideoAd(AdCallType::AD_SPIN);
}

void DialogLottery::onRewardVideoComplete() { onSpin(); }
