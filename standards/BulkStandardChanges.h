#pragma once
// The link window's changes of many standards at once: error factors, study counts, inspection
// flags by kind, derived windows, wave-solder thresholds and defaults, and the service code that
// guards some of them. Each loop runs over StandardM's rows under the grid's filter with the
// standard links off and StandardImg unlinked and filtered per standard; on every path afterwards
// the current standard is located again, the filter removed, StandardImg linked to StandardD by
// ImgID again and the links switched on. No widgets; user-interface thread only.

#include "foundation/StandardHelpers.h"

#include <QString>

#include <functional>

class TDataSource;

namespace BulkChanges {

// The service code: the upper-cased input checked against the salted hash kept as "ServiceCode" of
// section "StandardLink" in the settings file (SPCIni.Ini), or against the built-in hash of the
// default code when the setting is missing. An empty input never matches.
bool ServiceCodeMatches(const QString &typed);
// Keeps a new service code (its hash only) in the settings file; false when it cannot be written.
bool StoreServiceCode(const QString &code);

// The bracket of every loop (see above), restoring on destruction, also after an exception.
class StandardLoop
{
public:
    explicit StandardLoop(const StandardTables &tables);
    ~StandardLoop();
    StandardLoop(const StandardLoop &) = delete;
    StandardLoop &operator=(const StandardLoop &) = delete;

    // body(standardId) for every row of StandardM under its filter, StandardImg filtered to that
    // standard's images, StandardD following as StandardM's detail.
    void ForEachStandard(const std::function<void(int standardId)> &body);

private:
    StandardTables m_tables;
    int m_currentId = 0;
    TDataSource *m_imageMaster = nullptr;
    QString m_imageMasterFields;
};

// DPXS := factor in every image of the listed standards, or only in those of kind (when not
// empty); DP and DDP kept. The number of images changed.
int SetErrorFactor(const StandardTables &tables, double factor, const QString &kind);
// NeedInspect := "Y" / "N" in every image of kind.
int SetNeedInspect(const StandardTables &tables, const QString &kind, bool inspect);
// Every window with GP > 0: a derived one deleted with its image, the others GP 0 in window and
// image.
int DeleteAllDerived(const StandardTables &tables);
// In every standard with a "SHORT2" image, every "CAF" image gets NeedInspect "N".
int SwitchOffCafBesideShort2(const StandardTables &tables);
// In every standard with a "CREST" image, every "CREST" image gets the wave-solder defaults'
// brightness threshold (RectArea) and hole compensation (OverflowLen), SNID 1, SHORTFX 0 and,
// when DwkYn is not "Y", DwkL 0.
int ApplyWaveSolderDefaults(const StandardTables &tables);
// Every "CREST" image (any letter case) gets SHORTFZ and TyFz; its other thresholds stay.
int SetCrestThresholds(const StandardTables &tables, int shortFz, int tyFz);
// All windows of all standards (StandardD's master link removed meanwhile): a window without
// image row is deleted; for body kinds and "SHORT" a derived window with GP > 0 is deleted with its
// image, any other gets DPXS 1, DP 0, DDP 0, StudyQty 0 (NGType kept) and GP 0 when it had one.
int ClearStudy(const StandardTables &tables);

} // namespace BulkChanges
