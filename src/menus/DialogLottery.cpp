#include "menus/DialogLottery.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "ads/Advertising.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "menus/DailyRewardManager.h"
#include "menus/MenuStore.h"
#include "puzzle/CoinAnimationManager.h"
#include "puzzle/RewardedAd.h"

namespace {
eng::Button* FirstChildButton(eng::GameObject* holder) {
    if (!holder || holder->childCount() == 0) return nullptr;
    return holder->GetChild(0)->GetComponent<eng::Button>();
}
eng::Text* SectorText(eng::GameObject* parent, const char* name, int fontSize, eng::Vec2 size, eng::Vec2 pos,
                      eng::Color color) {
    auto* go = eng::GameObject::Create(name, parent);
    auto* rt = go->transform();
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    auto* t = go->AddComponent<eng::Text>();
    t->fontSize = fontSize;
    t->face = eng::FontFace::Bold;
    t->color = color;
    return t;
}
// Gives the shortest text that reads back as the same float, such as "-1822.5".
std::string FloatText(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}
}  // namespace

// Returns a copy. Without a store or a configuration, or with an empty list, the defaults built
// into RemoteConfig apply.
std::vector<int> DialogLottery::Prizes() {
    auto* dm = Store();
    if (dm && dm->remoteConfig && !dm->remoteConfig->dialyRewardCoins.empty()) return dm->remoteConfig->dialyRewardCoins;
    return RemoteConfig{}.dialyRewardCoins;
}

int DialogLottery::PrizeOfSector(const std::vector<int>& prizes, int k) {
    if (prizes.empty() || k < 0) return 0;
    // With 5 prizes, sector 6 pays prize 1.
    return prizes[static_cast<std::size_t>(k) % prizes.size()];
}

void DialogLottery::BuildSectorLabels() {
    // Labels are made only once; without a wheel the list stays empty and RefreshSectorLabels has
    // nothing to do.
    if (!lottery || !sectorLabels.empty()) return;
    eng::Vec2 wheelSize = lottery->transform()->size();
    float diameter = std::min(wheelSize.x, wheelSize.y);
    // A wheel without a size gets the reference diameter, which makes scale 1.
    if (diameter <= 0) diameter = 560;
    float scale = diameter / 560.f;
    // The art's gold rim takes the outer eighth of its radius; measure from the coloured disc.
    constexpr float kDisc = 314.f / 360.f;
    // For a 560-unit wheel and the default sectorRadius this is about 166 units.
    float radius = diameter * 0.5f * kDisc * sectorRadius;
    int fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(sectorFontSize) * scale)));
    eng::Vec2 box{150 * scale, 72 * scale};
    // A dark copy just below and right of each number stands in for the painted outline.
    const eng::Color shade(0.2f, 0.08f, 0.02f, 0.85f);
    for (int k = 0; k < kSectors; ++k) {
        float mid = SectorMidAngle(k);
        float rad = mid * std::numbers::pi_v<float> / 180.f;
        auto* holder = eng::GameObject::Create("Prize_" + std::to_string(k), lottery);
        auto* rt = holder->transform();
        rt->sizeDelta = box;
        // Angles run counter-clockwise from the top, hence the minus on x. Sector 0 has its middle
        // at 22.5 degrees, so at radius 166 its label sits at about (-64, 153), up and to the
        // left.
        rt->anchoredPosition = {-radius * std::sin(rad), radius * std::cos(rad)};
        // Turned with its sector, so it reads upright when that sector is under the pointer.
        rt->localRotationZ = mid;
        // Both lists grow together, so index k means the same sector in each.
        sectorShadows_.push_back(SectorText(holder, "Shadow", fontSize, box, {2.5f * scale, -3.5f * scale}, shade));
        sectorLabels.push_back(SectorText(holder, "Label", fontSize, box, {0, 0}, eng::Color::White()));
    }
}

void DialogLottery::RefreshSectorLabels() {
    auto prizes = Prizes();
    for (std::size_t k = 0; k < sectorLabels.size(); ++k) {
        std::string text = std::to_string(PrizeOfSector(prizes, static_cast<int>(k)));
        sectorLabels[k]->SetText(text);
        if (k < sectorShadows_.size()) sectorShadows_[k]->SetText(text);
    }
}

void DialogLottery::Awake() {
    if (Instance && Instance != this && !Instance->destroyed()) {
        eng::GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
    BuildSectorLabels();
}

void DialogLottery::OnDestroy() {
    // The handlers capture this, so they must be gone before the object is. There is one handle
    // for each OnEnable.
    for (auto h : coinHandles_) DataManager::coinsUpdated.Unsubscribe(h);
    coinHandles_.clear();
    if (Instance == this) Instance = nullptr;
}

void DialogLottery::OnEnable() {
    // The configuration is refreshed at every start: show what this run will pay.
    RefreshSectorLabels();
    coinHandles_.push_back(DataManager::coinsUpdated.Subscribe([this] { RefreshMoney(); }));
}

// What the counter shows holds back the coins still flying to it.
void DialogLottery::RefreshMoney() {
    if (moneyText) moneyText->SetText(std::to_string(CoinAnimationManager::Instance() ? CoinAnimationManager::ShownCoins() : menus::Coins()));
}

// Each landing coin moves the counter on (the label is only reshaped when its number changes).
void DialogLottery::LateUpdate() { RefreshMoney(); }

void DialogLottery::SetCloseVisible(bool v) {
    if (closeBtn) closeBtn->SetActive(v);
}

void DialogLottery::Start() {
    RefreshMoney();
    if (btn_spin) btn_spin->SetActive(true);
    if (btn_ad_another_spin) btn_ad_another_spin->SetActive(false);
    SetCloseVisible(true);
    if (auto* b = FirstChildButton(btn_spin)) {
        // Drops earlier handlers first, so that one press starts one spin.
        b->onClick.Clear();
        b->onClick += [this] { onSpin(); };
    }
    if (auto* b = FirstChildButton(btn_ad_another_spin)) {
        b->onClick.Clear();
        b->onClick += [this] { AdSpin(); };
    }
}

// The table holds running totals, so it must ascend. By default sector 0 takes draws 0 to 19,
// sector 3 takes 60 to 69 and sector 7 takes 95 to 99. A draw past the last total falls back to
// sector 0.
int DialogLottery::SectorForDraw(int a) const {
    for (int i = 0; i < static_cast<int>(chance.size()); ++i)
        if (a < chance[i]) return i;
    return 0;
}

float DialogLottery::EndAngle(int i, int n) {
    float s = 360.f / static_cast<float>(n);
    // Five full turns clockwise, then on to the middle of sector i. For i = 0 and n = 8 that is
    // -1800 - 22.5 = -1822.5, which cancels the sector's own 22.5 degrees and brings it to the
    // top.
    return -1800.f - (s * i + s * 0.5f);
}

void DialogLottery::onSpin() { Spin(/*daySpin=*/true); }

// The prize is paid the moment the sector is chosen, before the wheel turns: closing the game
// during the turn (or an ad before it) keeps it. The coins fly when the wheel stops, and the
// counters hold them back until they land. The day's spin moves the next wheel's time and the
// day's counter in the same frame, so the store saves prize, time and counter together.
void DialogLottery::Spin(bool daySpin) {
    if (spinning_) return;
    if (btn_spin) btn_spin->SetActive(false);
    if (btn_ad_another_spin) btn_ad_another_spin->SetActive(false);
    SetCloseVisible(false);

    int i;
    if (isSpinned) {
        i = SectorForDraw(eng::Random::Range(0, 100));
    } else {
        isSpinned = true;
        i = ((DailyRewardManager::dailyRewardDay() - 1) % kSectors + kSectors) % kSectors;
    }
    // Stop on the art's own sector: its label reads what is paid.
    i = std::clamp(i, 0, kSectors - 1);
    spinning_ = true;
    eng::Log::Info(FloatText(EndAngle(i, kSectors)));

    const int amount = PrizeOfSector(Prizes(), i);
    eng::Vec3 from = ArrowTrans ? ArrowTrans->position() + eng::Vec3(0, 1, 0) : eng::Vec3();
    eng::Vec3 to = moneyImgTrans ? moneyImgTrans->position() : eng::Vec3();
    if (auto* coins = CoinAnimationManager::Instance()) {
        coins->Animate(from, amount, to, lottery ? kTurnSeconds : 0.f);
    } else if (auto* dm = Store()) {
        dm->EarnCoins(amount);  // without the flight the prize is still paid
    }
    // Only the day's spin moves the cycle and the clock on; a spin bought with an ad is a bonus.
    if (daySpin) {
        DailyRewardManager::dailyRewardDay(DailyRewardManager::dailyRewardDay() + 1);
        if (DailyRewardManager::Instance) DailyRewardManager::Instance->ResetNextRewardTime();
    }
    RefreshMoney();
    StartRoutine(Turn(i));
}

eng::Routine DialogLottery::Turn(int i) {
    // An extra spin is earned while its ad is still on screen: the wheel turns once it is gone.
    if (Tamarind::Advertising::IsFullScreenAdShowing())
        co_await eng::WaitUntil{[] { return !Tamarind::Advertising::IsFullScreenAdShowing(); }};
    const float e = EndAngle(i, kSectors);
    MusicManager::Play("freeprize");
    if (!lottery) {
        spinning_ = false;
        onSpinComplete(i);
        co_return;
    }
    // Start from the same visual angle within one turn, so every spin makes its full turns.
    auto* rt = lottery->transform();
    rt->localRotationZ = std::fmod(rt->localRotationZ, 360.f);
    eng::Tweens::RotateZ(lottery, e, kTurnSeconds).SetEase(eng::Ease::InOutCubic).OnComplete([this, i] {
        spinning_ = false;
        onSpinComplete(i);
    });
}

// The wheel has stopped on sector index, whose prize is already paid and now flying in.
void DialogLottery::onSpinComplete(int) {
    if (btn_spin) btn_spin->SetActive(false);
    if (btn_ad_another_spin) btn_ad_another_spin->SetActive(true);
    SetCloseVisible(true);
}

void DialogLottery::AdSpin() {
    if (spinning_) return;
    // The callback goes through Instance instead of capturing this, so it never touches a dialog
    // that was destroyed during the ad.
    puzzle::ShowRewardedAd([] {
        // The reward comes once the ad's countdown is over, the ad still on screen.
        if (Instance && Instance->gameObject()->activeInHierarchy()) Instance->onRewardVideoComplete();
    });
}

void DialogLottery::onRewardVideoComplete() { Spin(/*daySpin=*/false); }
