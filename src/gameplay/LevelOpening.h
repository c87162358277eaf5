#pragma once
// The level's opening on the screen: a card with the level's number and name and its best time,
// a caption saying what the picture shows and when the controls come, and "3", "2", "1", "GO"
// as they appear. It runs after the frame's timed calls, so "GO" and the controls show in the
// same frame. It gives way to any panel that comes up. Nothing here touches the game: only
// these texts change.
#include <string>

#include "gameplay/LevelDetails.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cr {

class LevelOpening : public Behaviour {
public:
    Handle<LevelDetails> details;
    Handle<Image> card;  // behind the title and the best time; faded with them
    Handle<Text> title;
    Handle<Text> best;
    Handle<Image> captionBand;
    Handle<Text> caption;
    Handle<Text> countdown;

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<LevelOpening>& d) {
        d.field("details", &LevelOpening::details)
            .field("card", &LevelOpening::card)
            .field("title", &LevelOpening::title)
            .field("best", &LevelOpening::best)
            .field("captionBand", &LevelOpening::captionBand)
            .field("caption", &LevelOpening::caption)
            .field("countdown", &LevelOpening::countdown);
    }

private:
    bool held() const;
    int levelNumber() const;
    void showCard(float amount);

    Color cardColor_, titleColor_, bestColor_;
};

}  // namespace cr
