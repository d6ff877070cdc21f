#pragma once
// The outside modules that give the object-info object of an object kind, and its lookup.
#include <cstdint>
#include <string>

class ObjectInfoSource;

// One record of the module table: object kind, module file name, export name (empty:
// "NewObiektInfoAbstract"); a kind of 0 ends the table.
struct TObjectInfoModule {
    std::uint8_t kind;
    char module[255];
    char exportName[255];
};
static_assert(sizeof(TObjectInfoModule) == 511);

extern const TObjectInfoModule ObjectInfoModules[];

// Loads the module and takes the object it exports under the name; null, after the error box,
// when the module does not load or lacks the export. The object's two texts get the names used.
ObjectInfoSource* LoadObjectInfoFactory(const std::string& module, std::string exportName);
// Whether the table has a module for an object kind.
bool HasObjectInfoModule(std::uint8_t kind);
// The first object the table gives for an object kind (null when none; boxes as above).
ObjectInfoSource* FindObjectInfoSource(std::uint8_t kind);
