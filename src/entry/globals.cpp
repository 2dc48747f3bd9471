/*
 * Defines four process-wide values, all zero until something assigns them.
 */
#include "gridlp/gridlp.h"

int nNodes = 0;
int nEdges = 0;
int iMax = 0;
float edgeDensity = 0.0f;
