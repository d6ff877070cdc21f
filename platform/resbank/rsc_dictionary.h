/*
 * Keeps the project's object types, attributes, styles and land-use lists in memory and answers
 * the TRscAbstract questions from them by type or attribute number. A session is attached first
 * and Load then fills the maps; questions about rows outside the maps go to the attached session.
 * A second session, the register, can be set beside it and is preferred for the precinct list.
 * Neither session is owned, so its owner has to detach it here before destroying it. Scale, data
 * mode, last message and the active document link are state of the same object, shared by all its
 * callers.
 */
#pragma once
// The dictionary over the project database: object types cached at load, the rest asked when
// needed with bound values.
#include <array>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>

#include "vqad/vqmodel/operatlink.h"
#include "rsc_abstract.h"

class TOracleSession;

namespace rsc {

// The code list is held in two shapes: codes is searched by abbreviation when a description is
// read, byCode by number when a stored value becomes text. Both have to hold the same codes, or a
// description could be read and then not written back.
struct AttributeDef {
    std::uint16_t id = 0;
    std::string name, abbreviation, kind;  // kind: "NUMBER", "STRING", "SLO_ID"
    std::vector<std::pair<int, std::string>> codes;       // dictionary (id, abbreviation)
    std::unordered_map<int, std::pair<std::string, std::string>> byCode;  // id -> (abbreviation, name)
};

class TRscDictionary : public TRscAbstract {
public:
    TRscDictionary();
    ~TRscDictionary() override;

    // The session the dictionary reads (not owned); null: dictionary closed.
    void Attach(TOracleSession* session);
    TOracleSession* Session() const { return session_; }
    // Reads the cached groups for the active scale (scale 0: the stored one). Throws EOracleError.
    void Load(int scale = 0);
    void Clear();
    void SetLastMessage(const std::string& text) { lastMessage_ = text; }
    void SetDataMode(int mode) { dataMode_ = mode; }
    // Not owned. With null here GetPrecinctList falls back to the dictionary's own precincts and
    // GetRegisterDataSet gives null.
    void SetRegister(TOracleSession* session) { register_ = session; }
    // Callers test the result for null: an unknown id gives them empty text or leaves the value as
    // it was typed.
    const AttributeDef* Attribute(std::uint16_t id) const;
    // Layer records of the loaded scale, kept until the next load; null when the type is unknown.
    const std::uint8_t* LayerRecord(std::uint16_t type) const;
    const std::uint8_t* FeatureRecord(std::uint16_t type) const;
    // Segment code -> object type of new segments (RSC_LISTY list 4).
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& SegmentSymbols() const { return segmentSymbols_; }

    // --- TRscAbstract ---
    int GetDataMode() override { return dataMode_; }
    // An attached dictionary session alone is mode 1 and does not count; ConnectRegister sets 2
    // once the register database is open.
    bool IsDatabaseMode() override { return dataMode_ >= 2; }
    int GetScale() override { return scale_; }
    // Scale 0 stands for "not set", so the test is for a positive number.
    bool IsScaleDefined() override { return scale_ > 0; }
    bool GetGlobalOrigin(DPoint2d& p, bool own) override;
    TOracleDataSet* OpenDataSet(const std::string& sql, const std::string& fields, const std::string& filter,
                                const std::string& sort, QObject* owner) override;
    TOracleDataSet* GetRegisterDataSet(int kind, int a, int b) override;
    std::vector<RscPrecinct> GetPrecinctList() override;
    bool FillIdList(const std::string& sql, std::vector<int>& ids) override;
    const RscLayerParams* GetLayerParams(std::uint16_t type) override;
    const RscFeature* GetFeature(std::uint16_t type) override;
    std::string GetObjectTypeName(std::uint16_t type) override;
    int GetK1Code(std::uint16_t type) override;
    std::uint16_t GetObjectTypeByCode(int k1) override;
    // K1 digits, then at most one network letter ("775W").
    std::uint16_t GetObjectTypeByCodeText(const std::string& code) override;
    bool HasAttributeDefinitions(std::uint16_t type) override;
    RscTypeList GetLayerList(std::uint16_t type) override;
    std::vector<RscTreeNode> FillObjectTypeTree(int root) override;
    std::uint16_t ChooseLayer(std::uint16_t current) override;
    std::vector<std::uint16_t> ObjectTypes() override;
    bool IsUtilityLineType(std::uint16_t type) override;
    int GetNetworkKind(std::uint16_t type) override;
    int GetNetworkIndex(std::uint16_t type) override;
    bool IsPipeType(std::uint16_t type) override;
    bool IsCableType(std::uint16_t type) override;
    std::string NetworkLetters() override { return networkLetters_; }
    std::string GetLabelLetters(std::uint16_t type) override;
    RscTypeList GetDescriptionLayer(std::uint16_t type) override;
    std::uint16_t GetDescriptionType(std::uint16_t type, std::uint16_t attribute) override;
    const RscFeature* GetDescriptionFeature(std::uint16_t type, std::uint16_t attribute) override;
    std::string GetDictionaryText(std::uint16_t type) override;
    std::string GetNumberText(std::uint16_t type, int number) override;
    std::string FormatAttribute(std::uint16_t attribute, int code, int mode) override;
    std::string GetAttributeCaption(std::uint16_t attribute, int mode) override;
    std::string GetInfoText(std::uint16_t attribute) override { return GetAttributeCaption(attribute, 1); }
    // A code counts as a building function when attribute 117 lists it with a non-empty
    // abbreviation; mode 0 of FormatAttribute returns that abbreviation, or an empty text for an
    // unknown code.
    bool CheckBuildingFunction(int code) override { return !FormatAttribute(117, code, 0).empty(); }
    bool CheckBuildingFunction(const std::string& text) override;
    std::string FormatValue(std::uint16_t type, double value) override;
    double RoundValue(std::uint16_t type, double value) override;
    int ConvertDescriptionToAttributes(std::uint16_t type, const std::string& text, std::string& message,
                                       TVQAtryb& attributes, std::string& normalised) override;
    // While false, a description's signature is not taken off at its ends: the host's label parser
    // does that itself, as its options allow.
    void TakeSignatures(bool on) { takeSignatures_ = on; }
    std::string AttributesToDescription(std::uint16_t type, const TVQAtryb& attributes) override;
    std::string DescribeAttributes(std::uint16_t type, TVQAtryb& attributes) override;
    std::string GetLandUseList() override;
    std::string GetLandClassList() override;
    bool CheckLandUse(const std::string& use) override;
    bool CheckLandClass(const std::string& cls) override;
    bool CheckLandUseCombination(const std::string& use, const std::string& cls) override;
    bool ParseLandUseLabel(const std::string& label, std::string& use, std::string& cls) override;
    std::string OperatLinkText(const OperatLink& link) override;
    bool ParseOperatLink(const std::string& text, OperatLink& link) override;  // the last message says why not
    // The same reading, leaving the last message as it was.
    static bool ReadOperatLink(const std::string& text, OperatLink& link);
    bool GetActiveOperat(OperatLink& link) override;
    void SetActiveOperat(const OperatLink& link) override;
    bool ChooseDocuments(OperatLink& link) override;
    std::string GetLastMessage() override { return lastMessage_; }
    bool PresentationFromText(const std::string& text, RscPresentation& p) override;
    std::string PresentationToText(const RscPresentation& p) override;
    bool EditPresentation(RscPresentation& p) override;
    void* CreateHighlightForm(RscPresentation& p, QObject* owner) override;
    int ShowHighlightForm(void* form, int mode) override;
    std::string StyleName(int id) override;
    int StyleId(const std::string& name) override;
    bool GetLineStyle(int id, std::string& cell, std::string& library) override;
    int GetObjectTypeOption(std::uint16_t type, std::uint16_t attribute) override;
    RscTypeList GetObjectTypeExtra(std::uint16_t type) override;
    const RscFeature* GetLabelParams(std::uint16_t type, std::uint16_t attribute) override {
        return GetDescriptionFeature(type, attribute);
    }
    std::string BuildAttributeText(const std::string& text117, const std::string& text118,
                                   const TVQAtryb& attributes) override;
    std::string FormatValueText(std::uint16_t type, double value) override;
    bool ValidateOperatText(const std::string& text, std::string& message, int mode) override;
    std::string ValidateOperatText(const std::string& text) override;
    bool ChooseActiveOperat(int a, int b) override;
    bool ParseOperatLinkage(OperatLink& link, int userId, const void* data) override;
    const RscLayerParams* GetObjectTypeRecord(std::uint16_t type) override { return GetLayerParams(type); }
    std::uint16_t GetAttributeTextType(std::uint16_t type, std::uint16_t attribute) override {
        return GetDescriptionType(type, attribute);
    }
    bool IsAttributeTextType(std::uint16_t type) override { return GetDescriptionLayer(type).count > 0; }
    std::string FormatDictionaryValue(const std::string& text, std::uint16_t type) override;
    bool GetObjectTypeNames(int k1, std::string& first, std::string& second) override;

private:
    std::string FunctionAbbreviation(const std::string& text);
    // What is held for one object type, found through Type(). Entries stay in types_, so code that
    // hands out a pointer to params, feature or one of the byte records ties its caller to the
    // life of the entry.
    struct TypeEntry {
        RscLayerParams params;
        RscFeature feature;
        std::string labelLetters;
        std::map<int, std::string> numberTexts;
        RscTypeList layers;
        RscTypeList descriptions;
        std::map<std::uint16_t, std::uint16_t> descriptionByAttribute;
        // The order is the rule: part i of a description belongs to grammar[i], so three ids need
        // a text of exactly three parts separated by blanks. Empty means that descriptions of this
        // type can be neither read nor built.
        std::vector<std::uint16_t> grammar;  // attribute ids of the description, in order
        bool hasAttributes = false;
        std::set<std::uint16_t> attributes;  // of its attribute groups
        RscTypeList described;               // types whose descriptions this type draws
        // The braces zero both records, so bytes that loading does not fill are 0 and not random.
        std::array<std::uint8_t, 244> atd{};    // _ddlRSC_LinkiGetWarstwa
        std::array<std::uint8_t, 352> record{};  // _ddlRSC_LinkiGetFeature
    };
    struct Style {
        std::string name, cell, library;
    };
    // The callers treat null as an unknown type and answer with an empty text or an error code.
    const TypeEntry* Type(std::uint16_t type) const;
    void LoadTypes();
    void LoadAttributes();
    void LoadRest();
    std::string Setting(const std::string& key) const;

    TOracleSession* session_ = nullptr;
    TOracleSession* register_ = nullptr;
    // 1 without a register, 2 while ConnectRegister holds one open; IsDatabaseMode compares with
    // 2.
    int dataMode_ = 1;
    int scale_ = 0;
    std::string lastMessage_;
    bool takeSignatures_ = true;
    std::string networkLetters_;
    // An unordered_map does not move its elements when it grows, so a pointer into an entry
    // survives later insertions, but not the removal of the entry.
    std::unordered_map<std::uint16_t, TypeEntry> types_;
    std::unordered_map<int, std::uint16_t> byK1_;
    // One number carries both parts: K1 775 with letter W (87) is 775 * 256 + 87 = 198487. A
    // letter takes less than 256, so two different pairs cannot meet in one key, and 64 bits leave
    // room for the multiplication with a large K1.
    std::unordered_map<std::int64_t, std::uint16_t> byK1Letter_;  // K1 * 256 + network letter
    std::unordered_map<std::uint16_t, AttributeDef> attributes_;
    std::map<int, Style> styles_;
    std::map<std::string, std::string> settings_;
    // Vectors, not sets, because GetLandUseList and GetLandClassList give the texts in this order;
    // the checks search them from the front.
    std::vector<std::string> landUses_, landClasses_;
    // Pairs of land use and class. A use without a class is accepted by CheckLandUseCombination
    // before it looks here, so such pairs need no entry.
    std::set<std::pair<std::string, std::string>> landCombinations_;
    std::vector<RscTreeNode> tree_;
    // InstallHostPorts copies this list into the host, so a later change here reaches the host
    // only after the ports are installed again.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> segmentSymbols_;
    OperatLink activeOperat_;
    // Kept in step by SetActiveOperat: false after an empty link was set, and GetActiveOperat then
    // leaves its argument untouched.
    bool hasActiveOperat_ = false;
};

}  // namespace rsc
