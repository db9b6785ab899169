#include "foundation/store/MatchModels.h"

#include "foundation/core/MessageTable.h"
#include "vision/VisionWrapper.h"

#include <atomic>

namespace {
// Until the vision layer's models are registered: no model is made, releases go to the registry.
class NoMatchModels : public IMatchModels
{
public:
    void CreateOcvModel(const Bitmap24 &, int, int, int, int, int &modelHandle, int &rootRanking,
                        QString &message) override
    {
        modelHandle = kNoModel;
        rootRanking = kNoModel;
        message = TheMessageTable().Text(QStringLiteral("S3031"));
    }
    // Leaves both handle outputs as the caller set them; only the -1 tells that nothing was
    // trained.
    int TrainOcrClassifier(const Bitmap24 &, const QString &, int, int, int, int, int &, int &) override
    {
        return -1;
    }
    void CreateEdgeModel(const Bitmap24 &, int &modelHandle) override { modelHandle = kNoModel; }
    // The leading :: picks the registry's free function; the bare name would resolve to this
    // method.
    void FreeVisionModel(const QString &kind, int handle) override
    {
        ::FreeVisionModel(kind.toStdString(), handle);
    }
};

NoMatchModels gNoMatchModels;
std::atomic<IMatchModels *> gMatchModels{&gNoMatchModels};
} // namespace

IMatchModels &TheMatchModels()
{
    return *gMatchModels.load();
}

void SetMatchModels(IMatchModels *models)
{
    gMatchModels.store(models ? models : &gNoMatchModels);
}

ScopedMatchModels::ScopedMatchModels(IMatchModels &models) : m_previous(gMatchModels.load())
{
    SetMatchModels(&models);
}

ScopedMatchModels::~ScopedMatchModels()
{
    SetMatchModels(m_previous);
}

// The caller must already hold m_mutex. It is not recursive, so locking it here as well would
// deadlock.
int FakeMatchModels::NextHandle()
{
    return m_nextHandle++;
}

void FakeMatchModels::CreateOcvModel(const Bitmap24 &bitmap, int contrastA, int contrastB, int minimumSize,
                                     int smoothingIndex, int &modelHandle, int &rootRanking, QString &message)
{
    std::lock_guard lock(m_mutex);
    modelHandle = kNoModel;
    rootRanking = kNoModel;
    if (bitmap.IsEmpty()) {
        message = QStringLiteral("Ocv Parameter Error");
        return;
    }
    message.clear();
    modelHandle = NextHandle();
    rootRanking = 0;
    m_built.push_back({QStringLiteral("Comp"),
                       modelHandle,
                       rootRanking,
                       bitmap.Width(),
                       bitmap.Height(),
                       {contrastA, contrastB, minimumSize, smoothingIndex},
                       QString()});
    m_live[modelHandle] = QStringLiteral("Comp");
}

int FakeMatchModels::TrainOcrClassifier(const Bitmap24 &bitmap, const QString &text, int size1, int size2,
                                        int offset, int darkFlag, int &classifier, int &nccModel)
{
    std::lock_guard lock(m_mutex);
    const QString trimmed = text.trimmed();
    // The text " AB1 " counts 3 characters after trimming, unless a test has set another result.
    const int count = m_overrideOcr ? m_ocrCount : static_cast<int>(trimmed.size());
    if (count < 0 || bitmap.IsEmpty())
        return -1;
    // On a fresh object the NCC model gets 100 and the classifier 101. Both go into one Built
    // record, as handle and aux, but only the NCC handle is entered in m_live.
    nccModel = NextHandle();
    classifier = NextHandle();
    m_built.push_back({QStringLiteral("Ncc"),
                       nccModel,
                       classifier,
                       bitmap.Width(),
                       bitmap.Height(),
                       {size1, size2, offset, darkFlag},
                       trimmed});
    m_live[nccModel] = QStringLiteral("Ncc");
    return count;
}

void FakeMatchModels::CreateEdgeModel(const Bitmap24 &bitmap, int &modelHandle)
{
    std::lock_guard lock(m_mutex);
    if (bitmap.IsEmpty()) {
        modelHandle = kNoModel;
        return;
    }
    modelHandle = NextHandle();
    m_built.push_back(
        {QStringLiteral("Shape"), modelHandle, kNoModel, bitmap.Width(), bitmap.Height(), {}, {}});
    m_live[modelHandle] = QStringLiteral("Shape");
}

void FakeMatchModels::FreeVisionModel(const QString &kind, int handle)
{
    std::lock_guard lock(m_mutex);
    // The call is recorded even for a negative or unknown handle, so tests see it; the model
    // leaves m_live only when handle and kind both match.
    m_freed.push_back({kind, handle});
    const auto live = m_live.find(handle);
    if (handle >= 0 && live != m_live.end() && live->second == kind)
        m_live.erase(live);
}

std::vector<FakeMatchModels::Built> FakeMatchModels::BuiltModels() const
{
    std::lock_guard lock(m_mutex);
    return m_built;
}

std::vector<FakeMatchModels::Freed> FakeMatchModels::FreedModels() const
{
    std::lock_guard lock(m_mutex);
    return m_freed;
}

std::map<int, QString> FakeMatchModels::LiveModels() const
{
    std::lock_guard lock(m_mutex);
    return m_live;
}

void FakeMatchModels::SetOcrCountOverride(int count)
{
    std::lock_guard lock(m_mutex);
    m_overrideOcr = true;
    m_ocrCount = count;
}
