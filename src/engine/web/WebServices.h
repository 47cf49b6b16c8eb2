#pragma once
// The browser's versions of the platform services (engine/web). Game code never includes this.
#include <memory>

#include "engine/Services.h"
#include "engine/Speech.h"

namespace eng::web {

std::unique_ptr<IBrowser> MakePageBrowser();    // a new tab, never this page
std::unique_ptr<IHaptics> MakePageHaptics();    // navigator.vibrate where the device has it
// Copies with navigator.clipboard; shares through navigator.share where there is one.
std::unique_ptr<IClipboard> MakePageClipboard();
std::unique_ptr<INetwork> MakePageNetwork(bool offline);  // navigator.onLine
std::unique_ptr<IHttp> MakeFetchHttp();         // the browser's fetch
// The phone's own voice (Web Speech API): a voice whose lang starts with "hi", else none.
std::unique_ptr<ISpeech> MakePageSpeech();
// The saved-data folder the page keeps (pre.js); lastWriteKept() is the page's last word on it.
std::unique_ptr<IDataFolder> MakePageDataFolder(const std::string& absolutePath);

// Adding the game to the home screen: the install prompt the page kept (beforeinstallprompt).
std::unique_ptr<IInstall> MakePageInstall();

// The phone's own keyboard (a hidden text field the page focuses), where the page has a touch
// screen: installs Input's screen keyboard switch and feeds what it types to Input.
void InstallPageKeyboard();
void RemovePageKeyboard();

// Starts the page's frame loop: one App::Step per animation frame (at the game's frame rate).
// Does not return: the browser owns the loop from here on.
[[noreturn]] void RunPageFrames();

}  // namespace eng::web
