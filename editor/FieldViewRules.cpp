/*
 * Answers the field view's input and layout questions with free functions that keep no state; what
 * must last between calls travels through parameters, such as the reference ZoomRightPanelWidth
 * updates. A key press goes to CommandForKey, which consults KeyIsHandled, and ActionNameOf turns
 * the resulting command into an action name. Arrow steps come back as deltas for the caller to add
 * to a frame. Fractional results become whole pixels or degrees through RoundHalfEven.
 */
#include "editor/FieldViewRules.h"

#include "foundation/Conversions.h"
#include "foundation/core/Rounding.h"

#include <Qt>

#include <algorithm>
#include <cmath>

namespace FieldViewRules {

namespace {

constexpr double kPi = 3.14159265359;

bool IsDigitKey(int key)
{
    return key >= 0x30 && key <= 0x3A;
}

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

bool KeyIsHandled(const KeyPress &press, const KeyState &state)
{
    if (!state.keysEnabled || state.keyBusy || IsDigitKey(press.key))
        return false;
    // Shift counts only by itself here, but Shift with Ctrl still passes through the Ctrl test. A
    // plain letter or a bare arrow is turned away.
    const bool shiftAlone = press.shift && !press.ctrl && !press.alt;
    return press.alt || shiftAlone || press.ctrl || press.key == Qt::Key_Space || press.key == Qt::Key_Delete;
}

KeyCommand CommandForKey(const KeyPress &press, const KeyState &state)
{
    // Tested before the filter, so the stage can be stopped while keys are busy or disabled and
    // outside edit mode.
    if (press.key == Qt::Key_Escape)
        return KeyCommand::StopStage;
    if (!KeyIsHandled(press, state) || !state.editMode)
        return KeyCommand::None;
    const int key = press.key;
    if (press.ctrl && key == Qt::Key_C)
        return KeyCommand::Copy;
    if (press.ctrl && key == Qt::Key_V)
        return KeyCommand::Paste;
    if (press.ctrl && key == Qt::Key_Z)
        return KeyCommand::AsModel;
    if (key == Qt::Key_Space && state.activity == 0)
        return KeyCommand::AutoDrawFrame;
    if (press.alt && key == Qt::Key_L)
        return KeyCommand::Link;
    if (press.alt && key == Qt::Key_N)
        return KeyCommand::ModifyCompName;
    if (press.alt && key == Qt::Key_D)
        return KeyCommand::Break;
    if (key == Qt::Key_Delete)
        return KeyCommand::Delete;
    if (press.alt && key == Qt::Key_G)
        return KeyCommand::AutoGoto;
    if (press.alt && key == Qt::Key_R)
        return KeyCommand::RegStandard;
    if (press.alt && key == Qt::Key_A)
        return KeyCommand::RotateGroup;
    // Ctrl wins over Shift, so Ctrl+Shift+Left moves; Shift+Alt+Left passes the filter but ends in
    // None.
    if (IsArrow(key)) {
        if (press.ctrl)
            return KeyCommand::MoveFrames;
        if (press.shift && !press.alt)
            return KeyCommand::ResizeFrames;
    }
    return KeyCommand::None;
}

QString ActionNameOf(KeyCommand command)
{
    switch (command) {
    case KeyCommand::Copy:
        return QStringLiteral("ActCopy");
    case KeyCommand::Paste:
        return QStringLiteral("ActPaste");
    case KeyCommand::AsModel:
        return QStringLiteral("ActAsModel");
    case KeyCommand::AutoDrawFrame:
        return QStringLiteral("ActAutoDrawFrame");
    case KeyCommand::Link:
        return QStringLiteral("ActLink");
    case KeyCommand::ModifyCompName:
        return QStringLiteral("ActModifyCompName");
    case KeyCommand::Break:
        return QStringLiteral("ActBreak");
    case KeyCommand::Delete:
        return QStringLiteral("ActDel");
    case KeyCommand::AutoGoto:
        return QStringLiteral("ActAutoGoto");
    case KeyCommand::RegStandard:
        return QStringLiteral("ActRegStandard");
    case KeyCommand::RotateGroup:
        return QStringLiteral("ActRotateGroup");
    default:
        return QString();
    }
}

std::optional<int> DirectionToClick(int cx, int cy, int x, int y)
{
    // Screen y grows downward, so the difference is taken the other way round to make up positive.
    const double dy = cy - y;
    const double dx = x - cx;
    // Without this test the division by distance below would be 0 / 0.
    if (dx == 0 && dy == 0)
        return std::nullopt;
    const double distance = std::sqrt(dx * dx + dy * dy);
    int direction = RoundHalfEven(std::asin(dy / distance) * 180.0 / kPi);
    // asin covers only -90..90, so clicks left of the centre are mirrored. About the centre (100,
    // 100), a click at (110, 90) gives 45, (90, 90) gives 180 - 45 = 135 and (90, 110) gives 180 +
    // 45 = 225.
    if (dx < 0)
        direction = 180 - direction;
    return direction;
}

std::optional<int> TurnTowardsClick(int cx, int cy, int x, int y, int bodyAngle)
{
    const std::optional<int> direction = DirectionToClick(cx, cy, x, y);
    if (!direction)
        return std::nullopt;
    // For example, direction -45 with the body at 90 gives -135, which normalises to 225.
    return Conversions::NormAngle(*direction - bodyAngle);
}

FrameStep MoveStep(Arrow arrow)
{
    switch (arrow) {
    case Arrow::Left:
        return {0, 0, -1, 0};
    case Arrow::Up:
        return {0, 0, 0, -1};
    case Arrow::Right:
        return {0, 0, 1, 0};
    case Arrow::Down:
        return {0, 0, 0, 1};
    }
    return {};
}

// height1 changes by 2 with a one-pixel shift of the origin, so the centre holds; width1 changes
// by 1 and one end stays put. At 90 or 270 the two swap screen axes, so Left and Right act on
// height1. An fx other than 90, 180 or 270 is handled as unturned.
FrameStep ResizeStep(Arrow arrow, int fx)
{
    if (fx == 90 || fx == 270) {
        switch (arrow) {
        case Arrow::Left:
            return {0, -2, 1, 0};
        case Arrow::Right:
            return {0, 2, -1, 0};
        case Arrow::Up:
            // At 90, Up takes 1 from width1 and lowers the top by 1, which keeps the bottom edge
            // in place; at 270 the top stays.
            return {-1, 0, 0, fx == 90 ? 1 : 0};
        case Arrow::Down:
            return {1, 0, 0, fx == 90 ? -1 : 0};
        }
    }
    switch (arrow) {
    case Arrow::Left:
        return {-1, 0, fx == 180 ? 1 : 0, 0};
    case Arrow::Right:
        return {1, 0, fx == 180 ? -1 : 0, 0};
    case Arrow::Up:
        return {0, -2, 0, 1};
    case Arrow::Down:
        return {0, 2, 0, -1};
    }
    return {};
}

bool ParseStepHint(const QString &hint, int &dx, int &dy)
{
    if (hint.size() < 5)
        return false;
    bool okX = false, okY = false;
    // The third character is skipped unchecked and text after the fifth is ignored, so "10:-5"
    // gives 10 and -5.
    const int x = hint.mid(0, 2).trimmed().toInt(&okX);
    const int y = hint.mid(3, 2).trimmed().toInt(&okY);
    if (!okX || !okY)
        return false;
    // Assigned only once both halves have parsed, so a bad hint leaves the caller's values as they
    // were.
    dx = x;
    dy = y;
    return true;
}

bool FramesBackAfterMove(double stageY, double pcbY0, bool offlineStation)
{
    // With pcbY0 at 100, a stage Y of 65 still counts and 65.1 does not.
    return offlineStation || stageY <= pcbY0 - kLoadEdgeMarginMm;
}

bool CameraPositionAllowed(double y, double pcbHeightMm)
{
    return !(y > pcbHeightMm + kCameraPositionMarginMm);
}

int CentreScrollPosition(int range, int visible)
{
    // A range of 1000 with 600 visible gives 380 / 2 = 190; content that fits gives a negative
    // half, held at 0.
    return std::max(0, RoundHalfEven((range - visible - 20) / 2.0));
}

int ZoomFreeWidth(int clientWidth, int splitterWidth, int cameraWidth, int toolsWidth, int leftWidth,
                  int rightWidth)
{
    const int v = clientWidth - splitterWidth - cameraWidth - toolsWidth - leftWidth - rightWidth;
    // The result cannot fall below 2: 25 gives 2 and 30 gives 7.
    return v >= 25 ? v - 23 : 2;
}

int ZoomRightPanelWidth(int currentWidth, int freeWidth, int &remembered)
{
    // Calls alternate: at 300 wide with 50 free, 300 is remembered and 50 returned; the next call,
    // at 50, returns 300. A width of 5 or less counts as collapsed and is not remembered.
    if (currentWidth > 5 && currentWidth > freeWidth) {
        remembered = currentWidth;
        return freeWidth;
    }
    return std::max(100, remembered);
}

CrosshairPlan PlanCrosshair(int width, int height, double pxPerMm, double pyPerMm, double pixelsPerMm,
                            int cameraWidth, int cameraHeight, int workWidth, int workHeight)
{
    CrosshairPlan plan;
    const int midY = RoundHalfEven(height / 2.0);
    const int midX = RoundHalfEven(width / 2.0);
    plan.horizontal = QLine(0, midY, width, midY);
    plan.vertical = QLine(midX, 0, midX, height);
    // Each axis falls back by itself; if pixelsPerMm is not positive either, the tick helper
    // returns before dividing by it.
    const double px = pxPerMm > 0 ? pxPerMm : pixelsPerMm;
    const double py = pyPerMm > 0 ? pyPerMm : pixelsPerMm;
    // Ticks along one line: span is the picture's size along it, across its size across it; a tick
    // at offset o from the centre runs from (across - L) / 2 to (across + L) / 2.
    const auto ticks = [](int span, int across, double perMm, bool alongX, std::vector<CrossTick> &out) {
        if (perMm <= 0)
            return;
        const int count = RoundHalfEven(span / perMm / 2.0);
        for (int i = 1; i <= count; ++i) {
            const bool doubled = i % 5 == 0;
            const double length = doubled ? 2 * perMm : perMm;
            const int from = RoundHalfEven((across - length) / 2.0);
            const int to = RoundHalfEven((across + length) / 2.0);
            // Both positions are computed from the centre with i, so rounding errors do not add
            // up. A span of 100 at 10 pixels per mm gives five pairs, from 60 and 40 out to 100
            // and 0, the last pair doubled.
            for (const double at : {span / 2.0 + i * perMm, span / 2.0 - i * perMm}) {
                const int p = RoundHalfEven(at);
                out.push_back({alongX ? QLine(p, from, p, to) : QLine(from, p, to, p), doubled});
            }
        }
    };
    ticks(width, height, px, true, plan.ticksOnHorizontal);
    ticks(height, width, py, false, plan.ticksOnVertical);
    // With a camera width of 1000 and 20 pixels per mm, shrink is 22 and wmax 950 - 22 = 928; in a
    // work width of 1000 the line runs from 36 to 964.
    const int shrink = RoundHalfEven(pixelsPerMm * 1.1);
    const int wmax = RoundHalfEven(cameraWidth * 0.95) - shrink;
    const int hmax = RoundHalfEven(cameraHeight * 0.95) - shrink;
    const int top = RoundHalfEven((workHeight - hmax) / 2.0);
    const int left = RoundHalfEven((workWidth - wmax) / 2.0);
    plan.fieldVertical = QLine(midX, top, midX, top + hmax);
    plan.fieldHorizontal = QLine(left, midY, left + wmax, midY);
    return plan;
}

} // namespace FieldViewRules
