/*
 * Turns off the body's built-in gravity when enabled, then accelerates it along y each physics
 * step regardless of its mass; a gravityScale of 2 gives -19.62.
 */
#include "src/player/CustomGravity.h"

namespace tessvane::player {

void CustomGravity::OnEnable() {
    m_rb = gameObject().GetComponent<engine::Rigidbody>();
    if (m_rb)
        m_rb->setUseGravity(false);
}

void CustomGravity::FixedUpdate() {
    if (m_rb)
        m_rb->AddForce({0, globalGravity * gravityScale, 0}, engine::ForceMode::Acceleration);
}

}  // namespace tessvane::player
