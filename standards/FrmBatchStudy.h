#pragma once
// The batch learning window, one hidden instance for the life of the program (owner: the
// application). It will take the learn records and learn-queue notices of the run engine; this is
// its frame.

#include "foundation/BaseForm.h"
#include "standards/LearnWindows.h"

class TsiLang;

class TFrmBatchStudy : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmBatchStudy(QWidget *parent = nullptr);
    ~TFrmBatchStudy() override;

    TsiLang *siLang1;
};
