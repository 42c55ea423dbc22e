// The data tools' rows for the flat-polygon, polyhedra and water segments
// and the skies: the dump tool's summaries and one-line text forms. "-"
// stands for no replacement or dry variant; every name must be defined
// before. Materials are drawn with the mapping (0, 0)-(0, 64) unless a side
// gives its own.
//
//   obj_seg_flat_poly <name> <attribute> <cell size> <detail> <texture> <replacement|->
//                     { <x> <y> } { | <side> { <index> } }
//   obj_seg_polyhedra <name> <attribute> <cell size> <detail> <texture> <replacement|->
//                     { <x> <y> <z> <height mode> } { | <side> <normal vertex> { <index> } }
//   obj_seg_water <name> <attribute> <cell size> <detail> <texture> <replacement|->
//                 <dry variant|-> <shore height> <dry> <shore> <under> <top> <bottom>
//   obj_sky <name> <radius> <height> <drop> <floor> <scale x> <scale y>
//           <band> <length unit> <height unit> <ceiling> <scale x> <scale y>
//           <drawn height> <segments 3-32> <dome rings 0-16>
//   obj_sky_with_stars <name> <the sky's fields> <stars> R G B <distance>
//                      <smallest> <largest> <lowest height> <seed> everywhere | key R G B
// where <side> is "<material> <anchor a> <anchor b> <tu a> <tv a> <tu b> <tv b>"
// (positions within the outline and their differing texture coordinates),
// points of flat polygons are fractions of the cell and polyhedra points are
// in cell units with the segment's height modes.
#pragma once

struct VRNDataTypeRows;

// The rows of these types.
extern const VRNDataTypeRows kSegmentDataTypes;
