/*
 * Defines the one count that every CDriverCall object shares.
 */
#include "CDriverCall.h"

int CDriverCall::s_UnderWay = 0;
