/*
 * Defines the global review window pointer, null until it is assigned.
 */
#include "results/ReviewWindow.h"

TFrmNgCheck *gFrmNgCheck = nullptr;
