#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/Math.h"

namespace eng {

class GameObject;
class Graphic;

// Canvas units (world, y up, origin at the view centre) <-> device pixels of the game view
// (y down, origin top-left).
Vec2 WorldToScreen(Vec2 world);
Vec2 ScreenToWorld(Vec2 screen);

// Draws every active root canvas (by sortOrder, then tree order) through Graphics(). The frame
// is first recorded as a list of draw calls; with onlyIfChanged, a list equal to the one last
// drawn (same view, same textures, rectangles, tints and clips) is not drawn or presented again,
// so a still screen costs a walk of the tree and nothing more. Returns whether it drew.
bool RenderFrame(bool onlyIfChanged = false);
// Frames start from the backend's kept base, the unchanged bottom of the frame before, and
// draw only from the first change on (on by default; benchmarks and tests compare both).
void SetBaseReuse(bool on);
// The next RenderFrame draws even if nothing changed: the window was exposed or resized, or the
// backend lost its picture.
void RequestRedraw();
// Forgets the frame last drawn (the graphics backend changed).
void ForgetShownFrame();
long FramesDrawn();    // frames handed to the backend since start-up
long FramesSkipped();  // frames found equal to the last one and not drawn

// The graphics in draw order with their clip rectangle in pixels (nullopt: none). Used by the
// pointer raycasts (walked backwards) and by the test driver.
struct DrawItem {
    Graphic* graphic;
    std::optional<Rect> clip;  // pixels, y down
};
void CollectDrawOrder(std::vector<DrawItem>& out);
// Topmost raycast target under the pixel position (respecting masks), or null.
Graphic* RaycastGraphic(Vec2 screen);
// Whether a graphic's rect (rotation and scale included) contains the world point.
bool GraphicContains(const Graphic* g, Vec2 world);

}  // namespace eng
