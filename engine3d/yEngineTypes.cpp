/*
 * Ties the type names used in resource files to the functions that create the engine's objects.
 * InstallEngineTypes stores RegisterEngineTypes in the resource manager's hook; when the hook is
 * called with a manager, the table is walked and its rows are handed over one by one. The hook has
 * to be set before a manager is made, or that manager would not learn these names from it.
 */
#include "engine3d/yEngineTypes.h"

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObjRotAnim.h"
#include "engine3d/yObjSegFlatPoly.h"
#include "engine3d/yObjSegPolyhedra.h"
#include "engine3d/yObjSegTex.h"
#include "engine3d/yObjSegWater.h"
#include "engine3d/yObjSet.h"
#include "engine3d/yObjSideBySide.h"
#include "engine3d/yObjSky.h"
#include "engine3d/yObjTransform.h"
#include "engine3d/yObjZLine.h"
#include "engine3d/yObjZPolygon.h"
#include "engine3d/yObjZPolyhedra.h"
#include "lib/res/yResManager.h"

namespace {

struct yEngineType {
    const char* name;
    yResFactory factory;
};

// One row a type, in the registry's order. A type fills in its factory when
// it is built; until then a file naming it fails as an unknown type.
const yEngineType kEngineTypes[] = {
    {"obj_transform", yObjTransform::NewInstance},
    {"obj_rotanim", yObjRotAnim::NewInstance},
    {"obj_zline", yObjZLine::NewInstance},
    {"obj_zpolygon", yObjZPolygon::NewInstance},
    {"obj_xzpolygon", yObjXZPolygon::NewInstance},
    {"obj_set", yObjSet::NewInstance},
    {"obj_set_sorted", yObjSetSorted::NewInstance},
    {"obj_sidebyside", yObjSideBySide::NewInstance},
    {"obj_zpolyhedra", yObjZPolyhedra::NewInstance},
    {"obj_polyhedra", yObjPolyhedra::NewInstance},
    {"obj_arrayofseg", yObjArrayOfSeg::NewInstance},
    {"obj_seg_tex", yObjSegTex::NewInstance},
    {"obj_seg_flat_poly", yObjSegFlatPoly::NewInstance},
    {"obj_seg_polyhedra", yObjSegPolyhedra::NewInstance},
    {"obj_seg_water", yObjSegWater::NewInstance},
    {"obj_sky", yObjSky::NewInstance},
    {"obj_sky_with_stars", yObjSkyWithStars::NewInstance},
};

}  // namespace

bool RegisterEngineTypes(yResManager* manager)
{
    // Stops at the first refused row; rows before it are not taken back. A row with a null factory
    // is passed over without failing.
    for (const yEngineType& type : kEngineTypes) {
        if (type.factory && !manager->RegisterType(type.factory, type.name))
            return false;
    }
    return true;
}

void InstallEngineTypes()
{
    RegisterEngineResTypes = RegisterEngineTypes;
}
