/*
 * Builds small object trees under one canvas, runs a layout pass and compares the resulting
 * rectangles with sums worked out by hand. Layout groups take effect in RunLayout(), so a test
 * sets its fields, calls it and then reads; after changing a group it calls it again. Local space
 * has y up from the pivot, while the expected offsets count down from the parent's top edge, and
 * TopLeft() converts between the two.
 */
#include "EngineFixture.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/UI.h"

using namespace eng;

namespace {
class LayoutTest : public EngineTest {
protected:
    GameObject* canvas = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(450, 800);  // scale 0.625: canvas 720 x 1280
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* Child(GameObject* parent, const std::string& name, Vec2 size) {
        auto* go = GameObject::Create(name, parent);
        go->transform()->SetSize(size);
        return go;
    }
    // Top-left corner of a child relative to its parent's top-left (x right, y down).
    static Vec2 TopLeft(GameObject* go) {
        // Each rect() is relative to its own pivot, and localPosition() leads from the parent's
        // pivot to the child's. With centred pivots, a 100 x 80 child at (-185, 155) in a 500 x
        // 400 parent gives x = -185 - 50 + 250 = 15 and y = 200 - (155 + 40) = 5.
        Rect pr = go->parent()->transform()->rect();
        Vec3 lp = go->transform()->localPosition();
        Rect r = go->transform()->rect();
        return {lp.x + r.x - pr.x, pr.yMax() - (lp.y + r.yMax())};
    }
};
}  // namespace

TEST_F(LayoutTest, CanvasScalerFitsTheReferenceAndGivesExtraRoomToTheCanvas) {
    struct Case {
        int w, h;
        float scale, cw, ch;
    };
    // The scale is the smaller of w / 720 and h / 1280, and the canvas size is the view divided by
    // it. For 1080 x 1280 that is min(1.5, 1) = 1, so the canvas becomes 1080 wide.
    for (Case c : {Case{720, 1280, 1, 720, 1280}, Case{450, 800, 0.625f, 720, 1280}, Case{1080, 1280, 1, 1080, 1280},
                   Case{720, 1600, 1, 720, 1600}}) {
        Screen::SetSize(c.w, c.h);
        RunLayout();
        auto* cv = canvas->GetComponent<Canvas>();
        EXPECT_FLOAT_EQ(cv->scaleFactor(), c.scale);
        EXPECT_EQ(canvas->transform()->size(), Vec2(c.cw, c.ch));
        // The canvas' corners map to the view's corners.
        Vec2 corners[4];
        canvas->transform()->GetWorldCorners(corners);
        EXPECT_NEAR(WorldToScreen(corners[1]).x, 0, 1e-3);
        EXPECT_NEAR(WorldToScreen(corners[1]).y, 0, 1e-3);
        EXPECT_NEAR(WorldToScreen(corners[3]).x, c.w, 1e-3);
        EXPECT_NEAR(WorldToScreen(corners[3]).y, c.h, 1e-3);
    }
}

TEST_F(LayoutTest, RectTransformFollowsAnchorsPivotAndParentTransforms) {
    RunLayout();
    auto* panel = Child(canvas, "Panel", {400, 300});
    panel->transform()->anchoredPosition = {100, 50};
    // Anchored to the top-right corner with a top-right pivot, 10 units in.
    auto* badge = GameObject::Create("Badge", panel);
    auto* b = badge->transform();
    // Anchor (1, 1) of the 400 x 300 panel lies at (200, 150) from its centred pivot; the offset
    // gives (190, 140), and the panel's (100, 50) makes that (290, 190) in world space. No layout
    // pass follows: the transform must reflect its fields without one.
    b->anchorMin = b->anchorMax = b->pivot = {1, 1};
    b->sizeDelta = {40, 20};
    b->anchoredPosition = {-10, -10};
    EXPECT_EQ(b->localPosition(), Vec3(190, 140, 0));
    EXPECT_EQ(b->position(), Vec3(290, 190, 0));
    // Stretched with insets.
    auto* fill = GameObject::Create("Fill", panel);
    // The insets are left, right, top, bottom: 400 - 10 - 20 = 370 wide, 300 - 30 - 40 = 230 high.
    fill->transform()->Stretch(10, 20, 30, 40);
    EXPECT_EQ(fill->transform()->size(), Vec2(370, 230));
    Vec2 c[4];
    fill->transform()->GetWorldCorners(c);
    EXPECT_EQ(c[0], Vec2(-100 + 10, -100 + 40));  // lower-left
    EXPECT_EQ(c[2], Vec2(300 - 20, 200 - 30));    // upper-right
    // Scale and rotation of the parent carry into world space and back.
    panel->transform()->localScale = {2, 2, 1};
    panel->transform()->localRotationZ = 90;
    // The badge's pivot (190, 140) is scaled to (380, 280), turned by 90 degrees to (-280, 380)
    // and moved by (100, 50), which gives (-180, 430).
    Vec2 w = b->LocalToWorld({0, 0});
    EXPECT_NEAR(w.x, 100 - 2 * 140, 1e-3);
    EXPECT_NEAR(w.y, 50 + 2 * 190, 1e-3);
    Vec2 back = b->WorldToLocal(w);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    b->SetPosition({0, 0, 0});
    EXPECT_NEAR(b->position().x, 0, 1e-3);
    EXPECT_NEAR(b->position().y, 0, 1e-3);
}

TEST_F(LayoutTest, GridPlacesCellsInRowsWithPaddingSpacingAndAlignment) {
    auto* board = Child(canvas, "Board", {500, 400});
    auto* grid = board->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    grid->padding = {15, 15, 5, 5};
    grid->childAlignment = TextAlign::UpperLeft;
    // The children start at 1 x 1, so a later size of 100 x 80 can only come from the grid. The
    // two extra children below must take no cell: nine cells would need a third row and raise the
    // preferred height above 190.
    for (int i = 0; i < 7; ++i) Child(board, "c" + std::to_string(i), {1, 1});
    Child(board, "hidden", {1, 1})->SetActive(false);
    auto* ignored = Child(board, "ignored", {1, 1});
    ignored->AddComponent<LayoutElement>()->ignoreLayout = true;
    RunLayout();
    // (500 - 30 + 10) / 110 = 4 columns.
    EXPECT_EQ(TopLeft(board->GetChild(0)), Vec2(15, 5));
    EXPECT_EQ(TopLeft(board->GetChild(3)), Vec2(15 + 3 * 110, 5));
    EXPECT_EQ(TopLeft(board->GetChild(4)), Vec2(15, 5 + 100));
    EXPECT_EQ(board->GetChild(6)->transform()->size(), Vec2(100, 80));
    EXPECT_EQ(ignored->transform()->size(), Vec2(1, 1));
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 5 + 5 + 2 * 80 + 20);

    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = TextAlign::UpperCenter;
    RunLayout();
    // x0 is 15 + (470 - 320) / 2 = 90. Child 6 is alone in the third row and still starts at x0,
    // because the block is centred as a whole and not row by row.
    float x0 = 15 + (470 - (3 * 100 + 2 * 10)) / 2.f;  // centred block of three columns
    EXPECT_EQ(TopLeft(board->GetChild(0)), Vec2(x0, 5));
    EXPECT_EQ(TopLeft(board->GetChild(5)), Vec2(x0 + 2 * 110, 5 + 100));
    EXPECT_EQ(TopLeft(board->GetChild(6)), Vec2(x0, 5 + 200));
}

TEST_F(LayoutTest, HorizontalAndVerticalGroupsUsePaddingSpacingAndAlignment) {
    auto* row = Child(canvas, "Row", {600, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->padding = {20, 20, 10, 10};
    h->childAlignment = TextAlign::MiddleCenter;
    auto* a = Child(row, "a", {100, 40});
    auto* b = Child(row, "b", {50, 60});
    RunLayout();
    // The padding leaves 560 and the children with their gap need 100 + 10 + 50 = 160, so the
    // block starts at 20 + 200 = 220. Across the row each child is centred on its own in the 80
    // units of inner height.
    float start = 20 + (560 - 160) / 2.f;
    EXPECT_EQ(TopLeft(a), Vec2(start, 10 + (80 - 40) / 2.f));
    EXPECT_EQ(TopLeft(b), Vec2(start + 110, 10 + (80 - 60) / 2.f));
    EXPECT_FLOAT_EQ(h->preferredWidth(), 20 + 100 + 10 + 50 + 20);
    EXPECT_FLOAT_EQ(h->preferredHeight(), 10 + 60 + 10);

    // Controlled and expanded: the free width goes to the children.
    h->childControlWidth = h->childForceExpandWidth = true;
    h->childControlHeight = h->childForceExpandHeight = true;
    a->AddComponent<LayoutElement>()->preferredWidth = 100;
    b->AddComponent<LayoutElement>()->preferredWidth = 200;
    RunLayout();
    // Preferred widths and the gap use 100 + 200 + 10 of the 560 units. The remaining 250 are
    // split evenly, 125 to each child, whatever its preferred width.
    EXPECT_EQ(a->transform()->size(), Vec2(100 + 125, 80));
    EXPECT_EQ(b->transform()->size(), Vec2(200 + 125, 80));
    EXPECT_EQ(TopLeft(b), Vec2(20 + 225 + 10, 10));

    auto* col = Child(canvas, "Col", {300, 500});
    auto* v = col->AddComponent<VerticalLayoutGroup>();
    v->spacing = 5;
    v->padding = {10, 10, 30, 0};
    v->childAlignment = TextAlign::UpperLeft;
    auto* r1 = Child(col, "r1", {100, 50});
    auto* r2 = Child(col, "r2", {120, 70});
    auto* fit = col->AddComponent<ContentSizeFitter>();
    // The fitter replaces the column's height of 500 with the group's preferred height, 155, in
    // the same pass that places the rows.
    fit->fitHeight = true;
    RunLayout();
    EXPECT_EQ(TopLeft(r1), Vec2(10, 30));
    EXPECT_EQ(TopLeft(r2), Vec2(10, 30 + 50 + 5));
    EXPECT_FLOAT_EQ(col->transform()->size().y, 30 + 50 + 5 + 70);
}

TEST_F(LayoutTest, ChildrenWiderThanTheGroupOverflowByTheGroupsAlignment) {
    // Three 100-unit children with 5 between them in a 70-unit row padded 10 on the left: 310
    // units asked for, 60 given. The block is placed as with room to spare, only the spare is
    // negative: start = padding + (available - required) x alignment.
    struct Case {
        TextAlign align;
        float start;
    };
    // The spare is 60 - 310 = -250, taken 0, 0.5 or 1 times. Centred, the children start at -115,
    // -10 and 95, so the block sticks out on both sides.
    for (Case c : {Case{TextAlign::MiddleLeft, 10}, Case{TextAlign::MiddleCenter, 10 - 125.f},
                   Case{TextAlign::MiddleRight, 10 - 250.f}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        auto* row = Child(canvas, "Row", {70, 77});
        auto* h = row->AddComponent<HorizontalLayoutGroup>();
        h->spacing = 5;
        h->padding = {10, 0, 0, 0};
        h->childAlignment = c.align;
        for (int i = 0; i < 3; ++i) Child(row, "c" + std::to_string(i), {100, 77});
        RunLayout();
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(TopLeft(row->GetChild(i)).x, c.start + 105.f * i);
        GameObject::DestroyImmediate(row);
    }
    // The same along a column, for a stack of rows taller than the column.
    auto* col = Child(canvas, "Col", {300, 100});
    auto* v = col->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    v->childAlignment = TextAlign::MiddleCenter;
    Child(col, "r1", {300, 77});
    Child(col, "r2", {300, 77});
    RunLayout();
    // The rows need 77 + 10 + 77 = 164, so the first starts at -32 and the second at -32 + 87 =
    // 55, ending 32 below the column.
    EXPECT_FLOAT_EQ(TopLeft(col->GetChild(0)).y, (100 - 164) / 2.f);
    EXPECT_FLOAT_EQ(TopLeft(col->GetChild(1)).y, (100 - 164) / 2.f + 87);
    // Centred overflow keeps the block's middle on the group's middle.
    Vec2 a[4], b[4], g[4];
    col->GetChild(0)->transform()->GetWorldCorners(a);
    col->GetChild(1)->transform()->GetWorldCorners(b);
    col->transform()->GetWorldCorners(g);
    EXPECT_NEAR((a[1].y + b[0].y) / 2, (g[1].y + g[0].y) / 2, 1e-3);
}

TEST_F(LayoutTest, ScrollRectClampsItsNormalizedPositionAndScrollsByWheel) {
    auto* view = Child(canvas, "View", {400, 300});
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = GameObject::Create("Content", view);
    auto* ct = content->transform();
    // Anchored to the view's top edge with a top pivot, the content has anchoredPosition.y equal
    // to the distance it has been scrolled, 0 at the top.
    ct->anchorMin = {0, 1};
    ct->anchorMax = {1, 1};
    ct->pivot = {0.5f, 1};
    ct->sizeDelta = {0, 900};
    scroll->content = ct;
    RunLayout();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // Position 1 is the top and 0 the bottom: y = (1 - position) x (900 - 300), so 0.5 gives 300,
    // and 7 counts as 1.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(ct->anchoredPosition.y, 600, 1e-3);  // moved up by content - view
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(ct->anchoredPosition.y, 300, 1e-3);
    scroll->SetVerticalNormalizedPosition(7);  // clamped
    EXPECT_NEAR(ct->anchoredPosition.y, 0, 1e-3);
    scroll->OnScroll(PointerEvent{}, -2);  // two notches down
    EXPECT_NEAR(ct->anchoredPosition.y, 2 * scroll->wheelSensitivity, 1e-3);
    scroll->OnScroll(PointerEvent{}, 50);  // far up: stops at the top
    EXPECT_NEAR(ct->anchoredPosition.y, 0, 1e-3);
}
