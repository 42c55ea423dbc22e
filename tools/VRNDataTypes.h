// What the data tools know of each resource type, one row a type: the dump
// tool's one-line summary and, for types that have a text form in the
// content sources, how a line becomes a resource.
//
// Adding a type: write its Summary (and, when content sources name it, its
// Parse) beside the other types of its library and add its row to that
// file's table; FindDataType asks every table.
#pragma once

#include <string>

class yRes;
class VRNDataFile;
class VRNDataSource;

struct VRNDataType {
    const char* type;
    // The record's data after its type and name, as text.
    std::string (*summary)(yRes* res);
    // Makes and adds the resource of one source line
    //   [keep] <type> <name> <fields...>
    // whose fields start at word `first`; null when there is no text form.
    bool (*parse)(VRNDataSource* source, size_t first, VRNDataFile* file, const std::string& name,
                  bool keep);
};

// The rows of one group of types.
struct VRNDataTypeRows {
    const VRNDataType* rows;
    size_t count;
};

const VRNDataType* FindDataType(const char* type);

// One line per record: "<type> <name>[ keep] <summary>".
std::string DumpRecord(yRes* res);

// Reads a records source: "file <base name> [sound]" starts a file, then
// "include <base name>", "before <base name>" (loaded first into the same
// manager), "expect <name> <type>" and one record a line.
class VRNDataBuilder;
bool ReadRecordsSource(VRNDataBuilder* builder, const std::string& path);
