#pragma once
// Over every screen while a phone is held sideways: a card asking to turn it upright, since the
// game's portrait view would be a thin column of tiny tiles there. It hides the game and takes
// every tap; turning the phone back takes it away.

namespace common {

inline constexpr const char* kTurnPhoneText = "फ़ोन सीधा करें";

// A window (points; CSS px in a browser) of a phone on its side: wider than tall and short, as
// no tablet or ordinary desktop window is. A desktop window dragged wide and short counts too.
bool PhoneOnItsSide(int windowW, int windowH);

// Builds the card once (it lives across scenes); it shows and hides itself with the window.
void InstallTurnPhoneCard();

}  // namespace common
