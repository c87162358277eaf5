/*
 * Hands the game's component registration, summary and autopilot hooks to the shared runner, with
 * the program name dropped from the arguments.
 */
#include <string>
#include <vector>

#include "autopilot/AutopilotSetup.h"
#include "game/GameComponents.h"
#include "gameplay/GameSummary.h"
#include "platform/app/GameRunner.h"

int main(int argc, char** argv) {
    cr::GameSetup setup;
    setup.registerComponents = cr::registerGameComponents;
    setup.addToSummary = cr::addGameSummary;
    setup.makeAutoplay = cr::makeAutopilot;
    return cr::runGame(std::vector<std::string>(argv + 1, argv + argc), setup);
}
