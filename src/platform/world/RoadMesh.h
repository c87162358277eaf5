#pragma once
// The road's drawn and driven geometry, made from frames along its centre line: the surface
// (asphalt with edge lines, a dashed centre line and striped kerbs, a skirt down each side) and
// the side barriers. Guarantees: every quad has vertices of its own, so colours change
// sharply between bands and stripes; triangles wind counter-clockwise seen from outside with
// flat normals; a collider made with colliderOf holds the very same triangles.
// Algorithm: a cross-section of points (across, height) is swept from frame to frame.
#include <string>
#include <vector>

#include "platform/render/MeshData.h"
#include "platform/world/CentreLine.h"
#include "platform/world/WorldFields.h"

namespace cr {

struct RoadLook {
    float kerbWidth = 0.8f;
    float kerbHeight = 0.08f;
    float lineWidth = 0.15f;
    float lineInset = 0.3f;  // from the asphalt's edge to its edge line
    bool centreLine = true;
    float dashLength = 3;
    float dashGap = 5;
    float stripeLength = 2;  // of a kerb's colours
    float skirtDepth = 1;    // down from the surface at each side, to meet the ground
    float textureLength = 10;
    float start = -1;  // where a line is painted across; below 0: none
    Color asphalt{0.33f, 0.34f, 0.36f, 1};
    Color line{0.94f, 0.94f, 0.92f, 1};
    Color kerb{0.78f, 0.12f, 0.1f, 1};
    Color kerbAlternate{0.95f, 0.95f, 0.95f, 1};
    Color skirt{0.42f, 0.39f, 0.35f, 1};
};

struct BarrierLook {
    float offset = 0.5f;  // from the kerb's outer edge
    float height = 1;
    float thickness = 0.4f;
    float foot = 0.3f;  // below the surface
    float stripeLength = 4;
    Color color{0.85f, 0.85f, 0.85f, 1};
    Color alternate{0.8f, 0.15f, 0.12f, 1};
};

// More segments than this is a mistake in the content, not a road: a 40 km road at 2 m.
constexpr int kMostRoadSegments = 20000;

// Frames at equal steps of about `segmentLength` from one end to the other, both included;
// never more than kMostRoadSegments steps.
std::vector<RoadFrame> sampleRoad(const CentreLine& line, float segmentLength);

MeshData roadSurface(const std::vector<RoadFrame>& rings, const RoadLook& look, std::string name);

// The runs of barrier on one side, split where `gaps` leave that side open (a segment is left
// out when its middle lies in a gap), each closed at its ends.
std::vector<MeshData> barrierRuns(const std::vector<RoadFrame>& rings, const RoadLook& road,
                                  const BarrierLook& barrier, RoadStretch::Side side,
                                  const std::vector<RoadStretch>& gaps, const std::string& name);

// The same triangles for the physics.
void colliderOf(const MeshData& mesh, std::vector<Vec3>& vertices, std::vector<int>& triangles);

// Bounds from the vertices.
void fitBounds(MeshData& mesh);

}  // namespace cr
