#pragma once
// A road built from its centre line when its scene loads: the surface that is drawn and driven
// on (one mesh, and a collider of the very same triangles), side barriers whose names hold
// "Bounds", the route's checkpoints and coins copied from prefabs at distances along it,
// recovery points, the start point and the finish line. Everything it makes is an ordinary
// object below its own, made before the rest of the file's references are bound, so a scene
// file may point at "#Road/Recovery/rp1" or "#Road/Route/cp0".
// Its object is placed but never turned or scaled: the game reads the local rotation of the
// start and recovery points as a world rotation.
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"
#include "platform/world/CentreLine.h"
#include "platform/world/RoadMesh.h"
#include "platform/world/WorldFields.h"

namespace cr {

class GameObject;

class Road : public Behaviour {
public:
    // The centre line and the surface.
    std::vector<RoadPoint> points;
    float width = 10;
    float segmentLength = 2;
    float kerbWidth = 0.8f;
    float kerbHeight = 0.08f;
    float lineWidth = 0.15f;
    float lineInset = 0.3f;
    bool centreLine = true;  // dashed
    float dashLength = 3;
    float dashGap = 5;
    float stripeLength = 2;
    float skirtDepth = 1;
    float textureLength = 10;
    Color asphaltColor{0.33f, 0.34f, 0.36f, 1};
    Color lineColor{0.94f, 0.94f, 0.92f, 1};
    Color kerbColor{0.78f, 0.12f, 0.1f, 1};
    Color kerbColor2{0.95f, 0.95f, 0.95f, 1};
    Color skirtColor{0.42f, 0.39f, 0.35f, 1};
    Material material;         // white by default, so the vertex colours show
    Material barrierMaterial;  // its own, so the asphalt's grain stays off the barriers

    // Barriers along both sides unless a gap leaves a side open.
    bool barriers = true;
    float barrierOffset = 0.5f;
    float barrierHeight = 1;
    float barrierThickness = 0.4f;
    float barrierStripeLength = 4;
    Color barrierColor{0.85f, 0.85f, 0.85f, 1};
    Color barrierColor2{0.8f, 0.15f, 0.12f, 1};
    std::vector<RoadStretch> barrierGaps;

    // The route: checkpoints below "Route", in order, the first one alone active unless all are.
    std::string checkpointPrefab;
    std::vector<float> checkpoints;
    std::string checkpointName = "cp";
    int checkpointFirstNumber = 0;
    bool checkpointsAllActive = false;
    std::string coinPrefab;
    std::vector<RoadSpot> coins;
    float coinHeight = 1;

    // Where the vehicles start and where the route ends; below 0: no finish line.
    float start = 0;
    float finish = -1;
    std::string finishPrefab;
    float spawnHeight = 0.8f;                  // the start and recovery points above the surface
    float recoveryAhead = 2;                   // a recovery point this far past its checkpoint
    std::vector<Handle<GameObject>> vehicles;  // put on the start point
    float vehicleHeight = 0.3f;

    // What the fields describe; the curve needs the points the check asks for.
    CentreLine line() const { return CentreLine(points, width); }
    RoadLook roadLook() const;
    BarrierLook barrierLook() const;

    static void check(const Road& road, FieldContext& context);
    static void build(Road& road, SceneBuild& scene);

    static void describe(Describe<Road>& d) {
        d.field("points", &Road::points)
            .field("width", &Road::width)
            .field("segmentLength", &Road::segmentLength)
            .field("kerbWidth", &Road::kerbWidth)
            .field("kerbHeight", &Road::kerbHeight)
            .field("lineWidth", &Road::lineWidth)
            .field("lineInset", &Road::lineInset)
            .field("centreLine", &Road::centreLine)
            .field("dashLength", &Road::dashLength)
            .field("dashGap", &Road::dashGap)
            .field("stripeLength", &Road::stripeLength)
            .field("skirtDepth", &Road::skirtDepth)
            .field("textureLength", &Road::textureLength)
            .field("asphaltColor", &Road::asphaltColor)
            .field("lineColor", &Road::lineColor)
            .field("kerbColor", &Road::kerbColor)
            .field("kerbColor2", &Road::kerbColor2)
            .field("skirtColor", &Road::skirtColor)
            .field("material", &Road::material)
            .field("barrierMaterial", &Road::barrierMaterial)
            .field("barriers", &Road::barriers)
            .field("barrierOffset", &Road::barrierOffset)
            .field("barrierHeight", &Road::barrierHeight)
            .field("barrierThickness", &Road::barrierThickness)
            .field("barrierStripeLength", &Road::barrierStripeLength)
            .field("barrierColor", &Road::barrierColor)
            .field("barrierColor2", &Road::barrierColor2)
            .field("barrierGaps", &Road::barrierGaps)
            .field("checkpointPrefab", &Road::checkpointPrefab)
            .field("checkpoints", &Road::checkpoints)
            .field("checkpointName", &Road::checkpointName)
            .field("checkpointFirstNumber", &Road::checkpointFirstNumber)
            .field("checkpointsAllActive", &Road::checkpointsAllActive)
            .field("coinPrefab", &Road::coinPrefab)
            .field("coins", &Road::coins)
            .field("coinHeight", &Road::coinHeight)
            .field("start", &Road::start)
            .field("finish", &Road::finish)
            .field("finishPrefab", &Road::finishPrefab)
            .field("spawnHeight", &Road::spawnHeight)
            .field("recoveryAhead", &Road::recoveryAhead)
            .field("vehicles", &Road::vehicles)
            .field("vehicleHeight", &Road::vehicleHeight)
            .check(&Road::check)
            .build(&Road::build);
    }
};

}  // namespace cr
