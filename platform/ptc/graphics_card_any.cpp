// Elsewhere SDL's first choice of renderer stands.
#include "ptc/graphics_card.h"

namespace ptc {

bool graphicsCardDraws(SDL_Window*) { return true; }

}  // namespace ptc
