#include "common/ScreenshotCapture.h"

#include <filesystem>
#include <system_error>

#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "common/Toast.h"

void ScreenshotCapture::LateUpdate() {
    if (eng::Input::GetKey(eng::Key::A)) StartRoutine(captureSS());
}

eng::Routine ScreenshotCapture::captureSS() {
    co_await eng::EndOfFrame{};
    eng::Log::Info("screenshot  captured");
}

namespace {

// What the player is told about a share picture.
constexpr const char* kSaved = "तस्वीर सहेजी गई";
constexpr const char* kNotSaved = "तस्वीर सहेजी नहीं जा सकी";

// Section keys come from the downloaded catalogue: keep only plain characters so a key can
// never climb out of the shares folder or name a hidden file.
std::string SafeName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            out += static_cast<char>(c);
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    if (out.empty()) out = "share";
    if (out.size() > 80) out.resize(80);
    return out;
}

}  // namespace

std::string SaveSharePicture(const std::string& name) {
    auto* data = eng::Services::Get().data;
    auto* gfx = eng::Graphics();
    if (!data || !gfx) return {};
    const std::string folder = data->PathOf("shares");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        eng::Log::Error("could not make the shares folder: " + ec.message());
        return {};
    }
    // One picture per riddle and screen: sharing again replaces it instead of piling up copies.
    const std::string path = data->PathOf("shares/" + SafeName(name) + ".png");
    if (!gfx->SaveScreenshot(path)) {
        eng::Log::Error("could not save the share picture " + path);
        Toast::Show(kNotSaved);
        return {};
    }
    eng::Log::Info("share picture saved: " + path);
    Toast::Show(kSaved, path);
    return path;
}
