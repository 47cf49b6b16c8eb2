#include "puzzle/UIManager.h"

#include <algorithm>
#include <stdexcept>

#include "ads/Advertising.h"
#include "ads/CrossPromo.h"
#include "data/DailyRiddle.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "common/StaticBehaviorsFeedback.h"
#include "puzzle/SharePanel.h"
#include "common/BackKey.h"
#include "puzzle/BoardShuffle.h"
#include "puzzle/CoinAnimationManager.h"
#include "puzzle/CoinsPopup.h"
#include "puzzle/HintPopup.h"
#include "puzzle/LevelCompletePanel.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/StaticBehaviorsAnswer.h"
#include "puzzle/KeyboardPlay.h"
#include "puzzle/RiddleVoice.h"

namespace {

// A reference the screen's set-up should have given; named after the module that needs it.
struct MissingReference : std::runtime_error {
    explicit MissingReference(const std::string& source) : std::runtime_error(source) {}
};

template <class T>
T* Need(T* p, const char* source) {
    if (!p) throw MissingReference(source);
    return p;
}

const PuzzleData* CurrentPuzzle() {
    auto* dm = Store();
    if (!dm) return nullptr;
    const auto* levels = dm->GetPuzzlesData(dm->currentSectionName);
    if (!levels || dm->currentLevelNum < 0 || dm->currentLevelNum >= static_cast<int>(dm->temp.size())) return nullptr;
    int index = dm->temp[dm->currentLevelNum];
    if (index < 0 || index >= static_cast<int>(levels->size())) return nullptr;
    return &(*levels)[index];
}

// An answer the player can spell: at least one letter that is not white space.
bool HasAnswer(const std::string& answer) {
    return std::any_of(answer.begin(), answer.end(), [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
}

// Shown in place of the board when a riddle came without its answer.
constexpr const char* kNoAnswerNote = "इस पहेली का उत्तर उपलब्ध नहीं है";

// The engine's best fit leaves wrapped text at its size, so a long riddle in large letters
// would run off the card: step it down (to the label's smallest size) until its lines fit.
// Once per riddle, a few shapings at most; a short riddle keeps the size it was given.
void FitWrapped(eng::Text* t) {
    auto* g = eng::Graphics();
    auto* rt = t ? t->rectTransform() : nullptr;
    if (!g || !rt || t->text().empty()) return;
    const eng::Rect r = rt->rect();
    // Shaped at canvas scale; the margin covers lines breaking a little differently on screen.
    const float room = r.height * 0.92f;
    eng::TextStyle st;
    st.face = t->face;
    st.align = t->alignment;
    st.wrapWidth = std::max(1, static_cast<int>(r.width * 0.96f));
    int size = t->fontSize;
    for (; size > t->minFontSize; size -= 2) {
        st.pixelSize = size;
        auto tex = g->RenderText(t->text(), st);
        if (!tex || tex->height <= room) break;
    }
    t->fontSize = std::max(size, t->minFontSize);
}

// Today's riddle came from the start menu, and its section's list may still be locked.
const char* BackScene() { return daily::Playing() ? "StartMenu" : "PuzzlesScene"; }

int CurrentSectionLength() {
    auto* dm = Store();
    if (!dm) return 0;
    const auto* levels = dm->GetPuzzlesData(dm->currentSectionName);
    return levels ? static_cast<int>(levels->size()) : 0;
}

}  // namespace

void UIManager::Awake() {
    instance = this;
    try {
        spawnHandle_ = LevelManager::OnLevelStart.Subscribe([this](std::shared_ptr<SectionInfo> data) { SpawnTask(std::move(data)); });
        spawnSubscribed_ = true;
        AddButtonsListeneres();
        ConnectPanels();
    } catch (const MissingReference& e) {
        eng::Log::Error(std::string("There is no reference to ") + e.what());
    } catch (...) {
        eng::Log::Error("Run game from StartMenu");
    }
    Tamarind::Advertising::ShowBannerAd();
}

// The popups this screen built report their rewards here.
void UIManager::ConnectPanels() {
    auto pay = [self = eng::Weak<UIManager>(this)](int amount) {
        if (auto* ui = self.get()) ui->RewardEarnCoin(amount);
    };
    if (earnCoinsPanel)
        if (auto* popup = earnCoinsPanel->GetComponent<CoinsPopup>()) popup->OnRewardEarned = pay;
    if (levelCompletePanel)
        if (auto* panel = levelCompletePanel->GetComponent<LevelCompletePanel>()) panel->OnRewardEarned = pay;
}

void UIManager::AddButtonsListeneres() {
    Need(revealBtn, "UIManager")->onClick.Subscribe([this] { RevealClicked(); });
    auto* dm = Store();
    if (!dm) throw std::runtime_error("no store");
    if (dm->currentLevelNum - 1 < 0)
        Need(prevBtn, "UIManager")->interactable = false;
    else
        Need(prevBtn, "UIManager")->onClick.Subscribe([this] { LoadPrevLevel(); });
    if (dm->currentLevelNum + 1 >= CurrentSectionLength())
        Need(nextBtn, "UIManager")->interactable = false;
    else
        Need(nextBtn, "UIManager")->onClick.Subscribe([this] { LoadNextLevel(); });
}

void UIManager::Start() {
    if (taskTrans) {
        taskTrans->transform()->localScale = {0, 0, 0};
        eng::Tweens::Scale(taskTrans, {1, 1, 1}, 0.8f).SetEase(taskEase);
    }
    AnimateHintButtons();

    auto* dm = Store();
    if (dm && dm->remoteConfig) {
        const auto& cfg = *dm->remoteConfig;
        const int games = DataManager::gameCount;
        if (cfg.CanShowCrossPromo && cfg.CrossPromoCount != 0 && games % cfg.CrossPromoCount == 0 && games != 0) {
            if (CrossPromo::IsConditionsMet()) {
                CrossPromo::SetClosedCallback([this](bool clicked, std::string name) { PopupClosed(clicked, std::move(name)); });
                CrossPromo::Display();
            }
        }
    }
    if (backBtn) backBtn->onClick.Subscribe([] { StaticBehaviors::LoadScene(BackScene()); });
}

namespace {
template <class Panel>
eng::Button* CloseButtonOf(eng::GameObject* go, eng::Button* Panel::*close) {
    auto* p = go ? go->GetComponent<Panel>() : nullptr;
    return p ? p->*close : nullptr;
}
}  // namespace

// Back closes the panel on top first; with none open it leaves for the level list.
void UIManager::Update() {
    if (!eng::Input::GetKeyDown(eng::Key::Escape)) return;
    if (keyboard && keyboard->Accepting() && keyboard->ClearPending()) return;  // typed letters go first
    if (common::BackClosesTopPanel({{earnCoinsPanel, CloseButtonOf(earnCoinsPanel, &CoinsPopup::close)},
                                   {hintsPanel, CloseButtonOf(hintsPanel, &HintPopup::close)},
                                   {sharePanel, CloseButtonOf(sharePanel, &SharePanel::backBtn)}}))
        return;
    StaticBehaviors::LoadScene(BackScene());
}

void UIManager::OnDestroy() {
    if (spawnSubscribed_) LevelManager::OnLevelStart.Unsubscribe(spawnHandle_);
    spawnSubscribed_ = false;
    OnHintUsed.Clear();
    OnLevelComplete.Clear();
    if (instance == this) instance = nullptr;
}

void UIManager::PopupClosed(bool imageClicked, std::string imageName) {
    eng::Log::Info("Popup closed");
    if (imageClicked) eng::Log::Info("Image name " + imageName + " was clicked");
}

void UIManager::SpawnTask(std::shared_ptr<SectionInfo> data) {
    DataManager::currentNotificationAnswer = LevelManager::rightAnswer;
    eng::Log::Info("Notification scheduled");
    if (LevelManager::isLetterRemoved() && buttons.size() > 1 && buttons[1]) buttons[1]->interactable = false;
    StaticBehaviors::SetCoinsText();

    const PuzzleData* puzzle = CurrentPuzzle();
    std::optional<std::string> question = puzzle ? puzzle->questionText : std::nullopt;
    if (taskText) {
        if (!question) {
            taskText->gameObject()->SetActive(false);
        } else {
            taskText->gameObject()->SetActive(true);
            StaticBehaviors::SetDisplayText(taskText, *question);
            FitWrapped(taskText);
        }
    }
    if (voice) voice->SetRiddle(question.value_or(""));

    auto* dm = Store();
    if (!HasAnswer(LevelManager::rightAnswer)) {
        // Nothing to spell: no tiles, no slots and no hints to buy, so nothing can pay.
        eng::Log::Error("Riddle " + std::to_string(data ? data->currentLevel + 1 : 0) + " of section '" +
                        (dm ? dm->currentSectionName : std::string()) + "' has no answer; it is shown without a board");
        if (hintText) {
            // Where the answer would be, so the empty screen explains itself.
            StaticBehaviors::SetDisplayText(hintText, kNoAnswerNote);
            if (lettersFields) hintText->gameObject()->transform()->anchoredPosition = lettersFields->transform()->anchoredPosition;
            hintText->fontSize = std::max(hintText->fontSize, 34);
        }
        if (revealBtn) revealBtn->gameObject()->SetActive(false);
        for (auto* b : buttons)
            if (b) b->gameObject()->SetActive(false);
        if (lettersBoard) lettersBoard->SetActive(false);
        return;
    }
    bool solved = false;
    if (dm && data) {
        if (auto* progress = dm->savedData.find(dm->currentSectionName); progress && *progress) {
            const auto& list = (*progress)->solvedLevels;
            solved = std::find(list.begin(), list.end(), data->currentLevel) != list.end();
        }
    }
    if (solved) {
        if (sharePanel) {
            sharePanel->SetActive(true);
            if (auto* panel = sharePanel->GetComponent<SharePanel>()) panel->SetUp(LevelManager::rightAnswer, question);
        }
        puzzle::Sound("blup");
        if (revealBtn) revealBtn->gameObject()->SetActive(false);
        // Nothing to play on a solved riddle: the paid hints would charge for an empty board.
        for (auto* b : buttons)
            if (b) b->gameObject()->SetActive(false);
        return;
    }

    if (hintText) hintText->SetText("");
    letterList = CreateLetterList(LevelManager::fullList);
    letterFieldsList = CreateLetterFields(LevelManager::rightAnswerList);
    if (keyboard) keyboard->Attach(this);
    if (shuffle) shuffle->Attach(this);
    StartRoutine(SpawnLetters(letterList, data));
    puzzle::Sound("start");
}

std::vector<Letter*> UIManager::CreateLetterList(const std::vector<std::string>& arr) {
    std::vector<Letter*> result;
    if (!letterPrefab || !lettersBoard) return result;
    result.reserve(arr.size());
    int i = 0;
    for (const auto& unit : arr) {
        eng::GameObject* go = eng::Instantiate(letterPrefab, lettersBoard);
        auto* tile = go ? go->GetComponent<Letter>() : nullptr;
        if (!tile) continue;
        go->SetName("Letter_" + std::to_string(i++));
        StaticBehaviors::SetDisplayText(tile->textField, unit);
        tile->Clicked.Subscribe([this](Letter* l) {
            if (keyboard) keyboard->Tapped();
            StaticBehaviors::LetterClick(l, letterFieldsList, [this](bool ok) { CheckResult(ok); });
        });
        result.push_back(tile);
    }
    return result;
}

std::vector<LetterField*> UIManager::CreateLetterFields(const std::vector<std::string>& arr) {
    std::vector<LetterField*> result;
    if (!letterFieldPrefab || !horizontalLyoutPrefab || !lettersFields) return result;
    auto newRow = [this] {
        eng::GameObject* row = eng::Instantiate(horizontalLyoutPrefab, lettersFields);
        row->transform()->SetSize(kSlotWidth, kSlotHeight);
        return row;
    };
    eng::GameObject* row = newRow();
    float spacing = 0;
    if (auto* h = row->GetComponent<eng::HorizontalLayoutGroup>()) spacing = h->spacing;
    int inRow = 0;
    int rows = 1;
    // Each row's width as its layout will ask for it: pieces and the spacing between them.
    float rowWidth = 0, widest = 0;
    int piecesInRow = 0;
    auto addPiece = [&](float w) { rowWidth += w + (piecesInRow++ > 0 ? spacing : 0); };
    for (const auto& entry : arr) {
        if (entry == " ") {
            eng::GameObject* spacer = eng::Instantiate(letterFieldPrefab, row);
            spacer->SetName("Space");
            spacer->transform()->SetSize(kSpacerWidth, kSpacerHeight);
            if (auto* f = spacer->GetComponent<LetterField>()) {
                if (f->animation) f->animation->SetEnabled(false);
                if (f->image) {
                    f->image->color = eng::Color(1, 1, 1, 0);
                    f->image->raycastTarget = false;
                }
            } else if (auto* anim = spacer->GetComponent<eng::Animation>()) {
                anim->SetEnabled(false);
            }
            addPiece(kSpacerWidth);
            continue;
        }
        if (inRow == kMaxSlotsPerRow) {
            widest = std::max(widest, rowWidth);
            row = newRow();
            inRow = 0;
            rowWidth = 0;
            piecesInRow = 0;
            ++rows;
        }
        eng::GameObject* go = eng::Instantiate(letterFieldPrefab, row);
        auto* field = go->GetComponent<LetterField>();
        if (!field) continue;
        go->SetName("Field_" + std::to_string(result.size()));
        go->transform()->SetSize(kSlotWidth, kSlotHeight);
        StaticBehaviors::SetDisplayText(field->text, "");
        result.push_back(field);
        auto* b = go->GetComponent<eng::Button>();
        if (!b) b = go->AddComponent<eng::Button>();
        b->transition = eng::Button::Transition::None;
        field->button = b;
        b->onClick.Subscribe([this, field] {
            if (keyboard) keyboard->Tapped();
            StaticBehaviors::Clear(field);
        });
        field->SwipedToClear.Subscribe([this] { StaticBehaviors::ClearAll(letterFieldsList); });
        ++inRow;
        addPiece(kSlotWidth);
    }
    widest = std::max(widest, rowWidth);

    // Short answers get bigger slots; long ones shrink until the widest row and the stack of
    // rows fit the area. The area's own size is the room the screen gives the answer; its
    // layout centres the rows, and each row centres its slots.
    auto* rt = lettersFields->transform();
    const eng::Vec2 room = rt->size();
    if (widest > 0 && room.x > 0 && room.y > 0) {
        float rowGap = 0;
        if (auto* v = lettersFields->GetComponent<eng::VerticalLayoutGroup>()) rowGap = v->spacing;
        const float needH = rows * kSlotHeight + (rows - 1) * rowGap;
        const float s = std::min({kMaxAnswerScale, room.x / widest, room.y / needH});
        rt->localScale = {s, s, 1};
    }
    return result;
}

eng::Routine UIManager::SpawnLetters(std::vector<Letter*> tiles, std::shared_ptr<SectionInfo> data) {
    for (auto* tile : tiles) {
        if (!tile) continue;
        if (tile->image) tile->image->SetEnabled(true);
        if (tile->textField) tile->textField->SetEnabled(true);
        tile->gameObject()->transform()->localScale = {0, 0, 0};
        eng::Tweens::Scale(tile->gameObject(), {1, 1, 1}, eng::Random::Range(0.2f, 0.5f)).SetEase(ScaleUpEase);
    }
    co_await eng::Seconds{0.4f};
    if (data && data->revealedLettersIndex) {
        try {
            StartRoutine(RevealSavedLetters(letterFieldsList, letterList, &LevelManager::rightAnswerList));
        } catch (...) {
            eng::Log::Error("an error occured");
        }
    }
    if (data && data->isLettersRemoved)
        StaticBehaviors::RemoveWrongLetters(letterFieldsList, letterList, LevelManager::rightAnswerList);
}

eng::Routine UIManager::RevealSavedLetters(std::vector<LetterField*> fields, std::vector<Letter*> letters,
                                           std::vector<std::string>* rightanswerlList) {
    std::vector<int> work = LevelManager::revealedLetterIndex;
    const std::vector<std::string> units = StaticBehaviors::SpaceInCharater(LevelManager::rightAnswerNoSpaces);
    bool firstStep = true;
    int restored = 0;
    while (!work.empty()) {
        const int i = work.front();
        if (i < 0 || i >= static_cast<int>(fields.size()) || i >= static_cast<int>(units.size()) || !fields[i]) {
            if (firstStep) eng::Log::Error("an error occured");
            break;
        }
        LetterField* slot = fields[i];
        work.erase(work.begin());
        if (slot->isLocked) continue;  // the same slot saved twice: it is restored already

        // A letter the player placed here while the restore ran goes back to its tile first,
        // or that tile would be lost under the locked letter.
        Letter* placed = slot->letterReference.get();
        if (placed && placed->button) placed->button->interactable = true;
        slot->letterReference = eng::Weak<Letter>();
        const std::string t = StaticBehaviors::ToDisplay(units[i]);
        Letter* tile = nullptr;
        for (auto* l : letters)
            if (l && l->interactable() && l->textField->text() == t) {
                tile = l;
                break;
            }
        if (placed && placed != tile) StaticBehaviors::PopAnimation(placed->gameObject());
        int s = 0;
        for (int k = 0; k < i; ++k)
            if (fields[k] && fields[k]->isLocked) ++s;
        slot->Lock(t);
        if (rightanswerlList && i - s >= 0 && i - s < static_cast<int>(rightanswerlList->size()))
            rightanswerlList->erase(rightanswerlList->begin() + (i - s));
        slot->PlayClip("FieldFadeIn");
        // With no free tile for this letter the slot still shows it locked; the restore goes on.
        if (tile) {
            if (tile != placed) StaticBehaviors::ScaleDownAnim(tile->gameObject());
            // Taken at once, so a tap in the frame below cannot place a used-up tile.
            tile->button->interactable = false;
        }
        firstStep = false;
        ++restored;
        co_await eng::NextFrame{};
    }
    // The saved reveals may fill the whole row: a riddle left in the half second between its
    // last reveal and being recorded (Back pressed then) has no tile left to tap. Check the
    // row once, as a tap would, so a full right row completes.
    if (restored > 0) StaticBehaviors::CheckAnswer(fields, [this](bool ok) { CheckResult(ok); });
}

void UIManager::CheckResult(bool isCorrect) {
    if (isCorrect) {
        if (levelCompleted_) return;
        levelCompleted_ = true;
        StartRoutine(LevelCompleteCoroutine());
    } else {
        StartRoutine(WrongAnsAnim());
    }
}

eng::Routine UIManager::WrongAnsAnim() {
    co_await eng::Seconds{0.3f};
    puzzle::Sound("WrongAns");
    StaticBehaviors::VibrateTaptic(StaticBehaviors::TapticNotification::Success, 1);
    for (auto* f : letterFieldsList) {
        if (f && f->text) f->text->color = eng::Color(1, 0, 0, 1);
        if (lettersFields) {
            // A new shake each frame; finishing the old one first keeps the area from drifting.
            eng::Tweens::KillAll(lettersFields, true);
            eng::Tweens::ShakeX(lettersFields, eng::WorldUnitsToCanvas(0.1f), 0.2f);
        }
        co_await eng::NextFrame{};
    }
    co_await eng::Seconds{0.5f};
    for (auto* f : letterFieldsList) {
        if (f && f->text) f->text->color = eng::Color(1, 1, 1, 1);
        co_await eng::NextFrame{};
    }
}

namespace {
bool PressShowsAd(int n, int every) {
    if (every == 0) return n == 0;
    return n % every == 0;
}
}  // namespace

void UIManager::LoadPrevLevel() { StepLevel(-1); }
void UIManager::LoadNextLevel() { StepLevel(+1); }

// Previous and next share one counter: every so many presses shows an interstitial instead.
void UIManager::StepLevel(int by) {
    auto* dm = Store();
    if (!dm) return;
    int n = prevNextBtnCount++;
    int every = dm->remoteConfig ? dm->remoteConfig->prevNextAdCount : 4;
    if (PressShowsAd(n, every)) {
        Tamarind::Advertising::ShowInterstitialAd();
        return;
    }
    StaticBehaviors::LoadScene("GameScene");
    dm->currentLevelNum += by;
}

void UIManager::ClearAll() { StaticBehaviors::ClearAll(letterFieldsList); }

eng::GameObject* UIManager::CoinGroup() const { return coinText ? coinText->parent() : nullptr; }
