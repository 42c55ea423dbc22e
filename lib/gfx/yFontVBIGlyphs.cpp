// The built-in vector glyphs: a monoline sans in a 128-unit cell.
// Baseline at y 88, capitals and ascenders from y 8, x-height from y 32,
// descenders to y 106. Digits share one advance so that numbers line up.
// Angles in units of pi/64, positive sweeps turn clockwise on the screen.
#include "lib/gfx/yFontVBI.h"

namespace {

// Command builders; caps are (first end << 4) | second end.
#define LINE(caps, x1, y1, x2, y2) uint8_t(caps), uint8_t(x1), uint8_t(y1), uint8_t(x2), uint8_t(y2)
// The sign of the sweep picks the direction, and angle 0 points right, 32 down, 64 left and -32 or
// 96 up. The casts let negative values stand in the braced byte lists, where an implicit narrowing
// would not compile; -32 becomes 0xE0. The parameter ext must stay within the low nibble, or it
// would change the command byte.
#define ARC(ext, cx, cy, rx, ry, a0, a1)                                                    \
    uint8_t(0xB0 | (ext)), uint8_t(cx), uint8_t(cy), uint8_t(rx), uint8_t(ry), uint8_t(a0), \
        uint8_t(a1)
// A full turn is 128 units, which a signed byte can't hold as a positive number, so the ring
// sweeps -128. The ends meet, so neither is extended.
#define RING(cx, cy, rx, ry) ARC(0, cx, cy, rx, ry, 0, -128)
// The glyphs below pass zero radii, so their data gives a position and no size of its own.
#define DOT(x, y, rx, ry) uint8_t(0xC0), uint8_t(x), uint8_t(y), uint8_t(rx), uint8_t(ry)
#define BLOB(x, y, rx, ry) uint8_t(0xC1), uint8_t(x), uint8_t(y), uint8_t(rx), uint8_t(ry)
// A byte of 0xD0 or more ends the glyph just where a command is expected. Parameters may have the
// same values, such as an angle of -32 stored as 0xE0, so code that looks for the end must step
// over whole commands: 5 bytes for a stroke, dot or ellipse, 7 for an arc.
#define END uint8_t(0xFF)

// Cap nibbles: 0 flat, 1 extended by half the pen, 2 round, 4 cut by a
// horizontal line half the pen beyond the end, 8 cut by a vertical line
// half the pen beyond, 10 both (the end fills the pen box of a corner).
// A horizontal cut reaches out along a shallow diagonal, so such ends keep
// clear of the cell's sides; the game's pens are about size / 8 (16 units).

const uint8_t gSpace[] = {0x40, END};
// Coordinates are centre lines, so a 16-unit pen at x 8 inks x 0 to 16, and the advance of 32
// leaves the gap to the next character on the right. The upper cap lifts the top from y 8 to y 0;
// the lower end is flat so that a thicker pen doesn't lengthen the stem towards the dot.
const uint8_t gExclam[] = {0x20, LINE(0x10, 8, 8, 8, 64), DOT(8, 88, 0, 0), END};
const uint8_t gQuote[] = {0x30, LINE(0x10, 8, 8, 8, 28), LINE(0x10, 26, 8, 26, 28), END};
// Neighbouring bars are 24 units apart both ways, so a 16-unit pen leaves an opening of 8 by 8 in
// the middle.
const uint8_t gHash[] = {0x58,
                         LINE(0x11, 30, 16, 30, 80),
                         LINE(0x11, 54, 16, 54, 80),
                         LINE(0x00, 8, 36, 76, 36),
                         LINE(0x00, 8, 60, 76, 60),
                         END};
// Both arcs start at the middle and run outwards: the upper one has its bottom at 27 + 19 = 46,
// the lower one its top at 67 - 21 = 46. Change a centre or radius of one and the other must
// follow, or the curve breaks at (38, 46).
const uint8_t gDollar[] = {0x54, ARC(0, 38, 27, 26, 19, 32, 80), ARC(0, 38, 67, 30, 21, -32, 80),
                           LINE(0x00, 38, 0, 38, 96), END};
const uint8_t gPercent[] = {0x64, RING(20, 24, 12, 15), RING(68, 72, 12, 15),
                            LINE(0x44, 76, 8, 12, 88), END};
// A loop over a bowl in one pen line, crossed by the leg to the foot.
const uint8_t gAmp[] = {0x5C, ARC(0, 32, 26, 15, 18, 40, 120), ARC(0, 32, 66, 24, 22, -32, -100),
                        LINE(0x04, 26, 43, 78, 88), END};
const uint8_t gApos[] = {0x1C, LINE(0x10, 8, 8, 8, 28), END};
// The sweep runs from 42 to 86, which is 22 units either side of 64, the leftmost point, so the
// curve is symmetric about y 52.
const uint8_t gLParen[] = {0x2C, ARC(0, 40, 52, 30, 52, 42, 44), END};
// Mirror image of the left parenthesis within the same advance of 44: the centre moves from x 40
// to 44 - 40 = 4, and the sweep is centred on angle 0 instead of 64.
const uint8_t gRParen[] = {0x2C, ARC(0, 4, 52, 30, 52, -22, 44), END};
// The three strokes share the midpoint (32, 26). The diagonals reach 16 across and 9 down from it,
// about 18 units, which matches the upright's half length.
const uint8_t gStar[] = {0x44, LINE(0x00, 32, 8, 32, 44), LINE(0x00, 16, 17, 48, 35),
                         LINE(0x00, 48, 17, 16, 35), END};
// The strokes are both 64 long and cross at (40, 56). Minus uses the same height, and the two bars
// of the equals sign lie 12 above and below it, so the operators line up.
const uint8_t gPlus[] = {0x60, LINE(0x11, 40, 88, 40, 24), LINE(0x11, 8, 56, 72, 56), END};
// The tail starts at the centre of the dot, which hides its flat first end, and drops below the
// baseline to y 102.
const uint8_t gComma[] = {0x20, DOT(8, 88, 0, 0), LINE(0x00, 8, 88, 2, 102), END};
const uint8_t gMinus[] = {0x40, LINE(0x00, 8, 56, 48, 56), END};
const uint8_t gPeriod[] = {0x20, DOT(8, 88, 0, 0), END};
const uint8_t gSlash[] = {0x38, LINE(0x44, 48, 8, 8, 88), END};

// The sweep of 128 is stored as 0x80 and read back as -128, so these are the same bytes that RING
// would give.
const uint8_t gDigit0[] = {0x50, ARC(0, 32, 48, 24, 40, 0, 128), END};
const uint8_t gDigit1[] = {0x50, LINE(0x00, 16, 22, 36, 8), LINE(0x11, 36, 8, 36, 88), END};
// The arc runs from 72 to 144, which is 16 after a full turn, or 45 degrees below the right. That
// point is (32 + 24 * 0.71, 30 + 22 * 0.71), about (49, 46), where the diagonal begins. The
// diagonal's cap 10 and the base's extended first end fill the same corner at (8, 88).
const uint8_t gDigit2[] = {0x50, ARC(0, 32, 30, 24, 22, 72, 72), LINE(0x0A, 49, 46, 8, 88),
                           LINE(0x10, 8, 88, 56, 88), END};
// The upper arc ends at 72 + 88 = 160, the same angle as 32, so at its bottom (32, 48). The lower
// arc starts there at its top, 68 - 20 = 48.
const uint8_t gDigit3[] = {0x50, ARC(0, 32, 28, 22, 20, 72, 88), ARC(0, 32, 68, 24, 20, -32, 88),
                           END};
// The slanted stroke and the bar meet at (6, 64): cap 10 squares off the one and the extension the
// other, so the corner has no notch.
const uint8_t gDigit4[] = {0x50, LINE(0x4A, 44, 8, 6, 64), LINE(0x10, 6, 64, 60, 64),
                           LINE(0x11, 44, 8, 44, 88), END};
// Angle 76 on this ellipse lies at about (12, 44), the lower end of the short stem, so stem and
// bowl join there. Moving the bowl means finding a new start angle.
const uint8_t gDigit5[] = {0x50, LINE(0x01, 12, 8, 54, 8), LINE(0x10, 12, 8, 12, 44),
                           ARC(0, 32, 60, 24, 28, 76, 105), END};
// The arc starts at its leftmost point (40 - 32, 62) = (8, 62), which is also the ring's leftmost
// point. Both run vertically there, so they merge without a kink.
const uint8_t gDigit6[] = {0x50, RING(32, 62, 24, 26), ARC(0, 40, 62, 32, 54, 64, 40), END};
const uint8_t gDigit7[] = {0x50, LINE(0x01, 8, 8, 56, 8), LINE(0xA4, 56, 8, 22, 88), END};
// The rings touch at y 46: 27 + 19 above and 67 - 21 below. The lower one is larger both ways.
const uint8_t gDigit8[] = {0x50, RING(32, 27, 20, 19), RING(32, 67, 24, 21), END};
// This is the 6 turned by half a turn about (32, 48): each centre (x, y) becomes (64 - x, 96 - y)
// and the start angle moves from 64 to 0. Keep the two in step.
const uint8_t gDigit9[] = {0x50, RING(32, 34, 24, 26), ARC(0, 24, 34, 32, 54, 0, 40), END};

const uint8_t gColon[] = {0x20, DOT(8, 40, 0, 0), DOT(8, 88, 0, 0), END};
const uint8_t gSemicolon[] = {0x20, DOT(8, 40, 0, 0), DOT(8, 88, 0, 0), LINE(0x00, 8, 88, 2, 102),
                              END};
// Both strokes end in a vertical cut at the tip, so they share one upright edge half a pen left of
// x 8, at x 0 for a 16-unit pen.
const uint8_t gLess[] = {0x50, LINE(0x08, 64, 28, 8, 56), LINE(0x80, 8, 56, 64, 84), END};
const uint8_t gEqual[] = {0x50, LINE(0x00, 8, 44, 64, 44), LINE(0x00, 8, 68, 64, 68), END};
const uint8_t gGreater[] = {0x50, LINE(0x08, 8, 28, 64, 56), LINE(0x80, 64, 56, 8, 84), END};
// The hook ends at angle 160, its bottom (32, 48), where the short stem takes over.
const uint8_t gQuestion[] = {0x48, ARC(0, 32, 28, 24, 20, 64, 96), LINE(0x00, 32, 48, 32, 64),
                             DOT(32, 88, 0, 0), END};
// One line runs from the ring's right side outwards: down the stem to (66, 62), then through a
// small arc whose negative sweep passes under its centre to (96, 62). The large arc starts close
// to that point at angle 4 and goes anticlockwise over the top and the left to the lower right.
const uint8_t gAt[] = {0x70,
                       RING(50, 54, 16, 20),
                       LINE(0x00, 66, 34, 66, 62),
                       ARC(0, 81, 62, 15, 14, 64, -64),
                       ARC(0, 52, 54, 44, 44, 4, -112),
                       END};

// Both legs are cut level at the apex, so with a 16-unit pen the top lies at y 0 like that of an
// extended stem. The crossbar ends on the centre lines of the legs: at y 64 they are 34 * 56 / 80,
// about 24, either side of x 42.
const uint8_t gA[] = {0x5C, LINE(0x44, 42, 8, 8, 88), LINE(0x44, 42, 8, 76, 88),
                      LINE(0x00, 18, 64, 66, 64), END};
// The bars are flat because the stem covers their left ends and the bowls continue from their
// right ends. The middle bar runs to x 48 for the wider lower bowl and so passes the upper bowl's
// end at x 44.
const uint8_t gB[] = {0x58,
                      LINE(0x11, 8, 8, 8, 88),
                      LINE(0x00, 8, 8, 44, 8),
                      ARC(0, 44, 28, 20, 20, -32, 64),
                      LINE(0x00, 8, 48, 48, 48),
                      ARC(0, 48, 68, 24, 20, -32, 64),
                      LINE(0x00, 8, 88, 48, 88),
                      END};
// The sweep from 16 to 112 leaves a quarter turn open, centred on the right. Both ends are free,
// hence both extensions.
const uint8_t gC[] = {0x60, ARC(3, 44, 48, 36, 40, 16, 96), END};
const uint8_t gD[] = {0x5C,
                      LINE(0x11, 8, 8, 8, 88),
                      LINE(0x00, 8, 8, 40, 8),
                      ARC(0, 40, 48, 36, 40, -32, 64),
                      LINE(0x00, 8, 88, 40, 88),
                      END};
const uint8_t gE[] = {0x50,
                      LINE(0x11, 8, 8, 8, 88),
                      LINE(0x00, 8, 8, 64, 8),
                      LINE(0x00, 8, 48, 56, 48),
                      LINE(0x00, 8, 88, 64, 88),
                      END};
const uint8_t gF[] = {0x50, LINE(0x11, 8, 8, 8, 88), LINE(0x00, 8, 8, 64, 8),
                      LINE(0x00, 8, 48, 56, 48), END};
// The arc starts at the right, (80, 48), where the bar's extended end fills the corner. Its free
// upper end alone is extended.
const uint8_t gG[] = {0x60, ARC(2, 44, 48, 36, 40, 0, 112), LINE(0x01, 48, 48, 80, 48), END};
const uint8_t gH[] = {0x58, LINE(0x11, 8, 8, 8, 88), LINE(0x11, 72, 8, 72, 88),
                      LINE(0x00, 8, 48, 72, 48), END};
const uint8_t gI[] = {0x20, LINE(0x11, 8, 8, 8, 88), END};
const uint8_t gJ[] = {0x48, LINE(0x10, 56, 8, 56, 64), ARC(0, 32, 64, 24, 24, 0, 64), END};
// The leg starts at (30, 42), close to the arm's centre line, so its flat end is buried in the
// arm. The arm's own flat end is buried in the stem.
const uint8_t gK[] = {0x54, LINE(0x11, 8, 8, 8, 88), LINE(0x04, 8, 60, 70, 8),
                      LINE(0x04, 30, 42, 74, 88), END};
const uint8_t gL[] = {0x50, LINE(0x11, 8, 8, 8, 88), LINE(0x00, 8, 88, 64, 88), END};
// The diagonals meet at (52, 76) and share a level cut half a pen lower, so the point stays above
// the feet of the stems.
const uint8_t gM[] = {0x70,
                      LINE(0x11, 8, 8, 8, 88),
                      LINE(0x11, 96, 8, 96, 88),
                      LINE(0x04, 8, 8, 52, 76),
                      LINE(0x40, 52, 76, 96, 8),
                      END};
const uint8_t gN[] = {0x58, LINE(0x11, 8, 8, 8, 88), LINE(0x11, 72, 8, 72, 88),
                      LINE(0x00, 8, 8, 72, 88), END};
const uint8_t gO[] = {0x64, RING(46, 48, 38, 40), END};
const uint8_t gP[] = {0x54,
                      LINE(0x11, 8, 8, 8, 88),
                      LINE(0x00, 8, 8, 44, 8),
                      ARC(0, 44, 30, 24, 22, -32, 64),
                      LINE(0x00, 8, 52, 44, 52),
                      END};
const uint8_t gQ[] = {0x64, RING(46, 48, 38, 40), LINE(0x04, 54, 68, 84, 96), END};
// The bowl matches that of P. The leg starts where the bowl returns to its bar, at (44, 52).
const uint8_t gR[] = {0x58,
                      LINE(0x11, 8, 8, 8, 88),
                      LINE(0x00, 8, 8, 44, 8),
                      ARC(0, 44, 30, 24, 22, -32, 64),
                      LINE(0x00, 8, 52, 44, 52),
                      LINE(0x04, 44, 52, 72, 88),
                      END};
// Drawn as two arcs from the shared point (38, 46) outwards, so extending the end of each arc
// lengthens the two free tips and leaves the join alone.
const uint8_t gS[] = {0x54, ARC(2, 38, 27, 26, 19, 32, 80), ARC(2, 38, 67, 30, 21, -32, 80), END};
const uint8_t gT[] = {0x50, LINE(0x00, 6, 8, 70, 8), LINE(0x01, 38, 8, 38, 88), END};
const uint8_t gU[] = {0x58, LINE(0x10, 8, 8, 8, 56), LINE(0x10, 72, 8, 72, 56),
                      ARC(0, 40, 56, 32, 32, 0, 64), END};
const uint8_t gV[] = {0x58, LINE(0x44, 6, 8, 40, 88), LINE(0x44, 74, 8, 40, 88), END};
const uint8_t gW[] = {0x74,
                      LINE(0x44, 4, 8, 30, 88),
                      LINE(0x44, 30, 88, 56, 8),
                      LINE(0x44, 56, 8, 82, 88),
                      LINE(0x44, 82, 88, 108, 8),
                      END};
const uint8_t gX[] = {0x54, LINE(0x44, 8, 8, 72, 88), LINE(0x44, 72, 8, 8, 88), END};
// The stem starts at y 44, 4 above the point where the arms meet, so that it overlaps their flat
// ends.
const uint8_t gY[] = {0x54, LINE(0x40, 6, 8, 40, 48), LINE(0x40, 74, 8, 40, 48),
                      LINE(0x01, 40, 44, 40, 88), END};
// Cap 10 fills the pen's box at each corner and the bars extend into the same box, which keeps
// both corners square.
const uint8_t gZ[] = {0x50, LINE(0x01, 8, 8, 68, 8), LINE(0xAA, 68, 8, 8, 88),
                      LINE(0x10, 8, 88, 68, 88), END};

const uint8_t gLBracket[] = {0x2C, LINE(0x11, 12, 4, 12, 100), LINE(0x00, 12, 4, 36, 4),
                             LINE(0x00, 12, 100, 36, 100), END};
const uint8_t gBackslash[] = {0x38, LINE(0x44, 8, 8, 48, 88), END};
const uint8_t gRBracket[] = {0x2C, LINE(0x11, 28, 4, 28, 100), LINE(0x00, 4, 4, 28, 4),
                             LINE(0x00, 4, 100, 28, 100), END};
const uint8_t gCaret[] = {0x48, LINE(0x04, 8, 44, 32, 12), LINE(0x40, 32, 12, 56, 44), END};
const uint8_t gUnderscore[] = {0x48, LINE(0x00, 4, 100, 68, 100), END};
const uint8_t gGrave[] = {0x28, LINE(0x00, 8, 8, 24, 24), END};

// The upper arc runs from the upper left over the top to angle 128, the rightmost point (56, 50),
// where the stem begins. The ring beneath is lower than a full bowl, from y 52 to 88.
const uint8_t ga[] = {0x4C, RING(32, 70, 24, 18), ARC(0, 32, 50, 24, 18, 80, 48),
                      LINE(0x01, 56, 50, 56, 88), END};
// The bowl's leftmost point lies on the stem's centre line at x 8. The letters d, g, o, p and q
// use the same ring, so a change to it belongs in all of them.
const uint8_t gb[] = {0x4C, LINE(0x11, 8, 8, 8, 88), RING(32, 60, 24, 28), END};
const uint8_t gc[] = {0x48, ARC(3, 32, 60, 24, 28, 16, 96), END};
const uint8_t gd[] = {0x4C, LINE(0x11, 56, 8, 56, 88), RING(32, 60, 24, 28), END};
// The arc ends at 16 + 112 = 128, the right end of the bar at (56, 60). Just its start, the free
// tip at the lower right, is extended.
const uint8_t ge[] = {0x48, LINE(0x00, 8, 60, 56, 60), ARC(1, 32, 60, 24, 28, 16, 112), END};
const uint8_t gf[] = {0x34, ARC(2, 40, 24, 20, 16, 64, 40), LINE(0x01, 20, 24, 20, 88),
                      LINE(0x00, 4, 32, 44, 32), END};
const uint8_t gg[] = {0x4C, LINE(0x10, 56, 32, 56, 88), RING(32, 60, 24, 28),
                      ARC(2, 32, 88, 24, 18, 0, 56), END};
// The arch is a half turn from (8, 56) over the top to (56, 56), and the right leg continues from
// there. The letter n uses the same arch.
const uint8_t gh[] = {0x4C, LINE(0x11, 8, 8, 8, 88), ARC(0, 32, 56, 24, 24, 64, 64),
                      LINE(0x01, 56, 56, 56, 88), END};
const uint8_t gi[] = {0x20, LINE(0x11, 8, 32, 8, 88), DOT(8, 14, 0, 0), END};
const uint8_t gj[] = {0x30, LINE(0x10, 24, 32, 24, 92), ARC(2, 12, 92, 12, 14, 0, 56),
                      DOT(24, 14, 0, 0), END};
const uint8_t gk[] = {0x44, LINE(0x11, 8, 8, 8, 88), LINE(0x40, 52, 32, 8, 72),
                      LINE(0x04, 24, 58, 56, 88), END};
const uint8_t gl[] = {0x20, LINE(0x11, 8, 8, 8, 88), END};
// Two arches of radius 20 put the three legs 40 apart, at x 8, 48 and 88.
const uint8_t gm[] = {0x68,
                      LINE(0x11, 8, 32, 8, 88),
                      ARC(0, 28, 56, 20, 24, 64, 64),
                      LINE(0x01, 48, 56, 48, 88),
                      ARC(0, 68, 56, 20, 24, 64, 64),
                      LINE(0x01, 88, 56, 88, 88),
                      END};
const uint8_t gn[] = {0x4C, LINE(0x11, 8, 32, 8, 88), ARC(0, 32, 56, 24, 24, 64, 64),
                      LINE(0x01, 56, 56, 56, 88), END};
const uint8_t go[] = {0x4C, RING(32, 60, 24, 28), END};
const uint8_t gp[] = {0x4C, LINE(0x11, 8, 32, 8, 106), RING(32, 60, 24, 28), END};
const uint8_t gq[] = {0x4C, LINE(0x11, 56, 32, 56, 106), RING(32, 60, 24, 28), END};
const uint8_t gr[] = {0x38, LINE(0x11, 8, 32, 8, 88), ARC(2, 32, 60, 24, 28, 64, 40), END};
const uint8_t gs[] = {0x44, ARC(2, 30, 46, 20, 14, 32, 80), ARC(2, 30, 74, 22, 14, -32, 80), END};
// The negative sweep takes the foot from (20, 72) down and to the right; a positive one would curl
// upwards over the top.
const uint8_t gt[] = {0x34, LINE(0x10, 20, 12, 20, 72), ARC(2, 36, 72, 16, 16, 64, -40),
                      LINE(0x00, 4, 32, 44, 32), END};
const uint8_t gu[] = {0x4C, LINE(0x11, 56, 32, 56, 88), LINE(0x10, 8, 32, 8, 64),
                      ARC(0, 32, 64, 24, 24, 0, 64), END};
const uint8_t gv[] = {0x48, LINE(0x44, 6, 32, 32, 88), LINE(0x44, 58, 32, 32, 88), END};
const uint8_t gw[] = {0x64,
                      LINE(0x44, 4, 32, 26, 88),
                      LINE(0x44, 26, 88, 48, 32),
                      LINE(0x44, 48, 32, 70, 88),
                      LINE(0x44, 70, 88, 92, 32),
                      END};
const uint8_t gx[] = {0x44, LINE(0x44, 8, 32, 58, 88), LINE(0x44, 58, 32, 8, 88), END};
// The long stroke passes close to (32, 88) on its way down to y 106, so the short arm ends flat
// inside it.
const uint8_t gy[] = {0x48, LINE(0x40, 6, 32, 32, 88), LINE(0x44, 58, 32, 24, 106), END};
const uint8_t gz[] = {0x44, LINE(0x01, 8, 32, 56, 32), LINE(0xAA, 56, 32, 8, 88),
                      LINE(0x10, 8, 88, 56, 88), END};

// The pieces form one chain from the upper tip to the lower: (36, 4), (24, 16), (24, 40), the
// point at (12, 52), (24, 64), (24, 88) and (36, 100). Each must meet its neighbour exactly, since
// the ends are not extended.
const uint8_t gLBrace[] = {0x30,
                           ARC(0, 36, 16, 12, 12, 64, 32),
                           LINE(0x00, 24, 16, 24, 40),
                           ARC(0, 12, 40, 12, 12, 0, 32),
                           ARC(0, 12, 64, 12, 12, -32, 32),
                           LINE(0x00, 24, 64, 24, 88),
                           ARC(0, 36, 88, 12, 12, 64, -32),
                           END};
const uint8_t gBar[] = {0x20, LINE(0x00, 8, 4, 8, 100), END};
// The left brace mirrored by x to 40 - x, so the upright moves from 24 to 16 and the point from 12
// to 28.
const uint8_t gRBrace[] = {0x30,
                           ARC(0, 4, 16, 12, 12, -32, 32),
                           LINE(0x00, 16, 16, 16, 40),
                           ARC(0, 28, 40, 12, 12, 64, -32),
                           ARC(0, 28, 64, 12, 12, -32, -32),
                           LINE(0x00, 16, 64, 16, 88),
                           ARC(0, 4, 88, 12, 12, 0, 32),
                           END};
// The arcs meet at (36, 56). Opposite sweeps send the first over its centre and the second under,
// which makes the wave.
const uint8_t gTilde[] = {0x50, ARC(0, 22, 56, 14, 10, 64, 64), ARC(0, 50, 56, 14, 10, 64, -64),
                          END};

const uint8_t gCopyright[] = {0x70, RING(52, 48, 44, 44), ARC(3, 54, 48, 20, 22, 16, 96), END};
// Capitals with umlauts are shortened so that the dots stay in the cell.
const uint8_t gAUml[] = {0x5C,
                         LINE(0x44, 42, 22, 8, 88),
                         LINE(0x44, 42, 22, 76, 88),
                         LINE(0x00, 19, 68, 65, 68),
                         DOT(26, 4, 0, 0),
                         DOT(58, 4, 0, 0),
                         END};
// The ring is flattened rather than moved: 55 - 33 = 22 is its top and 55 + 33 = 88 keeps it on
// the baseline. The dots sit 16 either side of its centre.
const uint8_t gOUml[] = {0x64, RING(46, 55, 38, 33), DOT(30, 4, 0, 0), DOT(62, 4, 0, 0), END};
const uint8_t gUUml[] = {0x58,
                         LINE(0x10, 8, 22, 8, 56),
                         LINE(0x10, 72, 22, 72, 56),
                         ARC(0, 40, 56, 32, 32, 0, 64),
                         DOT(24, 4, 0, 0),
                         DOT(56, 4, 0, 0),
                         END};
// Stem, upper arc and lower arc form one line through (8, 28) and (30, 48). The lower arc stops
// just past its bottom, and that free end is extended.
const uint8_t gSz[] = {0x4C, LINE(0x01, 8, 28, 8, 88), ARC(0, 30, 28, 22, 20, 64, 96),
                       ARC(2, 30, 68, 26, 20, -32, 72), END};
// The letter is the plain a unchanged, with dots at y 14 as on i and j, 14 either side of x 32.
const uint8_t gaUml[] = {0x4C,
                         RING(32, 70, 24, 18),
                         ARC(0, 32, 50, 24, 18, 80, 48),
                         LINE(0x01, 56, 50, 56, 88),
                         DOT(18, 14, 0, 0),
                         DOT(46, 14, 0, 0),
                         END};
const uint8_t goUml[] = {0x4C, RING(32, 60, 24, 28), DOT(18, 14, 0, 0), DOT(46, 14, 0, 0), END};
const uint8_t guUml[] = {0x4C,
                         LINE(0x11, 56, 32, 56, 88),
                         LINE(0x10, 8, 32, 8, 64),
                         ARC(0, 32, 64, 24, 24, 0, 64),
                         DOT(18, 14, 0, 0),
                         DOT(46, 14, 0, 0),
                         END};

#undef LINE
#undef ARC
#undef RING
#undef DOT
#undef BLOB
#undef END

}  // namespace

// The position in the list is the character code, so gA must stay at 65 and gaUml at 228. Leaving
// out an entry still compiles: later glyphs move down one code and the last slot becomes null. The
// extern declaration in the header gives the table external linkage, which a const array at
// namespace scope would otherwise lack.
const uint8_t* const kVBIGlyphs[256] = {
    // 0-31: control codes
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr,
    // 32-63
    gSpace, gExclam, gQuote, gHash, gDollar, gPercent, gAmp, gApos, gLParen, gRParen, gStar, gPlus,
    gComma, gMinus, gPeriod, gSlash, gDigit0, gDigit1, gDigit2, gDigit3, gDigit4, gDigit5, gDigit6,
    gDigit7, gDigit8, gDigit9, gColon, gSemicolon, gLess, gEqual, gGreater, gQuestion,
    // 64-95
    gAt, gA, gB, gC, gD, gE, gF, gG, gH, gI, gJ, gK, gL, gM, gN, gO, gP, gQ, gR, gS, gT, gU, gV, gW,
    gX, gY, gZ, gLBracket, gBackslash, gRBracket, gCaret, gUnderscore,
    // 96-127
    gGrave, ga, gb, gc, gd, ge, gf, gg, gh, gi, gj, gk, gl, gm, gn, go, gp, gq, gr, gs, gt, gu, gv,
    gw, gx, gy, gz, gLBrace, gBar, gRBrace, gTilde, nullptr,
    // 128-255: Latin-1, only the copyright sign and the German letters
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, gCopyright, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 168-175
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, gAUml,
    nullptr, nullptr, nullptr,  // 192-199
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, gOUml, nullptr,                    // 208-215
    nullptr, nullptr, nullptr, nullptr, gUUml, nullptr, nullptr, gSz,      // 216-223
    nullptr, nullptr, nullptr, nullptr, gaUml, nullptr, nullptr, nullptr,  // 224-231
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, goUml, nullptr,                    // 240-247
    nullptr, nullptr, nullptr, nullptr, guUml, nullptr, nullptr, nullptr,  // 248-255
};
