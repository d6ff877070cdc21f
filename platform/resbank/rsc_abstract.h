#pragma once
// The host's dictionary of object types, attributes, networks, land use and documents. The
// object belongs to libresbank.so (NewTRscAbstractStaticObiect); callers never free it.
#include <cstdint>
#include <string>
#include <vector>

class QObject;
class TOracleDataSet;
class TVQAtryb;
struct OperatLink;
struct DPoint2d;

// Parameters of an object type at the active scale (row of ULMA4.RSC_WARSTWY).
struct RscLayerParams {
    std::uint16_t objectType = 0;
    std::string name;
    int k1 = 0;
    std::uint8_t flags = 0;         // bit 3: no attribute definitions shown
    std::string command;            // placing command (a host key-in)
    int networkKind = 0;            // MZ_SLO_TYP_SIECI id, 0 none
    int networkIndex = 0;           // 1-based within the network's letters, 0 none
    bool symbols = false, lines = false, texts = false;
    std::string marks;              // type marks
    int decimals = 2;
    double step = 0;
    std::string attr7Default, attr19Default;
};

// Drawing parameters of an object type; -1 / empty / 0 mean unset.
struct RscFeature {
    int level = -1, color = -1, style = -1, weight = -1, cls = -1, font = -1, justification = -1;
    std::string cell;
    double textHeight = 0, textWidth = 0;
};

// {count, types}: object types related to another one.
struct RscTypeList {
    int count = 0;
    std::vector<std::uint16_t> types;
};

// A node of the object-type tree (neutral model; windows turn it into their own items).
struct RscTreeNode {
    int id = 0;
    int parent = 0;
    std::string text;
    std::uint16_t objectType = 0;  // 0 for a folder
};

// 44-byte precinct record: number, then the name at offset 24.
struct RscPrecinct {
    char number[24] = {};
    char name[20] = {};
};
static_assert(sizeof(RscPrecinct) == 44);

// Presentation record: 32 bytes, written as 64 hex digits.
struct RscPresentation {
    std::uint8_t bytes[32] = {};
};

class TRscAbstract {
public:
    // --- modes ---
    virtual int GetDataMode() = 0;  // 1 dictionary only, 2 with the register database
    virtual bool IsDatabaseMode() = 0;
    virtual int GetScale() = 0;
    virtual bool IsScaleDefined() = 0;
    // County origin, or the drawing's own origin when own is true; millimetres. False when unset.
    virtual bool GetGlobalOrigin(DPoint2d& p, bool own) = 0;

    // --- data sets (the caller frees them unless an owner takes them) ---
    // sql: a table name (fields, filter and sort make the select) or "/*SQL*/..." run as given.
    virtual TOracleDataSet* OpenDataSet(const std::string& sql, const std::string& fields, const std::string& filter,
                                        const std::string& sort, QObject* owner) = 0;
    virtual TOracleDataSet* GetRegisterDataSet(int kind, int a, int b) = 0;  // null without the register
    virtual std::vector<RscPrecinct> GetPrecinctList() = 0;
    // The first column of every row of a select of the dictionary; false when it fails.
    virtual bool FillIdList(const std::string& sql, std::vector<int>& ids) = 0;

    // --- object types ---
    virtual const RscLayerParams* GetLayerParams(std::uint16_t type) = 0;  // null when unknown
    virtual const RscFeature* GetFeature(std::uint16_t type) = 0;
    virtual std::string GetObjectTypeName(std::uint16_t type) = 0;
    virtual int GetK1Code(std::uint16_t type) = 0;
    virtual std::uint16_t GetObjectTypeByCode(int k1) = 0;
    virtual bool HasAttributeDefinitions(std::uint16_t type) = 0;
    virtual RscTypeList GetLayerList(std::uint16_t type) = 0;  // the types of RSC_LISTY list 3
    virtual std::vector<RscTreeNode> FillObjectTypeTree(int root) = 0;
    // Lets the user choose an object type (UI port); 0 when cancelled.
    virtual std::uint16_t ChooseLayer(std::uint16_t current) = 0;
    virtual std::vector<std::uint16_t> ObjectTypes() = 0;

    // --- networks, labels ---
    virtual bool IsUtilityLineType(std::uint16_t type) = 0;
    virtual int GetNetworkKind(std::uint16_t type) = 0;
    virtual int GetNetworkIndex(std::uint16_t type) = 0;
    // Pipes: water, sewer, gas and heat networks (kinds 1-4); cables: power and telecom (5, 6).
    virtual bool IsPipeType(std::uint16_t type) = 0;
    virtual bool IsCableType(std::uint16_t type) = 0;
    virtual std::string NetworkLetters() = 0;  // one letter per network kind, in id order
    virtual std::string GetLabelLetters(std::uint16_t type) = 0;
    virtual RscTypeList GetDescriptionLayer(std::uint16_t type) = 0;
    virtual std::uint16_t GetDescriptionType(std::uint16_t type, std::uint16_t attribute) = 0;
    // Drawing parameters of the description text of an attribute; null when it has none.
    virtual const RscFeature* GetDescriptionFeature(std::uint16_t type, std::uint16_t attribute) = 0;
    virtual std::string GetDictionaryText(std::uint16_t type) = 0;  // name of the type, "???" unknown
    virtual std::string GetNumberText(std::uint16_t type, int number) = 0;

    // --- attribute texts ---
    // mode 0 abbreviation, 1 name, 2 "abbreviation - name", 3 name; "" for an unknown code.
    virtual std::string FormatAttribute(std::uint16_t attribute, int code, int mode) = 0;
    virtual std::string GetAttributeCaption(std::uint16_t attribute, int mode) = 0;
    virtual std::string GetInfoText(std::uint16_t attribute) = 0;  // the attribute's name, "" unknown
    virtual bool CheckBuildingFunction(int code) = 0;              // a code of attribute 116
    // A text led by a building function: its first character is the abbreviation of a code of 116.
    virtual bool CheckBuildingFunction(const std::string& /*text*/) { return false; }
    virtual std::string FormatValue(std::uint16_t type, double value) = 0;  // the type's decimals
    virtual double RoundValue(std::uint16_t type, double value) = 0;        // the type's step, else decimals

    // --- descriptions: 0 ok, 4504 token count differs, 4507 value not in the list, 5000 unparsable ---
    // normalised: the description as the dictionary writes it, with the document signature (a
    // design-coordination one among them) the description began or ended with; "" on failure.
    virtual int ConvertDescriptionToAttributes(std::uint16_t type, const std::string& text, std::string& message,
                                               TVQAtryb& attributes, std::string& normalised) = 0;
    virtual std::string AttributesToDescription(std::uint16_t type, const TVQAtryb& attributes) = 0;
    // The full description; also stored as attribute 255 of the set.
    virtual std::string DescribeAttributes(std::uint16_t type, TVQAtryb& attributes) = 0;

    // --- land use ---
    virtual std::string GetLandUseList() = 0;    // "\r\n"-separated symbols
    virtual std::string GetLandClassList() = 0;
    virtual bool CheckLandUse(const std::string& use) = 0;
    virtual bool CheckLandClass(const std::string& cls) = 0;
    virtual bool CheckLandUseCombination(const std::string& use, const std::string& cls) = 0;
    // "use/class", or the longest known land use the label begins with and the rest as its class;
    // false when either is unknown (the outputs then stay).
    virtual bool ParseLandUseLabel(const std::string& label, std::string& use, std::string& cls) = 0;

    // --- documents ---
    virtual std::string OperatLinkText(const OperatLink& link) = 0;  // "KERG: ..." / "ZUDP: ..."
    virtual bool ParseOperatLink(const std::string& text, OperatLink& link) = 0;
    virtual bool GetActiveOperat(OperatLink& link) = 0;
    virtual void SetActiveOperat(const OperatLink& link) = 0;
    virtual bool ChooseDocuments(OperatLink& link) = 0;  // UI port
    virtual std::string GetLastMessage() = 0;

    // --- presentation ---
    virtual bool PresentationFromText(const std::string& text, RscPresentation& p) = 0;  // 64 hex digits
    virtual std::string PresentationToText(const RscPresentation& p) = 0;
    virtual bool EditPresentation(RscPresentation& p) = 0;  // UI port
    // Highlight window through the UI port: a handle, then show modes 1, 3, 4, 5.
    virtual void* CreateHighlightForm(RscPresentation& p, QObject* owner) = 0;
    virtual int ShowHighlightForm(void* form, int mode) = 0;

    // --- line styles ---
    virtual std::string StyleName(int id) = 0;  // "" unknown
    virtual int StyleId(const std::string& name) = 0;  // 0 unknown
    virtual bool GetLineStyle(int id, std::string& cell, std::string& library) = 0;

    // --- object type options, labels, values ---
    // 1 when one of the type's attribute groups holds the attribute (the type keeps it), else 0.
    virtual int GetObjectTypeOption(std::uint16_t type, std::uint16_t attribute) = 0;
    // For a description type: the object types whose attribute descriptions it draws.
    virtual RscTypeList GetObjectTypeExtra(std::uint16_t type) = 0;
    // Text parameters of the label of the type's attribute (its description type's); null: none.
    virtual const RscFeature* GetLabelParams(std::uint16_t type, std::uint16_t attribute) = 0;
    // Building description: function (attribute 116 of the set), storeys above, "/" storeys below.
    virtual std::string BuildAttributeText(const std::string& text117, const std::string& text118,
                                           const TVQAtryb& attributes) = 0;
    // The value rounded by RoundValue, written with the type's decimals or as many as its step needs.
    virtual std::string FormatValueText(std::uint16_t type, double value) = 0;

    // --- documents ---
    // A survey-work signature: false when it is not one. The message tells what is wrong, or warns of
    // a document the database does not hold (still true); "" when all is well.
    virtual bool ValidateOperatText(const std::string& text, std::string& message, int mode) = 0;
    // The same check: the message of a signature that is not valid, "" otherwise.
    virtual std::string ValidateOperatText(const std::string& text) = 0;
    // Lets the user choose the active document (UI port); true when one was chosen.
    virtual bool ChooseActiveOperat(int a, int b) = 0;
    // The document of a design-file linkage (user id 2009 or 1977; data: the 26-byte signature
    // record); false, link untouched, for another id or a record that cannot be one.
    virtual bool ParseOperatLinkage(OperatLink& link, int userId, const void* data) = 0;

    // --- further names of the calls above ---
    virtual const RscLayerParams* GetObjectTypeRecord(std::uint16_t type) = 0;  // = GetLayerParams
    // The object type of the description text of a type's attribute (0 none).
    virtual std::uint16_t GetAttributeTextType(std::uint16_t type, std::uint16_t attribute) = 0;
    // True for types whose attributes have description texts.
    virtual bool IsAttributeTextType(std::uint16_t type) = 0;
    // A number (point or comma) as FormatValueText writes it for the type; other texts as they are.
    virtual std::string FormatDictionaryValue(const std::string& text, std::uint16_t type) = 0;
    // Names of a K1 code: the register's network abbreviation ("" none) and object name; false unknown.
    virtual bool GetObjectTypeNames(int k1, std::string& first, std::string& second) = 0;
    // An object type by its code text ("505" followed by a network letter); a code of digits only is
    // the K1 code. 0 when the code names no object type.
    virtual std::uint16_t GetObjectTypeByCodeText(const std::string& code) {
        if (code.empty() || code.size() > 9 || code.find_first_not_of("0123456789") != std::string::npos) return 0;
        return GetObjectTypeByCode(std::stoi(code));
    }

protected:
    virtual ~TRscAbstract() = default;
};
