#pragma once
// The six focus steps of the lens during live view, as the view's lens-step commands fire them at the
// camera controller. Near and far each come in three sizes, 3 the largest. The finest step toward far
// is wrapped in a switch of the AF mode and back, which the bodies need to accept it.
#include "ActionSource.h"

enum class LensStep { Near3, Near2, Near1, Far1, Far2, Far3 };

// Fires the actions of one step (the view does not check live view; the camera side reports a refusal).
void FireLensStep(ActionSource& actions, LensStep step);
