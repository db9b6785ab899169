#pragma once
// The learning window, one hidden instance for the life of the program (owner: the
// application). It will take the learn records and learn-queue notices of the run engine; this is
// its frame.

#include "foundation/BaseForm.h"
#include "standards/LearnWindows.h"

class TsiLang;

class TFrmLearn : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmLearn(QWidget *parent = nullptr);
    ~TFrmLearn() override;

    TsiLang *siLang1;
};
