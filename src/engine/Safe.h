#pragma once
#include <exception>
#include <utility>

#include "engine/Log.h"

namespace eng {

// Runs one engine callback. A failure is logged as an error line and ends only that callback.
template <class F>
void SafeCall(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception");
    }
}

}  // namespace eng
