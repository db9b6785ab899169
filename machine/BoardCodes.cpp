#include "machine/BoardCodes.h"

std::vector<QString> gCodeList;
