#include "standards/LearnWindows.h"

TFrmLearn *gFrmLearn = nullptr;
TFrmBatchStudy *gFrmBatchStudy = nullptr;
