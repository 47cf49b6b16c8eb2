/*
 * Shows a solved riddle with its answer masked, lets the player uncover it, and saves a picture of
 * the panel. SetUp keeps the plain answer in wordString, and ShowHideAns switches the label
 * between that text and its mask. The button handlers live only while the panel is enabled, so
 * opening it repeatedly does not stack them.
 */
#include "puzzle/SharePanel.h"

#include <utf8cpp/utf8.h>

#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "common/ScreenshotCapture.h"

std::string SharePanel::Mask(const std::string& answer) {
    std::u16string units;
    try {
        units = utf8::utf8to16(answer);
    } catch (const std::exception&) {
        // Malformed bytes make the conversion throw; replacing them first still yields a mask.
        units = utf8::utf8to16(utf8::replace_invalid(answer));
    }
    // Vowel signs count as units of their own: "पानी" is 12 bytes but four units, so it gives
    // "&&&&".
    return std::string(units.size(), '&');
}

void SharePanel::SetUp(const std::string& str, const std::optional<std::string>& hintText) {
    wordString = str;
    if (wordText) wordText->SetText(Mask(str));
    if (!imageText) return;
    if (!hintText) {
        imageText->gameObject()->SetActive(false);
    } else {
        imageText->gameObject()->SetActive(true);
        StaticBehaviors::SetDisplayText(imageText, *hintText);
    }
}

void SharePanel::ShowHideAns() {
    // The button's label names what the next press will do, so it offers to show the answer just
    // after hiding it.
    const bool wasShown = isAnsRevealed;
    isAnsRevealed = !isAnsRevealed;
    eng::Text* toggleLabel = showAnsBtn ? showAnsBtn->gameObject()->GetComponentInChildren<eng::Text>(true) : nullptr;
    if (wasShown) {
        if (wordText) wordText->SetText(Mask(wordString));
        if (toggleLabel) StaticBehaviors::SetDisplayText(toggleLabel, "उत्तर देखें");
    } else {
        if (wordText) StaticBehaviors::SetDisplayText(wordText, wordString);
        if (toggleLabel) StaticBehaviors::SetDisplayText(toggleLabel, "उत्तर छुपाए");
    }
}

void SharePanel::Share() { StartRoutine(ShareScreenShot()); }

eng::Routine SharePanel::ShareScreenShot() {
    co_await eng::EndOfFrame{};
    // The panel as the player sees it: the answer stays masked unless they chose to show it.
    std::string key = "solved-riddle";
    if (auto info = LevelManager::infoTosave) key += "-" + info->sectionName + "-" + std::to_string(info->currentLevel + 1);
    SaveSharePicture(key);
    co_await eng::Seconds{0.5f};
}

void SharePanel::OnEnable() {
    if (shareBtn) shareHandle_ = shareBtn->onClick.Subscribe([this] { StartRoutine(ShareScreenShot()); });
    if (backBtn) backHandle_ = backBtn->onClick.Subscribe([this] { gameObject()->SetActive(false); });
    if (showAnsBtn) toggleHandle_ = showAnsBtn->onClick.Subscribe([this] { ShowHideAns(); });
}

void SharePanel::OnDisable() {
    if (shareBtn) shareBtn->onClick.Unsubscribe(shareHandle_);
    if (backBtn) backBtn->onClick.Unsubscribe(backHandle_);
    if (showAnsBtn) showAnsBtn->onClick.Unsubscribe(toggleHandle_);
}
