#pragma once
// An empty program file of the system's own layout whose ProgM row names the program, as the
// program file windows find them in the data folder.

#include "foundation/StartupData.h"
#include "foundation/store/MulFile.h"
#include "foundation/store/dsProgMain.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

inline QString WriteNamedProgram(const QString &path, const QString &name)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(CreateProgramFile(path));
    TMulFile file(path, false);
    TdsProgMain progM;
    EXPECT_TRUE(file.LoadDataSet(QStringLiteral("ProgM"), progM.DataSet()));
    progM.First();
    progM.Edit();
    progM.SetTypeAndName(QStringLiteral("C"), name);
    progM.Post();
    EXPECT_TRUE(file.SaveDataSet(QStringLiteral("ProgM"), progM.DataSet()));
    return path;
}
