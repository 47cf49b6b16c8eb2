#pragma once
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"

// The panel of an already solved riddle: the question, the answer masked until asked for, and
// a share button that saves the picture of the panel.
class SharePanel : public eng::Component {
public:
    eng::Text* wordText = nullptr;
    eng::Text* imageText = nullptr;
    eng::Button* shareBtn = nullptr;
    eng::Button* backBtn = nullptr;
    eng::Button* showAnsBtn = nullptr;
    std::string wordString;
    bool isAnsRevealed = false;

    void SetUp(const std::string& str, const std::optional<std::string>& hintText);
    void ShowHideAns();
    void Share();
    eng::Routine ShareScreenShot();
    void OnEnable() override;
    void OnDisable() override;

    // One "&" per UTF-16 code unit of the answer.
    static std::string Mask(const std::string& answer);

private:
    eng::Event<>::Handle shareHandle_ = 0, backHandle_ = 0, toggleHandle_ = 0;
};
