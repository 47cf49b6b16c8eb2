/*
 * Walks the panels in the order given; the first visible one absorbs Back, even when its close
 * button can't be clicked.
 */
#include "common/BackKey.h"

namespace common {

bool BackClosesTopPanel(std::initializer_list<BackClosable> topFirst) {
    for (const auto& p : topFirst) {
        if (!p.panel || !p.panel->activeInHierarchy()) continue;
        if (p.close && p.close->interactable && p.close->isActiveAndEnabled()) p.close->Click();
        return true;
    }
    return false;
}

}  // namespace common
