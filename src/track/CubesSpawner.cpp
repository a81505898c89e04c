/*
 * Fills a track segment with pooled cubes in one of several formations. Each Spawn empties the
 * shared list, sets up a position calculator for the segment, then rents, places and initialises
 * its cubes. Row formations go through SpawnRows with ranges fixed beforehand, while authored
 * grids ask a calculator built from their modifiers. The returned span looks into the spawner's
 * own list, so it holds only until that spawner's next Spawn. When a rent fails the formation ends
 * early, and the cubes placed so far are still returned.
 */
#include "src/track/CubesSpawner.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "src/track/MoverBetweenLimits.h"
#include "src/track/TargetCube.h"
#include "src/track/TrackSegment.h"

namespace tessvane::track {

// The cube joins the list as soon as it is placed, before it has hit points or callbacks, so
// callers follow up with InitCube straight away.
TargetCube* CubesSpawner::RentCubeAt(const engine::Vector3& position) {
    if (!targetCubesPool) {
        engine::Log::Error("Spawner '" + name + "' has no cube pool");
        return nullptr;
    }
    TargetCube* cube = targetCubesPool->Rent();
    if (!cube)
        return nullptr;
    cube->transform().setPosition(position);
    spawned.push_back(cube);
    return cube;
}

void CubesSpawner::InitCube(TargetCube& cube, int minHp, int maxHp, int hp,
                            const HitTargetAction& hitTarget,
                            const PlayerCollisionAction& onPlayerCollision) {
    cube.Init(minHp, maxHp, hp, name, hitTarget, onPlayerCollision);
}

std::span<TargetCube* const> RowsSpawner::SpawnRows(
    TrackSegment& segment, const RowsHpBounds& bounds, int lanesCount, int rowsCount, Cells cells,
    const HitTargetAction& hitTarget, const PlayerCollisionAction& onPlayerCollision) {
    spawned.clear();
    // Drawn before the loops because both the hit-point draw and the OnCubePlaced override compare
    // lanes with it.
    currentSafeLane = engine::Random::Range(0, lanesCount - 1);
    segmentPositionCalculator.emplace(segment, false);
    for (int lane = 0; lane < lanesCount; ++lane) {
        for (int row = 0; row < rowsCount; ++row) {
            // Lane 0 keeps rows 0, 2 and so on, lane 1 keeps rows 1, 3 and so on.
            if (cells == Cells::Checkerboard && (lane + row) % 2 != 0)
                continue;
            const int hp = bounds.Draw(lane == currentSafeLane);
            TargetCube* cube =
                RentCubeAt(segmentPositionCalculator->FromLaneAndRow(lane, row, rowsCount, 1));
            if (!cube)
                return Spawned();
            // Cubes of both kinds of lane receive the same formation-wide range. With four full
            // rows, a budget of 100 and default multipliers that is 10 to 30, although a safe-lane
            // cube's own hit points come from 10 to 15.
            InitCube(*cube, bounds.safeLow, bounds.normalHigh, hp, hitTarget, onPlayerCollision);
            OnCubePlaced(*cube, lane);
        }
    }
    return Spawned();
}

std::span<TargetCube* const> FullRowsSpawner::Spawn(
    TrackSegment& segment, int safePathMaxHp, const HitTargetAction& hitTarget,
    const PlayerCollisionAction& onPlayerCollision) {
    return SpawnRows(segment, RowsHpBounds::ForFullRows(safePathMaxHp, rowsCount, Multipliers()),
                     lanesCount, rowsCount, Cells::All, hitTarget, onPlayerCollision);
}

void FullRowsSpawnerWithUndergroundCubes::OnCubePlaced(TargetCube& cube, int lane) {
    // Safe-lane cubes leave before the random draw, so they are never put underground whatever the
    // chance.
    if (lane == CurrentSafeLane())
        return;
    if (engine::Random::value() < chance)
        cube.SetAsUndergroundCube();
}

std::span<TargetCube* const> SpacedRowsSpawner::Spawn(
    TrackSegment& segment, int safePathMaxHp, const HitTargetAction& hitTarget,
    const PlayerCollisionAction& onPlayerCollision) {
    return SpawnRows(segment, RowsHpBounds::ForSpacedRows(safePathMaxHp, rowsCount, Multipliers()),
                     lanesCount, rowsCount, Cells::Checkerboard, hitTarget, onPlayerCollision);
}

std::span<TargetCube* const> StaticCubesSpawner::Spawn(
    TrackSegment& segment, int safePathMaxHp, const HitTargetAction& hitTarget,
    const PlayerCollisionAction& onPlayerCollision) {
    spawned.clear();
    // Mirroring changes only where cubes are placed; hit points and counts are still looked up by
    // the authored lane.
    const bool mirrored = engine::Random::value() > 0.5f;
    segmentPositionCalculator.emplace(segment, mirrored);
    // Built anew for each spawn, which also draws a new safe lane. It is emplaced because its
    // const and reference members rule out assignment, and it keeps a reference to this asset's
    // modifier grid, which must therefore stay in place.
    cubesHpCalculator.emplace(safePathMaxHp, cubesHpModifiers, Multipliers());
    const int rows = static_cast<int>(cubesPositions.Rows.size());
    for (int lane = 0; lane < cubesPositions.LanesCount; ++lane) {
        for (int r = 0; r < rows; ++r) {
            const int count = cubesPositions.At(lane, r);
            // A count of 0 or less places nothing. Each floor of a stack draws its own hit points
            // from the same cell's range.
            for (int floor = 0; floor < count; ++floor) {
                const int hp = cubesHpCalculator->CalculateCubeHp(lane, r);
                TargetCube* cube = RentCubeAt(segmentPositionCalculator->FromLaneAndRow(
                    lane, r, cubesPositions.RowsCount, 1));
                if (!cube)
                    return Spawned();
                InitCube(*cube, cubesHpCalculator->MinHp, cubesHpCalculator->MaxHp, hp, hitTarget,
                         onPlayerCollision);
                // The whole stack is marked, bottom cube included, but only the cubes above it can
                // fall. With a count of 3, the upper two are raised to heights 1 and 2.
                if (count > 1)
                    cube->SetStacked(true);
                if (floor > 0) {
                    // Upper cubes rest on the ones below and fall when those go.
                    cube->CanFall(true);
                    engine::Transform& t = cube->transform();
                    const engine::Vector3 p = t.position();
                    t.setPosition({p.x, static_cast<float>(floor), p.z});
                }
            }
        }
    }
    return Spawned();
}

std::span<TargetCube* const> MovingCubesSpawner::Spawn(
    TrackSegment& segment, int safePathMaxHp, const HitTargetAction& hitTarget,
    const PlayerCollisionAction& onPlayerCollision) {
    spawned.clear();
    const float v = engine::Random::value();
    const bool mirrored = v > 0.5f;
    segmentPositionCalculator.emplace(segment, mirrored);
    cubesHpCalculator.emplace(safePathMaxHp, cubesHpModifiers, Multipliers());
    // One start time is drawn for the whole formation and handed to each mover; a draw per cube
    // would break their common rhythm.
    animationStartTime = engine::Random::Range(0.0f, animationSeconds);
    for (int lane = 0; lane < cubesPositions.LanesCount; ++lane) {
        for (int row = 0; row < cubesPositions.RowsCount; ++row) {
            if (cubesPositions.At(lane, row) <= 0)
                continue;
            float movement = cubesMovements.At(lane, row);
            // The travel must flip along with the positions, or a mirrored cube would slide the
            // opposite way to the authored pattern.
            if (mirrored)
                movement = -movement;
            const engine::Vector3 p =
                segmentPositionCalculator->FromLaneAndRow(lane, row, cubesPositions.RowsCount, 1);
            TargetCube* cube = RentCubeAt(p);
            if (!cube)
                return Spawned();
            const int hp = cubesHpCalculator->CalculateCubeHp(lane, row);
            InitCube(*cube, cubesHpCalculator->MinHp, cubesHpCalculator->MaxHp, hp, hitTarget,
                     onPlayerCollision);
            // Travel below a hundredth of a lane counts as standing still. The sign survives the
            // test, so a movement of -2 runs from the cube's place to two lane widths lower in x.
            if (std::fabs(movement) >= 0.01f) {
                if (MoverBetweenLimits* mover = cube->BetweenLimitsMover())
                    mover->StartMoving(p.x, p.x + movement * TrackSegment::LaneWidth,
                                       animationSeconds, animationStartTime);
                else
                    engine::Log::Error("The cube template has no MoverBetweenLimits");
            }
        }
    }
    return Spawned();
}

std::span<TargetCube* const> MovingCubeSpawner::Spawn(
    TrackSegment& theSegment, int safePathMaxHp, const HitTargetAction& hitTarget,
    const PlayerCollisionAction& onPlayerCollision) {
    spawned.clear();
    segment = &theSegment;
    segmentPositionCalculator.emplace(theSegment, false);
    laneWidth = TrackSegment::LaneWidth;
    const float z = segmentPositionCalculator->FromLaneAndRow(1, 1, 0, 0.5f).z;
    TargetCube* cube = RentCubeAt({theSegment.GetStartPosition().x, 0, z});
    if (!cube)
        return Spawned();
    // Integer division rounds down, so a budget of 101 gives a lower bound of 50.
    const int low = safePathMaxHp / 2;
    const int hp = engine::Random::Range(low, safePathMaxHp);
    InitCube(*cube, low, safePathMaxHp, hp, hitTarget, onPlayerCollision);
    // This is a copy, so narrowing it leaves the segment's own bounds alone.
    Box box = theSegment.GetBoundsCalculator().GetBounds();
    // The sweep spans the outer lane centres, less half a unit each side.
    box.extents.x -= laneWidth * 0.5f;
    // For a floor from -3.75 to 3.75 with lanes 1.5 wide, the box shrinks to -3 to 3 and the sweep
    // runs from -2.5 to 2.5.
    if (MoverBetweenLimits* mover = cube->BetweenLimitsMover())
        mover->StartMoving(box.min().x + 0.5f, box.max().x - 0.5f, 2,
                           engine::Random::Range(0.0f, 2.0f));
    else
        engine::Log::Error("The cube template has no MoverBetweenLimits");
    return Spawned();
}

}  // namespace tessvane::track
