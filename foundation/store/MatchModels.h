#pragma once
// The matching models of the standard images, reached through integer handles: the component model
// of an "OCV" window (handle and root ranking), the NCC model and the character classifier of an
// "OCR" window and the shape model of an "EDGE" window. The standard image table builds and
// releases them only through this interface, so the vision layer can register its models at
// start-up and tests can count what was built and released. A negative handle means "no model".

#include "vision/Bitmap24.h"

#include <QString>

#include <map>
#include <mutex>
#include <vector>

inline constexpr int kNoModel = -1;

class IMatchModels
{
public:
    virtual ~IMatchModels() = default;
    // Component model of a taught picture. message is empty when a model was made, else the text
    // the editing forms show (handle and ranking then stay kNoModel).
    virtual void CreateOcvModel(const Bitmap24 &bitmap, int contrastA, int contrastB, int minimumSize,
                                int smoothingIndex, int &modelHandle, int &rootRanking, QString &message) = 0;
    // NCC model and classifier trained on the characters of the picture labelled with text. Returns
    // the number of characters, or -1 when the segmentation does not match the text (no models).
    virtual int TrainOcrClassifier(const Bitmap24 &bitmap, const QString &text, int size1, int size2,
                                   int offset, int darkFlag, int &classifier, int &nccModel) = 0;
    virtual void CreateEdgeModel(const Bitmap24 &bitmap, int &modelHandle) = 0;
    // Releases a model of kind "Comp", "Ncc" or "Shape"; other kinds and negative handles do nothing.
    virtual void FreeVisionModel(const QString &kind, int handle) = 0;
};

// The registered models; until one is registered, a stand-in that makes no model ("Ocv Parameter
// Error" for OCV, -1 for OCR) and releases through the vision layer's registry.
IMatchModels &TheMatchModels();
// Registers models (not owned); nullptr goes back to the stand-in.
void SetMatchModels(IMatchModels *models);

// Test double: hands out fresh handles for every non-empty picture and records every call.
class FakeMatchModels : public IMatchModels
{
public:
    struct Built
    {
        QString kind; // "Comp", "Ncc" (with its classifier) or "Shape"
        int handle = kNoModel;
        int aux = kNoModel;
        int width = 0;
        int height = 0;
        std::vector<int> parameters; // in call order
        QString text;
    };
    struct Freed
    {
        QString kind;
        int handle = kNoModel;
    };

    void CreateOcvModel(const Bitmap24 &bitmap, int contrastA, int contrastB, int minimumSize,
                        int smoothingIndex, int &modelHandle, int &rootRanking, QString &message) override;
    int TrainOcrClassifier(const Bitmap24 &bitmap, const QString &text, int size1, int size2, int offset,
                           int darkFlag, int &classifier, int &nccModel) override;
    void CreateEdgeModel(const Bitmap24 &bitmap, int &modelHandle) override;
    void FreeVisionModel(const QString &kind, int handle) override;

    std::vector<Built> BuiltModels() const;
    std::vector<Freed> FreedModels() const;
    // Models built and not yet freed, by handle.
    std::map<int, QString> LiveModels() const;
    // The OCR training result to give instead of the text's length (e.g. -1 for a refusal).
    void SetOcrCountOverride(int count);

private:
    int NextHandle();

    mutable std::mutex m_mutex;
    int m_nextHandle = 100;
    bool m_overrideOcr = false;
    int m_ocrCount = 0;
    std::vector<Built> m_built;
    std::vector<Freed> m_freed;
    std::map<int, QString> m_live;
};

// Registers the models for the life of the scope and restores the previous ones after.
class ScopedMatchModels
{
public:
    explicit ScopedMatchModels(IMatchModels &models);
    ~ScopedMatchModels();
    ScopedMatchModels(const ScopedMatchModels &) = delete;
    ScopedMatchModels &operator=(const ScopedMatchModels &) = delete;

private:
    IMatchModels *m_previous;
};
