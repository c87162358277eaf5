#include <string>
#include <vector>

#include "platform/app/GameRunner.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "state/StateComponents.h"

int main(int argc, char** argv) {
    cr::GameSetup setup;
    setup.registerComponents = [](cr::ComponentRegistry& registry) {
        cr::registerRenderComponents(registry);
        cr::registerUiComponents(registry);
        cr::registerStateComponents(registry);
    };
    return cr::runGame(std::vector<std::string>(argv + 1, argv + argc), setup);
}
