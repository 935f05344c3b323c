#pragma once
// A CCD capture plan: a name, a type and its exposure steps.
#include "CPlanBase.h"
#include "CPlanStepCCD.h"

class CPlanCCD : public CPlanBase<CPlanCCD, CPlanStepCCD> {};
