/*
 * Turns a lens step into named actions fired at the given source, one per step except Far1, which
 * needs three in a fixed order.
 */
#include "LensSteps.h"

#include <cstdint>

void FireLensStep(ActionSource& actions, LensStep step)
{
    switch (step) {
    case LensStep::Near3:
        actions.FireAction("focus_Near3", nullptr);
        break;
    case LensStep::Near2:
        actions.FireAction("focus_Near2", nullptr);
        break;
    case LensStep::Near1:
        actions.FireAction("focus_Near1", nullptr);
        break;
    case LensStep::Far1: {
        // The action receives a pointer to this local, which holds 1 and later 0, so a receiver
        // must copy the value during the call.
        uint32_t afMode = 1;
        actions.FireAction("set_AFMode", &afMode);
        actions.FireAction("focus_Far1", nullptr);
        afMode = 0;
        actions.FireAction("set_AFMode", &afMode);
        break;
    }
    case LensStep::Far2:
        actions.FireAction("focus_Far2", nullptr);
        break;
    case LensStep::Far3:
        actions.FireAction("focus_Far3", nullptr);
        break;
    }
}
