// The resource manager: a type registry, the resource files loaded into it
// (reference-counted, identified by base name) and every resource they
// defined. Each user makes its own manager with the drivers its resources
// need and releases it when done.
//
// Resource file (".yrb" plain, ".yrc" through the coded stream):
//   includes:  { byte 1, coded path (relative to the including file's folder) }
//   byte 0
//   records:   { byte keep, coded type name, the type's data (coded name first) }
//   byte 0, coded "endoffile"
#pragma once

#include <cstdint>

#include "lib/base/yList.h"
#include "lib/base/yPath.h"
#include "lib/res/yRes.h"

class yGraphics;
class ySoundDrv;

// Makes a new, unread resource object of one type; null when memory is short.
typedef yRes* (*yResFactory)();

// Resource file kinds.
constexpr int kResFilePlain = 1;  // ".yrb"
constexpr int kResFileCoded = 2;  // ".yrc"

// Longest include path a reader takes.
constexpr int kMaxIncludeName = 254;

struct yResType : yNode<yResType> {
    char* typeName = nullptr;
    yResFactory factory = nullptr;
};

struct yResInclude : yNode<yResInclude> {
    yResFile* file = nullptr;
    // The path as read from the including file (relative to its folder);
    // SaveResFile writes it back unchanged.
    char* text = nullptr;
};

class yResFile : public yNode<yResFile> {
public:
    yResFile() = default;
    yResFile(const yResFile&) = delete;
    yResFile& operator=(const yResFile&) = delete;
    virtual ~yResFile();

    // Appended to the manager's file list with refcount 0.
    bool Init(yResManager* manager, const char* name, int kind);
    // slot 0: destroys this file's resources (last first), leaves the file
    // list, releases the includes (last first), frees the names.
    virtual void Done();
    bool SetName(const char* name);
    void SetKind(int kind) { this->kind = kind; }

    // The path as given to load or create, without its extension.
    char* name = nullptr;
    // Its absolute form (taken when the file was made), where SaveResFile
    // writes, whatever the working directory is then.
    char* path = nullptr;
    yResManager* manager = nullptr;
    int32_t kind = 0;
    int32_t refcount = 0;
    yList<yResInclude> includes;
};

class yResManager {
public:
    yResManager() = default;
    yResManager(const yResManager&) = delete;
    yResManager& operator=(const yResManager&) = delete;
    virtual ~yResManager();

    bool Init(yGraphics* graphics, ySoundDrv* sound);
    // slot 0: releases every file, then empties the registry
    virtual void Done();

    bool RegisterType(yResFactory factory, const char* typeName);

    bool LoadResFile(const char* path, yResFile** out);
    bool CreateResFile(const char* path, yResFile** out);
    void ReleaseResFile(yResFile* file);
    void ReleaseAll();

    // Lookups raise the found resource's refcount; the holder takes it back.
    yRes* FindResAny(const char* name);
    // type is a prefix of the resource's type name ("" matches every type).
    yRes* FindRes(const char* name, const char* type);
    bool GetRes(yRes** out, const char* name, const char* type);
    void FreeUnused();

    // name must end in ".yrb" or ".yrc" (cut off in place).
    static bool CheckFileName(char* name, int* kind);
    // name must hold 4 more characters.
    static void AppendExtension(char* name, int kind);

    bool SaveResFile(yResFile* file, int method);
    void MergeIncludes(yResFile* file);
    bool DuplicateRes(yRes* res, const char* newName, yRes** out);

    yGraphics* graphics = nullptr;
    ySoundDrv* sound = nullptr;
    yList<yResType> registry;
    yList<yResFile> files;
    yList<yRes> resources;

    // Name index over the resource list (maintained by yRes::Init/Unlink).
    void IndexAdd(yRes* res);
    void IndexRemove(yRes* res);

private:
    bool LoadInFolder(const char* baseWithExt, int kind, yResFile* file);
    yResType* FindType(const char* typeName);

    yRes** buckets = nullptr;
    uint32_t bucketCount = 0;
    uint32_t indexed = 0;
};

// New manager with the 28 resource types registered (lib's own, then the
// engine's through the hook); on failure *out = null and false.
bool CreateResManager(yResManager** out, yGraphics* graphics, ySoundDrv* sound);

// lib's types ("long" ... "texture", "segattribute"), defined with them.
bool RegisterLibResTypes(yResManager* manager);

// Set by the program before it makes managers: registers the 3D engine's
// types ("obj_transform" ... "obj_sky_with_stars"). Null: none.
extern bool (*RegisterEngineResTypes)(yResManager* manager);
