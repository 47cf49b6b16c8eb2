// Adding the game to the home screen from the page. The browser offers it with a
// beforeinstallprompt event, which the page keeps (Module.akshar.installPrompt); its prompt()
// asks the player in the browser's own words, once.
#include <emscripten.h>

#include "engine/web/WebServices.h"

namespace eng::web {

namespace {

// clang-format off
EM_JS(int, js_install_offered, (), { return Module.akshar && Module.akshar.installPrompt ? 1 : 0; });
EM_JS(void, js_install_prompt, (), {
    var ak = Module.akshar, e = ak && ak.installPrompt;
    if (!e) return;
    ak.installPrompt = null;  // a kept prompt answers once
    try {
        var asked = e.prompt();
        if (asked && asked.catch) asked.catch(function (x) { console.warn("install: " + x); });
    } catch (x) {
        console.warn("install: " + x);
    }
});
// clang-format on

class PageInstall : public IInstall {
public:
    bool offered() override { return js_install_offered() != 0; }
    void Prompt() override { js_install_prompt(); }
};

}  // namespace

std::unique_ptr<IInstall> MakePageInstall() { return std::make_unique<PageInstall>(); }

}  // namespace eng::web
