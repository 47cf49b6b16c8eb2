// "GameScene": one riddle. Top bar, the question, the answer slots, the letter board, the hints,
// and the panels of completion, hints, coins and the already solved riddle.
#include <algorithm>
#include <string>

#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/Object.h"
#include "engine/UI.h"
#include "puzzle/GameplayShareBtn.h"
#include "common/MusicManager.h"
#include "common/ScreenshotCapture.h"
#include "puzzle/SharePanel.h"
#include "puzzle/BoardShuffle.h"
#include "puzzle/CoinAnimationManager.h"
#include "puzzle/CoinsPopup.h"
#include "puzzle/DailyRound.h"
#include "puzzle/Confetti.h"
#include "puzzle/HintPopup.h"
#include "puzzle/KeyboardPlay.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/LettersBoard.h"
#include "puzzle/LevelCompletePanel.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/PlaySettings.h"
#include "puzzle/RiddleVoice.h"
#include "puzzle/UIManager.h"
#include "puzzle/GameScene.h"
#include "common/Widgets.h"

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;

constexpr float kBoardScale = 1.3f;  // 77-unit cells drawn at about 100 units: a thumb's size
constexpr float kBoardY = -215.f;    // the board's centre
constexpr float kTopBarY = 585.f;
// The popups' close buttons: a red button with the cross, as on the settings and wheel cards,
// so the way out reads on the cream card.
constexpr Vec2 kCloseSize{96, 96};  // a fingertip on a 360-wide phone
constexpr const char* kCloseArt = "button_red";
// The smallest question text of the large-text mode; the catalogue's longest riddle still fits
// the card at this size.
constexpr int kLargeQuestionMinFont = 32;
constexpr float kLargeCardGrowth = 80.f;

GameObject* MakeTile(GameObject* parent) {
    auto* go = ui::Node(parent, "Letter", {LettersBoard::kCellSize, LettersBoard::kCellSize});
    auto* img = ui::Background(go, "tile");
    auto* btn = go->AddComponent<eng::Button>();
    btn->transition = eng::Button::Transition::None;  // the tile's own animations are its feedback
    btn->targetGraphic = img;
    auto* anim = go->AddComponent<eng::Animation>();
    anim->AddClip("FadeIn", eng::Clips::FadeIn);
    const bool large = PlaySettings::LargeText();
    auto* label = ui::Label(go, "Text", "", large ? 54 : 40, {LettersBoard::kCellSize - 6, LettersBoard::kCellSize - 6}, {0, 2},
                            ui::color::Ink, true);
    label->bestFit = true;
    label->minFontSize = large ? 30 : 22;
    auto* letter = go->AddComponent<Letter>();
    letter->textField = label;
    letter->button = btn;
    letter->image = img;
    letter->animation = anim;
    btn->onClick.Subscribe([letter] { letter->OnClick(); });
    // Hidden until the board pops the tiles in.
    img->SetEnabled(false);
    label->SetEnabled(false);
    return go;
}

GameObject* MakeSlot(GameObject* parent) {
    auto* go = ui::Node(parent, "Field", {UIManager::kSlotWidth, UIManager::kSlotHeight});
    auto* img = ui::Background(go, "slot");
    auto* anim = go->AddComponent<eng::Animation>();
    anim->AddClip("FieldFadeIn", eng::Clips::FieldFadeIn);
    anim->AddClip("FieldFadeOut", eng::Clips::FieldFadeOut);
    auto* label = ui::Label(go, "Text", "", 38, {UIManager::kSlotWidth - 4, UIManager::kSlotHeight - 8}, {0, 2}, Color::White(), true);
    label->bestFit = true;
    label->minFontSize = 20;
    auto* field = go->AddComponent<LetterField>();
    field->text = label;
    field->image = img;
    field->animation = anim;
    field->lockedSprite = ui::Art("slot_locked");
    return go;
}

GameObject* MakeRow(GameObject* parent) {
    auto* go = ui::Node(parent, "Row", {UIManager::kSlotWidth, UIManager::kSlotHeight});
    auto* h = go->AddComponent<eng::HorizontalLayoutGroup>();
    h->spacing = 5;
    h->childAlignment = eng::TextAlign::MiddleCenter;
    return go;
}

// A coin-priced corner badge on a button.
void PriceBadge(GameObject* button, int price, Vec2 size) {
    auto* badge = ui::Picture(button, "Price", "panel_dark", {100, 44}, {size.x * 0.5f - 40, size.y * 0.5f - 8});
    badge->raycastTarget = false;
    auto* coin = ui::Picture(badge->gameObject(), "Coin", "coin_small", {28, 28}, {-26, 0});
    coin->raycastTarget = false;
    coin->preserveAspect = true;
    ui::Label(badge->gameObject(), "Text", std::to_string(price), 28, {60, 40}, {16, 1}, ui::color::Gold, true);
}

std::string RiddleTitle() {
    auto* dm = Store();
    if (!dm) return "";
    std::string name;
    if (dm->SectionsData)
        if (const auto* s = dm->SectionsData->find(dm->currentSectionName)) name = s->name;
    int number = 0;
    if (dm->currentLevelNum >= 0 && dm->currentLevelNum < static_cast<int>(dm->temp.size())) number = dm->temp[dm->currentLevelNum] + 1;
    std::string title = "पहेली " + std::to_string(number);
    return name.empty() ? title : name + " · " + title;
}

GameObject* BuildHintPopup(GameObject* canvas) {
    auto* panel = ui::Fill(canvas, "HintPopup");
    ui::Background(panel, "", ui::color::Dim);
    auto* popup = panel->AddComponent<HintPopup>();
    auto* win = ui::Picture(panel, "Window", "panel", {620, 560}, {0, 40})->gameObject();
    ui::Picture(win, "Bulb", "icon_open", {110, 110}, {0, 200})->preserveAspect = true;
    popup->hintText = ui::Label(win, "Title", "", 44, {560, 70}, {0, 110}, ui::color::Ink, true);
    auto* priceRow = ui::Node(win, "PriceRow", {520, 60}, {0, 35});
    ui::Picture(priceRow, "Coin", "coin", {52, 52}, {-125, 0})->preserveAspect = true;
    popup->coinText = ui::Label(priceRow, "Text", "", 36, {250, 56}, {35, 0}, ui::color::Ink, false, eng::TextAlign::MiddleLeft);
    popup->coinText->gameObject()->transform()->anchoredPosition = {-85 + 125, 0};
    popup->hintButton = ui::ButtonWidget(win, "UseHintBtn", "button_orange", "संकेत लें", {420, 96}, {0, -65}, "coin_small", 38);
    popup->watchAd = ui::ButtonWidget(win, "WatchAdBtn", "button_green", "विज्ञापन देखें, एक अक्षर मुफ़्त", {480, 96}, {0, -180},
                                      "icon_video", 30);
    popup->close = ui::IconButton(win, "CloseBtn", "icon_close", kCloseSize, {262, 222}, kCloseArt);
    panel->SetActive(false);
    return panel;
}

GameObject* BuildEarnCoinsPopup(GameObject* canvas) {
    auto* panel = ui::Fill(canvas, "EarnCoinsPopup");
    ui::Background(panel, "", ui::color::Dim);
    auto* popup = panel->AddComponent<CoinsPopup>();
    auto* win = ui::Picture(panel, "Window", "panel", {600, 520}, {0, 40})->gameObject();
    popup->titleText = ui::Label(win, "Title", "", 46, {540, 70}, {0, 170}, ui::color::Ink, true);
    ui::Picture(win, "Coins", "coin", {150, 150}, {0, 40})->preserveAspect = true;
    ui::Label(win, "Note", "एक छोटा विज्ञापन देखें", 32, {520, 50}, {0, -70}, ui::color::Muted);
    popup->watchAd = ui::ButtonWidget(win, "WatchAdBtn", "button_green", "विज्ञापन देखें", {400, 96}, {0, -165}, "icon_video", 38);
    popup->close = ui::IconButton(win, "CloseBtn", "icon_close", kCloseSize, {252, 202}, kCloseArt);
    panel->SetActive(false);
    return panel;
}

GameObject* BuildLevelCompletePanel(GameObject* canvas, GameObject* coinCounter) {
    // Below the top bar, so the counter stays bright while the coins land in it.
    auto* panel = ui::Fill(canvas, "LevelCompletePanel", 0, 0, 110, 0);
    ui::Background(panel, "", Color(0, 0, 0, 0.55f));
    auto* lc = panel->AddComponent<LevelCompletePanel>();
    auto* card = ui::Picture(panel, "Card", "panel", {640, 860}, {0, -10})->gameObject();
    ui::Picture(card, "Badge", "icon_solved", {130, 130}, {0, 370})->preserveAspect = true;
    ui::Label(card, "Title", "शाबाश! सही उत्तर", 52, {580, 76}, {0, 270}, ui::color::Green, true);
    lc->questionText = ui::Label(card, "Question", "", 34, {560, 170}, {0, 145}, ui::color::Ink);
    lc->questionText->wrap = true;
    lc->questionText->bestFit = true;
    lc->questionText->minFontSize = 24;
    auto* answerBox = ui::Picture(card, "AnswerBox", "panel_dark", {520, 104}, {0, 10})->gameObject();
    lc->answer = ui::Label(answerBox, "Answer", "", 54, {490, 96}, {0, 2}, ui::color::Gold, true);
    lc->answer->bestFit = true;
    // The prize: "+N" and the coin the flight starts from (child 1).
    auto* cost = ui::Node(card, "Cost", {240, 80}, {0, -95});
    ui::Label(cost, "Text", "+0", 50, {130, 76}, {-40, 0}, ui::color::Saffron, true);
    ui::Picture(cost, "Coin", "coin", {70, 70}, {70, 0})->preserveAspect = true;
    lc->cost = cost;
    lc->coinText = coinCounter;
    lc->doubleCoinButton = ui::ButtonWidget(card, "DoubleCoinsBtn", "button_green", "दुगने सिक्के", {270, 96}, {-145, -210}, "icon_video", 32);
    lc->shareButton = ui::ButtonWidget(card, "ShareBtn", "button_teal", "शेयर करें", {270, 96}, {145, -210}, "icon_share", 32);
    lc->continueButton = ui::ButtonWidget(card, "ContinueBtn", "button_orange", "आगे बढ़ें", {440, 104}, {0, -335}, "icon_play", 40);
    panel->SetActive(false);
    return panel;
}

GameObject* BuildSharePanel(GameObject* canvas) {
    auto* panel = ui::Fill(canvas, "SharePanel", 0, 0, 110, 0);
    ui::Background(panel, "", Color(0, 0, 0, 0.35f));
    auto* sp = panel->AddComponent<SharePanel>();
    auto* card = ui::Picture(panel, "Card", "panel", {640, 820}, {0, 0})->gameObject();
    ui::Picture(card, "Badge", "icon_solved", {120, 120}, {0, 340})->preserveAspect = true;
    ui::Label(card, "Title", "यह पहेली आप हल कर चुके हैं", 40, {580, 70}, {0, 250}, ui::color::Green, true);
    sp->imageText = ui::Label(card, "Question", "", 36, {560, 220}, {0, 100}, ui::color::Ink);
    sp->imageText->wrap = true;
    sp->imageText->bestFit = true;
    sp->imageText->minFontSize = 24;
    auto* answerBox = ui::Picture(card, "AnswerBox", "panel_dark", {520, 104}, {0, -55})->gameObject();
    sp->wordText = ui::Label(answerBox, "Answer", "", 52, {490, 96}, {0, 2}, ui::color::Gold, true);
    sp->wordText->bestFit = true;
    sp->showAnsBtn = ui::ButtonWidget(card, "ShowAnsBtn", "button_orange", "उत्तर देखें", {420, 96}, {0, -175}, "icon_open", 36);
    sp->shareBtn = ui::ButtonWidget(card, "SolvedShareBtn", "button_teal", "दोस्तों को भेजें", {420, 96}, {0, -285}, "icon_share", 34);
    sp->backBtn = ui::IconButton(card, "SolvedCloseBtn", "icon_close", kCloseSize, {262, 352}, kCloseArt);
    panel->SetActive(false);
    return panel;
}

GameObject* BuildConfetti(GameObject* canvas) {
    auto* root = ui::Fill(canvas, "ConfettiParent");
    auto* c = root->AddComponent<Confetti>();
    for (int i = 0; i < 36; ++i) {
        auto* piece = ui::Picture(root, "Piece", "confetti_" + std::to_string(i % 5), {26, 34});
        piece->raycastTarget = false;
        piece->gameObject()->transform()->SetLocalPosition({0, 2000, 0});
        c->pieces.push_back(piece->gameObject());
    }
    root->SetActive(false);
    return root;
}

}  // namespace

void BuildGameScene() {
    CreateMusicManager();
    CreateCoinAnimationManager();

    auto* canvas = ui::Canvas("GameCanvas");
    canvas->AddComponent<ScreenshotCapture>();
    auto* bg = ui::Fill(canvas, "Background");
    ui::Background(bg, "bg_game")->raycastTarget = false;

    auto* mgr = canvas->AddComponent<UIManager>();
    mgr->ScaleUpEase = eng::Ease::OutBack;
    mgr->taskEase = eng::Ease::OutBack;

    // Top bar.
    // Pinned to the top edge, so a taller phone gives its extra room to the play area.
    auto* top = ui::Node(canvas, "TopBar", {720, 110});
    top->transform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    top->transform()->anchoredPosition = {0, kTopBarY - 640.f};
    ui::Background(top, "panel_dark", Color(1, 1, 1, 0.92f))->raycastTarget = false;
    mgr->backBtn = ui::IconButton(top, "BackBtn", "icon_back", {96, 96}, {-304, 0});
    auto* title = ui::Label(top, "Title", RiddleTitle(), 32, {300, 70}, {-105, 0}, ui::color::Cream, true);
    title->bestFit = true;
    eng::Text* coinLabel = ui::CoinCounter(top, {170, 0}, {190, 68});
    mgr->coinText = coinLabel->gameObject();
    mgr->earnCoins = ui::IconButton(top, "EarnCoinsBtn", "icon_video", {96, 96}, {304, 0}, "button_green");

    // The question.
    // Large letters take a taller card; the buttons and the answer below move down with it and
    // the answer's slots shrink into the room left.
    const bool large = PlaySettings::LargeText();
    const float grow = large ? kLargeCardGrowth : 0.f;
    auto* task = ui::Picture(canvas, "TaskPanel", "panel", {680, 296 + grow}, {0, 362 - grow * 0.5f})->gameObject();
    mgr->taskTrans = task;
    // Centred in the card, clear of the speaker button in its top-right corner, so the riddle
    // sits in the same place whether or not the speaker shows.
    mgr->taskText = ui::Label(task, "TaskText", "", large ? 50 : 40, {480, 256 + grow}, {0, -4}, ui::color::Ink);
    mgr->taskText->wrap = true;
    mgr->taskText->bestFit = true;
    mgr->taskText->minFontSize = large ? kLargeQuestionMinFont : 28;
    auto* voice = task->AddComponent<RiddleVoice>();
    voice->button = ui::IconButton(task, "SpeakBtn", "icon_sound_on", {96, 96}, {290, 92 + grow * 0.5f}, "button_teal");
    mgr->voice = voice;
    mgr->hintText = ui::Label(canvas, "HintText", "", 28, {600, 40}, {0, 195 - grow}, ui::color::Cream);

    // Previous / reveal / next.
    mgr->prevBtn = ui::IconButton(canvas, "PrevBtn", "icon_prev", {96, 96}, {-300, 166 - grow}, "button_teal");
    mgr->nextBtn = ui::IconButton(canvas, "NextBtn", "icon_next", {96, 96}, {300, 166 - grow}, "button_teal");
    mgr->revealBtn = ui::ButtonWidget(canvas, "RevealBtn", "button_green", "एक अक्षर", {300, 96}, {-84, 166 - grow}, "icon_hint_reveal", 32);
    PriceBadge(mgr->revealBtn->gameObject(), puzzle::ConfigHintCost(2), {300, 96});

    // The answer rows, in the room between the buttons above (bottom edge at 120) and the top
    // of a full letter board (drawn at kBoardScale around kBoardY).
    constexpr float kBoardTop = kBoardY + LettersBoard::kHeight * kBoardScale * 0.5f;
    // The board centres its rows, so a board of fewer rows leaves room above its tiles: large
    // letters take that back for the answer, whose slots must not shrink as the question grows.
    float answerBottom = kBoardTop + 4;
    if (large) {
        const auto* store = Store();
        const int tiles = store ? store->howMuchLettersOnBoard : LettersBoard::kColumns * LettersBoard::kRows;
        const int rows = std::clamp((tiles + LettersBoard::kColumns - 1) / LettersBoard::kColumns, 1, LettersBoard::kRows);
        const float used = rows * LettersBoard::kCellSize + (rows - 1) * LettersBoard::kSpacing;
        answerBottom = kBoardY + used * kBoardScale * 0.5f + 4;
    }
    const float kAnswerTop = 120.f - 4 - grow, kAnswerBottom = answerBottom;
    auto* fields = ui::Node(canvas, "LettersFields", {690, kAnswerTop - kAnswerBottom}, {0, (kAnswerTop + kAnswerBottom) * 0.5f});
    auto* v = fields->AddComponent<eng::VerticalLayoutGroup>();
    v->spacing = 10;
    v->childAlignment = eng::TextAlign::MiddleCenter;
    mgr->lettersFields = fields;
    mgr->letterFieldsList.clear();

    // The letters board.
    auto* board = ui::Node(canvas, "LettersBoard", {LettersBoard::kWidth, LettersBoard::kHeight}, {0, kBoardY});
    board->transform()->localScale = {kBoardScale, kBoardScale, 1};
    auto* grid = board->AddComponent<eng::GridLayoutGroup>();
    grid->spacing = {LettersBoard::kSpacing, LettersBoard::kSpacing};
    grid->constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = LettersBoard::kColumns;
    grid->childAlignment = eng::TextAlign::MiddleCenter;
    board->AddComponent<LettersBoard>();
    mgr->lettersBoard = board;

    mgr->letterPrefab = MakeTile;
    mgr->letterFieldPrefab = MakeSlot;
    mgr->horizontalLyoutPrefab = MakeRow;

    // Hints: solve, remove wrong letters, reveal a letter.
    struct HintSpec {
        const char* name;
        const char* art;
        const char* icon;
        const char* caption;
    };
    const HintSpec specs[3] = {
        {"HintSolve", "button_orange", "icon_hint_solve", "हल करें"},
        {"HintRemove", "button_red", "icon_hint_remove", "हटाएँ"},
        {"HintReveal", "button_teal", "icon_hint_reveal", "संकेत"},
    };
    // Their bottom edge stays above the banner's strip (100 units at the bottom of the screen).
    const Vec2 hintSize{214, 96};
    for (int i = 0; i < 3; ++i) {
        auto* b = ui::ButtonWidget(canvas, specs[i].name, specs[i].art, specs[i].caption, hintSize, {-230.f + 230.f * i, -484},
                                   specs[i].icon, 32);
        PriceBadge(b->gameObject(), puzzle::ConfigHintCost(i), hintSize);
        mgr->buttons.push_back(b);
    }

    // Between the board and the hints: the free shuffle on the right, clear of the "ask a
    // friend" button's path in the middle. The letters typed so far show on the answer row.
    auto* keyboard = canvas->AddComponent<KeyboardPlay>();
    auto* typedPill = ui::Picture(canvas, "TypedPill", "panel_dark", {150, 56}, {-262, -406})->gameObject();
    keyboard->typedText = ui::Label(typedPill, "TypedText", "", 40, {136, 52}, {0, 2}, ui::color::Gold, true);
    keyboard->typedText->bestFit = true;
    keyboard->typedText->minFontSize = 22;
    keyboard->typedPill = typedPill;
    // The phone's keyboard, in the question card's free top-left corner across from the speaker.
    keyboard->screenKeyboardButton =
        ui::ButtonWidget(task, "KeyboardBtn", "button_teal", "अ", {96, 96}, {-290, 92 + grow * 0.5f}, "", 44);
    keyboard->screenKeyboardButton->gameObject()->SetActive(false);  // shown with the board where there is one
    typedPill->SetActive(false);  // shown while letters are on their way to a tile
    mgr->keyboard = keyboard;
    auto* shuffle = canvas->AddComponent<BoardShuffle>();
    // Beside the reveal button: a fingertip-tall button has no room between a full board and the hints.
    shuffle->button = ui::ButtonWidget(canvas, "ShuffleBtn", "button_teal", "मिलाएँ", {150, 96}, {159, 166 - grow}, "", 30);
    shuffle->button->gameObject()->SetActive(false);  // shown with the board
    shuffle->keyboard = keyboard;
    mgr->shuffle = shuffle;

    // The sliding "ask a friend" button, parked off screen on the right.
    auto* shareGo = ui::ButtonWidget(canvas, "AskFriendBtn", "button_teal", "दोस्त से पूछें", {300, 96}, {560, -388}, "icon_share", 30)
                        ->gameObject();
    auto* slide = shareGo->AddComponent<GameplayShareBtn>();
    slide->leftPosition = {0, -388, 0};
    slide->rightPosition = {560, -388, 0};
    slide->timeOfTravel = 0.6f;
    slide->repeatTime = 20.f;

    // Panels, top-most last.
    mgr->sharePanel = BuildSharePanel(canvas);
    mgr->levelCompletePanel = BuildLevelCompletePanel(canvas, mgr->coinText->parent());
    mgr->ConfettiParent = BuildConfetti(canvas);
    mgr->hintsPanel = BuildHintPopup(canvas);
    mgr->earnCoinsPanel = BuildEarnCoinsPopup(canvas);

    // The hint buttons open the popup on their hint; the earn button opens the coins popup.
    for (int i = 0; i < 3; ++i) {
        mgr->buttons[i]->onClick.Subscribe([mgr, i] {
            mgr->hintsPanel->SetActive(true);
            mgr->HintClicked(i);
        });
    }
    mgr->earnCoins->onClick.Subscribe([mgr] { mgr->ShowEarnCoin(); });

    AttachDailyRound(mgr, canvas);  // today's riddle: only when the start menu opened it

    // The riddle's state; it announces the riddle when it first runs.
    auto* level = GameObject::Create("LevelManager");
    level->AddComponent<LevelManager>();
}
