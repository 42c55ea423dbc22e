// The data builder's core: resource files filled in code, written with the
// library's own writers into a staging folder under their final base names,
// validated there, and moved into the resource folder only when every file
// is whole and valid.
//
// Validation loads each file as the game does: with exactly the drivers the
// game gives its manager (a sound record in a file loaded without a sound
// driver fails), after the files the game loads into the same manager first
// (so a name in both is "double defined"); every name the game looks up must
// be found with its type, and a save of the loaded file must give back the
// bytes that were written.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "lib/dev/ySoundDrv.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"

class yRes;

// One resource file being built.
class VRNDataFile {
public:
    VRNDataFile() = default;
    ~VRNDataFile();
    VRNDataFile(const VRNDataFile&) = delete;
    VRNDataFile& operator=(const VRNDataFile&) = delete;

    // Registers res (made with new, not yet named) under name in this file;
    // a name used twice fails as "double defined resource". The file owns
    // res from here on, also when this fails.
    bool Add(yRes* res, const char* name, bool keep = false);
    // A name and type prefix the game looks up in this file.
    void Expect(const std::string& name, const std::string& type);
    // An include written at the start (a base name in the same folder).
    void Include(const std::string& baseName) { includes.push_back(baseName); }

    yResFile* GetFile() const { return file; }
    yResManager* GetManager() const { return manager; }

    std::string baseName;  // with extension, as the game opens it
    bool withSound = false;
    // Files the game loads into the same manager before this one.
    std::vector<std::string> loadedBefore;
    std::vector<std::string> includes;
    struct Lookup {
        std::string name, type;
    };
    std::vector<Lookup> lookups;
    // A level map's "drive" line: its grid's drivable cells (j * N + i) and
    // the factor of the flag tour that the one-player time must reach.
    struct Tour {
        std::string grid, where;  // where: "<map>:<line>"
        float factor = 1.0f;
        int size = 0;
        std::vector<uint8_t> drivable;
    };
    std::vector<Tour> tours;

private:
    friend class VRNDataBuilder;
    yResManager* manager = nullptr;
    yResFile* file = nullptr;
};

class VRNDataBuilder {
public:
    VRNDataBuilder() = default;
    ~VRNDataBuilder();
    VRNDataBuilder(const VRNDataBuilder&) = delete;
    VRNDataBuilder& operator=(const VRNDataBuilder&) = delete;

    // Both folders are made when missing; the staging folder must be on the
    // same file system as the resource folder.
    bool Init(const std::string& resDir, const std::string& stagingDir);

    // A new empty file; withSound: the game's manager for it has a sound
    // driver. Null with the error text on failure.
    VRNDataFile* NewFile(const std::string& baseName, bool withSound);
    VRNDataFile* FindFile(const std::string& baseName);

    // Writes every file into the staging folder, validates each and, when
    // all are good, moves them into the resource folder. On failure nothing
    // in the resource folder has changed and the staged files are gone.
    bool Finish();

    // The headless drivers: the game's bitmap and sample stream forms.
    yGraphics16* GetGraphics() { return &graphics; }
    ySoundDrv16* GetSound() { return &sound; }

    // Also writes a plain ".yrb" copy of every ".yrc" file, for debugging
    // (validated the same way).
    void SetPlainCopies(bool on) { plainCopies = on; }

    // Coding method of the ".yrc" files.
    static constexpr int kMethod = 2;

private:
    // name: the data's base name or its plain copy's.
    bool Write(VRNDataFile* data, const std::string& name, std::vector<uint8_t>* bytes);
    bool Validate(VRNDataFile* data, const std::string& name, const std::vector<uint8_t>& bytes);
    std::string Staged(const std::string& baseName) const { return staging + "/" + baseName; }
    void RemoveStaged();
    bool MoveIntoPlace(const std::vector<std::pair<VRNDataFile*, std::string>>& outputs);

    yGraphics16 graphics;
    ySoundDrv16 sound;
    std::string res;
    std::string staging;
    std::vector<VRNDataFile*> files;
    std::vector<std::string> staged;
    bool plainCopies = false;
};

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes);
