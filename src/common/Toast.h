#pragma once
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"

// A short message over the screen for a moment (a picture saved, too few coins): a dark pill
// above the bottom of the view that fades out by itself. One at a time: a new message
// replaces the one showing. It belongs to the scene and goes with it.
class Toast : public eng::Component {
public:
    static constexpr float kSeconds = 2.5f;
    static constexpr int kSortOrder = 920;  // above the screens and the banner, below full-screen ads

    // The message, and an optional second line in smaller type (a file's path, say).
    static void Show(const std::string& text, const std::string& detail = "", float seconds = kSeconds);
    static Toast* Current();  // the message showing, or null
    const std::string& text() const;
    const std::string& detail() const;

    void Update() override;
    void OnDestroy() override;

private:
    float remaining_ = kSeconds;
    eng::Image* pill_ = nullptr;
    eng::Text* label_ = nullptr;
    eng::Text* detail_ = nullptr;
};
