#include "garage/VehicleCatalogue.h"

#include <array>

namespace cr {

namespace {

// 0 the hatchback, 1 the muscle car, 2 the rally car (docs/vehicles.md has their handling),
// then the showroom's coupe, bike and pickup, which no level carries. Vehicle 5 is shown at
// 7000 but charged 6000, as it always was in both places.
constexpr std::array<CatalogueVehicle, kCatalogueSize> kVehicles{{
    {"JET", 126, 0, 0},
    {"EAGLE", 135, 1000, 1000},
    {"HUNTER", 144, 3000, 3000},
    {"RACER-X", 162, 4000, 4000},
    {"F1-BIKE", 180, 5000, 5000},
    {"TRUCK", 150, 7000, 6000},
}};

}  // namespace

const CatalogueVehicle* catalogueVehicle(int index) {
    if (index < 0 || index >= kCatalogueSize) {
        return nullptr;
    }
    return &kVehicles[static_cast<std::size_t>(index)];
}

std::string priceText(const CatalogueVehicle& vehicle) {
    return vehicle.price == 0 ? "FREE" : std::to_string(vehicle.price);
}

}  // namespace cr
