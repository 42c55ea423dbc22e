// The pictures drawn in code from a few parameters each: the look's frame
// backdrops in the main file, and the mouse pointer and the hourglass in
// every screen-size file. The source:
//   face R G B                        (the colour the pictures are shaded around)
//   backdrop <file> <name> <width> <height> toward R G B from <mix> to <mix>
//       (the face mixed toward a colour, from the top-left to the bottom-right)
//   size <file> <pointer height> <hourglass height>
//   bubble <file> <side>              (the ring drawn where a car sinks)
//   icons <icon file> <main file>     (a file of level pictures, "vrnlicount")
//   icon <level file> <eye x y z> <target x y z> [view <m>] [light <factor>]
//       (the level's 320 x 240 picture "vrnli<n>", n its number in the main
//       file; every level of the main file needs one)
// The files must exist already (made by earlier sources).
#pragma once

#include <string>

class VRNDataBuilder;

bool ReadPicturesSource(VRNDataBuilder* builder, const std::string& path);
