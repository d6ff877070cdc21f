/*
 * Turns one element into an HTML page and a list of points for the window that shows it.
 * BuildInfoReport turns away a null element and runs a single-use Report, whose Build calls the
 * section methods in page order; Geometry branches on the graphic type. Row, SectionBreak and
 * TitledSection rely on a table being open at the end of the HTML, and Build closes it before
 * Binary, which opens its own. Symbol, Line and Text also append to the point list. The functions
 * after the class are stand-alone formatters and lookups.
 */
#include "tools/information/info_report.h"

#include <QDateTime>
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/core/format_coord.h"
#include "vqshared/host_binding.h"
#include "tools/information/html_writer.h"
#include "vcl/input_box.h"
#include "vqad/model/mb_cell.h"
#include "vqad/model/mb_file.h"
#include "vqad/model/mb_frame_field_tie.h"
#include "vqad/model/mb_line.h"
#include "vqad/model/mb_text.h"
#include "numerix/numerix.h"
#include "tools/core/operat_link_ops.h"
#include "resbank/rsc_abstract.h"
#include "vqad/tools/descriptions.h"
#include "vqad/state/global.h"
#include "vqad/vqmodel/operatlink.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

const char* const kTableOpen = "<table bgcolor=\"gray\" cellPadding=2 cellSpacing=1 width=100% align=center>";
const char* const kColGroup = "<colgroup><col align=right width=150><col></colgroup>";

std::string Link(const std::string& text, const std::string& target) {
    return "<A HREF=\"" + target + "\">" + text + "</A>";
}

std::string Font(const std::string& text, const std::string& colour) {
    return "<FONT COLOR=\"" + colour + "\">" + text + "</FONT>";
}

// Keeps the low 16 bits only, so 65537 would print as 1.
std::string U16(unsigned v) { return std::to_string(v & 0xFFFFu); }

// Holds references to the input and its element, so both must outlive the report. The constructor
// dereferences the element pointer, which is why BuildInfoReport tests it for null first.
class Report {
public:
    explicit Report(const TInfoReportInput& in) : in_(in), el_(*in.el) {}
    TInfoReport Build();

private:
    // Neither argument is escaped here, because values may carry markup such as a Font or a line
    // break. Text taken from the drawing has to pass through HtmlEscape at the caller.
    void Row(const std::string& caption, const std::string& value) {
        out_.html += "<tr bgcolor=\"lightyellow\"><th bgcolor=\"silver\">" + caption + "</th><td> " + value +
                     " </td></tr>";
    }
    void TableOpen(bool cols) { out_.html += std::string(kTableOpen) + (cols ? kColGroup : ""); }
    // Needs an open table: it ends that one and leaves a fresh two-column table open for the next
    // rows.
    void SectionBreak() {
        out_.html += "</table><br>";
        TableOpen(true);
    }
    // The title sits in a one-cell table of its own, without the column group, so it is not
    // squeezed into the 150-pixel caption column. The table left open afterwards has the two
    // columns again.
    void TitledSection(const std::string& title) {
        out_.html += "</table><br>";
        TableOpen(false);
        out_.html += "<tr bgcolor=\"lightyellow\"><th bgcolor=\"silver\">" + title + "</th></tr></table>";
        TableOpen(true);
    }
    // The link offers the mode that is not shown now. Its target words, PODST and SZCZ, are what
    // TvqtInfoFrm::HtmlHotSpotClick searches for, so both places must change together.
    std::string ModeLink() const {
        return in_.detailed ? Link("Przełącz na informacje podstawowe", "PODST")
                            : Link("Przełącz na informacje szczegółowe", "SZCZ");
    }
    void AddPoint(const DPoint2d& p, int ring, bool distance, const std::string& label) {
        out_.points.push_back({p, ring, distance, label});
    }
    void Identity();
    void Storage();
    void Geometry();
    void Symbol();
    void Line();
    void Text();
    void Attributes();
    bool Binary();

    const TInfoReportInput& in_;
    const TMBElement& el_;
    TInfoReport out_;
};

// Type code 0 returns before the section break, so Storage then continues in the table Build
// opened. Without a resource library the name stays empty and the K1 row is left out.
void Report::Identity() {
    const std::uint16_t code = el_.Getobiekt_typid();
    if (code == 0) return;
    const std::string name = rscLib ? rscLib->GetObjectTypeName(code) : std::string();
    Row("Nazwa obiektu:", "<FONT COLOR=\"blue\">[" + U16(code) + "] " + HtmlEscape(name) + "</FONT>");
    const int k1 = rscLib ? rscLib->GetK1Code(code) : 0;
    if (k1 != 0) {
        std::string first, second;
        rscLib->GetObjectTypeNames(k1, first, second);
        Row("K1:", "[" + U16(static_cast<unsigned>(k1)) + " " + HtmlEscape(first) + "] " + HtmlEscape(second));
    }
    Row("symbologia dla skali:", std::to_string(GetSymbologyScale(el_)));
    SectionBreak();
}

void Report::Storage() {
    // A document id that cannot be resolved still gets a row, which shows the bare id, so the
    // broken reference is visible to the user.
    if (el_.dokId != 0) {
        OperatLink link;
        if (el_.GetDokSygn(&link, 75))
            Row(link.kind == OperatLink::kKindZudp ? "ZUDP: " : "KERG: ", HtmlEscape(OperatLinkText(&link)));
        else
            Row("Błąd: nie znaleziono kergu dla id = ", std::to_string(el_.dokId));
        SectionBreak();
    }
    TMBFile* file = el_.GetFile();
    if (file) Row(file->GetKind() == TMBFile::Reference ? "Plik odniesienia:" : "Plik:", HtmlEscape(file->name));
    if (el_.GetFpos() != 0) Row("Pozycja w pliku:", std::to_string(el_.GetFpos()));
    const TMBRegisterRecord* rec = el_.GetRegisterRecord();
    if (in_.detailed) {
        if (el_.obiekt_id.kind != 0) Row("Typ obiektu:", std::to_string(el_.obiekt_id.kind));
        if (el_.obiekt_id.id != 0) {
            std::string v = std::to_string(el_.obiekt_id.id);
            if (file && file->ObiektTypIdIndex().Get(&el_) == &el_) v += " [i]";
            Row("Id. obiektu:", v);
        }
        if (rec) Row("Id. rodzica:", RealToText(rec->parentId));
        if (el_.crc != 0) Row("Crc obiektu:", std::to_string(el_.crc));
    }
    if (IsBuildingElementType(el_.Getobiekt_typid()))
        Row("Element budynku przeznaczony do:",
            Font(el_.obiekt_id.kind == 51 ? "<B>Mapy zasadniczej</B>" : "<B>Mapy ewidencyjej</B>", "red"));
    // The third field of the register record has two readings: a removal date for an archival
    // element, and the number of the lock for a background element that is not archival. The
    // archival test therefore comes first.
    if (rec) {
        if (el_.IsArchival()) {
            if (rec->saveDate > 0) Row("Data zapisu w bazie: ", FormatDateTimeStamp(rec->saveDate));
            if (rec->third > 0) Row("Data usunięcia z bazy: ", Font(FormatDateTimeStamp(rec->third), "red"));
        } else if (el_.IsBackground() && rec->third > 0.0) {
            Row("Obiekt zablokowany blokadą: ", Font("<B>" + RealToText(rec->third) + "</B>", "red"));
        }
    }
    // The row appears only when one of the low five bits is set. Deleted, modified and new are
    // listed only for an element that is neither background nor archival.
    if ((el_.hdr6 & 0x1F) != 0) {
        std::string state;
        if (el_.IsBackground() || el_.IsArchival()) {
            if (el_.IsBackground()) state += "tła ";
            if (el_.IsArchival()) state += Font("archiwalny ", "red");
        } else {
            if (el_.IsDeleted()) state += "skasowany ";
            if (el_.IsModified()) state += "zmodyfikowany ";
            if (el_.IsNew()) state += "nowo powstały ";
        }
        Row("Stan obiektu: ", state);
    }
    if (in_.detailed && el_.Getmbgrupa() != 0) {
        Row("Grupa obiektów:", std::to_string(el_.Getmbgrupa()));
        Row("Priorytet w grupie:", std::to_string(el_.Getmbgrupa_prior()));
        if (file) {
            // The size row is left out when the file returns no members for this group number; the
            // group and its priority are still shown.
            const auto members = file->Grupy().get(el_.Getmbgrupa());
            if (!members.empty()) Row("Ilość obiektów w grupie:", std::to_string(members.size()));
        }
    }
}

// Handles the three cell-like types. The library name of the cell definition is preferred; the
// component count replaces it only in detailed mode.
void Report::Symbol() {
    const auto* cell = dynamic_cast<const TMBCellElement*>(&el_);
    if (!cell) return;
    if (!cell->name.empty()) Row("Nazwa celki:", HtmlEscape(cell->name));
    const TMBCellDef* def = cell->Getcelldef();
    if (def && !def->library.empty())
        Row("Nazwa w bibl. symboli:", HtmlEscape(def->library));
    else if (in_.detailed)
        Row("Il. komponentów:", U16(cell->partCount));
    Row("Kąt:", RealToText(cell->angle));
    const auto* point = dynamic_cast<const TMBPunktElement*>(cell);
    // The conditional applies to the whole test before it, so only a PUNKT gets its signature as
    // label; other cells list their origin with an empty label.
    AddPoint(cell->origin, 0, false, el_.Gettype() == MBK_PUNKT && point ? GetPointSignature(*point) : "");
}

void Report::Line() {
    const auto* line = dynamic_cast<const TMBLineElement*>(&el_);
    if (!line) return;
    const std::uint8_t type = el_.Gettype();
    const auto* curve = dynamic_cast<const TMBCurveElement*>(line);
    if (in_.detailed && type == MBK_CURVE) Row("Il. pkt. kierunk.:", std::to_string(line->GetnumPoints()));
    if (in_.detailed) Row("Il. segmentów:", std::to_string(line->segmentCount()));
    if (type != MBK_LINEJEZ && type != MBK_CURVE)
        Row("Zamknięty:", std::string(el_.IsClosed() ? "Tak" : "Nie") + (el_.HasHoles() ? ", z dziurami." : ""));
    // The hit segment comes from the last locate and is -1 when there is none. Its layer is shown
    // only where it differs from the element's own type code.
    if (type == MBK_LINEJEZ && in_.detailed && in_.hitSegment >= 0) {
        const std::uint16_t s = line->segwar(in_.hitSegment);
        if (s != el_.Getobiekt_typid())
            Row("Warstwa segmentu:",
                "[" + U16(s) + "] " + HtmlEscape(rscLib ? rscLib->GetObjectTypeName(s) : std::string()));
    }
    std::string style = HtmlEscape(VQadGlobal().StylID2Nazwa(el_.style));
    if (in_.detailed) style += " [" + U16(el_.style) + "]";
    Row("Styl linii:", style);
    // Curves list their direction points; the line work is what the measures read.
    const DPoint2dVector& pts = line->Points();
    const bool holes = el_.HasHoles();
    // Rings are numbered from 1 when the shape has holes; 0 means the points carry no ring number.
    int ring = holes ? 1 : 0;
    std::size_t ringStart = 0;
    const bool distances = type == MBK_LINE || type == MBK_LINESTRING || type == MBK_SHAPE ||
                           type == MBK_CMPLX_CHAIN || type == MBK_CMPLX_SHAPE;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // In a LINEJEZ the points are taken in pairs, so only the second of each pair gets a
        // distance: with ringStart 0 these are indexes 1, 3 and 5, labelled 2, 4 and 6.
        const bool distance = distances || (type == MBK_LINEJEZ && (i - ringStart) % 2 == 1);
        AddPoint(pts[i], ring, distance, std::to_string(i + 1));
        // A ring ends where a point repeats its first point exactly. If index 4 equals index 0,
        // index 4 still belongs to ring 1 and index 5 starts ring 2. The test against ringStart
        // keeps a ring's first point from closing it at once.
        if (holes && i != ringStart && pts[i].x == pts[ringStart].x && pts[i].y == pts[ringStart].y) {
            ++ring;
            ringStart = i + 1;
        }
    }
    DPoint2dVector work;
    // The curve is stroked into a separate vector, so the point list keeps the direction points
    // while length, perimeter and area come from the stroked line.
    if (curve) line->Stroke2Points(work);
    const DPoint2dVector& measured = curve ? work : pts;
    if (el_.IsClosed()) {
        Row("Obwód:", FormatCoord(dpmPerimeter(measured)));
        const double a = dpmArea(measured);
        Row("Powierzchnia:", FormatArea(a) + " ha, " + FormatNumber(a) + " m2");
    } else {
        // An open line's length: the ring closure is not part of it.
        Row("Długość:", FormatCoord(dpmOdlegloscTab(measured)));
    }
}

void Report::Text() {
    const auto* text = dynamic_cast<const TMBTextElement*>(&el_);
    if (!text) return;
    Row("Tekst:", HtmlEscape(text->text));
    Row("Kąt:", RealToText(text->angle));
    Row("Origin:", FormatPoint2d(text->origin));
    AddPoint(text->origin, 0, false, text->text);
    // One space for each UTF-16 unit of the decoded text, not for each byte: a three-letter word
    // with one two-byte letter gives 3 spaces, not 4. Used as the label of the text's second
    // point.
    const std::string blanks(QString::fromStdString(text->text).size(), ' ');
    // Bit 0 of leader says that there is a leader, and the six bits above it hold the mode: a
    // value of 7 means a leader with mode 3.
    if (text->leader & 1) {
        Row("Odnośnik:", "Tak");
        Row("Tryb odn.:", std::to_string((text->leader >> 1) & 0x3F));
        Row("Punkt odn.:", FormatPoint2d(text->Getodnosnik()));
        AddPoint(text->Getodnosnik(), 0, false, blanks);
    } else {
        Row("Justyfikacja:", std::to_string(text->just));
        // With justification 2 no snap row is written and no second point is listed.
        if (text->just != 2) {
            const DPoint2d snap = text->snapPoint();
            Row("Snapowanie:", FormatPoint2d(snap));
            AddPoint(snap, 0, false, blanks);
        }
    }
}

void Report::Geometry() {
    switch (el_.Gettype()) {
    case MBK_SYMBOL: case MBK_CELL: case MBK_PUNKT: Symbol(); break;
    case MBK_CURVE: case MBK_LINEJEZ: case MBK_LINE: case MBK_LINESTRING: case MBK_SHAPE: case MBK_CMPLX_CHAIN:
    case MBK_CMPLX_SHAPE: Line(); break;
    case MBK_TEXT: Text(); break;
    // A text field only writes rows; none of its three points goes to the point list.
    case MBK_POLETEKSTOWE:
        if (const auto* f = dynamic_cast<const TMBPoleTekstoweElement*>(&el_)) {
            Row("Odnośnik:", FormatPoint2d(f->leaderPoint));
            Row("Punkt ld:", FormatPoint2d(f->lowerLeft));
            Row("Punkt pg:", FormatPoint2d(f->upperRight));
            Row("Tabela:", HtmlEscape(f->table));
            Row("Szer. kolumn:", dpmUShortVec2String(f->columnWidths));
        }
        break;
    default: break;
    }
}

// Build has already asked Hasmzatryb; the null test here covers a set that still cannot be
// fetched. It returns before TitledSection, so no empty section is left behind.
void Report::Attributes() {
    const TVQAtryb* set = el_.Getmzatryb();
    if (!set) return;
    TitledSection("Atrybuty opisowe");
    for (const auto& value : set->Values()) {
        std::string v = HtmlEscape(OpisAtrybutuGetValue(set, value.get(), el_.Getobiekt_typid(), false));
        if (value->PlacementCount() > 0) v += " [" + std::to_string(value->PlacementCount()) + "]";
        if (in_.detailed) {
            // The raw text is added in brackets when it parses as an integer, so "12" gives (12).
            // Text that does not parse comes back as the -999 default and is marked (na).
            const int n = vcl::StrToIntDef(value->text, -999);
            v += n != -999 ? " (" + HtmlEscape(value->text) + ")" : " (na) ";
        }
        // Marks the attribute that the locate hit with three escaped angle brackets, so they show
        // as text and are not read as a tag.
        if (in_.hitAttribute >= 0 && value->id == in_.hitAttribute) v += "&lt;&lt;&lt;";
        std::string c = rscLib ? rscLib->GetInfoText(value->id) : std::string();
        if (c.empty())
            c = "Atrybut " + U16(value->id);
        else if (in_.detailed)
            c = HtmlEscape(c) + " (" + U16(value->id) + ")";
        else
            c = HtmlEscape(c);
        Row(c + ":", v);
    }
}

// Returns true only when it has left a table open, which tells Build to write one more closing
// tag.
bool Report::Binary() {
    const TAttribDataContainer* data = el_.Hasattribdata();
    if (!in_.detailed || !data || data->empty()) return false;
    // The report's table is closed already: the section opens its own tables.
    out_.html += "<br>";
    TableOpen(false);
    out_.html += "<tr bgcolor=\"lightyellow\"><th bgcolor=\"silver\">Atrybuty binarne</th></tr></table>";
    TableOpen(true);
    std::vector<const TAttribDataContainer::Entry*> entries;
    for (const auto& e : data->entries()) entries.push_back(&e);
    // Sorts pointers, which leaves the container untouched and copies no data blocks. The sort is
    // stable, so blocks with the same id stay in stored order.
    std::stable_sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (const auto* e : entries) {
        char key[16];
        // The caption is the id in hexadecimal and the byte count: id 10 with 4 bytes reads 0A[4].
        std::snprintf(key, sizeof key, "%02X", e->id);
        Row(std::string(key) + "[" + std::to_string(e->data.size()) + "] :", BinaryBlockText(e->data));
    }
    return true;
}

TInfoReport Report::Build() {
    out_.html = "<head> <meta http-equiv=\"content-type\" content=\"text/html; charset=Windows-1250\"> </head>";
    // The named anchor g at the top is the target of the link back up written at the end of the
    // page.
    out_.html += "<A NAME=\"g\"></A>" + ModeLink();
    TableOpen(true);
    Identity();
    Storage();
    SectionBreak();
    Row("Typ graficzny:", GraphicTypeName(el_.Gettype()) + " [" + U16(el_.Gettype()) + "]");
    if (TMBFile* file = el_.GetFile()) {
        const std::string layer = file->WarImport().getWarNazwa(el_.warstwa);
        if (!layer.empty()) Row("Warstwa IMP :", HtmlEscape(layer));
    }
    Row("Kolor :", std::to_string(el_.Getcolor()));
    Row("Grubość :", std::to_string(el_.weight));
    Geometry();
    // Attributes needs the main table still open, while Binary needs it closed, so the closing tag
    // has to stay between the two calls.
    if (el_.Hasmzatryb()) Attributes();
    out_.html += "</table>";
    if (Binary()) out_.html += "</table>";
    out_.html += ModeLink() + "<br>" + Link("Do góry", "#g") + "<br><br>";
    // Moves the result out of the member, which would otherwise be copied; Build can therefore run
    // only once for each Report.
    return std::move(out_);
}

}  // namespace

TInfoReport BuildInfoReport(const TInfoReportInput& in) {
    if (!in.el) return {};
    return Report(in).Build();
}

std::string GraphicTypeName(std::uint8_t type) {
    switch (type) {
    case MBK_PUNKT: return "PUNKT";
    case MBK_SYMBOL: case MBK_CELL: return "SYMBOL";
    case MBK_LINE: return "ODCINEK";
    case MBK_LINESTRING: return "ŁAMANA";
    case MBK_CURVE: return "KRZYWA";
    case MBK_SHAPE: return "WIELOBOK";
    case MBK_ELLIPSE: return "ELIPSA";
    case MBK_ARC: return "ŁUK";
    case MBK_LINEJEZ: return "JEŻ";
    case MBK_TEXT: return "TEKST";
    case MBK_RAMKA: return "RAMKA SEKCYJNA";
    case MBK_POLETEKSTOWE: return "POLE TEKSTOWE";
    default: return "INNY";
    }
}

unsigned GetSymbologyScale(const MBElementStru& el) {
    static const unsigned scales[8] = {500, 1000, 2000, 5000, 10000, 500, 500, 500};
    // The mask keeps the index inside the eight entries. Index 3 gives 5000, and indexes 5 to 7
    // fall back to 500.
    return scales[el.GetScaleIndex() & 7];
}

bool IsBuildingElementType(std::uint16_t t) {
    static const std::uint16_t types[] = {1009, 1060, 1062, 1063, 1064, 1065, 1066, 1067, 1069, 1072, 1073,
                                          1074, 1090, 1091, 1093, 1094, 1095, 1097, 1906, 1908, 2500};
    return std::find(std::begin(types), std::end(types), t) != std::end(types);
}

std::string GetPointSignature(const TMBPunktElement& p) { return p.NumerWyswietlany(); }

// Fifteen significant digits hide binary rounding noise: 0.1 prints as 0.1, and 45.0 prints as 45
// without a decimal part.
std::string RealToText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string FormatDateTimeStamp(double dateTime) {
    // Days since 1899-12-30, the fraction the time of day.
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // A day has 86400000 milliseconds, so 1.5 becomes 129600000, noon on 1899-12-31. Rounding
    // matters because a product just under a whole second would otherwise print as the second
    // before.
    const auto ms = static_cast<qint64>(std::llround(dateTime * 86400000.0));
    return base.addMSecs(ms).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")).toStdString();
}

// Shows the same bytes as hex, characters, 16-bit hex words, 32-bit signed integers and 16-bit
// unsigned integers. Bytes 01 00 02 00 05 give the words 0001 and 0002 and the shorts 1,2; on a
// little-endian machine the single integer is 131073.
std::string BinaryBlockText(const std::vector<std::uint8_t>& d) {
    std::string hex, chars, words, ints, shorts;
    char buf[32];
    for (std::uint8_t b : d) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        hex += buf;
        const char c = static_cast<char>(b);
        // The signed comparison turns bytes 128 to 255 negative, so they become dots along with
        // control characters and the space.
        chars += static_cast<signed char>(b) <= 32 ? '.' : c;
    }
    // Only whole groups are read: an odd last byte is left out here, and up to three trailing
    // bytes are left out of the 32-bit line. They still appear in the hex line.
    for (std::size_t i = 0; i + 1 < d.size(); i += 2) {
        const unsigned w = d[i] | (d[i + 1] << 8);
        std::snprintf(buf, sizeof buf, "%04X ", w);
        words += buf;
        shorts += std::to_string(w) + ",";
    }
    for (std::size_t i = 0; i + 3 < d.size(); i += 4) {
        std::int32_t v;
        std::memcpy(&v, d.data() + i, 4);
        ints += std::to_string(v) + ",";
    }
    // Drops the trailing comma; the test is needed because pop_back on an empty string is
    // undefined, and short blocks yield no numbers.
    if (!ints.empty()) ints.pop_back();
    if (!shorts.empty()) shorts.pop_back();
    return hex + "<BR>" + HtmlEscape(chars) + "<BR>" + words + "<BR>" + ints + "<BR>" + shorts;
}
