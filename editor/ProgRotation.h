#pragma once
// Turning an inspection program with its board: every coordinate, angle, picture and the side size
// of one side or of all sides of the open document, by quarter turns clockwise (k = 1, 2, 3 for 90,
// 180 and 270 degrees). Board coordinates are mm with the origin at the lower left and y up; W and
// H are the side's width and height before the turn. Widget-free; the form TFrmProgRotate asks,
// waits and reports around RotateProgram.

#include <QString>

class TSideDataManage;
class TdsBlock;
class TdsShield;

namespace ProgRotation {

// (x, y) on a W x H side after k quarter turns clockwise.
void RotatePoint(int k, double width, double height, double &x, double &y);
// The image of the rectangle with lower-left corner (x0, y0) and size (w, h): its new lower-left
// corner and size.
void RotateCornerSize(int k, double width, double height, double &x0, double &y0, double &w, double &h);

struct RotateRequest
{
    int k = 1;                    // quarter turns clockwise, 1 to 3
    bool currentSideOnly = false; // only the current ProgSide row, else every side
    // Folder and name the side thumbnails are written under ("<folder>/<name><side>.JPG"); no file
    // is written while the folder is empty.
    QString sltFolder;
    QString progName;
};

// Turns the document's sides. Every table the turn touches and the mark array are taken before and
// put back when a step fails, so the program is either turned as a whole or left as it was; false
// then, with the reason in error. The current ProgSide row and the tables' filters stay as they were.
bool RotateProgram(TSideDataManage &doc, TdsShield *shield, TdsBlock *block, const RotateRequest &request,
                   QString *error = nullptr);

} // namespace ProgRotation
