// The data builder's text forms of the level types: flat materials,
// textured segments and level grids read from a level map.
//
// Record lines (in a records source such as levels.txt):
//   texture <name> R G B <grip> <rolling resistance> [unlit] [nocollision] [blended <percent>]
//           [pattern <kind> <width> <height> <seed> [R G B]]   (VRNDataTextures.h)
//   obj_seg_tex <name> <attribute> <material> <cell size> [<replacement segment>|-
//               { <object> <x> <y> <height above the ground> }]
//   obj_arrayofseg <name> <level map file, beside the source>
//
// A level map file: header lines, then the two character grids.
//   cell <edge, cm>      area <factor>      step <cm per height digit>
//   deck <height digit of the second layer's surfaces>
//   water <height digit of the first layer's second height, the water level>
//   drive <factor> <legend chars of the drivable cells>
//   legend <char> <segment> [<turn 0-3>] [over <segment> [<turn>]]
//   map <N>      N lines of N characters, the top line the highest j
//   heights      N + 1 lines of N + 1 digits 0-9 or a-z (10-35), vertices
// A legend with "over" puts its second segment on layer 1 at deck height
// (a bridge); the grid then has two layers. Floors follow the segments.
// No cell's corners may rise more than the cell's edge along an edge (a
// drop a car falls through), and no drivable cell's (its deck where it has
// one) more than a fifth of it.
// A map with a drive line is a game level: CheckLevelTimes refuses a file
// whose "oneplayertime" is below a nearest-first tour from the start cell
// ("segstartpoint") through every flag cell over the drivable cells, at
// 20 m/s, times the factor, and a start cell that is not flat.
#pragma once

#include <string>

class yRes;
class VRNDataFile;
class VRNDataSource;

bool ParseFlatTexture(VRNDataSource* source, size_t first, VRNDataFile* file,
                      const std::string& name, bool keep);
bool ParseSegTex(VRNDataSource* source, size_t first, VRNDataFile* file, const std::string& name,
                 bool keep);
bool ParseGrid(VRNDataSource* source, size_t first, VRNDataFile* file, const std::string& name,
               bool keep);

// The time check of every grid of the file read from a map with a drive
// line; false with "<map>:<line>: <reason>" as the error text.
bool CheckLevelTimes(VRNDataFile* file);

std::string SegTexText(yRes* res);
std::string GridText(yRes* res);
