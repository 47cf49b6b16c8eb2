/*
 * Clears the advertising wrappers, then the ads SDK, then any settings instance a test put in
 * place.
 */
#include "support/AdStatics.h"

#include "ads/Advertising.h"
#include "ads/TamarindSettings.h"
#include "ads/sdk/MobileAds.h"

namespace testsupport {

void ResetAdStatics() {
    Tamarind::Advertising::ResetForTests();
    MobileAdsSdk::MobileAds::ResetForTests();
    Tamarind::TamarindSettings::SetInstanceForTests(nullptr);
}

}  // namespace testsupport
