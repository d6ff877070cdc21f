// Texts of the dictionary: data sets, attribute texts, the description grammar, land use,
// documents and presentation records.
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <cctype>
#include <cstring>
#include <cmath>
#include <cstdio>

#include "doa/doa.h"
#include "rsc_dictionary.h"
#include "rsc_ui.h"
#include "vqad/vqmodel/vqatryb.h"

namespace rsc {

// One object for the whole program, made at first use. Its functions are set from outside through
// RscUiPort; each caller below tests for an unset one and then acts as if the user had cancelled.
UiPort& Ui() {
    static UiPort port;
    return port;
}

}  // namespace rsc

rsc::UiPort* RscUiPort() { return &rsc::Ui(); }

namespace rsc {

namespace {

// Found anywhere in the text, it tells OpenDataSet that the text is a whole query and not a table
// name.
constexpr const char* kSqlMarker = "/*SQL*/";

// Splits at runs of white space and drops empty parts: "  m   2 " gives "m" and "2", so extra
// blanks do not change the number of parts.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    for (const QString& t : QString::fromStdString(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        out.push_back(t.toStdString());
    return out;
}

bool IsNumber(const std::string& text) {
    bool ok = false;
    QString::fromStdString(text).toDouble(&ok);
    return ok;
}

// Oracle's nvl and sysdate in the dictionary's own and callers' texts.
std::string ThroughDialect(const std::string& sql, const doa::Dialect& dialect) {
    // Works on the text, without parsing the SQL. "NVL (a, 0)" becomes "COALESCE(a, 0)"; the \b
    // keeps a longer name such as my_nvl from being hit, since the underscore counts as a letter
    // of the word.
    QString s = QString::fromStdString(sql);
    s.replace(QRegularExpression(QStringLiteral("\\bnvl\\s*\\("), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("COALESCE("));
    s.replace(QRegularExpression(QStringLiteral("\\bsysdate\\b"), QRegularExpression::CaseInsensitiveOption),
              QString::fromStdString(dialect.SysDate()));
    return s.toStdString();
}

}  // namespace

// Takes either a whole query, recognised by the marker, or a table name from which a SELECT is
// built. Null means failure, with the reason in the last message; otherwise the set is already
// open. It is created with the given owner.
TOracleDataSet* TRscDictionary::OpenDataSet(const std::string& sql, const std::string& fields, const std::string& filter,
                                            const std::string& sort, QObject* owner) {
    if (!session_) {
        lastMessage_ = "Słownik nie jest połączony z bazą danych";
        return nullptr;
    }
    std::string text;
    if (const auto marker = sql.find(kSqlMarker); marker != std::string::npos) {
        // The marker is cut out wherever it stands. In this branch fields, filter and sort are not
        // used; the query has to contain them itself.
        text = sql.substr(0, marker) + sql.substr(marker + std::strlen(kSqlMarker));
    } else {
        // A table name only: never a piece of SQL in its place.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
        if (!name.match(QString::fromStdString(sql)).hasMatch()) {
            lastMessage_ = "Zła nazwa tabeli \"" + sql + "\"";
            return nullptr;
        }
        // Only the table name is checked against a pattern. Fields, filter and sort enter as SQL,
        // so they have to come from the program and not from typed input.
        text = "SELECT " + (fields.empty() ? std::string("*") : fields) + " FROM " + sql;
        if (!filter.empty()) text += " WHERE " + filter;
        if (!sort.empty()) text += " ORDER BY " + sort;
    }
    auto* ds = new TOracleDataSet(owner);
    ds->Session = session_;
    ds->SQL = ThroughDialect(text, session_->Dialect());
    // Queries kept in the dictionary's rows run as they stand: never as writes.
    ds->ReadOnly = true;
    try {
        ds->Open();
    } catch (const std::exception& e) {
        lastMessage_ = e.what();
        // The caller gets null and could not free the set, so it has to go here.
        delete ds;
        return nullptr;
    }
    return ds;
}

// Gives a set that is bound to the register but neither opened nor provided with SQL; both are
// left to the caller, as is its deletion, because it has no owner. The three numbers have no
// influence.
TOracleDataSet* TRscDictionary::GetRegisterDataSet(int, int, int) {
    if (!register_ || !register_->Connected()) return nullptr;
    auto* ds = new TOracleDataSet();
    ds->Session = register_;
    return ds;
}

std::vector<RscPrecinct> TRscDictionary::GetPrecinctList() {
    std::vector<RscPrecinct> out;
    // The register's precincts while it is connected, else the dictionary's own.
    const bool registry = register_ && register_->Connected();
    if (!registry && !session_) return out;
    TOracleQuery q;
    q.Session = registry ? register_ : session_;
    // Both queries name their columns NUMER and NAZWA, so the loop below need not know which
    // database answered.
    q.SQL = registry ? "SELECT G5NRO AS NUMER, G5NAZ AS NAZWA FROM G5OBR ORDER BY G5NRO"
                     : "SELECT NUMER, NAZWA FROM ULMA4.RSC_OBREBY ORDER BY NUMER";
    try {
        for (q.Execute(); !q.Eof(); q.Next()) {
            RscPrecinct p;
            // snprintf cuts a longer text to the size of the field and still ends it with a zero.
            std::snprintf(p.number, sizeof p.number, "%s", q.FieldAsString("NUMER").c_str());
            std::snprintf(p.name, sizeof p.name, "%s", q.FieldAsString("NAZWA").c_str());
            out.push_back(p);
        }
    } catch (const std::exception& e) {
        // Rows read before the error are returned all the same, so a short or empty list can mean
        // a failure; the last message tells.
        lastMessage_ = e.what();
    }
    return out;
}

bool TRscDictionary::FillIdList(const std::string& sql, std::vector<int>& ids) {
    // Cleared before anything can fail, so no ids of an earlier call remain after a false.
    ids.clear();
    if (!session_) return false;
    // A caller's own select without variables: only its first column is read.
    QSqlQuery q(session_->Database());
    // The rows are read once from front to back, which spares the driver from keeping them all.
    q.setForwardOnly(true);
    if (!q.exec(QString::fromStdString(ThroughDialect(sql, session_->Dialect())))) {
        lastMessage_ = q.lastError().text().toStdString();
        return false;
    }
    while (q.next()) ids.push_back(q.value(0).toInt());
    return true;
}

// 0 means that no layer was chosen: no dialog is set, or it returned an index outside the list,
// such as -1. The index refers to the same node list that the dialog was given.
std::uint16_t TRscDictionary::ChooseLayer(std::uint16_t current) {
    if (!Ui().chooseLayer) return 0;
    const std::vector<RscTreeNode> items = FillObjectTypeTree(0);
    const int i = Ui().chooseLayer(items, current);
    return i >= 0 && i < int(items.size()) ? items[i].objectType : 0;
}

// For a code stored as ("m", "mieszkalny"), mode 0 gives "m", mode 2 "m - mieszkalny" and any
// other mode "mieszkalny". An unknown attribute or code gives an empty text, which
// CheckBuildingFunction uses as its test.
std::string TRscDictionary::FormatAttribute(std::uint16_t attribute, int code, int mode) {
    const AttributeDef* a = Attribute(attribute);
    if (!a) return {};
    auto it = a->byCode.find(code);
    if (it == a->byCode.end()) return {};
    const auto& [abbreviation, name] = it->second;
    switch (mode) {
    case 0: return abbreviation;
    case 2: return abbreviation + " - " + name;
    default: return name;
    }
}

// Tests only the first character against the abbreviations of attribute 117: "m2" passes when "m"
// is listed. The lead byte is followed by its UTF-8 continuation bytes, those of the form
// 10xxxxxx; "ż" is C5 BC, and BC & C0 = 80, so both bytes are taken.
bool TRscDictionary::CheckBuildingFunction(const std::string& text) {
    const AttributeDef* a = Attribute(117);
    if (!a || text.empty()) return false;
    // The first character, whole when it is a multi-byte one.
    std::size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
    const std::string first = text.substr(0, n);
    for (const auto& [code, texts] : a->byCode)
        if (texts.first == first) return true;
    return false;
}

std::string TRscDictionary::GetAttributeCaption(std::uint16_t attribute, int mode) {
    const AttributeDef* a = Attribute(attribute);
    if (!a) return {};
    return mode == 0 ? a->abbreviation : a->name;
}

// A positive step has priority over decimals: with step 0.5, 3.3 / 0.5 = 6.6 rounds to 7 and gives
// 3.5. Without a step, two decimals turn 3.14159 into 314 / 100 = 3.14. An unknown type is rounded
// to two decimals.
double TRscDictionary::RoundValue(std::uint16_t type, double value) {
    const RscLayerParams* p = GetLayerParams(type);
    if (p && p->step > 0) return std::round(value / p->step) * p->step;
    const double f = std::pow(10.0, p ? p->decimals : 2);
    return std::round(value * f) / f;
}

std::string TRscDictionary::FormatValue(std::uint16_t type, double value) { return FormatValueText(type, value); }

std::string TRscDictionary::FormatValueText(std::uint16_t type, double value) {
    // A step finer than the decimals (0.5 with none) keeps its own digits.
    const RscLayerParams* p = GetLayerParams(type);
    int decimals = p ? std::clamp(p->decimals, 0, 12) : 2;
    // Looks for the fewest digits that write the step exactly. For 0.25 the products are 0.25, 2.5
    // and 25; the third is whole, so d = 2. Otherwise a value rounded to 0.25 would be printed
    // with too few digits and show another number.
    if (p && p->step > 0)
        for (int d = 0; d <= 6; ++d) {
            const double scaled = p->step * std::pow(10.0, d);
            // Compared with a tolerance because a step such as 0.1 has no exact binary form; the
            // tolerance grows with the product once that exceeds 1.
            if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) {
                // The step can add digits but never takes away those that the type asks for.
                decimals = std::max(decimals, d);
                break;
            }
        }
    return QString::number(RoundValue(type, value), 'f', decimals).toStdString();
}

std::string TRscDictionary::FormatDictionaryValue(const std::string& text, std::uint16_t type) {
    bool ok = false;
    const double value = QString::fromStdString(text).trimmed().replace(',', '.').toDouble(&ok);
    return ok && std::isfinite(value) ? FormatValueText(type, value) : text;
}

// Puts the parts together without blanks: "m - mieszkalny", "2" and a 119 of "1" give "m2/1".
// Function and storeys come as arguments, the storeys below ground from the set.
std::string TRscDictionary::BuildAttributeText(const std::string& text117, const std::string& text118,
                                               const TVQAtryb& attributes) {
    // Function (117) as its abbreviation, storeys (118), "/" storeys below ground (119, from the set).
    const auto number = [](const std::string& t, bool& ok) {
        return QString::fromStdString(t).trimmed().replace(',', '.').toDouble(&ok);
    };
    const auto storeys = [&number](const std::string& t) {
        bool ok = false;
        const double n = number(t, ok);
        // A number is rewritten in its short form, "2,0" as "2", and zero or less is left out.
        // Text that is not a number is kept without its outer blanks.
        return ok ? (n > 0 ? QString::number(n, 'g', 6).toStdString() : std::string())
                  : QString::fromStdString(t).trimmed().toStdString();
    };
    std::string out = FunctionAbbreviation(text117);
    if (out.empty())
        if (const TVQAtrybValue* f = attributes.Find(117)) out = FunctionAbbreviation(f->text);
    out += storeys(text118);
    if (const TVQAtrybValue* below = attributes.Find(119)) {
        bool ok = false;
        const double n = number(below->text, ok);
        // Without a positive number the slash is left out too, so 0 below ground gives "m2" and
        // not "m2/0".
        if (ok && n > 0) out += "/" + QString::number(n, 'g', 6).toStdString();
    }
    return out;
}

// A function as its code, its list text ("m - mieszkalny") or its name: the abbreviation, else "".
std::string TRscDictionary::FunctionAbbreviation(const std::string& text) {
    const AttributeDef* a = Attribute(117);
    const QString t = QString::fromStdString(text).trimmed();
    if (!a || t.isEmpty()) return {};
    bool ok = false;
    const int code = t.toInt(&ok);
    // Digits are taken as a code and nothing else: an unknown code gives an empty text, without a
    // search among the names.
    if (ok) return FormatAttribute(117, code, 0);
    for (const auto& [c, texts] : a->byCode)
        if (t == QString::fromStdString(texts.first + " - " + texts.second) || t == QString::fromStdString(texts.second) ||
            t == QString::fromStdString(texts.first))
            return texts.first;
    return {};
}

int TRscDictionary::ConvertDescriptionToAttributes(std::uint16_t type, const std::string& text, std::string& message,
                                                   TVQAtryb& attributes) {
    const TypeEntry* e = Type(type);
    const std::vector<std::string> tokens = Tokens(text);
    if (!e || e->grammar.empty() || tokens.empty()) {
        message = "Nie można rozpoznać opisu \"" + text + "\"";
        return 5000;
    }
    // The parts are matched by position, so the count has to be right before any is looked at.
    // With a grammar of two ids, "m 2 1" has three parts and gives 4504.
    if (tokens.size() != e->grammar.size()) {
        message = "Opis \"" + text + "\" ma " + std::to_string(tokens.size()) + " części, oczekiwano " +
                  std::to_string(e->grammar.size());
        return 4504;
    }
    std::vector<std::pair<std::uint16_t, std::string>> values;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const AttributeDef* a = Attribute(e->grammar[i]);
        std::string value = tokens[i];
        // A coded attribute is typed by its abbreviation but stored as its number, so "m" listed
        // under code 5 is kept as "5". An abbreviation that is not listed ends with 4507.
        if (a && a->kind == "SLO_ID" && !a->codes.empty()) {
            auto it = std::find_if(a->codes.begin(), a->codes.end(), [&](const auto& c) { return c.second == tokens[i]; });
            if (it == a->codes.end()) {
                message = "Wartość \"" + tokens[i] + "\" spoza słownika atrybutu " + a->name;
                return 4507;
            }
            value = std::to_string(it->first);
        } else if (a && a->kind == "NUMBER" && !IsNumber(tokens[i])) {
            message = "\"" + tokens[i] + "\" nie jest liczbą (" + a->name + ")";
            return 5000;
        }
        values.emplace_back(e->grammar[i], value);
    }
    // Written only after every part has passed, so an error leaves the caller's set as it was and
    // not half changed.
    for (const auto& [id, value] : values) attributes.SetText(id, value);
    message.clear();
    return 0;
}

// The way back from attributes to text: values in grammar order, one blank between them, and coded
// ones as their abbreviation. It is all or nothing. A missing value or an unknown code gives an
// empty text, because a shorter one would be read back with its parts assigned to the wrong
// attributes.
std::string TRscDictionary::AttributesToDescription(std::uint16_t type, const TVQAtryb& attributes) {
    const TypeEntry* e = Type(type);
    if (!e || e->grammar.empty()) return {};
    std::string out;
    for (std::uint16_t id : e->grammar) {
        const TVQAtrybValue* v = attributes.Find(id);
        if (!v || v->text.empty()) return {};
        std::string token = v->text;
        const AttributeDef* a = Attribute(id);
        if (a && a->kind == "SLO_ID" && !a->codes.empty()) {
            bool ok = false;
            const int code = QString::fromStdString(v->text).toInt(&ok);
            auto it = ok ? a->byCode.find(code) : a->byCode.end();
            // A value that is not a whole number and a number that is not in the list end here
            // alike.
            if (it == a->byCode.end()) return {};
            token = it->second.first;
        }
        if (!out.empty()) out += ' ';
        out += token;
    }
    return out;
}

std::string TRscDictionary::DescribeAttributes(std::uint16_t type, TVQAtryb& attributes) {
    const std::string text = AttributesToDescription(type, attributes);
    // Attribute 255 receives the built text. When none could be built, a 255 already in the set
    // stays as it is.
    if (!text.empty()) attributes.SetText(255, text);
    return text;
}

namespace {

// One item per line, with CR LF between items and none after the last.
std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : "\r\n") + s;
    return out;
}

}  // namespace

std::string TRscDictionary::GetLandUseList() { return Joined(landUses_); }
std::string TRscDictionary::GetLandClassList() { return Joined(landClasses_); }

bool TRscDictionary::CheckLandUse(const std::string& use) {
    return std::find(landUses_.begin(), landUses_.end(), use) != landUses_.end();
}

bool TRscDictionary::CheckLandClass(const std::string& cls) {
    // An empty class passes, since a land use may stand without one; CheckLandUse above accepts no
    // empty use unless the list holds one.
    return cls.empty() || std::find(landClasses_.begin(), landClasses_.end(), cls) != landClasses_.end();
}

bool TRscDictionary::CheckLandUseCombination(const std::string& use, const std::string& cls) {
    if (!CheckLandUse(use) || !CheckLandClass(cls)) return false;
    return cls.empty() || landCombinations_.count({use, cls}) > 0;
}

// Splits a label at the first slash, or, without one, after a known land use. Both parts have to
// be known, and use and cls are written only on success. Whether the two may go together is not
// asked here; CheckLandUseCombination does that.
bool TRscDictionary::ParseLandUseLabel(const std::string& label, std::string& use, std::string& cls) {
    const QString text = QString::fromStdString(label).trimmed();
    // Without a slash the longest match decides: with "A" and "AB" known, "ABc" gives "AB" and
    // "c". Stopping at the first match could leave "Bc" as the class.
    std::string u, c;
    if (const qsizetype slash = text.indexOf('/'); slash >= 0) {
        u = text.left(slash).trimmed().toStdString();
        c = text.mid(slash + 1).trimmed().toStdString();
    } else {
        // The longest known land use the label begins with; the rest is the class.
        for (const std::string& known : landUses_)
            if (label.rfind(known, 0) == 0 && known.size() > u.size()) u = known;
        if (u.empty()) return false;
        c = text.toStdString().substr(u.size());
    }
    if (!CheckLandUse(u) || !CheckLandClass(c)) return false;
    use = u;
    cls = c;
    return true;
}

// The prefix written here is the one that ParseOperatLink reads to recover the kind; an empty link
// gives an empty text without a prefix.
std::string TRscDictionary::OperatLinkText(const OperatLink& link) {
    if (link.IsEmpty()) return {};
    return std::string(link.GetKind() == OperatLink::kKindZudp ? "ZUDP: " : "KERG: ") + link.ToText();
}

bool TRscDictionary::ParseOperatLink(const std::string& text, OperatLink& link) {
    // [KERG: |ZUDP: ]parts-number/year[_sub]
    static const QRegularExpression form(
        QStringLiteral("^\\s*(?:(KERG|ZUDP):\\s*)?(.*)-(\\d{1,5})/(\\d{1,5})(?:_(\\d{1,5}))?\\s*$"));
    // The main part takes as much as it can, so it may contain hyphens: "KERG: 12-3-45/2001_2"
    // gives main part "12-3", number 45, year 2001 and sub-number 2.
    const QRegularExpressionMatch m = form.match(QString::fromStdString(text));
    if (!m.hasMatch()) return false;
    // A part that is absent converts to 0, so a signature without "_sub" gets sub-number 0.
    const int number = m.captured(3).toInt(), year = m.captured(4).toInt(), sub = m.captured(5).toInt();
    // The pattern lets five digits through, up to 99999, but the link stores 16-bit numbers.
    // Without the limit of 32767 the casts below would change the value: 40000 would become
    // -25536.
    if (number <= 0 || number > 32767 || year <= 0 || year > 32767 || sub > 32767) return false;
    OperatLink out;
    // A signature without a prefix is taken as KERG.
    out.SetKind(m.captured(1) == QLatin1String("ZUDP") ? OperatLink::kKindZudp : OperatLink::kKindKerg);
    out.SetMainPart(m.captured(2).trimmed().toStdString());
    out.SetNumber(static_cast<std::int16_t>(number));
    out.SetYear(static_cast<std::int16_t>(year));
    out.SetSubNumber(static_cast<std::int16_t>(sub));
    // Filled in a local link first, so the caller's link stays unchanged when the text is refused.
    link = out;
    return true;
}

bool TRscDictionary::GetActiveOperat(OperatLink& link) {
    if (!hasActiveOperat_) return false;
    link = activeOperat_;
    return true;
}

// Setting an empty link is the way to say that no document is active.
void TRscDictionary::SetActiveOperat(const OperatLink& link) {
    activeOperat_ = link;
    hasActiveOperat_ = !link.IsEmpty();
}

// The result judges the form alone. A well-formed signature returns true even when the message is
// not empty: it then says that the document is not in the database, or that the question failed.
// Callers that need this have to read the message as well.
bool TRscDictionary::ValidateOperatText(const std::string& text, std::string& message, int) {
    message.clear();
    OperatLink link;
    if (QString::fromStdString(text).trimmed().isEmpty()) {
        message = "Brak sygnatury operatu";
        return false;
    }
    if (!ParseOperatLink(text, link)) {
        message = "Nieprawidłowa sygnatura operatu \"" + text + "\" (oczekiwano: oznaczenie-numer/rok[_numer])";
        return false;
    }
    if (!session_) return true;
    try {
        TOracleQuery q;
        q.Session = session_;
        // In SQL a comparison with NULL is never true, so the second arm is needed to match a row
        // without SEKCJA when the variable is NULL too. COUNT returns a row in every case, so N
        // can be read without testing Eof.
        q.SQL = "SELECT COUNT(*) AS N FROM ULMA4.OPERAT WHERE NR_KOL = :NR AND ROK_ZGL = :ROK "
                "AND (SEKCJA = :SEKCJA OR (SEKCJA IS NULL AND :SEKCJA IS NULL))";
        q.SetVariable("NR", int(link.GetNumber()));
        q.SetVariable("ROK", int(link.GetYear()));
        q.SetVariable("SEKCJA", link.GetMainPart());
        q.Execute();
        if (q.FieldAsInteger("N") == 0) message = "Operat " + OperatLinkText(link) + " nie występuje w bazie danych";
    } catch (const std::exception& e) {
        message = e.what();
    }
    return true;
}

std::string TRscDictionary::ValidateOperatText(const std::string& text) {
    // The notice that goes with a true result is dropped here: an empty return means that the form
    // is right, not that the document was found.
    std::string message;
    return ValidateOperatText(text, message, 0) ? std::string() : message;
}

// Reads a link from the raw bytes of an element's linkage. The length is not passed, so the caller
// has to provide at least OperatLink::kRecordSize bytes. A refused record leaves link unchanged.
bool TRscDictionary::ParseOperatLinkage(OperatLink& link, int userId, const void* data) {
    if ((userId != 2009 && userId != 1977) || !data) return false;
    const OperatLink read = OperatLink::ReadBytes(static_cast<const std::uint8_t*>(data), OperatLink::kRecordSize);
    // The two lengths come from the data, so they are held against the text field before anyone
    // uses them. The kind is tested only from version 2 on.
    if (read.mainLen + read.extraLen > sizeof read.text || (read.version >= 2 && read.kind > OperatLink::kKindZudp))
        return false;
    link = read;
    return true;
}

// The active document changes only after a choice; a cancelled dialog keeps the former one.
bool TRscDictionary::ChooseActiveOperat(int, int) {
    OperatLink link;
    if (!ChooseDocuments(link)) return false;
    SetActiveOperat(link);
    return true;
}

// Lists the documents of the database for the user to pick one. False stands for no dialog, no
// session, a failed query, an empty list or a cancelled choice, and link is then unchanged.
bool TRscDictionary::ChooseDocuments(OperatLink& link) {
    if (!Ui().chooseDocument || !session_) return false;
    std::vector<std::string> texts;
    std::vector<OperatLink> links;
    TOracleQuery q;
    q.Session = session_;
    q.SQL = "SELECT SEKCJA, NR_KOL, ROK_ZGL FROM ULMA4.OPERAT ORDER BY ROK_ZGL, NR_KOL";
    try {
        for (q.Execute(); !q.Eof(); q.Next()) {
            OperatLink l;
            l.SetMainPart(q.FieldAsString("SEKCJA"));
            l.SetNumber(static_cast<std::int16_t>(q.FieldAsInteger("NR_KOL")));
            l.SetYear(static_cast<std::int16_t>(q.FieldAsInteger("ROK_ZGL")));
            // Skipped before both pushes, so that texts and links stay parallel and the index
            // returned by the dialog fits both.
            if (l.IsEmpty()) continue;
            links.push_back(l);
            texts.push_back(OperatLinkText(l));
        }
    } catch (const std::exception& e) {
        lastMessage_ = e.what();
        return false;
    }
    // No survey works: nothing to ask.
    if (texts.empty()) return false;
    const int i = Ui().chooseDocument(texts);
    if (i < 0 || i >= int(links.size())) return false;
    link = links[i];
    return true;
}

bool TRscDictionary::PresentationFromText(const std::string& text, RscPresentation& p) {
    // Two hexadecimal digits stand for each byte, so only one length is right; it also keeps the
    // indices 2 * i and 2 * i + 1 inside the text.
    if (text.size() != 2 * sizeof p.bytes) return false;
    RscPresentation out;
    for (std::size_t i = 0; i < sizeof p.bytes; ++i) {
        bool ok = false;
        const uint v = QString::fromStdString(text.substr(2 * i, 2)).toUInt(&ok, 16);
        // Both characters are tested themselves, because a number parser may accept a sign or a
        // blank before a single digit. "3F" passes and gives 63.
        if (!ok || !std::isxdigit(static_cast<unsigned char>(text[2 * i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[2 * i + 1])))
            return false;
        out.bytes[i] = static_cast<std::uint8_t>(v);
    }
    // Copied only when all bytes were read, so a bad text leaves p as it was.
    p = out;
    return true;
}

std::string TRscDictionary::PresentationToText(const RscPresentation& p) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : p.bytes) {
        // The upper four bits come first: 63 gives 63 >> 4 = 3 and 63 & 15 = 15, written "3F".
        // PresentationFromText reads exactly this form back.
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool TRscDictionary::EditPresentation(RscPresentation& p) { return Ui().editPresentation && Ui().editPresentation(p); }

// Null when no highlight function is set; ShowHighlightForm accepts that null and answers 0. The
// owner is not used, so the form's life is not tied to it.
void* TRscDictionary::CreateHighlightForm(RscPresentation& p, QObject*) {
    return Ui().createHighlight ? Ui().createHighlight(p) : nullptr;
}

int TRscDictionary::ShowHighlightForm(void* form, int mode) {
    // Other modes are turned away before the port is asked, so a function set there meets only
    // these four.
    if (mode != 1 && mode != 3 && mode != 4 && mode != 5) return 0;
    return form && Ui().showHighlight ? Ui().showHighlight(form, mode) : 0;
}

}  // namespace rsc
