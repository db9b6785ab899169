#pragma once
// The keys of the NG review window. The keypad classifies defects and the keypad and cursor keys
// move between them, wherever the focus is in the application. Keys are told apart by Qt key and
// the keypad flag: with Num Lock off the keypad digits arrive as cursor keys with the keypad flag,
// which keeps keypad 7 (button 5) apart from Home (first defect). Left and right Ctrl or Shift act
// alike. An auto-repeated key or one pressed with Alt matches no entry and gets the default
// processing.

#include <Qt>

enum class ReviewKeyAction {
    None,
    PressButton,  // NG-type button Button
    Enter,        // pending signal, barcode or location entry
    NextBoard,    // Space ("1") and M ("2")
    NextDefect,   // DBNext
    PriorDefect,  // DBprior
    FirstDefect,  // DBHead
    LastDefect,   // DBEnd
    WindowColour, // window pictures with their colour mode
    WindowPlain,  // window pictures as they are
};

// The navigator button a key shows pressed while it is down.
enum class ReviewNavigatorLook { None, Next, Prior, Head, End };

struct ReviewKey
{
    ReviewKeyAction action = ReviewKeyAction::None;
    int button = -1;        // for PressButton
    int boardKey = 0;       // for NextBoard: 1 Space, 2 M
    bool throttled = false; // passes the PageInterval throttle first
    friend bool operator==(const ReviewKey &, const ReviewKey &) = default;
};

// The action of a released key; numberKeyPageUp turns keypad + and keypad Enter into navigation.
ReviewKey ReviewKeyMap(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool numberKeyPageUp);

// The navigator button a pressed key puts in the pressed look.
ReviewNavigatorLook ReviewKeyLook(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// Whether a pressed key is swallowed while the keypad panel shows: the keys that press a button or
// move boards (the classification keypad, Space, M, keypad Enter, Num Lock).
bool ReviewKeyDownHandled(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool numberKeyPageUp);

// The PageInterval throttle of the navigation keys on TheClock(): a key less than interval ms after
// the last accepted one is swallowed; the first key always passes.
class ReviewKeyThrottle
{
public:
    bool Accept(int intervalMs);

private:
    bool m_any = false;
    unsigned m_lastTick = 0;
};
