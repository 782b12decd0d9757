/*
 * Animates a party room from one accumulated clock: the ball's angle follows it directly, while
 * the tiles are recoloured only when the step number changes.
 */
#include "content/PartyLights.h"

#include <array>
#include <cmath>

#include "content/PrefabKit.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/ColorUtils.h"
#include "platform/render/ShapeRenderer.h"

namespace Lodgecraft::Content {

void PartyLights::LateUpdate() {
    m_Time += scene().GetTime().DeltaTime();
    if (!scene().IsDrawn()) return;
    if (Engine::Transform* b = ball.Get()) b->SetLocalRotation(PrefabKit::Yaw(m_Time * 60.0f));
    // A stepSeconds of 0 or less holds step 0 and avoids a division by zero.
    const int step = stepSeconds > 0 ? static_cast<int>(std::floor(m_Time / stepSeconds)) : 0;
    if (step == m_Step) return;
    m_Step = step;
    static constexpr std::array<std::uint32_t, 5> kColors = {0xFF5E8A, 0xFFC83D, 0x5EE0FF, 0xA15BD8, 0x62E07A};
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        Engine::ShapeRenderer* tile = tiles[i].Get();
        if (!tile) continue;
        // At 1.0 s with 0.45 s steps, step is 2: tiles 0, 1 and 2 take colours 2, 4 and 1.
        const std::size_t k = (i * 2 + static_cast<std::size_t>(step)) % kColors.size();
        tile->color = Engine::ColorFromHex(kColors[k]);
    }
}

}  // namespace Lodgecraft::Content
