// The 3D engine's resource types in the resource manager's type registry.
// lib/res knows nothing of the engine, so the program installs the engine's
// registration into the manager's hook before it makes any manager.
#pragma once

class yResManager;

// Registers every engine type that exists, in the registry's order.
bool RegisterEngineTypes(yResManager* manager);

// Sets the resource manager's hook to RegisterEngineTypes.
void InstallEngineTypes();
