#pragma once
// The camera of the offline station: each "picture" is the field the camera would see at the
// simulated card's position, composed from the board tiles of the program's offline data (.ODF).
// Tiles are decoded one at a time on demand; without a margin they are laid side by side, with one
// they are stitched by matching the overlaps of neighbours. The user-interface thread and the run
// engine's image thread both grab; grabs are serialised by the camera's own lock.

#include "foundation/store/dsODF.h"
#include "foundation/store/dsODFJtImage.h"
#include "machine/devices/Camera.h"
#include "vision/Bitmap24.h"

#include <mutex>

inline const char *const kVirtualCameraName = "Virtual Camera";

class tCameraOLP : public tCamera
{
public:
    // The search outputs of MatchOverlap when nothing was compared.
    static constexpr int kNoMatch = 999999999;
    static constexpr int kStitchMargin = 15;

    tCameraOLP();
    ~tCameraOLP() override;

    bool Open(bool showMessage) override;
    bool IsOpen() override;
    void Close() override;
    // False without offline data, and when the field could not be composed (the frame-ready flag
    // then stays clear, so the previous picture is never taken for a new one).
    bool Trigger(int tries, Bitmap24 &bitmap) override;
    bool FrameReady() override;
    void AfterTrigger() override {}
    bool Snap(Bitmap24 &bitmap, uint32_t timeoutMs, int tries) override;
    void SetShutterPreset(int index) override { m_shutterPreset = index; }
    QString GetName() override;
    void SetStrobeCallbacks(StrobeCallback beforeSnap, StrobeCallback afterSnap) override;
    void SetExposureMode(int) override {}

    // The offline data, filled by the station's loader.
    TdsODF &Header() { return m_header; }
    TdsODFJtImage &Tiles() { return m_tiles; }
    // Grid step of the tiles, the highest tile column and row, the camera picture size; the stitch
    // steps become the tile size and the stitch margin 15. The current side is forgotten.
    void SetTileGeometry(int tileWidth, int tileHeight, int lastColumn, int lastRow, int videoWidth,
                         int videoHeight);
    // The file the loaded data came from; empty without data.
    const QString &FileName() const { return m_fileName; }
    // The stitch steps and margin alone (the grid step and the camera picture size stay).
    void SetTileGeometry(int stepWidth, int stepHeight, int margin);
    void SetDataLoaded(bool loaded);
    bool DataLoaded() const { return m_dataLoaded; }

    // The offline data reader (offline/OfflineDataLoad.cpp). LoadOfflineData reads
    // <app>/OlpData/<ProgName>.ODF (or, when useDefaultFile is false or that file is missing, a file
    // the operator chooses, which is then adopted under the default name) into the camera, adds the
    // sides the open program lacks with their thumbnails, sizes the camera, the field view and the
    // work picture to the file and grabs a first field. A damaged file is named in a message and
    // leaves the camera without data. Nothing happens without an open program.
    void LoadOfflineData(bool useDefaultFile);
    // Empties and closes both tables; the camera then delivers no pictures.
    void CloseOfflineData();
    // The lens calibration at the nominal pixels per mm of the current resolution, angle 0.
    static void ResetCalibration();
    static int PictureWidth();
    static int PictureHeight();

    // Composes the field at the card's position into target. True also when no program is open (the
    // target is then left as it was); false when composing failed.
    bool GrabVirtualPicture(Bitmap24 &target);
    const Bitmap24 &Mosaic() const { return m_mosaic; }

    // The steps of a grab, public for their tests.
    void SelectSide();
    bool LoadTile(const QString &side, int column, int row, Bitmap24 &picture);
    void AssembleTiles(int firstColumn, int firstRow, int lastColumn, int lastRow);
    void StitchTilesWithOverlap(int firstColumn, int firstRow, int lastColumn, int lastRow, Bitmap24 &mosaic);
    static void CropStrip(const Bitmap24 &source, int width, int height, Bitmap24 &destination, int x0,
                          int y0, int marginX, int marginY);
    // Exhaustive search of the template in the area by blue and green differences; ties go to the
    // lowest placement, then the leftmost. x, y: top-left of the best placement.
    static void MatchOverlap(const Bitmap24 &templ, const Bitmap24 &area, int &x, int &y, double &score);
    // The first tile index of a field edge: the floor, one further left where the edge is a negative
    // multiple of the step.
    static int FirstTileIndex(int edge, int step);

private:
    std::mutex m_grabLock;
    StrobeCallback m_beforeSnap;
    StrobeCallback m_afterSnap;
    QString m_side;
    QString m_fileName;
    TdsODF m_header;
    TdsODFJtImage m_tiles;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    int m_boardWidth = 0;
    int m_boardHeight = 0;
    Bitmap24 m_output;
    Bitmap24 m_mosaic;
    bool m_mosaicWhite = false;
    Bitmap24 m_tile;
    bool m_dataLoaded = false;
    int m_lastColumn = 0;
    int m_lastRow = 0;
    int m_stepWidth = 0;
    int m_stepHeight = 0;
    int m_margin = kStitchMargin;
};

// Decodes the current tile row's JPEG into the picture: false without a current row; a blob of 10
// bytes or fewer (or one that does not decode) leaves a 0 x 0 picture and gives false.
bool GetTileImage(const TdsODFJtImage &tiles, Bitmap24 &picture);
