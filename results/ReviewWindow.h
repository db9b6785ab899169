#pragma once
// The NG review window as the rest of the program reaches it: gFrmNgCheck, made by the main block
// after the run engine. Null before it exists and after it is freed.

class TFrmNgCheck;

extern TFrmNgCheck *gFrmNgCheck;
