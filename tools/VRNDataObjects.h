// The data tools' rows for the 3D engine's scene object types: the dump
// tool's summaries and the content sources' text forms, one line a record.
// Numbers are blank-separated; "-" stands for no replacement; a named child
// or material must be defined before (here or in a file loaded earlier).
//
//   obj_zline <name> <length> <detail factor> R G B
//   obj_transform <name> <child> <scale> <axis x: x y z> <axis y: x y z> <translation: x y z>
//   obj_rotanim <name> <child> <period ms>
//   obj_set | obj_set_sorted <name> { <child> <offset x y z> }
//   obj_sidebyside <name> <plane point x y z> <plane normal x y z>
//                  <child1> <offset x y z> <child2> <offset x y z>
//   obj_zpolygon <name> <detail factor> <texture factor> <replacement|-> <side> { <x> <y> }
//   obj_xzpolygon <name> <detail factor> <texture factor> <replacement|-> <side> <side>
//                 { <x> <y> }     (front side, then back side)
//   obj_zpolyhedra <name> <detail factor> <texture factor> <replacement|-> { <x> <y> }
//                  { | <side> { <index> } }
//   obj_polyhedra <name> <detail factor> <texture factor> <replacement|-> { <x> <y> <z> }
//                 { | <side> <normal vertex> { <index> } }
// where <side> is "<material> <anchor a> <anchor b> <tu a> <tv a> <tu b> <tv b>": the
// texture coordinates (texels) at two positions of the outline, which must differ.
#pragma once

struct VRNDataTypeRows;

// The rows of the scene object types.
extern const VRNDataTypeRows kObjectDataTypes;
