#pragma once
#include <functional>
#include <string>

// The house cross-promotion pop-up: a full-screen card of our own game art with a close button.
// It keeps its own settings keys ("CrossPromo_LastShown", "CrossPromo_Day", "CrossPromo_DayCount")
// and opens the promoted address (option --promo-url) in the browser when the image is clicked.
namespace CrossPromo {
void Initialize();
// Not shown in the last 10 minutes and fewer than 3 times today (local date).
bool IsConditionsMet();
void SetClosedCallback(std::function<void(bool imageClicked, std::string imageName)> cb);
// Shows the pop-up on a top canvas; does nothing while one is already open.
void Display();

// For tests and the pop-up itself.
bool IsShowing();
void Close(bool imageClicked);  // closes the open pop-up as if its close button (or image) was pressed
}  // namespace CrossPromo
