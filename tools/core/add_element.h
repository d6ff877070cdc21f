#pragma once
// Adding a new map object and asking for its attributes: the services the drawing tools call.
// The windows that ask (the digitising window's check, the operat window, the attribute tool)
// lend their parts here, so the tools below them need not include them.
#include <cstdint>
#include <string>

class TMBElement;
class TMBFile;
class TVFrm;
using filefposTYP = std::uint32_t;

// Adds el (mode 1: the drawing stores a copy; 0: it takes el over on success). pos := the new
// position (0 none). Starts the attribute tool on the new object when the digitising window asks for
// attributes. Returns whether the drawing gave the element a position.
bool AddElementAskAttributes(TMBElement* el, TMBFile* drawing, filefposTYP& pos, int mode, filefposTYP source,
                             bool noAsking, const std::string& returnTool = {});
// Starts the attribute tool on an element; 1 when a tool became current, else 0.
int StartAttributeTool(TMBFile* drawing, TVFrm* view, TMBElement* el, const std::string& returnTool);
// Starts the attribute tool to place a description of one attribute; 1 when started, else 0.
int StartAttributeDescription(TMBElement* el, std::uint16_t attrId, const std::string& text,
                              const std::string& returnTool, TVFrm* view, TMBFile* drawing);
// Object types of building parts (a new one joins the group of its building).
bool IsBuildingPartType(int type);
// Gives the new element the group of a building or building part when the active object type is
// a building part; false when not.
bool CopyGroupToNewElement(TMBFile* drawing, filefposTYP pos, filefposTYP source);
// Whether the digitising window's "Uzupełnienie atrybutów" is checked.
bool AskAttributesChecked();
// A cable or pipe description turned into attributes by the dictionary; false when it was not
// (codes up to 990 succeed; 4504 and 4507 ask first, other codes say why).
class TVQAtryb;
bool ConvertCableDescription(const std::string& text, TVQAtryb& attributes, std::uint16_t type, bool keepText);

// The parts the windows above lend; each returns true so it can initialise a constant.
using TAskAttributesChecked = bool (*)();
using TEditOperat = void (*)(TMBElement* element);
using TStartAttributeTool = bool (*)(TMBFile* drawing, TVFrm* view, TMBElement* element, const std::string& previous);
// Fills the attribute tool just started ("atryb") to describe one attribute; false when it is not current.
using TDescribeAttribute = bool (*)(TMBElement* element, std::uint16_t attrId, const std::string& text,
                                    const std::string& returnTool);
bool LendAskAttributesChecked(TAskAttributesChecked checked);
bool LendOperatEditor(TEditOperat edit);
bool LendAttributeTool(TStartAttributeTool start, TDescribeAttribute describe);
