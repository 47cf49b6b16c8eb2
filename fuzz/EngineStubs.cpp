// Fuzz-only stand-ins for engine symbols that the data sources reference but no reader calls.
// Linking the real ones would drag in the renderer, audio and the desktop services.
#include "engine/Services.h"
#include "engine/UI.h"

namespace eng {

// No services installed: the packed-date helpers then see no clock (offset 0), as in a test.
Services& Services::Get() {
    static Services services;
    return services;
}

// Only SetDisplayText reaches this, and the targets never create a label.
void Text::SetText(const std::string& t) {
    text_ = t;
    dirty_ = true;
}

}  // namespace eng
