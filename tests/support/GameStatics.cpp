#include "support/GameStatics.h"

#include "ads/Advertising.h"
#include "ads/TamarindSettings.h"
#include "ads/sdk/MobileAds.h"
#include "menus/DialogLottery.h"
#include "net/Firebase_Storage.h"
#include "puzzle/UIManager.h"

namespace testsupport {

void ResetGameStatics() {
    ResetDataStatics();
    DialogLottery::isSpinned = false;
    UIManager::prevNextBtnCount = 0;
    Firebase_Storage::contentValidator = nullptr;
}

void ResetAdStatics() {
    Tamarind::Advertising::ResetForTests();
    MobileAdsSdk::MobileAds::ResetForTests();
    Tamarind::TamarindSettings::SetInstanceForTests(nullptr);
}

}  // namespace testsupport
