// The players' cars, built in code from a few materials into a file the
// source names:
//   file <base name>
//   car <n> <paint> <stripe> <glass> <trim> <tyre> <hub> <hub dark>
// Each car is "car<n>": an "obj_set" of its body (convex "obj_polyhedra"
// pieces in cm, y forward, z up, origin at the centre of mass) and the four
// wheel transforms "car<n>_wheel_fl|fr|rl|rr" over one wheel. The light
// faces use "tx_car<n>_headlight|rearlight|brakelight|reversinglight",
// which must be defined before.
#pragma once

#include <string>

class VRNDataBuilder;

bool ReadCarsSource(VRNDataBuilder* builder, const std::string& path);
