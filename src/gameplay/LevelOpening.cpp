/*
 * Works out each frame, from the level time and whether the controller holds the controls, what
 * the card, caption and countdown show; OpeningTimeline supplies the words and the fade. The fixed
 * texts are filled in once at the start, where the colours are also stored for the fade to scale.
 * When the opening's end is reached the component switches itself off.
 */
#include "gameplay/LevelOpening.h"

#include <algorithm>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "gameplay/OpeningTimeline.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {
namespace {

// Shown when there is something to show; set only on a change, so a still screen stays still.
void setLine(Text* label, const std::string& text) {
    if (label == nullptr) {
        return;
    }
    if (label->text != text) {
        label->text = text;
    }
    // True when visibility and text disagree: the object is on with nothing to say, or off with a
    // line to show.
    if (label->gameObject().activeSelf() == text.empty()) {
        label->gameObject().setActive(!text.empty());
    }
}

Color faded(Color color, float amount) {
    color.a *= amount;
    return color;
}

}  // namespace

// The colours must be saved before the first lateUpdate, because showCard overwrites them with
// faded copies. Fading from the saved ones keeps the alpha from shrinking frame after frame.
void LevelOpening::start() {
    const LevelDetails* level = details.get();
    if (Text* name = title.get()) {
        name->text =
            OpeningTimeline::levelTitle(levelNumber(), level != nullptr ? level->levelName : "");
        titleColor_ = name->color;
    }
    if (Text* line = best.get()) {
        const float stored =
            readSetting(engine().get<SettingsStore>(), keys::bestTime(scene().name()));
        line->text = OpeningTimeline::bestTimeLine(stored);
        bestColor_ = line->color;
    }
    if (Image* band = card.get()) {
        cardColor_ = band->color;
    }
    // Applies the current moment at once, so the texts do not wait for the next lateUpdate in the
    // state the scene gave them.
    lateUpdate();
}

// The number its button shows: the levels are numbered from 1 in build order.
int LevelOpening::levelNumber() const {
    const BuildList& list = engine().get<SceneManager>().buildList();
    const BuildEntry* own = list.byIndex(scene().buildIndex());
    // With number 0, levelTitle shows the name alone.
    if (own == nullptr || !own->level) {
        return 0;
    }
    int number = 0;
    // Counting by index does not depend on the list's order: with a menu at 0 and levels at 1, 2
    // and 3, the scene at 2 gets number 2.
    for (const BuildEntry& entry : list.entries()) {
        number += entry.level && entry.index <= own->index ? 1 : 0;
    }
    return number;
}

// Without a controller nothing counts as held, and the opening shrinks to the short card.
bool LevelOpening::held() const {
    const GameController* game = GameController::Static.get();
    return game != nullptr && game->holdsControls();
}

void LevelOpening::lateUpdate() {
    const double seconds = time().levelTime();
    const bool waiting = held();
    // A panel that comes up (the world's edge, say) has the screen to itself.
    const bool clear = !Ace_IngameUiControl::ismenuactive;
    showCard(clear ? OpeningTimeline::cardAt(seconds, waiting) : 0.0f);
    const std::string line = clear ? OpeningTimeline::captionAt(seconds, waiting) : "";
    setLine(caption.get(), line);
    if (Image* band = captionBand.get();
        band != nullptr && band->gameObject().activeSelf() == line.empty()) {
        band->gameObject().setActive(!line.empty());
    }
    setLine(countdown.get(), clear ? OpeningTimeline::countdownAt(seconds, waiting) : "");
    // By either end the calls above have already hidden everything: at 4 s the live card has faded
    // to 0, and from kGoEnd the phase is Done.
    const double over = waiting ? OpeningTimeline::kGoEnd : OpeningTimeline::kLiveCardUntil;
    if (seconds >= over) {
        setEnabled(false);  // the opening is over for this level
    }
}

void LevelOpening::showCard(float amount) {
    Image* band = card.get();
    if (band == nullptr) {
        return;
    }
    if (band->gameObject().activeSelf() != (amount > 0)) {
        band->gameObject().setActive(amount > 0);
    }
    band->color = faded(cardColor_, amount);
    if (Text* name = title.get()) {
        name->color = faded(titleColor_, amount);
    }
    if (Text* line = best.get()) {
        line->color = faded(bestColor_, amount);
    }
}

}  // namespace cr
