// The game's sounds, made by deterministic synthesis into "sound" records
// (mono 16-bit) of a file the game loads with its sound driver. The source
// names the file and its playback rate, then one line per sound:
//   file <base name> <rate Hz>
//   engine <name> <rpm> <cylinders> <revolutions> <body Hz> <rasp> <peak>
//   squeal <name> <pitch Hz> <wobble Hz> <depth Hz> <noise> <seconds> <peak>
//   scrape <name> <low Hz> <high Hz> <grains per s> <seconds> <peak>
//   thump <name> <Hz> <seconds> <peak>
//   splash <name> <seconds> <peak>
//   crash <name> <seconds> <peak>
//   chime <name> <first Hz> <second Hz> <seconds> <peak>
//   expect <name> <type>
// Engines, squeals and scrapes are loops of whole periods; the others are
// one-shots that end in silence. Peaks are shares of full scale.
#pragma once

#include <string>

class VRNDataBuilder;

bool ReadSoundsSource(VRNDataBuilder* builder, const std::string& path);
