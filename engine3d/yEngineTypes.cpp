#include "engine3d/yEngineTypes.h"

#include "lib/res/yResManager.h"

namespace {

struct yEngineType {
    const char* name;
    yResFactory factory;
};

// One row a type, in the registry's order. A type fills in its factory when
// it is built; until then a file naming it fails as an unknown type.
const yEngineType kEngineTypes[] = {
    {"obj_transform", nullptr},
    {"obj_rotanim", nullptr},
    {"obj_zline", nullptr},
    {"obj_zpolygon", nullptr},
    {"obj_xzpolygon", nullptr},
    {"obj_set", nullptr},
    {"obj_set_sorted", nullptr},
    {"obj_sidebyside", nullptr},
    {"obj_zpolyhedra", nullptr},
    {"obj_polyhedra", nullptr},
    {"obj_arrayofseg", nullptr},
    {"obj_seg_tex", nullptr},
    {"obj_seg_flat_poly", nullptr},
    {"obj_seg_polyhedra", nullptr},
    {"obj_seg_water", nullptr},
    {"obj_sky", nullptr},
    {"obj_sky_with_stars", nullptr},
};

}  // namespace

bool RegisterEngineTypes(yResManager* manager)
{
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
