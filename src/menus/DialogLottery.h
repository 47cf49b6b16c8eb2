#pragma once
#include <array>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"

// The prize wheel dialog. The first spin of a run lands on the day's sector of the cycle; any
// further spin in the run draws from the chance table.
class DialogLottery : public eng::Component {
public:
    inline static DialogLottery* Instance = nullptr;
    eng::GameObject* btn_ad_another_spin = nullptr;  // its first child is the button
    eng::GameObject* btn_spin = nullptr;             // its first child is the button
    eng::GameObject* lottery = nullptr;              // the wheel
    eng::RectTransform* ArrowTrans = nullptr;        // the pointer: coin flights start above it
    eng::RectTransform* moneyImgTrans = nullptr;     // the counter's coin: coin flights end here
    eng::Text* moneyText = nullptr;
    std::array<int, 8> chance{20, 40, 60, 70, 85, 90, 95, 100};
    inline static bool isSpinned = false;

    // The wheel art has this many sectors whatever the configuration says. Sector k shows and
    // pays prize k modulo the number of prizes: a shorter table repeats around the wheel (every
    // sector the pointer can stop on reads what it pays), entries past the eighth never show.
    static constexpr int kSectors = 8;
    // The painted-on amounts: one label per sector, children of `lottery` so they turn with it.
    // Made once in Awake; their texts follow the configuration whenever the dialog opens.
    std::vector<eng::Text*> sectorLabels;
    int sectorFontSize = 44;     // at a 560-unit wheel; scales with the wheel
    float sectorRadius = 0.68f;  // label centres, as a fraction of the sectors' radius

    // A way out of the dialog, shown before the spin (the player may decline) and once the
    // wheel has stopped, never while it turns.
    eng::GameObject* closeBtn = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    static constexpr float kTurnSeconds = 5.f;

    void LateUpdate() override;
    // The spin button: the day's spin.
    void onSpin();
    void onSpinComplete(int index);
    void AdSpin();
    void onRewardVideoComplete();

    // The sector for a draw in 0..99 by the chance table.
    int SectorForDraw(int draw) const;
    // The wheel's end angle for sector i of n.
    static float EndAngle(int i, int n);
    static std::vector<int> Prizes();
    // The prize sector k shows and pays.
    static int PrizeOfSector(const std::vector<int>& prizes, int k);
    // Middle of sector k, in degrees counter-clockwise from the top.
    static float SectorMidAngle(int k) { return 360.f / kSectors * (static_cast<float>(k) + 0.5f); }
    void RefreshSectorLabels();

private:
    std::vector<eng::Event<>::Handle> coinHandles_;
    std::vector<eng::Text*> sectorShadows_;
    bool spinning_ = false;
    // Pays the sector it chooses at once, then turns the wheel to it.
    void Spin(bool daySpin);
    eng::Routine Turn(int sector);
    void RefreshMoney();
    void SetCloseVisible(bool v);
    void BuildSectorLabels();
};
