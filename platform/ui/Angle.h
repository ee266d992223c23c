#pragma once

namespace pf {

// The turn from one angle to another the short way round, in (-π, π]
// radians: from 170° to -170° is +20°, not -340°.
float shortestTurn(float from, float to);

}  // namespace pf
