// Typing: the one way characters enter the text, whatever their source.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/line_origins.h"
#include "core/linestr.h"

namespace zolten {

constexpr unsigned BEEP_DIVISOR = 676;  // timer channel 2 divisor: about 1765 Hz
constexpr unsigned BEEP_MS = 777;

// Types c at (curLine, curCol) in insert or overwrite mode, wrapping the last word onto the next
// line when the line passes the format width, and redraws the current line (or asks for a full
// redraw when other lines changed).
void typeChar(uint8_t c);
// Types shown, the stand-in of real (a character the text's code page has and 866 lacks), and
// remembers real where it went.
void typeRemembered(uint8_t shown, char32_t real);
// The stand-in a character 866 lacks is typed as in the current text, -1 where the text's code
// page lacks it (the keyboard then refuses it).
int standInTyped(char32_t ch);
// Types each character of text with typeChar; with capsRule set and Caps Lock on, upper-cased.
// The stand-ins at the positions of marks (1-based) are typed as the characters they stand for,
// where the text's code page has them (typeRemembered).
void typeString(std::string_view text, bool capsRule, const std::vector<RememberedChar>& marks = {});
// Adds to p the width of the list marker at the start of s when the first columns of target are
// blank enough to take it ("* " always).
void listIndent(int& p, const LineStr& s, const LineStr& target);
// The refusal tone: until a key is pressed or BEEP_MS have passed.
void refusalTone();
// The format width may be passed only while this is off (the message line's fill blinks then).
bool lengthLimitOn();
// Draws the current line on the cursor's row unless a full redraw is already due.
void redrawCurrentLine();

}  // namespace zolten
