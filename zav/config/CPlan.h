#pragma once
// A DSLR capture plan: a name, a type and its exposure steps.
#include "CPlanBase.h"
#include "CPlanStep.h"

class CPlan : public CPlanBase<CPlan, CPlanStep> {};
