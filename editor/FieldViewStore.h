#pragma once
// Writing the field view's edited frames back into the open program's side document: one window
// row per frame, then the position, mark block and angle of each component whose frames were
// edited; and a manual camera position at the stage position. Positions go from view pixels to
// machine mm through the lens calibration and the field centre, then to board mm through a mark
// block's transform (the machine position serves when the block is not valid). User-interface
// thread only.

#include <vector>

class TFrameModel;
class TFramePanel;

namespace FieldViewStore {

// The field under the camera: picture size (pixels) and field centre (machine mm, mode 2).
struct FieldGeometry
{
    int width = 0;
    int height = 0;
    double centreX = 0;
    double centreY = 0;
};

// A view pixel as a machine position, and as a board position through the mark entry (the
// machine position when the entry is not valid).
void PixelToMachinePos(const FieldGeometry &field, double px, double py, double &x, double &y);
void MachineToBoardPos(int markIndex, double mx, double my, double &x, double &y);

// Writes a frame into its window row (located under its component row). False, with the frame
// hidden and nothing written, when either row is missing or no document is open.
bool StoreFocusedFrame(TFrameModel &frame, const FieldGeometry &field);
// Stores every frame with a focus mode other than 0 (last first), then moves each of their
// components to the centre of its frames, into the mark block whose area holds it, and (withAngle)
// to its body frame's angle. ncFollow: whether the component data window follows meanwhile.
// Returns the component ids stored, in the order met.
std::vector<int> StoreFocusedComponents(TFramePanel &panel, const FieldGeometry &field, bool withAngle,
                                        bool ncFollow);
// Appends a manual camera position (InnerID -2) of the current side at the rounded position; false
// (nothing written) past the board height + 10 mm or without a document.
bool AddCameraPosition(double x, double y);

} // namespace FieldViewStore
