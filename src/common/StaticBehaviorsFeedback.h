#pragma once
#include <functional>
#include <string>

#include "engine/Object.h"

namespace eng {
class Button;
}

// Feedback routines shared by every screen: haptics, scale animations, the coin label and
// scene loading.
namespace StaticBehaviors {

enum class TapticNotification { Success, Warning, Error };

// The settings entry that turns vibration on (1, the default) or off.
inline constexpr const char* kVibrateSettingKey = "VIBRATEPPSKEY";

// Plays predefined vibration effect `vibrateType` when vibration is on; the kind is unused.
void VibrateTaptic(TapticNotification kind, int vibrateType);
// Shrink-away: 0.9 (0.1 s), 1.1 (0.1 s), 0 (0.2 s).
void ScaleDownAnim(eng::GameObject* r);
// Pop-in from 0: 1.1, 0.9, 1 (0.2 s each).
void PopAnimation(eng::GameObject* r);
// Takes a letter tile off the board.
void DisableButton(eng::Button* b);
// Rewrites the label of the object tagged "coinText" from the store's balance.
void SetCoinsText();
// The store sits above this floor, so it hands in how its balance is read when it starts and
// takes it back (nullptr) when it goes; without one SetCoinsText leaves the label alone.
void SetCoinsSource(std::function<int()> balance);
// 999 -> "999", 1000 and 1999 -> "1K", 12345 -> "12K".
std::string CoinsLabel(int coins);
// Shrinks and grows back twice in 1 s, ending at the scale it had.
void AnimateSpendCoins(eng::GameObject* o);
void LoadScene(const std::string& name);

}  // namespace StaticBehaviors
