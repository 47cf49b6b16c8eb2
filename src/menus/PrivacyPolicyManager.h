#pragma once
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"

// The consent screen: asks for privacy consent while the stored flag says so, otherwise passes
// straight on to the start-up scene. It is the first scene of every start.
class PrivacyPolicyManager : public eng::Component {
public:
    static constexpr const char* PRIVACYPPSKEY = "PRIVACYPPSKEY";

    eng::GameObject* PrivacyPolicy = nullptr;  // the consent panel, hidden until needed
    eng::Button* acceptPrivacy = nullptr;
    eng::Button* viewPrivacyPolicy = nullptr;
    std::string PrivacyURL;

    void Start() override;

    // Where the policy page lives unless --privacy-url says otherwise.
    static constexpr const char* kDefaultPrivacyURL = "https://akshar.games/privacy";
};
