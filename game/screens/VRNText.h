// The text helpers of the screens: the hotkey of a label and the line
// wrapper of the message boxes. Labels mark their hotkey letter with byte
// 17 before and byte 16 after it.
#pragma once

constexpr char kHotkeyOn = 17;
constexpr char kHotkeyOff = 16;

// The byte after the first hotkey marker, 'A'..'Z' folded to lower case;
// 0 without a marker.
char GetHotkey(const char* label);

// Copies src to dst with line breaks so that no line holds more than width
// printable bytes (32 and above, blanks included): at the last blank that
// ends a word, else inside the word. Writes at most capacity bytes, the
// terminator included, and keeps dst terminated at every step; false when
// dst was too small (the text is then cut). A cut inside a word adds one
// byte, so length + length / width + 1 bytes always suffice.
bool WrapText(const char* src, char* dst, int width, int capacity);
