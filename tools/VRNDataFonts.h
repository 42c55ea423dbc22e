// The game's bitmap fonts, rendered from the built-in vector glyphs into
// glyph resources ("<prefix><two lower-case hex digits>") of the
// screen-size files. The source names the fonts and the sizes per file:
//   font <prefix> <menu|dash> <text|dial|digits> <opaque|keyed> ink R G B paper R G B
//   after <base name>     (the file the game loads first into the same manager)
//   size <base name> <menu: size xScale penX penY> <dash: size xScale penX penY>
#pragma once

#include <string>

class VRNDataBuilder;

bool ReadFontsSource(VRNDataBuilder* builder, const std::string& path);
