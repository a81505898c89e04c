/*
 * Clamps the craft's x to the floor's limits at its current depth, as long as it is playing and
 * its z lies within the segment, both ends included.
 */
#include "src/track/FloorLeadIn.h"

#include "src/player/PlayerBounds.h"
#include "src/player/PlayerCharacter.h"
#include "src/player/PlayerVariable.h"
#include "src/track/TrackSegment.h"

namespace tessvane::track {

void FloorLeadIn::LateUpdate() {
    player::PlayerCharacter* craft = player ? player->get() : nullptr;
    if (!craft || !craft->IsPlaying() || !segment)
        return;
    engine::Transform& t = craft->transform();
    const engine::Vector3 p = t.position();
    if (p.z < segment->GetStartPosition().z || p.z > segment->GetEndPosition().z)
        return;
    const Box box = segment->GetBoundsCalculator().GetBoundsAt(p.z);
    const float x =
        player::PlayerBounds(box.min().x, box.max().x).Clamp(p.x, craft->Bounds().extents.x);
    // The transform is written only when the clamp moved the craft.
    if (x != p.x)
        t.setPosition({x, p.y, p.z});
}

}  // namespace tessvane::track
