#include "foundation/store/MatchModels.h"
#include "foundation/core/MessageTable.h"
#include "platform/vision/ModelRegistry.h"

#include <gtest/gtest.h>

#include <memory>

// Until the vision layer registers its models, no model is made and releases reach the registry
// by kind: a model of another kind stays.
TEST(MatchModels, StandInMakesNoModelAndReleasesByKind)
{
    IMatchModels &models = TheMatchModels();
    const Bitmap24 picture(8, 8);
    int handle = 5, aux = 5;
    QString message;
    models.CreateOcvModel(picture, 20, 20, 10, 1, handle, aux, message);
    EXPECT_EQ(handle, kNoModel);
    EXPECT_EQ(aux, kNoModel);
    EXPECT_EQ(message, TheMessageTable().Text(QStringLiteral("S3031")));
    int classifier = kNoModel, ncc = kNoModel;
    EXPECT_EQ(models.TrainOcrClassifier(picture, QStringLiteral("AB"), 1, 1, 5, 0, classifier, ncc), -1);
    models.CreateEdgeModel(picture, handle);
    EXPECT_EQ(handle, kNoModel);

    VisionLib::ModelRegistry &registry = VisionLib::TheModelRegistry();
    const int shape = registry.Add("Shape", std::make_shared<VisionLib::VisionModel>());
    models.FreeVisionModel(QStringLiteral("Comp"), shape);
    EXPECT_TRUE(registry.Contains(shape));
    models.FreeVisionModel(QStringLiteral("Shape"), shape);
    EXPECT_FALSE(registry.Contains(shape));
    models.FreeVisionModel(QStringLiteral("Shape"), -1);
    models.FreeVisionModel(QStringLiteral("Other"), 5);
}

// Registered models are used for the life of the scope; the stand-in comes back after.
TEST(MatchModels, ScopedRegistration)
{
    IMatchModels *before = &TheMatchModels();
    {
        FakeMatchModels fake;
        ScopedMatchModels scope(fake);
        EXPECT_EQ(&TheMatchModels(), &fake);
        int handle = kNoModel;
        TheMatchModels().CreateEdgeModel(Bitmap24(4, 4), handle);
        EXPECT_GE(handle, 0);
        EXPECT_EQ(fake.LiveModels().count(handle), 1u);
        TheMatchModels().FreeVisionModel(QStringLiteral("Comp"), handle); // wrong kind: stays
        EXPECT_EQ(fake.LiveModels().count(handle), 1u);
        TheMatchModels().FreeVisionModel(QStringLiteral("Shape"), handle);
        EXPECT_TRUE(fake.LiveModels().empty());
    }
    EXPECT_EQ(&TheMatchModels(), before);
}
