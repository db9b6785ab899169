/*
 * Translates key events into review actions by one shared rule set. ReviewKeyMap decides what a
 * released key does, ReviewKeyLook which navigator button looks pressed meanwhile, and
 * ReviewKeyDownHandled asks ReviewKeyMap again, so that press and release agree on which keys are
 * taken. These functions hold no state; only ReviewKeyThrottle remembers something, the tick of
 * the last key it accepted.
 */
#include "results/ReviewKeyMap.h"

#include "foundation/core/Clock.h"

namespace {

struct KeypadEntry
{
    int digitKey;  // with Num Lock on
    int cursorKey; // with Num Lock off (0: the same key)
    int button;
};

// Buttons 1 to 16 are laid out like the keypad: Num / * - 7 8 9 + 4 5 6 . 1 2 3 0.
const KeypadEntry kKeypad[] = {
    {Qt::Key_Slash, 0, 2},        {Qt::Key_Asterisk, 0, 3},    {Qt::Key_Minus, 0, 4},
    {Qt::Key_7, Qt::Key_Home, 5}, {Qt::Key_8, Qt::Key_Up, 6},   {Qt::Key_9, Qt::Key_PageUp, 7},
    {Qt::Key_Plus, 0, 8},         {Qt::Key_4, Qt::Key_Left, 9}, {Qt::Key_5, Qt::Key_Clear, 10},
    {Qt::Key_6, Qt::Key_Right, 11}, {Qt::Key_Period, Qt::Key_Delete, 12}, {Qt::Key_Comma, 0, 12},
    {Qt::Key_1, Qt::Key_End, 13}, {Qt::Key_2, Qt::Key_Down, 14}, {Qt::Key_3, Qt::Key_PageDown, 15},
    {Qt::Key_0, Qt::Key_Insert, 16},
};

// Shared by the three lookups, so that a key skipped in one of them is skipped in the others too.
bool Ignored(Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    return autoRepeat || (modifiers & Qt::AltModifier);
}

} // namespace

ReviewKey ReviewKeyMap(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool numberKeyPageUp)
{
    if (Ignored(modifiers, autoRepeat))
        return {};
    const bool keypad = modifiers & Qt::KeypadModifier;
    // Tested before the keypad flag is looked at, so Num Lock presses button 1 with or without
    // that flag.
    if (key == Qt::Key_NumLock)
        return {ReviewKeyAction::PressButton, 1};
    if (keypad) {
        // In these results -1 means no button, 0 no board key, and true that the key goes through
        // the throttle.
        if (key == Qt::Key_Enter)
            return numberKeyPageUp ? ReviewKey{ReviewKeyAction::NextDefect, -1, 0, true}
                                   : ReviewKey{ReviewKeyAction::PressButton, 0};
        // Must come before the table, which would turn keypad + into button 8.
        if (key == Qt::Key_Plus && numberKeyPageUp)
            return {ReviewKeyAction::PriorDefect, -1, 0, true};
        // Both keys of an entry give the same button: keypad 7 arrives as Key_7 or Key_Home and
        // presses button 5 either way.
        for (const KeypadEntry &e : kKeypad)
            if (key == e.digitKey || (e.cursorKey != 0 && key == e.cursorKey))
                return {ReviewKeyAction::PressButton, e.button};
        // A keypad key outside the table ends here and never takes on the navigation meaning from
        // the switch below.
        return {};
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {ReviewKeyAction::Enter};
    case Qt::Key_Space:
        return {ReviewKeyAction::NextBoard, -1, 1};
    case Qt::Key_M:
        return {ReviewKeyAction::NextBoard, -1, 2};
    case Qt::Key_Control:
    case Qt::Key_PageDown:
        return {ReviewKeyAction::NextDefect, -1, 0, true};
    case Qt::Key_Shift:
    case Qt::Key_PageUp:
        return {ReviewKeyAction::PriorDefect, -1, 0, true};
    case Qt::Key_Home:
        return {ReviewKeyAction::FirstDefect, -1, 0, true};
    case Qt::Key_End:
        return {ReviewKeyAction::LastDefect, -1, 0, true};
    case Qt::Key_Right:
        return {ReviewKeyAction::WindowColour};
    case Qt::Key_Left:
        return {ReviewKeyAction::WindowPlain};
    default:
        return {};
    }
}

ReviewNavigatorLook ReviewKeyLook(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    if (Ignored(modifiers, autoRepeat) || (modifiers & Qt::KeypadModifier))
        return ReviewNavigatorLook::None;
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_PageDown:
        return ReviewNavigatorLook::Next;
    case Qt::Key_Shift:
    case Qt::Key_PageUp:
        return ReviewNavigatorLook::Prior;
    case Qt::Key_Home:
        return ReviewNavigatorLook::Head;
    case Qt::Key_End:
        return ReviewNavigatorLook::End;
    default:
        return ReviewNavigatorLook::None;
    }
}

bool ReviewKeyDownHandled(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool numberKeyPageUp)
{
    const ReviewKey up = ReviewKeyMap(key, modifiers, autoRepeat, numberKeyPageUp);
    if (up.action == ReviewKeyAction::PressButton || up.action == ReviewKeyAction::NextBoard)
        return true;
    // Keypad Enter and keypad + also when they navigate.
    return (modifiers & Qt::KeypadModifier) && !Ignored(modifiers, autoRepeat) &&
           (key == Qt::Key_Enter || key == Qt::Key_Plus);
}

bool ReviewKeyThrottle::Accept(int intervalMs)
{
    const unsigned now = TheClock().TickMs();
    // The unsigned difference survives a wrap of the tick counter: in 32 bits, 5 - 4294967290 is
    // 11. An interval of 0 or less lets every key pass.
    if (intervalMs > 0 && m_any && now - m_lastTick < unsigned(intervalMs))
        return false;
    m_any = true;
    // Refused keys do not move the tick. With 200 ms, keys at 1000, 1150 and 1210 are accepted,
    // refused and accepted.
    m_lastTick = now;
    return true;
}
