#include "ads/AdsManager.h"

// The game asks Tamarind::Advertising directly; these stay as quiet entry points.
void AdsManager::ShowRewardVideoAd(AdCallType) {}
void AdsManager::LoadInterstitialAd() {}
void AdsManager::LoadRewardedAd() {}
void AdsManager::ShowBannerAd() {}
void AdsManager::HideBannerAd() {}

eng::GameObject* CreateAdsManager() {
    auto* go = eng::GameObject::Create("AdsManager");
    go->AddComponent<AdsManager>();
    return go;
}
