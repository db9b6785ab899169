#pragma once
// The two learning windows as the rest of the program reaches them: the learning window gFrmLearn
// (made by the main block before the data module) and the batch learning window gFrmBatchStudy
// (made after the review window). Null before they exist and after they are freed.

class TFrmLearn;
class TFrmBatchStudy;

extern TFrmLearn *gFrmLearn;
extern TFrmBatchStudy *gFrmBatchStudy;
