#pragma once
// The vehicles that the menu's vehicle selection and the car showroom sell, by vehicle number:
// one table, so both show the same name, top speed and price and charge the same cost. Vehicles
// 0-2 are the ones the levels carry (Car0-Car2); their top speeds are those of their vehicle
// controllers, in km/h (a test holds each level's vehicles to this table).
#include <string>

namespace cr {

struct CatalogueVehicle {
    const char* name;
    int topSpeedKmh;
    int price;  // as shown; 0 shows as free
    int cost;   // as charged
};

// Rows 0 .. kCatalogueSize - 1; null for any other number.
inline constexpr int kCatalogueSize = 6;
const CatalogueVehicle* catalogueVehicle(int index);

// The shown price: "FREE" or the number, in decimal.
std::string priceText(const CatalogueVehicle& vehicle);

}  // namespace cr
