#pragma once
// A synthetic printed circuit board with known content: fiducial marks, chip and IC components
// with their pads and leads, silk text, a Code 128 and a Data Matrix symbol. Each component can be
// given a defect (missing, shifted, turned, solder bridge, reversed polarity). The description is
// what a program generator learns from; Render draws it at any resolution for the simulated camera.
// Board coordinates in mm, x to the right and y upwards, (0, 0) at the bottom-left board corner;
// angles in degrees, counter-clockwise.

#include "platform/devices/BoardPicture.h"

#include <string>
#include <vector>

enum class BoardDefect : int {
    None,
    Missing,          // pads only, no body
    Shifted,          // body and leads moved sideways by VirtualBoard::kShiftFraction of its width
    Turned,           // body and leads turned by VirtualBoard::kTurnDegrees
    SolderBridge,     // solder joins the first two leads (IC) or runs along the chip from pad to pad
    ReversedPolarity, // the polarity mark at the other end (only polarized parts show it)
};

enum class BoardPartKind : int { Chip, Ic };

struct BoardMark
{
    std::string name;
    double x = 0, y = 0;
    double diameterMm = 1.0; // copper disk; a clear ring of twice the diameter around it
};

struct BoardPart
{
    std::string name;
    BoardPartKind kind = BoardPartKind::Chip;
    double x = 0, y = 0;       // centre
    double angleDeg = 0;       // direction of the body length
    double lengthMm = 2.0;     // body along its length
    double widthMm = 1.25;     // body across
    int leadsPerSide = 0;      // IC: leads on each long side
    double pitchMm = 1.27;     // IC lead pitch
    double leadLengthMm = 1.0; // IC lead length beyond the body
    bool polarized = false;    // chip: band at the + end; IC: pin-1 dot
    BoardDefect defect = BoardDefect::None;
};

struct BoardSilkText
{
    std::string text;
    double x = 0, y = 0; // bottom-left of the text
    double heightMm = 1.0;
};

enum class BoardCodeKind : int { Code128, DataMatrix };

struct BoardCode
{
    BoardCodeKind kind = BoardCodeKind::Code128;
    std::string content;
    double x = 0, y = 0;   // centre of the symbol
    double moduleMm = 0.2; // narrowest bar or one matrix cell
    double heightMm = 4.0; // Code 128 bar height (a Data Matrix is square)
    int quietModules = 10; // white margin around the symbol, in modules
};

class VirtualBoard
{
public:
    static constexpr double kShiftFraction = 0.4;
    static constexpr double kTurnDegrees = 15.0;

    double widthMm = 60;
    double heightMm = 45;
    double marginMm = 3; // table surface drawn around the board
    std::vector<BoardMark> marks;
    std::vector<BoardPart> parts;
    std::vector<BoardSilkText> texts;
    std::vector<BoardCode> codes;

    // The demonstration board: two marks, resistors, capacitors, a diode, two SOICs, silk text and
    // one symbol of each kind.
    static VirtualBoard Demo();

    const BoardPart *FindPart(const std::string &name) const;
    // False for a name that is not on the board.
    bool SetDefect(const std::string &name, BoardDefect defect);
    void ClearDefects();
    // Sets the defects of a list "R2:Missing,C1:Shifted" (part name, colon, one of Missing,
    // Shifted, Turned, SolderBridge, ReversedPolarity; spaces around the items allowed). A list
    // with an unknown part or defect sets nothing: false, with the offending item in error.
    bool SetDefects(const std::string &list, std::string &error);

    // The board drawn at pixelsPerMm (at least 1), origin at (-margin, -margin). Empty when the
    // picture would exceed maxPixels.
    BoardPicture Render(double pixelsPerMm, double maxPixels = 400e6) const;

    // The modules of a symbol, row by row (true = dark), without the quiet zone; empty when the
    // content cannot be encoded in that kind.
    static std::vector<std::vector<bool>> EncodeSymbol(BoardCodeKind kind, const std::string &content);
};
