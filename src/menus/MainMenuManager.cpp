/*
 * Runs the start menu: sets up promotion, frame rate and banner on Awake, refreshes the coin label
 * on each enable, and on Start restores the music and may show the cross-promotion pop-up. After
 * that it only reacts to Back and to the Play button, which reveals the sections panel.
 */
#include "menus/MainMenuManager.h"

#include "ads/Advertising.h"
#include "ads/CrossPromo.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "common/BackKey.h"
#include "common/StaticBehaviorsFeedback.h"
#include "menus/MenuStore.h"

void MainMenuManager::Awake() {
    CrossPromo::Initialize();
    // Menus and riddles need no more; it saves the phone's battery.
    eng::Time::SetTargetFrameRate(30);
    Tamarind::Advertising::ShowBannerAd();
}

void MainMenuManager::OnEnable() {
    if (coinText) coinText->SetText(StaticBehaviors::CoinsLabel(menus::Coins()));
}

void MainMenuManager::Start() {
    if (auto* mm = MusicManager::instance())
        // The way to the consent screen mutes the music; coming back brings it in again.
        if (mm->IsMusicEnabled() && mm->musicPlayer) mm->musicPlayer->SetMute(false);

    auto* dm = Store();
    bool allowed = dm && dm->remoteConfig && dm->remoteConfig->CanShowCrossPromo;
    // Without a store or remote configuration the pop-up stays off. The callback is registered
    // before Display, so closing the pop-up finds it in place.
    if (allowed && DataManager::gameCount > 1 && CrossPromo::IsConditionsMet()) {
        CrossPromo::SetClosedCallback(&MainMenuManager::PopupClosed);
        CrossPromo::Display();
    }
}

void MainMenuManager::Update() {
    if (eng::Input::GetKeyDown(eng::Key::Escape))
        common::BackClosesTopPanel({{wheelPanel, wheelClose}, {settingsPanel, settingsClose}});
}

void MainMenuManager::PopupClosed(bool imageClicked, std::string imageName) {
    if (imageClicked) eng::Log::Info("Image name " + imageName + " was clicked");
}

void MainMenuManager::PlayHandler() {
    MusicManager::Play("blup");
    if (directorys) directorys->SetActive(true);
}
