/*
 * Runs the settings panel: its rows switch sound, vibration, reading aloud and large text, and
 * open the privacy screen or the install prompt. Start attaches the click handlers and hides rows
 * the device cannot serve. The switch handlers change the state in its owner (the music manager,
 * the data store or PlaySettings) and then call UpdateUI, which reads everything back. No copy of
 * a setting is kept here, so captions and icons follow what the owners report.
 */
#include "menus/SettingController.h"

#include "data/StaticBehaviors.h"
#include "engine/Services.h"
#include "common/StaticBehaviorsFeedback.h"
#include "engine/Speech.h"
#include "menus/MenuStore.h"
#include "puzzle/PlaySettings.h"

namespace {
eng::Button* RowButton(eng::GameObject* row) { return row ? row->GetComponent<eng::Button>() : nullptr; }
// Stored flags are 1 or 0; anything else written by hand counts as on, the default.
int AsIndex(int v) { return v == 0 ? 0 : 1; }
}  // namespace

// Handlers are added with +=, so they belong here and not in OnEnable, where each reopening of the
// panel would add another one. A row that is null or has no button is skipped.
void SettingController::Start() {
    auto* haptics = eng::Services::Get().haptics;
    // Devices without predefined effects cannot vibrate the way the game asks; the flag keeps its value.
    if (vibrate_btn) vibrate_btn->SetActive(haptics && haptics->SupportsPredefinedEffects());
    if (taptic_btn) taptic_btn->SetActive(false);
    if (auto* b = RowButton(sound_btn)) b->onClick += [this] { SoundBtnListener(); };
    if (auto* b = RowButton(vibrate_btn)) b->onClick += [this] { VibrateBtnListener(); };
    if (auto* b = RowButton(privacy_btn)) b->onClick += [this] { ShowPrivacyPolicy(); };
    if (auto* b = RowButton(taptic_btn)) b->onClick += [this] { TapticBtnListener(); };
    // Reading aloud needs a Hindi voice; without one the row would switch nothing.
    if (read_btn) read_btn->SetActive(eng::Speech() && eng::Speech()->available());
    if (auto* b = RowButton(read_btn)) b->onClick += [this] { ReadBtnListener(); };
    if (auto* b = RowButton(large_btn)) b->onClick += [this] { LargeTextBtnListener(); };
    if (auto* b = RowButton(install_btn)) b->onClick += [this] { InstallBtnListener(); };
}

// Reads the state again whenever the panel is shown, so changes made elsewhere appear.
void SettingController::OnEnable() { UpdateUI(); }

// Asks the music manager first, then the stored "Sounds" value; with neither at hand, sound counts
// as on.
int SettingController::SoundState() {
    if (auto* mm = MusicManager::instance()) return mm->IsSoundEnabled();
    auto* s = eng::Services::Get().settings;
    return s ? s->GetInt("Sounds", 1) : 1;
}

void SettingController::SetRow(eng::GameObject* row, const std::string& caption, const eng::SpriteRef& picture) {
    if (!row) return;
    if (auto* label = row->GetComponentInChildren<eng::Text>(true)) StaticBehaviors::SetDisplayText(label, caption);
    // The icon is found by position: it must be the row's second child, so reordering a row's
    // children would break it.
    if (row->childCount() > 1)
        if (auto* img = row->GetChild(1)->GetComponent<eng::Image>()) img->sprite = picture;
}

// In each caption and sprite array, entry 0 is the off state and entry 1 the on state. A stored 5,
// for instance, passes through AsIndex as 1 and stays within the arrays. Without a store,
// vibration and taptic show as on.
void SettingController::UpdateUI() {
    auto* dm = Store();
    int v = AsIndex(SoundState());
    SetRow(sound_btn, "ध्वनि " + OnOffString[v], sound_sprites[v]);
    v = AsIndex(dm ? dm->IsVibrate() : 1);
    SetRow(vibrate_btn, "वाइब्रेट " + OnOffString[v], vibrate_sprites[v]);
    v = AsIndex(dm ? dm->IsTaptic() : 1);
    SetRow(taptic_btn, "टैप्टिक " + OnOffString[v], vibrate_sprites[v]);
    v = PlaySettings::ReadAloud() ? 1 : 0;
    SetRow(read_btn, "पढ़कर सुनाएँ " + OnOffString[v], toggle_sprites[v]);
    v = PlaySettings::LargeText() ? 1 : 0;
    SetRow(large_btn, "बड़े अक्षर " + OnOffString[v], toggle_sprites[v]);
    if (install_btn) {
        auto* install = eng::Services::Get().install;
        // The row's visibility is set before the spacing is chosen, because activeSelf is read
        // back below.
        install_btn->SetActive(install && install->offered());
        // Six rows take the room of five.
        if (auto* rows = install_btn->parent() ? install_btn->parent()->GetComponent<eng::VerticalLayoutGroup>() : nullptr)
            rows->spacing = install_btn->activeSelf() ? kTightRowSpacing : kRowSpacing;
    }
}

void SettingController::SoundBtnListener() {
    if (auto* mm = MusicManager::instance()) {
        // One switch for both: the music follows the effects.
        if (mm->IsSoundEnabled() == 1) {
            mm->SetSound(false);
            mm->SetMusic(false);
        } else {
            mm->SetMusic(true);
            mm->SetSound(true);
        }
    }
    UpdateUI();
}

void SettingController::VibrateBtnListener() {
    // SetVibrate takes no target value, so the refresh asks the store for the resulting state.
    if (auto* dm = Store()) dm->SetVibrate();
    UpdateUI();
}

void SettingController::TapticBtnListener() {
    if (auto* dm = Store()) dm->SetTaptic();
    UpdateUI();
}

void SettingController::ReadBtnListener() {
    const bool on = !PlaySettings::ReadAloud();
    PlaySettings::SetReadAloud(on);
    // Switching off also cuts short a sentence being spoken; switching on speaks nothing by
    // itself.
    if (!on)
        if (auto* speech = eng::Speech()) speech->Stop();
    UpdateUI();
}

void SettingController::LargeTextBtnListener() {
    PlaySettings::SetLargeText(!PlaySettings::LargeText());
    UpdateUI();
}

void SettingController::InstallBtnListener() {
    if (auto* install = eng::Services::Get().install) install->Prompt();
    UpdateUI();
}

void SettingController::ShowPrivacyPolicy() {
    // The flag has to be set before the scene loads: the consent screen checks it and would
    // otherwise pass straight on to the start-up scene.
    if (auto* dm = Store()) dm->SetPrivacy(true);
    if (auto* mm = MusicManager::instance())
        if (mm->musicPlayer) mm->musicPlayer->SetMute(true);
    StaticBehaviors::LoadScene("PrivacyPolicy");
}
