/*
 * Builds one tile per section on the start menu's grid, decides which are locked, fits the cells
 * to the panel and pulses the tiles a few times. Awake notes the designed cell size and spawns the
 * tiles in display order; Start then scales the grid from that size. While spawning, solvedRiddles
 * carries a running total from tile to tile, and each tile compares it with its own threshold. A
 * tap on an open tile stores the section's key and loads the puzzles scene, a tap on a locked one
 * only gives feedback, and two quick presses of the back key quit.
 */
#include "menus/DirectoryPopup.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Tween.h"
#include "common/StaticBehaviorsFeedback.h"
#include "menus/MenuStore.h"

namespace {
constexpr const char* kSetUpError = "You should set up Tasks Data in Data Manager";

// A child the template lacks is skipped, so a tile may leave out parts.
void ShowChild(eng::GameObject* tile, const char* name, bool show) {
    if (auto* c = tile->Find(name)) c->SetActive(show);
}
// Null if the child or its text component is missing; callers check before use.
eng::Text* ChildText(eng::GameObject* tile, const char* name) {
    auto* c = tile->Find(name);
    return c ? c->GetComponent<eng::Text>() : nullptr;
}
}  // namespace

// With {0, 10, 25}, position 4 is two past the end: 25 + 15 * 2 = 55. A falling last step counts
// as 0, as does a list of one entry, and an empty list opens everything. The index must not be
// negative, since it is used unchecked.
int DirectoryPopup::UnlockThreshold(const std::vector<int>& counts, int i) {
    if (counts.empty()) return 0;
    int n = static_cast<int>(counts.size());
    if (i < n) return counts[i];
    int last = counts[n - 1];
    int step = n >= 2 ? std::max(0, counts[n - 1] - counts[n - 2]) : 0;
    return last + step * (i - (n - 1));
}

void DirectoryPopup::Awake() {
    // Must be taken before UpdateSectionItemSize overwrites the grid's cell size; scaling always
    // starts from the designed value, so running it again does not compound.
    if (auto* grid = GetComponent<eng::GridLayoutGroup>()) startCellSize = grid->cellSize;
    SpawnSections();
}

void DirectoryPopup::Start() { UpdateSectionItemSize(); }

// Hiding the panel ends its routines, the one that resets the back-key count among them: every
// showing starts from a fresh count and a fresh pulse timer.
void DirectoryPopup::OnEnable() {
    click = 0;
    StartRoutine(PulseTimer());
}

eng::Routine DirectoryPopup::PulseTimer() {
    // A few pulses draw the eye; a pulse forever keeps a phone drawing while nothing happens.
    co_await eng::Seconds{1.f};
    // Pulses begin 1, 4 and 7 seconds after showing. A pulse must end before the next begins,
    // because AnimateDirectoryButtons takes the first tile's current scale as the resting one.
    for (int i = 0; i < kPulses; ++i) {
        AnimateDirectoryButtons();
        co_await eng::Seconds{3.f};
    }
}

void DirectoryPopup::Update() {
    if (eng::Input::GetKeyDown(eng::Key::Escape)) {
        ++click;
        StartRoutine(ClickTime());
        if (click >= 2) {
            if (auto* q = eng::Services::Get().quit) q->Quit();
        }
    }
}

// Each press starts its own timer, so a lone press is forgotten after half a second and only a
// second one within that time quits.
eng::Routine DirectoryPopup::ClickTime() {
    co_await eng::Seconds{0.5f};
    click = 0;
}

void DirectoryPopup::SpawnSections() {
    auto* dm = Store();
    if (!dm || !dm->SectionsData || !sectionItem) {
        eng::Log::Error(kSetUpError);
        return;
    }
    // Stable: equal order numbers keep the store's order.
    std::vector<std::pair<std::string, int>> order;
    for (auto& [key, section] : *dm->SectionsData) order.emplace_back(key, section.orderNumber);
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second < b.second; });
    // Display order matters here: SetDirectoryData adds to the running total, so another order
    // would change which tiles are locked.
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        auto* tile = eng::Instantiate(sectionItem, gameObject());
        if (!tile) {
            eng::Log::Error(kSetUpError);
            return;
        }
        tile->SetName("Section_" + std::to_string(i));
        SetDirectoryData(tile, order[i].first, i);
    }
}

void DirectoryPopup::SetDirectoryData(eng::GameObject* tile, const std::string& key, int i) {
    auto* dm = Store();
    if (!dm) return;
    // Overwritten for each tile, so after spawning these hold the last section. CreateSprite reads
    // currentInfo for its error message and has to run after this.
    currentSection = dm->GetData(key);
    currentInfo = currentSection.sectionSavedInfo;

    int solved = 0;
    if (auto* saved = dm->savedData.find(key))
        if (*saved) solved = static_cast<int>((*saved)->solvedLevels.size());
    // The total covers this section and those before it: with 10 solved in the first and 5 in the
    // second, the second tile sees 15. A second pass over the tiles would count everything twice.
    solvedRiddles += solved;
    int total = solvedRiddles;
    int length = currentSection.sectionLength;

    if (auto* mask = tile->Find("MaskImage"))
        if (mask->childCount() > 0)
            if (auto* thumb = mask->GetChild(0)->GetComponent<eng::Image>()) thumb->sprite = CreateSprite(key);
    // Fewer backgrounds than four still cycle through what there is; none leaves the template's own.
    if (!SectionItemSprites.empty())
        if (auto* bg = tile->GetComponent<eng::Image>())
            bg->sprite = SectionItemSprites[static_cast<std::size_t>(i) % SectionItemSprites.size()];

    std::vector<int> counts;
    // Without a configuration the list stays empty, the threshold is 0 and the tile opens.
    if (dm->remoteConfig) counts = dm->remoteConfig->unlockPuzzlesCount;
    int unlock = UnlockThreshold(counts, i);

    auto* title = ChildText(tile, "Text1");
    if (title) title->SetText(currentSection.sectionDisplayName);

    auto* button = tile->GetComponent<eng::Button>();
    // Both branches set all four children, so the template's own visibility does not matter. With
    // 15 solved and a threshold of 25, the lock text asks for 10 more.
    if (total < unlock) {
        ShowChild(tile, "MaskImage", false);
        ShowChild(tile, "solvedText", false);
        ShowChild(tile, "lockImage", true);
        ShowChild(tile, "lockText", true);
        // Replaces the section's name set above, so a locked tile shows only its level number.
        if (title) title->SetText("स्तर " + std::to_string(i + 1));
        if (auto* t = ChildText(tile, "lockText")) t->SetText(std::to_string(unlock - total) + " पहेलियाँ सुलझाएँ");
        if (button) button->onClick += [this, tile] { OnLockedTap(tile); };
    } else {
        ShowChild(tile, "MaskImage", true);
        ShowChild(tile, "solvedText", true);
        ShowChild(tile, "lockImage", false);
        ShowChild(tile, "lockText", false);
        if (auto* t = ChildText(tile, "solvedText")) t->SetText(std::to_string(solved) + "/" + std::to_string(length));
        // The key is captured by value, as the reference points into SpawnSections' local list,
        // gone by the time of a tap.
        if (button) button->onClick += [key] { OnOpenTap(key); };
    }
}

void DirectoryPopup::OnLockedTap(eng::GameObject* tile) {
    eng::Tweens::ShakeX(tile, eng::WorldUnitsToCanvas(0.1f), 0.3f);
    StaticBehaviors::VibrateTaptic(StaticBehaviors::TapticNotification::Success, 1);
    MusicManager::Play("wrong");
}

void DirectoryPopup::OnOpenTap(const std::string& key) {
    MusicManager::Play("blup");
    // Stored before the scene change, since LoadScene is given only the scene's name.
    if (auto* dm = Store()) dm->currentSectionName = key;
    StaticBehaviors::LoadScene("PuzzlesScene");
}

// Wraps the whole loaded texture in a new sprite with a centred pivot. On failure it logs and
// returns null, which the caller assigns to the thumbnail as it is.
eng::SpriteRef DirectoryPopup::CreateSprite(const std::string& dirName) {
    // The packed path "Thumbnail\<key>" lives in the resource folder thumbnails/<key>.png.
    eng::SpriteRef loaded;
    if (auto* res = eng::Services::Get().resources) loaded = res->LoadSprite("thumbnails/" + dirName + ".png");
    if (!loaded || !loaded->texture) {
        int level = currentInfo ? currentInfo->currentLevel - 1 : -1;
        eng::Log::Error("No sprite (" + std::to_string(level) + ") founded in " + dirName);
        return nullptr;
    }
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->texture = loaded->texture;
    sprite->textureRect = eng::Rect{0, 0, static_cast<float>(loaded->texture->width), static_cast<float>(loaded->texture->height)};
    sprite->pivot = {0.5f, 0.5f};
    sprite->name = dirName;
    return sprite;
}

// Scales padding and cells with the panel's width and row spacing with its height. For a 1280 x
// 2000 panel designed at 640 x 1000, the padding is 30, the row gap 32 and a 280 x 300 cell
// becomes 560 x 600.
void DirectoryPopup::UpdateSectionItemSize() {
    auto* grid = GetComponent<eng::GridLayoutGroup>();
    if (!grid) return;
    eng::Rect r = rectTransform()->rect();
    float W = std::abs(r.width), H = std::abs(r.height);
    float Gx = startGridPanelSize.x, Gy = startGridPanelSize.y;
    float Cx = startCellSize.x, Cy = startCellSize.y;
    // These are divisors below; the cell size is still zero if Awake found no grid.
    if (Gx <= 0 || Gy <= 0 || Cx <= 0) return;
    int pad = static_cast<int>(W * (15.f / Gx));
    grid->padding.left = static_cast<float>(pad);
    grid->padding.right = static_cast<float>(pad);
    float Y = H * (16.f / Gy);
    grid->spacing = {0, Y};
    float cw = W * (Cx / Gx);
    float ch = cw * (Cy / Cx);
    // Two rows taller than the panel are cut to fit: two such cells and one gap take H - Y. The
    // cell's proportions are given up here.
    if (2 * ch > H) ch = H * 0.5f - Y;
    grid->cellSize = {cw, ch};
    // The width left over in a row goes between the columns, so neighbouring cards never touch.
    float inner = W - 2.f * pad;
    int cols = cw > 0 ? static_cast<int>(inner / cw) : 0;
    // With an inner width of 1220 and two cells of 560, the gap is 100 less 0.01. That sliver
    // keeps the row just under the inner width, so rounding cannot push the last column out.
    if (cols > 1) grid->spacing.x = std::max(0.f, (inner - cols * cw) / (cols - 1) - 0.01f);
}

void DirectoryPopup::AnimateDirectoryButtons() {
    auto* dm = Store();
    auto* go = gameObject();
    if (!dm || !dm->SectionsData || go->childCount() == 0) return;
    eng::Vec3 s = go->GetChild(0)->transform()->localScale;
    // Bounded by both counts, as spawning can stop early and leave fewer tiles than sections.
    int n = std::min(static_cast<int>(dm->SectionsData->size()), go->childCount());
    for (int i = 0; i < n; ++i) {
        auto* child = go->GetChild(i);
        eng::Sequence seq;
        // Each tile starts 0.1 s after the one before, so the pulse runs across the grid: tile 3
        // starts at 0.3 s and is back at rest at 0.9 s.
        seq.AppendInterval(0.1f * i);
        seq.Append(eng::Tweens::Scale(child, {s.x + 0.03f, s.y + 0.03f, s.z}, 0.3f));
        seq.Append(eng::Tweens::Scale(child, s, 0.3f));
        seq.SetEase(eng::Ease::Linear);
    }
}
