#include <string>
#include <vector>

#include "ads/AdsComponents.h"
#include "platform/app/GameRunner.h"
#include "state/StateComponents.h"
#include "vehicle/VehicleComponents.h"

int main(int argc, char** argv) {
    cr::GameSetup setup;
    setup.registerComponents = [](cr::ComponentRegistry& registry) {
        cr::registerStateComponents(registry);
        cr::registerAdsComponents(registry);
        cr::registerVehicleComponents(registry);
    };
    return cr::runGame(std::vector<std::string>(argv + 1, argv + argc), setup);
}
