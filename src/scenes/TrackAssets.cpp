/*
 * Turns the JSON texts for spawners, segments, stages and the cube into one Content object that
 * owns the results. Take runs the readers in that order, because segments look up formations by
 * name and stages look up segments. The readers collect errors in a ContentReader, and a new
 * Content replaces the current one only if there are none, so refused texts leave the earlier
 * track in place. ResolvePowerUps then builds the segment prefabs. Load falls back to the built-in
 * track when the files are refused, while LoadFromTexts does not.
 */
#include "src/scenes/TrackAssets.h"

#include <cmath>
#include <map>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "src/common/Content.h"
#include "src/scenes/BuiltInTrack.h"
#include "src/scenes/GameAssets.h"
#include "src/track/CubesHpCalculator.h"
#include "src/track/TrackSegment.h"

namespace tessvane::scenes {

namespace {

using common::ContentReader;

constexpr int kMaxLanes = 8;
constexpr int kMaxRows = 16;
constexpr int kMaxStack = 5;
// Room the middle obstacle needs: it sweeps one row past the middle, and the main
// formation must end its rows clear of it.
constexpr float kMiddleClearance = 2 * track::TrackSegment::RowLength - 0.75f;

// Names a segment's powerUps list may use. ReadSegments refuses others, so a new kind has to be
// added here too.
const std::set<std::string>& PowerUpKinds() {
    static const std::set<std::string> kinds{"DamagePowerUp", "SpeedShotPowerUp",
                                             "MultiShotPowerUp"};
    return kinds;
}

// Extends a JSON pointer by an array index: At("/spawners", 2) gives "/spawners/2". The same text
// addresses a value and labels its errors.
std::string At(const std::string& base, std::size_t i) {
    return base + "/" + std::to_string(i);
}

// How much room a formation takes: lanes from the left and rows back from the end.
struct Footprint {
    int lanes = 0;
    int rows = 0;
    bool middleKind = false;  // placed past the middle, not at the end
};

// Lookups by formation name for ReadSegments. The pointers are borrowed from the Content that owns
// the spawners.
struct Spawners {
    std::map<std::string, track::CubesSpawner*> byName;
    std::map<std::string, Footprint> footprints;
};

// Reads an array of rows, with row 0 setting the lane count the other rows must match. A wrong
// shape stops the read at once, while a bad cell is noted and reading goes on, so one load can
// show several. After a false result the grid may be half filled, and callers must not index it.
template <class V>
bool ReadGrid(ContentReader& r, const std::string& ptr, track::CubesGrid<V>& grid, V min, V max) {
    // The reader may already hold errors from other entries, so success is judged by whether the
    // count grew, not by Ok().
    const std::size_t before = r.Errors().size();
    const std::size_t rows = r.ArraySize(ptr);
    if (r.Errors().size() != before)
        return false;
    if (rows == 0 || rows > kMaxRows) {
        r.Fail(ptr, "needs 1 to " + std::to_string(kMaxRows) + " rows");
        return false;
    }
    grid.Rows.clear();
    grid.RowsCount = static_cast<int>(rows);
    grid.LanesCount = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string rowPtr = At(ptr, row);
        const std::size_t lanes = r.ArraySize(rowPtr);
        if (row == 0) {
            if (lanes == 0 || lanes > kMaxLanes) {
                r.Fail(rowPtr, "needs 1 to " + std::to_string(kMaxLanes) + " lanes");
                return false;
            }
            grid.LanesCount = static_cast<int>(lanes);
        } else if (static_cast<int>(lanes) != grid.LanesCount) {
            r.Fail(rowPtr, "has " + std::to_string(lanes) + " lanes, row 0 has " +
                               std::to_string(grid.LanesCount));
            return false;
        }
        typename track::CubesGrid<V>::RowData data;
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            if constexpr (std::is_same_v<V, int>)
                data.Lanes.push_back(r.Int(At(rowPtr, lane), 0, min, max));
            else
                data.Lanes.push_back(r.Float(At(rowPtr, lane), 0, min, max));
        }
        grid.Rows.push_back(std::move(data));
    }
    return r.Errors().size() == before;
}

bool SameShape(ContentReader& r, const std::string& ptr, int lanes, int rows, int otherLanes,
               int otherRows, const char* other) {
    if (lanes == otherLanes && rows == otherRows)
        return true;
    r.Fail(ptr, "is " + std::to_string(lanes) + " lanes by " + std::to_string(rows) + " rows; " +
                    other + " is " + std::to_string(otherLanes) + " by " +
                    std::to_string(otherRows));
    return false;
}

// The rules that make a hit-point grid usable: a positive modifier, a safe lane that
// can be chosen (not empty, not the last), and a positive share for every cube placed.
void CheckHpGrid(ContentReader& r, const std::string& ptr, const track::CubesHpModifiers& hp,
                 const track::CubesPositions& positions) {
    const auto [min, max] = hp.GetMinimumAndMaximum();
    if (!std::isfinite(min)) {
        r.Fail(ptr, "has no positive modifier");
        return;
    }
    bool safeLane = false;
    // The bound leaves out the last lane: with 4 lanes, only 0, 1 and 2 can qualify. A grid of one
    // lane has no candidate and is refused whatever its modifier.
    for (int lane = 0; lane < hp.LanesCount - 1; ++lane)
        safeLane = safeLane || !track::CubesHpCalculator::LaneIsEmpty(lane, hp);
    if (!safeLane)
        r.Fail(ptr, "has no usable safe lane: one of lanes 0 to " +
                        std::to_string(hp.LanesCount - 2) + " needs a positive modifier");
    // hp is read with the indexes of positions, which is why callers run SameShape first. Cells
    // without cubes may keep a zero or negative modifier.
    for (int row = 0; row < positions.RowsCount; ++row) {
        for (int lane = 0; lane < positions.LanesCount; ++lane) {
            if (positions.At(lane, row) > 0 && hp.At(lane, row) <= 0)
                r.Fail(ptr + "/" + std::to_string(row) + "/" + std::to_string(lane),
                       "a cell with cubes needs a positive modifier");
        }
    }
}

// Copies one multiplier set into a spawner; a key the set leaves out takes the HpMultipliers
// default. The checks see the final values, so a single authored key can clash with a default.
// This runs for each formation that names the set, so a set that none names is not checked.
void ReadMultipliers(ContentReader& r, const std::string& ptr, track::CubesSpawner& s) {
    const track::HpMultipliers d;
    s.safeLaneMinHpMultiplier = r.Has(ptr + "/safeLaneMinHpMultiplier")
                                    ? r.Float(ptr + "/safeLaneMinHpMultiplier", 0, 0, 10)
                                    : d.safeLaneMinHpMultiplier;
    s.safeLaneMaxHpMultiplier = r.Has(ptr + "/safeLaneMaxHpMultiplier")
                                    ? r.Float(ptr + "/safeLaneMaxHpMultiplier", 0, 0, 10)
                                    : d.safeLaneMaxHpMultiplier;
    s.normalLaneMinHpMultiplier = r.Has(ptr + "/normalLaneMinHpMultiplier")
                                      ? r.Float(ptr + "/normalLaneMinHpMultiplier", 0, 0, 10)
                                      : d.normalLaneMinHpMultiplier;
    s.normalLaneMaxHpMultiplier = r.Has(ptr + "/normalLaneMaxHpMultiplier")
                                      ? r.Float(ptr + "/normalLaneMaxHpMultiplier", 0, 0, 10)
                                      : d.normalLaneMaxHpMultiplier;
    // Together the three checks force safe min <= safe max <= normal min <= normal max, with
    // equality allowed. A safe range of 0.5 to 0.8 beside a normal range of 0.7 to 1.2 fails the
    // last one, as 0.8 is above 0.7.
    if (s.safeLaneMinHpMultiplier > s.safeLaneMaxHpMultiplier)
        r.Fail(ptr, "safeLaneMinHpMultiplier is above safeLaneMaxHpMultiplier");
    if (s.normalLaneMinHpMultiplier > s.normalLaneMaxHpMultiplier)
        r.Fail(ptr, "normalLaneMinHpMultiplier is above normalLaneMaxHpMultiplier");
    if (s.safeLaneMaxHpMultiplier > s.normalLaneMinHpMultiplier)
        r.Fail(ptr,
               "the safe lane must be cheaper: safeLaneMaxHpMultiplier is above "
               "normalLaneMinHpMultiplier");
}

// Builds the spawner that kind names and reports its size through fp. Only an unknown kind returns
// null. Other faults are recorded in the reader and the spawner is still returned, so the
// remaining checks can run; Take discards the whole Content afterwards.
std::unique_ptr<track::CubesSpawner> ReadSpawner(ContentReader& r, const std::string& ptr,
                                                 const std::string& name, Footprint& fp) {
    const std::string kind = r.String(ptr + "/kind");
    const std::string multipliers = ptr + "/multipliers";
    // Without a multipliers key the spawner keeps the values it was constructed with. The sets are
    // shared at the root of the file, so setPtr does not start from ptr.
    auto readSet = [&](track::CubesSpawner& s) {
        if (!r.Has(multipliers))
            return;
        const std::string set = r.String(multipliers);
        const std::string setPtr = "/multiplierSets/" + set;
        if (!r.Has(setPtr)) {
            r.Fail(multipliers, "names no entry of /multiplierSets: '" + set + "'");
            return;
        }
        ReadMultipliers(r, setPtr, s);
    };
    if (kind == "FullRowsSpawner" || kind == "FullRowsSpawnerWithUndergroundCubes") {
        std::unique_ptr<track::FullRowsSpawner> s;
        if (kind == "FullRowsSpawner") {
            s = std::make_unique<track::FullRowsSpawner>(name);
        } else {
            auto u = std::make_unique<track::FullRowsSpawnerWithUndergroundCubes>(name);
            u->chance = r.Float(ptr + "/chance", 0.3f, 0, 1);
            s = std::move(u);
        }
        // One lane is safe and the last one never is, so at least two lanes.
        s->lanesCount = r.Int(ptr + "/lanes", 4, 2, kMaxLanes);
        s->rowsCount = r.Int(ptr + "/rows", 1, 1, kMaxRows);
        readSet(*s);
        fp = {s->lanesCount, s->rowsCount, false};
        return s;
    }
    if (kind == "SpacedRowsSpawner") {
        auto s = std::make_unique<track::SpacedRowsSpawner>(name);
        s->lanesCount = r.Int(ptr + "/lanes", 5, 2, kMaxLanes);
        s->rowsCount = r.Int(ptr + "/rows", 2, 1, kMaxRows);
        readSet(*s);
        fp = {s->lanesCount, s->rowsCount, false};
        return s;
    }
    if (kind == "StaticCubesSpawner") {
        auto s = std::make_unique<track::StaticCubesSpawner>(name);
        // Both results are stored first, because chaining the reads with && would skip the second
        // one and hide its errors.
        const bool positions =
            ReadGrid(r, ptr + "/cubesPositions", s->cubesPositions, 0, kMaxStack);
        const bool hp = ReadGrid(r, ptr + "/cubesHpModifiers", s->cubesHpModifiers, -10.0f, 10.0f);
        if (positions && hp &&
            SameShape(r, ptr + "/cubesHpModifiers", s->cubesHpModifiers.LanesCount,
                      s->cubesHpModifiers.RowsCount, s->cubesPositions.LanesCount,
                      s->cubesPositions.RowsCount, "cubesPositions"))
            CheckHpGrid(r, ptr + "/cubesHpModifiers", s->cubesHpModifiers, s->cubesPositions);
        readSet(*s);
        fp = {s->cubesPositions.LanesCount, s->cubesPositions.RowsCount, false};
        return s;
    }
    if (kind == "MovingCubesSpawner") {
        auto s = std::make_unique<track::MovingCubesSpawner>(name);
        s->animationSeconds = r.Float(ptr + "/animationSeconds", 1, 0.1f, 10);
        const bool positions = ReadGrid(r, ptr + "/cubesPositions", s->cubesPositions, 0, 1);
        const bool moves = ReadGrid(r, ptr + "/cubesMovements", s->cubesMovements,
                                    -kMaxLanes * 1.0f, kMaxLanes * 1.0f);
        const bool hp = ReadGrid(r, ptr + "/cubesHpModifiers", s->cubesHpModifiers, -10.0f, 10.0f);
        const int lanes = s->cubesPositions.LanesCount;
        const int rows = s->cubesPositions.RowsCount;
        if (positions && moves &&
            SameShape(r, ptr + "/cubesMovements", s->cubesMovements.LanesCount,
                      s->cubesMovements.RowsCount, lanes, rows, "cubesPositions")) {
            for (int row = 0; row < rows; ++row) {
                for (int lane = 0; lane < lanes; ++lane) {
                    if (s->cubesPositions.At(lane, row) <= 0)
                        continue;
                    // Lane where the slide ends. In a formation of 5 lanes, a cube in lane 3 moved
                    // by 1 ends in lane 4 and passes; moved by 2 it ends at 5, beyond the last
                    // lane, and is refused. The 0.001 margin keeps rounding from refusing an exact
                    // edge.
                    const float to = static_cast<float>(lane) + s->cubesMovements.At(lane, row);
                    if (to < -0.001f || to > static_cast<float>(lanes - 1) + 0.001f)
                        r.Fail(ptr + "/cubesMovements/" + std::to_string(row) + "/" +
                                   std::to_string(lane),
                               "slides off the formation's lanes");
                }
            }
        }
        if (positions && hp &&
            SameShape(r, ptr + "/cubesHpModifiers", s->cubesHpModifiers.LanesCount,
                      s->cubesHpModifiers.RowsCount, lanes, rows, "cubesPositions"))
            CheckHpGrid(r, ptr + "/cubesHpModifiers", s->cubesHpModifiers, s->cubesPositions);
        readSet(*s);
        fp = {lanes, rows, false};
        return s;
    }
    if (kind == "MovingCubeSpawner") {
        // The only kind marked for the middle list. It counts as one cell, and no further keys of
        // its entry are read.
        fp = {1, 1, true};
        return std::make_unique<track::MovingCubeSpawner>(name);
    }
    r.Fail(ptr + "/kind", "unknown formation kind '" + kind + "'");
    return nullptr;
}

void ReadSpawners(ContentReader& r, TrackAssets::Content& c, Spawners& out) {
    const std::size_t n = r.ArraySize("/spawners");
    // Ok() keeps this from adding a second error when the array itself could not be read.
    if (n == 0 && r.Ok())
        r.Fail("/spawners", "lists no formation");
    for (std::size_t i = 0; i < n; ++i) {
        const std::string ptr = At("/spawners", i);
        const std::string name = r.String(ptr + "/name");
        if (name.empty()) {
            r.Fail(ptr + "/name", "must not be empty");
            continue;
        }
        if (out.byName.contains(name)) {
            r.Fail(ptr + "/name", "'" + name + "' is listed twice");
            continue;
        }
        Footprint fp;
        auto s = ReadSpawner(r, ptr, name, fp);
        if (!s)
            continue;
        // The raw pointer is taken before the unique_ptr is moved away. The object keeps its
        // address when c.spawners grows, so the pointer holds as long as the Content does.
        out.byName[name] = s.get();
        out.footprints[name] = fp;
        c.spawners.push_back(std::move(s));
    }
}

// A missing key gives fallback without an error; a list of the wrong length gives it with one.
// Channels run from 0 to 1, and alpha is fixed at 1.
engine::Color ReadColor(ContentReader& r, const std::string& ptr, engine::Color fallback) {
    if (!r.Has(ptr))
        return fallback;
    if (r.ArraySize(ptr) != 3) {
        r.Fail(ptr, "a colour is [red, green, blue]");
        return fallback;
    }
    return {r.Float(ptr + "/0", 0, 0, 1), r.Float(ptr + "/1", 0, 0, 1),
            r.Float(ptr + "/2", 0, 0, 1), 1};
}

// What ReadStages needs to know about the segments: a name leads to a template, and the template
// pointer to its authored design. The pointers are borrowed from the Content being built.
struct SegmentsRead {
    std::map<std::string, const track::TrackSegmentTemplate*> byName;
    std::set<std::string> codes;
    std::map<const track::TrackSegmentTemplate*, const SegmentDesign*> designs;
};

// Width at the start of the floor: 3 lanes with 5 entryLanes gives 5, and without a larger
// entryLanes the plain width counts.
int EntryLanes(const SegmentDesign& d) {
    return std::max(d.entryLanes, d.lanes);
}

// Reads each segment into a pair: a SegmentDesign with the authored values, and a
// TrackSegmentTemplate that stays unfilled until ResolvePowerUps. The name checks come before
// anything is stored, so a skipped entry leaves no half of a pair behind.
void ReadSegments(ContentReader& r, TrackAssets::Content& c, const Spawners& spawners,
                  SegmentsRead& out) {
    const std::size_t n = r.ArraySize("/segments");
    if (n == 0 && r.Ok())
        r.Fail("/segments", "lists no segment");
    for (std::size_t i = 0; i < n; ++i) {
        const std::string ptr = At("/segments", i);
        auto design = std::make_unique<SegmentDesign>();
        design->name = r.String(ptr + "/name");
        if (design->name.empty()) {
            r.Fail(ptr + "/name", "must not be empty");
            continue;
        }
        if (out.byName.contains(design->name)) {
            r.Fail(ptr + "/name", "'" + design->name + "' is listed twice");
            continue;
        }
        design->code = r.Has(ptr + "/code") ? r.String(ptr + "/code") : std::string();
        design->lanes = r.Int(ptr + "/lanes", 4, 1, kMaxLanes);
        design->length = r.Float(ptr + "/length", 36, 9, 200);
        // A floor that narrows along its length instead of at its start.
        if (r.Has(ptr + "/entryLanes")) {
            // The entry must be at least one lane wider than the end, or nothing would narrow. A
            // segment of kMaxLanes lanes therefore has no valid entryLanes.
            design->entryLanes =
                r.Int(ptr + "/entryLanes", design->lanes, design->lanes + 1, kMaxLanes);
            design->taperLength = r.Float(ptr + "/taperLength", design->length, 1, design->length);
        } else if (r.Has(ptr + "/taperLength")) {
            r.Fail(ptr + "/taperLength", "tapers nothing: the segment has no entryLanes");
        }
        // Retired: every laid segment wears its stage's mood, so a colour of its own would
        // be authored and never seen.
        if (r.Has(ptr + "/floorColor"))
            r.Fail(ptr + "/floorColor",
                   "a segment's floor takes its stage's colour: set the stage's mood floor in "
                   "stages.json");
        // Settled before any formation is resolved, because a middle obstacle shrinks the room
        // that resolve allows the others.
        const bool hasMiddle = r.Has(ptr + "/middle") && r.ArraySize(ptr + "/middle") > 0;

        // Turns a formation name into its spawner and checks that it suits this segment. An
        // unknown name or the wrong list gives null, and the caller leaves it out. Too many lanes
        // or rows is reported, but the spawner is still returned.
        auto resolve = [&](const std::string& p, bool middle) -> track::ObstacleSpawner* {
            const std::string name = r.String(p);
            auto it = spawners.byName.find(name);
            if (it == spawners.byName.end()) {
                r.Fail(p, "names no formation of spawners.json: '" + name + "'");
                return nullptr;
            }
            const Footprint& fp = spawners.footprints.at(name);
            if (middle != fp.middleKind) {
                r.Fail(p, middle ? "a middle obstacle must be a MovingCubeSpawner (the others "
                                   "lie at the segment's end, over the main one)"
                                 : "a MovingCubeSpawner belongs in the middle list");
                return nullptr;
            }
            if (fp.lanes > design->lanes)
                r.Fail(p, "'" + name + "' needs " + std::to_string(fp.lanes) +
                              " lanes, the segment has " + std::to_string(design->lanes));
            // A segment 36 long leaves a formation 36 minus one row length. With a middle
            // obstacle, the room is half the length less kMiddleClearance, here 18.75 minus two
            // row lengths.
            const float depth = static_cast<float>(fp.rows) * track::TrackSegment::RowLength;
            const float room = hasMiddle ? design->length * 0.5f - kMiddleClearance
                                         : design->length - track::TrackSegment::RowLength;
            if (!fp.middleKind && depth > room)
                r.Fail(p, "'" + name + "' is " + std::to_string(fp.rows) +
                              " rows deep and does not fit the segment's length");
            return it->second;
        };
        if (r.Has(ptr + "/firstObstacle"))
            design->firstObstacle = resolve(ptr + "/firstObstacle", false);
        if (r.Has(ptr + "/main")) {
            const std::size_t m = r.ArraySize(ptr + "/main");
            for (std::size_t k = 0; k < m; ++k)
                if (auto* s = resolve(At(ptr + "/main", k), false))
                    design->main.push_back(s);
        }
        if (hasMiddle) {
            const std::size_t m = r.ArraySize(ptr + "/middle");
            for (std::size_t k = 0; k < m; ++k)
                if (auto* s = resolve(At(ptr + "/middle", k), true))
                    design->middle.push_back(s);
        }
        if (r.Has(ptr + "/powerUps")) {
            const std::size_t m = r.ArraySize(ptr + "/powerUps");
            for (std::size_t k = 0; k < m; ++k) {
                const std::string p = At(ptr + "/powerUps", k);
                const std::string kind = r.String(p);
                // Only the name is checked and kept. ResolvePowerUps looks up the template later,
                // so segments can be read before PowerUpTemplateLookup is set.
                if (!PowerUpKinds().contains(kind)) {
                    r.Fail(p, "unknown power-up '" + kind + "'");
                    continue;
                }
                design->powerUpNames.push_back(kind);
            }
        }
        auto segment = std::make_unique<track::TrackSegmentTemplate>();
        out.byName[design->name] = segment.get();
        out.designs[segment.get()] = design.get();
        if (!design->code.empty())
            out.codes.insert(design->code);
        // designs and segments grow together, so index i in one belongs to index i in the other.
        // ResolvePowerUps and FindSegment depend on that pairing.
        c.designs.push_back(std::move(design));
        c.segments.push_back(std::move(segment));
    }
}

const track::TrackSegmentTemplate* ResolveSegment(ContentReader& r, const std::string& ptr,
                                                  const SegmentsRead& segments) {
    const std::string name = r.String(ptr);
    auto it = segments.byName.find(name);
    if (it == segments.byName.end()) {
        r.Fail(ptr, "names no segment of segments.json: '" + name + "'");
        return nullptr;
    }
    return it->second;
}

// Lanes of the segments coded `code`: the fewest and the most.
std::pair<int, int> LanesOfCode(const SegmentsRead& segments, const std::string& code) {
    // Starts inverted at {9, 0}, so the first match replaces both ends: segments of 3 and 5 lanes
    // give {3, 5}. A code without segments would leave {9, 0}, which is why CheckUnionFloor skips
    // unknown codes first.
    std::pair<int, int> range{kMaxLanes + 1, 0};
    for (const auto& [t, d] : segments.designs) {
        if (d->code != code)
            continue;
        range.first = std::min(range.first, d->lanes);
        range.second = std::max(range.second, d->lanes);
    }
    return range;
}

// A union must start as wide as anything it follows and end no wider than what follows
// it: a craft at the edge of the wider floor would otherwise be over nothing.
void CheckUnionFloor(ContentReader& r, const std::string& ptr, const std::string& code,
                     const SegmentDesign& u, const SegmentsRead& segments) {
    // A code does not say where its halves meet, so every split is tried and those made of two
    // known codes are checked. For "AB", with A segments of 5 lanes and B segments of 3, the union
    // must start at least 5 wide and end at most 3 wide, such as lanes 3 with entryLanes 5.
    for (std::size_t cut = 1; cut < code.size(); ++cut) {
        const std::string before = code.substr(0, cut);
        const std::string after = code.substr(cut);
        if (!segments.codes.contains(before) || !segments.codes.contains(after))
            continue;
        const int widestBefore = LanesOfCode(segments, before).second;
        const int narrowestAfter = LanesOfCode(segments, after).first;
        if (widestBefore > EntryLanes(u))
            r.Fail(ptr, "'" + u.name + "' follows '" + before + "' segments of " +
                            std::to_string(widestBefore) + " lanes but starts " +
                            std::to_string(EntryLanes(u)) +
                            " lanes wide: give it entryLanes to narrow along");
        if (u.lanes > narrowestAfter)
            r.Fail(ptr, "'" + u.name + "' ends " + std::to_string(u.lanes) +
                            " lanes wide but leads to '" + after + "' segments of " +
                            std::to_string(narrowestAfter) + " lanes");
    }
}

// Stages only go up within a run: a segment of one stage may be followed by one of the
// same or any later stage. Where that narrows the floor, a union must lie between them.
void CheckNarrowings(ContentReader& r, const TrackAssets::Content& c,
                     const SegmentsRead& segments) {
    // The unions must already be in the provider, so ReadStages calls this after reading them.
    std::set<std::string> unions;
    for (const auto& u : c.provider.unionsConfigurations)
        unions.insert(u.UnionCode);
    std::set<std::pair<const SegmentDesign*, const SegmentDesign*>> reported;
    for (std::size_t s = 0; s < c.stages.size(); ++s) {
        for (std::size_t later = s; later < c.stages.size(); ++later) {
            if (!c.stages[s] || !c.stages[later])
                continue;
            for (const auto& first : c.stages[s]->possibleSegments) {
                for (const auto& next : c.stages[later]->possibleSegments) {
                    const SegmentDesign* a = segments.designs.at(first.TrackSegmentPrefab);
                    const SegmentDesign* b = segments.designs.at(next.TrackSegmentPrefab);
                    // insert comes last, so only pairs that lack a union are remembered, and each
                    // is reported once. Going from 5 lanes to an entry of 3 needs a union, while 3
                    // to 5 passes at the first test.
                    if (a->lanes <= EntryLanes(*b) ||
                        (!a->code.empty() && unions.contains(a->code + b->code)) ||
                        !reported.insert({a, b}).second)
                        continue;
                    r.Fail("/stages/" + std::to_string(later),
                           "'" + b->name + "' (" + std::to_string(EntryLanes(*b)) +
                               " lanes) may follow '" + a->name + "' (" + std::to_string(a->lanes) +
                               " lanes) with no union between them to narrow the floor");
                }
            }
        }
    }
}

// Reads the stages, then the unions, then checks floor widths across both. Stages may be listed in
// any order, since each is stored under its own number, but every number below StageCount must
// occur exactly once.
void ReadStages(ContentReader& r, TrackAssets::Content& c, const SegmentsRead& segments) {
    const std::size_t n = r.ArraySize("/stages");
    std::array<bool, TrackAssets::StageCount> seen{};
    for (std::size_t i = 0; i < n; ++i) {
        const std::string ptr = At("/stages", i);
        const int stage = r.Int(ptr + "/stage", -1, 0, TrackAssets::StageCount - 1);
        if (stage < 0)
            continue;
        if (seen[static_cast<std::size_t>(stage)]) {
            r.Fail(ptr + "/stage", "stage " + std::to_string(stage) + " is listed twice");
            continue;
        }
        seen[static_cast<std::size_t>(stage)] = true;
        auto config = std::make_unique<track::StageConfiguration>();
        config->Stage = stage;
        const std::size_t m = r.ArraySize(ptr + "/segments");
        if (m == 0)
            r.Fail(ptr + "/segments", "a stage needs at least one segment");
        float sum = 0;
        for (std::size_t k = 0; k < m; ++k) {
            const std::string e = At(ptr + "/segments", k);
            const float weight = r.Float(e + "/weight", 0, 0, 1);
            // sum holds the weights of the earlier entries. With 0.5, 0.5 and 0.2 it is already 1
            // at the third, which is reported.
            if (sum >= 1.0f)
                r.Fail(e + "/weight", "the weights before it already reach 1: never chosen");
            sum += weight;
            if (const auto* t = ResolveSegment(r, e + "/segment", segments))
                config->possibleSegments.push_back({t, weight});
        }
        if (!r.Has(ptr + "/mood"))
            r.Fail(ptr + "/mood", "a stage needs its mood: floor, edge and scenery colours");
        config->Mood.floor = ReadColor(r, ptr + "/mood/floor", config->Mood.floor);
        config->Mood.edge = ReadColor(r, ptr + "/mood/edge", config->Mood.edge);
        config->Mood.scenery = ReadColor(r, ptr + "/mood/scenery", config->Mood.scenery);
        // Without an authored glow it is derived from the scenery colour, so scenery has to be
        // read before this.
        config->Mood.sceneryGlow = r.Has(ptr + "/mood/glow")
                                       ? ReadColor(r, ptr + "/mood/glow", config->Mood.sceneryGlow)
                                       : track::StageMood::GlowOf(config->Mood.scenery);
        c.stages[static_cast<std::size_t>(stage)] = std::move(config);
    }
    // Requiring the full set also means that no stage pointer is null when Take hands them to the
    // provider.
    for (int s = 0; s < TrackAssets::StageCount; ++s) {
        if (!seen[static_cast<std::size_t>(s)])
            r.Fail("/stages", "stage " + std::to_string(s) + " is missing");
    }
    if (r.Has("/unions")) {
        const std::size_t u = r.ArraySize("/unions");
        for (std::size_t i = 0; i < u; ++i) {
            const std::string ptr = At("/unions", i);
            const std::string code = r.String(ptr + "/code");
            // The code must be two segment codes back to back, or it never matches.
            bool splits = false;
            // With "A" and "BC" known, "ABC" splits at cut 1. A code of one character leaves
            // nothing to try and is refused.
            for (std::size_t cut = 1; cut < code.size(); ++cut)
                splits = splits || (segments.codes.contains(code.substr(0, cut)) &&
                                    segments.codes.contains(code.substr(cut)));
            if (!splits)
                r.Fail(ptr + "/code", "'" + code + "' is not two segment codes back to back");
            if (const auto* t = ResolveSegment(r, ptr + "/segment", segments)) {
                c.provider.unionsConfigurations.push_back({code, t});
                CheckUnionFloor(r, ptr + "/segment", code, *segments.designs.at(t), segments);
            }
        }
    }
    CheckNarrowings(r, c, segments);
}

// Fills a plain CubeLooks and not the Content, because Take builds the cube template only after
// every file has passed.
void ReadCube(ContentReader& r, CubeLooks& looks) {
    const std::size_t n = r.ArraySize("/bands");
    if (n == 0 && r.Ok())
        r.Fail("/bands", "the cube needs at least one band colour");
    for (std::size_t i = 0; i < n; ++i)
        looks.bands.push_back(ReadColor(r, At("/bands", i), engine::Color::White()));
    looks.labelColor = ReadColor(r, "/labelColor", engine::Color::White());
}

}  // namespace

// The engine's GameAssets are made first (if they were not), so they end after these.
struct TrackAssets::Held {
    // Members are constructed before this body runs, so assets exists when Load is called, though
    // it is declared below.
    Held() { assets.Load(); }
    TrackAssets assets{&GameAssets::Get().GameParameters};
};

TrackAssets& TrackAssets::Get() {
    return engine::Engine::CurrentServices().Get<Held>().assets;
}

// content is set from the start, and Take only swaps in a complete one, so it is not null
// afterwards. Before the first load the Find methods search empty lists and return null.
TrackAssets::TrackAssets(player::GameParameters* theGameParameters)
    : gameParameters(theGameParameters), content(std::make_unique<Content>()) {
    content->provider.gameParameters = gameParameters;
}

// Goes on to the other files when one fails, so errors covers each unreadable file. On a false
// result, out is only partly filled.
bool TrackAssets::ReadFiles(Texts& out, std::string& errors) {
    bool ok = true;
    auto read = [&](const char* file, std::string& text) {
        ContentReader r = ContentReader::Load(file);
        if (!r.Ok()) {
            errors += r.ErrorText();
            ok = false;
            return;
        }
        // The parsed document is written back to text, so files go through the same Take as the
        // texts given to LoadFromTexts.
        text = r.Root().dump();
    };
    read("track/spawners.json", out.spawners);
    read("track/segments.json", out.segments);
    read("track/stages.json", out.stages);
    read("track/cube.json", out.cube);
    return ok;
}

// True means the content files themselves are in use. False is returned even when the built-in
// track was taken, so loaded alone does not tell which track is running.
bool TrackAssets::Load() {
    Texts texts;
    std::string errors;
    if (ReadFiles(texts, errors)) {
        if (Take(texts))
            return true;
        // Copied now, because the next Take overwrites lastErrors.
        errors = lastErrors;
    }
    // A run on no track would never end: the player gets the track the program shipped.
    if (Take(BuiltInTrack())) {
        engine::Log::Error("Track content not loaded, the built-in track is used:\n" + errors);
    } else {
        engine::Log::Error("Track content not loaded:\n" + errors +
                           "and the built-in track was refused too:\n" + lastErrors);
    }
    // Puts back the faults of the content files, which taking the built-in track has cleared or
    // replaced.
    lastErrors = errors;
    return false;
}

bool TrackAssets::LoadFromTexts(const Texts& texts) {
    if (Take(texts))
        return true;
    engine::Log::Error("Track content not loaded:\n" + lastErrors);
    return false;
}

// Builds everything in fresh and touches content only after the last check. A success destroys the
// previous Content with its spawners, segments and stages, so pointers obtained earlier from
// FindSpawner, FindSegment or the provider must be fetched again.
bool TrackAssets::Take(const Texts& texts) {
    auto fresh = std::make_unique<Content>();
    ContentReader spawnersFile = ContentReader::FromText("track/spawners.json", texts.spawners);
    ContentReader segmentsFile = ContentReader::FromText("track/segments.json", texts.segments);
    ContentReader stagesFile = ContentReader::FromText("track/stages.json", texts.stages);
    ContentReader cubeFile = ContentReader::FromText("track/cube.json", texts.cube);
    Spawners spawners;
    SegmentsRead segments;
    CubeLooks looks;
    // Each file refers to the one before it: a broken file would only flood the next
    // ones with unknown names, so they are checked once it is right.
    if (spawnersFile.Ok())
        ReadSpawners(spawnersFile, *fresh, spawners);
    if (spawnersFile.Ok() && segmentsFile.Ok())
        ReadSegments(segmentsFile, *fresh, spawners, segments);
    if (spawnersFile.Ok() && segmentsFile.Ok() && stagesFile.Ok())
        ReadStages(stagesFile, *fresh, segments);
    // The cube file names nothing in the others, so it is checked even when they are broken.
    if (cubeFile.Ok())
        ReadCube(cubeFile, looks);
    lastErrors = spawnersFile.ErrorText() + segmentsFile.ErrorText() + stagesFile.ErrorText() +
                 cubeFile.ErrorText();
    if (!lastErrors.empty())
        return false;
    fresh->cubeTemplate = MakeTargetCubeTemplate(looks);
    fresh->provider.gameParameters = gameParameters;
    // stages is indexed by stage number, so the provider receives them in that order. The
    // pointed-to objects keep their addresses when content takes over fresh.
    for (auto& stage : fresh->stages)
        fresh->provider.stagesConfigurations.push_back(stage.get());
    content = std::move(fresh);
    loaded = true;
    // Works on content, so it has to follow the move. It also sets the prefabs, which ReadSegments
    // left unset.
    ResolvePowerUps();
    return true;
}

// Turns the names kept by ReadSegments into templates and rebuilds each segment's prefab from the
// result. It can run again when the lookup changes: the names stay, and segments are updated in
// place, so stages that point to them see the new prefab.
void TrackAssets::ResolvePowerUps() {
    for (std::size_t i = 0; i < content->designs.size(); ++i) {
        SegmentDesign& design = *content->designs[i];
        // Cleared first, so a repeated call does not add the same templates twice.
        design.powerUps.clear();
        for (const std::string& kind : design.powerUpNames) {
            // Without a lookup, or when it answers null, the power-up is left out and no error is
            // raised.
            if (const engine::Template* t =
                    PowerUpTemplateLookup ? PowerUpTemplateLookup(kind) : nullptr)
                design.powerUps.push_back(t);
        }
        // Pools copy the template when they are made, so a new one reaches the next load.
        track::TrackSegmentTemplate& segment = *content->segments[i];
        segment.prefab = MakeTrackSegmentTemplate(design);
        segment.possiblePowerUps = design.powerUps;
    }
}

// ReadSpawners refuses duplicate names, so the first match is the only one. The result belongs to
// content and lasts until the next successful load.
track::CubesSpawner* TrackAssets::FindSpawner(const std::string& name) const {
    for (const auto& s : content->spawners)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

// Searches the authored names in designs and returns the template at the same index, under the
// same lifetime as FindSpawner's result.
const track::TrackSegmentTemplate* TrackAssets::FindSegment(const std::string& name) const {
    for (std::size_t i = 0; i < content->designs.size(); ++i)
        if (content->designs[i]->name == name)
            return content->segments[i].get();
    return nullptr;
}

}  // namespace tessvane::scenes
