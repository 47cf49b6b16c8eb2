/*
 * Chooses at start between showing the consent panel and going straight to the loader, from a
 * stored flag that acceptance sets to 0.
 */
#include "menus/PrivacyPolicyManager.h"

#include "engine/Services.h"
#include "common/StaticBehaviorsFeedback.h"

void PrivacyPolicyManager::Start() {
    auto* settings = eng::Services::Get().settings;
    // An unset key or absent settings service yields 1, so consent is asked for.
    int flag = settings ? settings->GetInt(PRIVACYPPSKEY, 1) : 1;
    if (flag == 1) {
        if (PrivacyPolicy) PrivacyPolicy->SetActive(true);
    } else {
        StaticBehaviors::LoadScene("Loader");
    }

    if (acceptPrivacy) {
        acceptPrivacy->onClick += [] {
            if (auto* s = eng::Services::Get().settings) {
                s->SetInt(PRIVACYPPSKEY, 0);
                // Saved before leaving, so later starts skip the panel.
                s->Save();
            }
            StaticBehaviors::LoadScene("Loader");
        };
    }
    if (viewPrivacyPolicy) {
        viewPrivacyPolicy->onClick += [this] {
            // The browser service itself refuses anything but http and https.
            if (auto* b = eng::Services::Get().browser) b->Open(PrivacyURL);
        };
    }
}
