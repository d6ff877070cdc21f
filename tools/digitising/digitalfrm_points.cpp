// The digitising window's survey-point toolbar, coordinates, area picks, load target and the
// actions of outside modules.
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

#include <algorithm>
#include <map>
#include <memory>

#include "tools/core/add_element.h"
#include "tools/core/auditor_binding.h"
#include "tools/core/object_codes.h"
#include "tools/core/button_table.h"
#include "tools/core/missing_module.h"
#include "tools/core/one_of.h"
#include "meridian/abstract_mrdn.h"
#include "tools/digitising/digitalfrm.h"
#include "doa/doa.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "tools/core/obiektvqad.h"
#include "tools/core/outside_bindings.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "vcl/text_words.h"
#include "vcl/text_to_float.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vqad/tools/picks.h"
#include "vcl/vcl.h"
#include "vqad/views/vfrm.h"
#include "vcl/vq_boxes.h"
#include "vqad/exports/vqad_obiekty.h"
#include "vqad/intf/vqadintf.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/core/element_pick.h"
#include "vcl/number_validator.h"

namespace {

using vcl::TToolbarButton97;

// The default handed to TextToFloatDef when pasting, so that a word that is no number can be told
// from one that reads 0. PasteCoordinates compares with it exactly, which works because a default
// comes back unchanged.
constexpr double kNoNumber = 3.4028234663852886e38;

// The name serves twice in FillPointMenu: as the table in the ULMA4 schema and as the object name
// of the data set kept for it. Other letters give nullptr, which must not reach a std::string; the
// same four letters in kMenuNames keep them out.
const char* DictionaryOf(char letter) {
    switch (letter) {
        case 'S': return "SLO_PKT_STAB";
        case 'Z': return "SLO_PKT_POCH";
        case 'B': return "SLO_PKT_BLAD";
        case 'C': return "SLO_PKT_CECHA";
        default: return nullptr;
    }
}

// Copies the words, so the result does not depend on the text's lifetime. Blanks, tabs, commas and
// line breaks separate: "12 5.10,6.20" gives three words.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    for (std::string_view w : vcl::SplitWords(text, "\t ,\r\n")) words.emplace_back(w);
    return words;
}

// A field that is missing, or whose text is no number, counts as 0.
double EditValue(const QLineEdit* e) { return e ? vcl::TextToFloatDef(e->text().toStdString(), 0) : 0; }

}  // namespace

// The object names given here are how the handlers below find the controls again, through
// findChild, so a name has to be changed in both places.
void TDigitalFrm::BuildParPktTB() {
    auto* bar = new vcl::TToolbar97(this, QStringLiteral("ParPktTB"), QStringLiteral("Parametry punktu / pikiety"));
    layout()->addWidget(bar);
    bar->hide();
    // The point attribute buttons: each opens the menu of its letter ("SP" for 'S').
    constexpr TButtonDesc kMenus[] = {{.name = "SB", .caption = "STB", .hint = "Stabilizacja punktu", .key = "S"},
                                      {.name = "ZB", .caption = "ZRD", .hint = "Zródło pochodzenia", .key = "Z"},
                                      {.name = "BB", .caption = "BPP", .hint = "Błąd położenia punktu", .key = "B"},
                                      {.name = "CB", .caption = "CH", .hint = "Cecha punktu", .key = "C"}};
    // Each menu starts empty and is named after its letter. FillPointMenu finds it by that name
    // when it is about to show, so no dictionary is queried until a menu is opened.
    buttons::Build(bar, kMenus, [this](TToolbarButton97* b, const TButtonDesc& d) {
        auto* menu = new QMenu(b);
        menu->setObjectName(QString::fromLatin1(d.key) + QLatin1Char('P'));
        // Captured by value below, because the menu opens long after kMenus has gone out of scope.
        const char letter = d.key[0];
        connect(menu, &QMenu::aboutToShow, this, [this, letter] { FillPointMenu(letter); });
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
    });
    auto* nr = new QLineEdit(QStringLiteral("0"), bar);
    nr->setObjectName(QStringLiteral("NR"));
    nr->setToolTip(QStringLiteral("Numer punktu"));
    bar->layout()->addWidget(nr);
    connect(nr, &QLineEdit::textChanged, this, [this] { NRChange(); });
    auto* up = new TToolbarButton97(bar, QStringLiteral("NRSBTop"), QStringLiteral("+"));
    up->OnClick = [this](TToolbarButton97*) { NRSBClick(1); };
    auto* down = new TToolbarButton97(bar, QStringLiteral("NRSBBottom"), QStringLiteral("-"));
    down->OnClick = [this](TToolbarButton97*) { NRSBClick(-1); };
    auto* xy = new TToolbarButton97(bar, QStringLiteral("xyTB"), QStringLiteral("xy"), 90);
    xy->setToolTip(QStringLiteral("Wprowadzenie współrzędnych - kliknij ay pokazać/ukryć kontrolki"));
    xy->OnClick = [this](TToolbarButton97*) { xyTBClick(); };
    for (const char* sep : {"Sep2"}) {
        auto* w = new QWidget(bar);
        w->setObjectName(QString::fromLatin1(sep));
        bar->layout()->addWidget(w);
    }
    // YY holds the northing, which surveying practice calls X, hence the crossed tooltips.
    // Elsewhere XX becomes the x of a point and YY its y.
    for (auto [name, hint] : {std::pair{"YY", "współrzędna X"}, std::pair{"XX", "współrzędna Y"}}) {
        auto* e = new QLineEdit(QStringLiteral("0.000"), bar);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(QString::fromUtf8(hint));
        e->setProperty("displayFormat", QStringLiteral("0.000"));
        vcl::AcceptOnlyNumbers(e);
        // Lets eventFilterPoints see Enter and Ctrl+V in the two coordinate fields.
        e->installEventFilter(this);
        // When editing ends, text that parses is rewritten in the field's displayFormat, so 12
        // gets three decimals; text that does not parse is left as typed.
        connect(e, &QLineEdit::editingFinished, this, [e] {
            double v = 0;
            if (vcl::TryStrToFloat(e->text().toStdString(), v))
                e->setText(QString::fromStdString(vcl::FormatFloat(e->property("displayFormat").toString().toStdString(), v)));
        });
        bar->layout()->addWidget(e);
    }
    auto* wrysuj = new TToolbarButton97(bar, QStringLiteral("WrysujTB"), QString());
    wrysuj->setToolTip(QStringLiteral("Wrysuj punkt o podanych współrzędnych"));
    wrysuj->OnClick = [this](TToolbarButton97*) { WrysujTBClick(); };
    auto* keyIn = new TToolbarButton97(bar, QStringLiteral("KeyInTB"), QStringLiteral("xy="));
    keyIn->setToolTip(QStringLiteral("Wyślij współrzędne do aktualnej komendy"));
    keyIn->OnClick = [this](TToolbarButton97*) { KeyInTBClick(); };
    auto* transf = new TToolbarButton97(bar, QStringLiteral("TransfTB"), QString(), 91);
    transf->setToolTip(QStringLiteral("Włącz transformację w locie dla wprowadzonych współrzędnych"));
    transf->OnClick = [this](TToolbarButton97*) { TransfTBClick(); };
    auto* sep3 = new QWidget(bar);
    sep3->setObjectName(QStringLiteral("Sep3"));
    bar->layout()->addWidget(sep3);
    // The same seven names stand in xyTBClick, which shows and hides them, so a control added to
    // one list belongs in the other. The loop comes last because the lookup result is used
    // unchecked and each control must already exist.
    for (const char* n : {"Sep2", "Sep3", "YY", "XX", "WrysujTB", "TransfTB", "KeyInTB"})
        findChild<QWidget*>(QString::fromLatin1(n))->hide();
}

// GoToTB, nrPik and Pik2XYTB are also looked up by TMBGoToPikieta. No handler is set on Pik2XYTB
// here: the search tool reads its pressed state when it runs.
void TDigitalFrm::BuildGoToTB() {
    auto* bar = new vcl::TToolbar97(this, QStringLiteral("GoToTB"), QStringLiteral("Szuk.pik."));
    layout()->addWidget(bar);
    bar->hide();
    auto* nrPik = new QLineEdit(bar);
    nrPik->setObjectName(QStringLiteral("nrPik"));
    nrPik->setToolTip(QStringLiteral(
        "Wpisz numer poszukiwanej pikiety.\r\nW wyszukiwaniu zostanie uwzględniony aktywny kerg.\r\nKilka pikiet lub "
        "grup pikiet należy rodzielić przecinkiem.\r\nGrupę pikiet tworzy się stosując myślnik.\r\nPrzykład: "
        "\r\n1-10,12-20 spowoduje wybranie pikiet z przedziału 1 do 10 oraz 12 do 20.\r\nAby użyć w nazwie myślnika "
        "(-) należy go wpisać 2 razy np. 21-9 -> 21--9"));
    nrPik->installEventFilter(this);
    bar->layout()->addWidget(nrPik);
    connect(nrPik, &QLineEdit::textChanged, this, [this] { nrPikChange(); });
    auto* pik2xy = new TToolbarButton97(bar, QStringLiteral("Pik2XYTB"), QString(), 90);
    pik2xy->setToolTip(QStringLiteral(
        "Wciśnięty - jeżeli pikieta zostanie znaleziona,\r\nto jej współrzędne zostaną wysłane do aktualnej "
        "komendy.\r\nWyciśnięty - wybrane pikiety zostanąpokazane w widoku."));
}

// Enter sends the text in the form TMBGoToPikieta::MatchKeyIn parses, so a field holding 1-10
// gives "goto pikieta 1-10"; without a current file it does nothing. Escape only gives up the
// focus, and the text stays.
void TDigitalFrm::nrPikKeyDown(int key) {
    auto* nrPik = findChild<QLineEdit*>(QStringLiteral("nrPik"));
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (TMBFile* f = VQadGlobal().GetF()) f->StartToolByName("goto pikieta " + nrPik->text().toStdString());
    } else if (key == Qt::Key_Escape) {
        nrPik->clearFocus();
    }
}

// Lets the field grow with its text, from 45 pixels to half the primary screen. On a screen 1920
// wide, a text of 200 pixels gives 208 and one of 2000 gives 960.
void TDigitalFrm::nrPikChange() {
    auto* nrPik = findChild<QLineEdit*>(QStringLiteral("nrPik"));
    const int half = QApplication::primaryScreen() ? QApplication::primaryScreen()->size().width() / 2 : 800;
    const int width = QFontMetrics(nrPik->font()).horizontalAdvance(nrPik->text()) + 8;
    // std::clamp needs a lower bound no greater than the upper one, hence the inner max for very
    // narrow screens.
    nrPik->setFixedWidth(std::clamp(width, 45, std::max(45, half)));
}

// --- point attributes ---

void TDigitalFrm::FillPointMenu(char letter) {
    // Has to agree with the names BuildParPktTB gives the menus, letter plus "P"; at() throws for
    // a letter not listed.
    static const std::map<char, const char*> kMenuNames = {{'S', "SP"}, {'Z', "ZP"}, {'B', "BP"}, {'C', "CP"}};
    auto* menu = findChild<QMenu*>(QString::fromLatin1(kMenuNames.at(letter)));
    // A menu that has items is taken as complete and never queried again. One left empty, for want
    // of rscLib or after a failure, is tried again at the next opening.
    if (!menu || !menu->isEmpty() || !rscLib) return;
    const std::string dictionary = DictionaryOf(letter);
    auto* ds = findChild<TOracleDataSet*>(QString::fromStdString(dictionary));
    if (!ds) {
        // The error dictionary takes its text from blad instead of nazwa. Both queries name the
        // result nazwa, so the loop below reads one field for all four letters.
        const char* fields = letter == 'B' ? "id, skrot || '-' || blad as nazwa" : "id, skrot || '-' || nazwa as nazwa";
        try {
            ds = rscLib->OpenDataSet("ULMA4." + dictionary, fields, "", "skrot", this);
        } catch (const std::exception&) {
            ds = nullptr;  // a failed query leaves the menu empty
        }
        if (!ds) return;
        // Named so that the next call finds this data set instead of opening another.
        ds->setObjectName(QString::fromStdString(dictionary));
    }
    try {
        if (!ds->Active()) ds->Open();
        for (; !ds->Eof(); ds->Next()) {
            const long long id = ds->FieldAsInteger("id");
            QAction* item = menu->addAction(QString::fromStdString(ds->FieldAsString("nazwa")));
            item->setObjectName(QString(QChar(letter)) + QString::number(id));
            item->setData(static_cast<int>(id));
            connect(item, &QAction::triggered, this, [this, letter, id] { SetPointAttribute(letter, static_cast<int>(id)); });
        }
    } catch (const std::exception&) {
        // Items added before the failure are dropped, since a half-filled menu would pass for a
        // complete one at the next opening.
        menu->clear();
    }
}

// Stores the choice in the point defaults held by vqObiekty, then shows it on the button named
// letter plus "B". A feature ('C') may also bring its own origin, stabilisation and position
// error, set by calling this method again; those calls pass only 'Z', 'S' and 'B', so the
// recursion ends after one level.
void TDigitalFrm::SetPointAttribute(char letter, int id) {
    auto* button = findChild<TToolbarButton97*>(QString(QChar(letter)) + QStringLiteral("B"));
    if (!button || !vqObiekty) return;
    TVQadObiekty::PointDefaults& d = vqObiekty->GetPointDefaults();
    switch (letter) {
        case 'S': d.stabilisation = static_cast<std::int16_t>(id); break;
        case 'Z': d.origin = static_cast<std::int16_t>(id); break;
        case 'B': d.positionError = static_cast<std::int16_t>(id); break;
        case 'C': d.feature = id; break;
        default: return;
    }
    if (letter == 'C' && rscLib) {
        auto* ds = findChild<TOracleDataSet*>(QStringLiteral("cecha4spbcDS"));
        try {
            if (!ds) {
                ds = rscLib->OpenDataSet("ULMA4.SLO_PKT_CECHA", "*", "", "", this);
                if (ds) ds->setObjectName(QStringLiteral("cecha4spbcDS"));
            }
            if (!ds) return;
            // The data set is kept between calls and stands wherever the last search stopped, so
            // it is reopened to search from the first row.
            ds->Close();
            ds->Open();
            for (; !ds->Eof(); ds->Next()) {
                if (ds->FieldAsInteger("id") != id) continue;
                // A link of 0 means the feature prescribes nothing, and the default chosen earlier
                // stays.
                if (const long long v = ds->FieldAsInteger("poch_id")) SetPointAttribute('Z', static_cast<int>(v));
                if (const long long v = ds->FieldAsInteger("stab_id")) SetPointAttribute('S', static_cast<int>(v));
                if (ds->Field("blad_id").isValid())
                    if (const long long v = ds->FieldAsInteger("blad_id")) SetPointAttribute('B', static_cast<int>(v));
                int abbreviation = 0;
                vcl::TryStrToInt(ds->FieldAsString("skrot"), abbreviation);
                // The feature button shows the number read from skrot, while the other three show
                // the id.
                button->SetCaption(QStringLiteral("C-%1").arg(abbreviation));
                return;
            }
        } catch (const std::exception&) {
            return;  // no feature dictionary: the button keeps its caption
        }
    }
    // Reached for 'S', 'Z' and 'B', and for a feature that has no row or when rscLib is absent.
    // Letter 'S' with id 3 gives "S-3".
    button->SetCaption(QStringLiteral("%1-%2").arg(QChar(letter)).arg(id));
}

void TDigitalFrm::NRChange() {
    if (vqObiekty)
        if (auto* nr = findChild<QLineEdit*>(QStringLiteral("NR"))) vqObiekty->GetPointDefaults().number = nr->text().toStdString();
}

void TDigitalFrm::NRSBClick(int step) {
    // Takes over what stands in the field first, so the step counts from the visible number.
    NRChange();
    if (!vqObiekty) return;
    vqObiekty->StepPointNumber(step, -1, 0);
    auto* nr = findChild<QLineEdit*>(QStringLiteral("NR"));
    // Without the block, setText would fire textChanged and NRChange would write the number just
    // read back into the defaults.
    const QSignalBlocker block(nr);
    nr->setText(QString::fromStdString(vqObiekty->GetPointDefaults().number));
}

// --- coordinates ---

void TDigitalFrm::xyTBClick() {
    const bool down = findChild<TToolbarButton97*>(QStringLiteral("xyTB"))->Down();
    for (const char* n : {"Sep2", "Sep3", "YY", "XX", "WrysujTB", "TransfTB", "KeyInTB"})
        findChild<QWidget*>(QString::fromLatin1(n))->setVisible(down);
}

// Only watches: it returns false on every path, so the edit still handles the key itself. The
// search field reacts to the press; the coordinate fields wait for the release, when the edit has
// already dealt with the key.
bool TDigitalFrm::eventFilterPoints(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyRelease && event->type() != QEvent::KeyPress) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (edit->objectName() == QStringLiteral("nrPik")) {
        if (event->type() == QEvent::KeyPress) nrPikKeyDown(key->key());
        return false;
    }
    if (event->type() != QEvent::KeyRelease) return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Releasing V counts as a paste only while Ctrl is still held.
    const bool paste = key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier);
    if (enter || paste) XXKeyUp(edit, enter, paste);
    return false;
}

void TDigitalFrm::XXKeyUp(QLineEdit* edit, bool enter, bool paste) {
    if (enter) {
        TMBTool* tool = VQadGlobal().CurrentTool();
        // The tool is only tested, not used: with none running there is nothing to take the point.
        // Enter in either field sends both coordinates.
        if (!tool) return;
        DPoint3d p(EditValue(findChild<QLineEdit*>(QStringLiteral("XX"))),
                   EditValue(findChild<QLineEdit*>(QStringLiteral("YY"))), 0);
        VQadGlobal().KeyInPoint(p, "", nullptr);
    } else if (paste && QApplication::clipboard()) {
        PasteCoordinates(edit, QApplication::clipboard()->text().toStdString());
    }
}

// One word goes to the field that got the key, and two fill YY and then XX. Of three the first is
// skipped, so "12 5.10 6.20" puts 5.10 in YY and 6.20 in XX. Any other count changes nothing.
void TDigitalFrm::PasteCoordinates(QLineEdit* edit, const std::string& text) {
    auto* xx = findChild<QLineEdit*>(QStringLiteral("XX"));
    auto* yy = findChild<QLineEdit*>(QStringLiteral("YY"));
    const std::vector<std::string> words = SplitWords(text);
    const auto put = [](QLineEdit* e, const std::string& word) {
        const double v = vcl::TextToFloatDef(word, kNoNumber);
        // A word that is no number leaves its field as it was, even when the other word is
        // accepted.
        if (e && v != kNoNumber) e->setText(QString::fromStdString(vcl::FormatFloat("0.000", v)));
    };
    if (words.size() == 1) {
        put(edit, words[0]);
    } else if (words.size() == 2) {
        put(yy, words[0]);
        put(xx, words[1]);
    } else if (words.size() == 3) {
        put(yy, words[1]);
        put(xx, words[2]);
    }
}

// Sends YY first and XX second: 10.5 in YY and 20 in XX give "xy=10.500,20.000".
void TDigitalFrm::KeyInTBClick() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return;
    const auto number = [](double v) {
        std::string s = vcl::FormatFloat("0.000", v);
        // The comma separates the two numbers in the command, so the decimal sign has to be a
        // point whatever the system uses.
        std::replace(s.begin(), s.end(), vcl::DecimalSeparator(), '.');
        return s;
    };
    f->StartToolByName("xy=" + number(EditValue(findChild<QLineEdit*>(QStringLiteral("YY")))) + "," +
                       number(EditValue(findChild<QLineEdit*>(QStringLiteral("XX")))));
}

// Takes ownership and destroys the converter held before. After a null, the next press of TransfTB
// asks GetMeridianConverter for a new one.
void TDigitalFrm::SetTransformation(std::unique_ptr<AbstractMRDN> t) { transformation_ = std::move(t); }

void TDigitalFrm::TransfTBClick() {
    auto* button = findChild<TToolbarButton97*>(QStringLiteral("TransfTB"));
    if (!button->Down()) return;  // released by hand: the object stays
    // The converter is made at the first press and reused later, but the systems are chosen again
    // at each press. Unless ChooseSystems returns 0 the button springs back, and WrysujTBClick,
    // which tests the button, then uses the coordinates as typed.
    if (!transformation_) transformation_.reset(GetMeridianConverter());
    if (!transformation_ || transformation_->ChooseSystems(1, "VQadTransfTB") != 0) button->SetDown(false);
}

// Draws a boundary point at the typed coordinates, with the current point defaults and number, and
// adds it to the file.
void TDigitalFrm::WrysujTBClick() {
    TMBFile* f = VQadGlobal().GetF();
    if (!f || !vqObiekty) return;
    auto* p = new TMBPunktElement();
    p->mark = '2';
    p->obiekt_typid = objtype::kBoundaryPoint;
    vqObiekty->AddElementWithAttributes(1, 1, 1, 1, 1, p);
    DPoint2d at{EditValue(findChild<QLineEdit*>(QStringLiteral("XX"))),
                EditValue(findChild<QLineEdit*>(QStringLiteral("YY")))};
    if (findChild<TToolbarButton97*>(QStringLiteral("TransfTB"))->Down() && transformation_) {
        double north = 0, east = 0;
        // The converter takes and returns the northing first, so y is passed before x and the
        // result is turned round again. On a nonzero result the typed coordinates stay.
        if (transformation_->TransformPoint(at.y, at.x, &north, &east) == 0) at = {east, north};
    }
    p->Setorigin(at);
    std::string number = vqObiekty->GetPointDefaults().number;
    // A blank default is replaced, for this point only, by the next number the file's point index
    // gives for its dokId.
    if (vcl::Trim(number).empty()) number = std::to_string(f->PunktIndeks().NextNumer(p->dokId));
    TVQAtrybValue* v = p->Createmzatryb()->GetOrCreate(attrid::kPointNumber);
    v->text = number;
    v->AddPlacementAt(at, 0, 15);
    p->Refresh();
    if (TVFrm* view = VQadGlobal().GetFACTIVEVIEW()) p->Draw(view, 0);
    filefposTYP pos = 0;
    // Until this succeeds the point belongs to this method, so a refusal deletes it. The undo step
    // and the number's advance come afterwards, so a refused point uses up no number.
    if (!AddElementAskAttributes(p, f, pos, 0, 0, false)) {
        delete p;
        return;
    }
    f->MarkUndo("Dodaj punkt");
    vqObiekty->StepPointNumber(1, p->dokId, 0);
}

// --- area, load target ---

void TDigitalFrm::PoleTBClick(TToolbarButton97* sender) {
    // RozliczTB shares this handler but starts no pick, so it leaves before the area mode is
    // touched.
    if (sender->objectName() == QStringLiteral("RozliczTB")) {
        CallRozliczRysunek();
        return;
    }
    // Without the registry library no click could find an area: said once, and no pick starts.
    if (!UlmaPolygonInPointOrTell()) return;
    // The callback reads this member when the click comes, so the mode in force is that of the
    // button pressed last.
    areaMode_ = sender->Tag();
    TVQadPickContext* ctx = vqObiekty ? vqObiekty->MakePickContext() : nullptr;
    if (!ctx) return;
    ctx->pointCallback = nullptr;
    ctx->secondCallback = nullptr;
    ctx->callback = [this](TVQadPickContext* c) {
        TMBFile* f = VQadGlobal().GetF();
        if (!f) return true;
        // The picked point is converted with ToUors before the polygon search. The addresses of p
        // and polygon passed below are valid only during that call.
        DPoint3d p = f->ToUors(DPoint3d(c->point.x, c->point.y, 0));
        CPolygonVQad polygon;
        CallGetCPolygonVQadInPoint(reinterpret_cast<UlmaArg>(&p), 0, reinterpret_cast<UlmaArg>(&polygon), areaMode_, 0, 0,
                                   0);
        return true;
    };
    ctx->optionFlag = 1;
    ctx->Run();
}

// Starts a pick that moves buildings to the base map (nonzero tag) or back (zero). The direction
// is kept in loadTargetBaseMap_, because OnGroupPicked needs it only when the pick is made.
void TDigitalFrm::JakoYQTBClick(int tag) {
    loadTargetBaseMap_ = tag != 0;
    TVQadPickContext* ctx = vqObiekty ? vqObiekty->MakePickContext() : nullptr;
    if (!ctx) return;
    if (!ctx->scanner) ctx->scanner = NewLokalnyScanner();
    if (!ctx->scanner) return;
    ctx->pointCallback = nullptr;
    ctx->secondCallback = nullptr;
    ctx->callback = [this](TVQadPickContext* c) { return OnGroupPicked(c); };
    ctx->optionFlag = 0;
    // The reset has to come before the types are switched on. Type 2500 can be picked only on the
    // way to the base map.
    ctx->scanner->Reset();
    for (std::uint16_t t : {1060, 1072, 1067, 1073, 1074}) ctx->scanner->SetObjectType(t, true);
    ctx->scanner->SetObjectType(2500, loadTargetBaseMap_);
    ctx->scanner->SetOption(0);
    ctx->Run();
}

namespace {

// Tested on the picked element only; the other members of its group go straight to
// ChangeBuildingLoadTarget, which has its own conditions.
bool LoadTargetType(int t) {
    return OneOf(t, {1001, 1002, 1004, 1005, 1006, 1007, 1009, 1010, 1013, 1014, 1029, 1030, 1031, 1032,
                     1048, 1060, 1062, 1063, 1064, 1065, 1066, 1067, 1069, 1072, 1073, 1074, 1090, 1091,
                     1093, 1094, 1095, 1097, 1906, 1908, 2220, 2222, 2224, 2226, 2229, 2500});
}

char MarkOf(const TMBElement* e) { return e->GetLoadMark().mark; }

std::uint32_t FirstNumberOf(const TMBElement* e) { return e->GetLoadMark().num1; }

// Reads the whole mark and writes it back, so that only the mark character and num1 change.
// Because num1 is cleared, FirstNumberOf has to be asked of the original element, not of the
// changed clone.
void SetMark(TMBElement* e, char mark) {
    TMBLoadMark m = e->GetLoadMark();
    m.mark = mark;
    m.num1 = 0;
    e->SetLoadMark(m);
}

}  // namespace

// Moves one element to the base map, recorded as mark '3', or back to mark 0. Returns true only
// when the file has taken the change; an element that may not move, or is already where it should
// go, gives false.
bool ChangeBuildingLoadTarget(TMBElement* e, bool baseMap) {
    TMBFile* f = VQadGlobal().GetF();
    if (!e || !f) return false;
    const int t = e->Getobiekt_typid();
    const char mark = MarkOf(e);
    // These types cannot be sent to the base map. One that already carries '3' passes, so that it
    // can still be brought back.
    if (mark != '3' && OneOf(t, {1001, 1002, 1004, 1005, 1006, 1007, 1010, 1013, 1014, 1029, 1030, 1031, 1032, 1048,
                                    2220, 2222, 2224, 2226, 2229}))
        return false;
    const bool modification = e->GetFile() && e->GetFile()->IsDoModyfikacji();
    // Mark 0 may go to the base map in any file, another mark only in a file not open for
    // modification, and '3' may only come back. With baseMap true, a '3' is therefore refused.
    const bool qualifies =
        (mark == 0 && baseMap) || (mark == '3' && !baseMap) || (mark != '3' && baseMap && !modification);
    if (!qualifies) return false;
    // The changes are made on a clone, so the element in the file stays as it was if the file
    // refuses.
    std::unique_ptr<TMBElement> c(e->Clone());
    c->hdr1 = baseMap ? 5 : 0;
    // Only the way back gets here, since '3' with baseMap was refused above. An element with a
    // nonzero num1, say 7, is replaced by a new one instead of being updated in place.
    if (mark == '3' && FirstNumberOf(e) != 0) {
        SetMark(c.get(), 0);
        // The replacement first: a refused add keeps the element.
        if (f->addElement(c.get(), nullptr, true) == 0) return false;
        f->delElement(e, false, nullptr);
        return true;
    }
    SetMark(c.get(), baseMap ? '3' : 0);
    // On refusal the unique_ptr deletes the clone; after success it must not, hence the release.
    if (!f->updateElement(e->GetFpos(), c.get(), false, VQadGlobal().GetFACTIVEVIEW())) return false;
    c.release();
    return true;
}

// Applies the chosen direction to each picked element, together with its group if it has one.
// Deleted elements and types outside LoadTargetType are passed over, and an element the file
// refuses does not stop the rest.
bool TDigitalFrm::OnGroupPicked(TVQadPickContext* ctx) {
    TMBFile* f = VQadGlobal().GetF();
    if (!f || !ctx) return true;
    for (filefposTYP pos : ctx->positions) {
        TMBElement* el = f->getElement(pos);
        if (!el || el->IsDeleted() || !LoadTargetType(el->Getobiekt_typid())) continue;
        if (el->Getmbgrupa() == 0) {
            ChangeBuildingLoadTarget(el, loadTargetBaseMap_);
            continue;
        }
        // Picking a building part on the way to the base map moves only the parts in its group. On
        // the way back, or when something else was picked, the whole group is tried.
        const bool partsOnly = IsBuildingPartType(el->Getobiekt_typid()) && loadTargetBaseMap_;
        for (TMBElement* member : f->Grupy().get(el->Getmbgrupa()))
            if (!partsOnly || IsBuildingPartType(member->Getobiekt_typid()))
                ChangeBuildingLoadTarget(member, loadTargetBaseMap_);
    }
    return true;
}

// --- outside modules ---

void* TDigitalFrm::GetSurveycalcModule() {
    // Only a success is remembered: after a failure the next call tries to load again, and a
    // failed LoadModule shows its message again.
    if (surveycalc_) return surveycalc_;
    TVQadInterface* intf = BindVQadInterface();
    if (!intf || intf->LoadModule("surveycalc.dll") != 0) {
        MissingModuleBox("Błąd uruchamiania Vekta - nie udało się załadować modułu surveycalc.dll", "", "surveycalc.dll",
                         "wczytać ani edytować pikiet ani liczyć biegu ortogonalnego");
        return nullptr;
    }
    surveycalc_ = win::LoadLibrary("surveycalc.dll");
    return surveycalc_;
}

void TDigitalFrm::RunSurveycalcAction(const char* action, TToolbarButton97* sender) {
    // GetSurveycalcModule reports a failed load itself, so nothing is added here.
    if (!GetSurveycalcModule()) return;
    TVQadInterface* intf = BindVQadInterface();
    // A nonzero result means the action did not run. The message names it by the button's tooltip,
    // or by the action's own name when there is no button.
    if (intf && intf->RunModuleAction("SurveycalcDM", action) != 0)
        TellMissingAction("surveycalc.dll", sender ? sender->toolTip().toStdString() : std::string(action));
}

// Each needs its module loaded and that module's action registered; either missing is said. The
// save goes on without the lock module, as it always has.
void TDigitalFrm::ZapiszDoBazyTBClick() {
    constexpr const char* kCommand = "Zapis rysunku do bazy";
    TVQadInterface* intf = BindVQadInterface();
    if (!intf) return;
    intf->LoadModule("sealbook.dll");
    // The module handle decides, not LoadModule's result: the first test spares a needless load,
    // the second catches one that failed.
    if (!win::GetModuleHandle("zqgen.dll")) intf->LoadModule("zqgen.dll");
    if (!win::GetModuleHandle("zqgen.dll")) {
        TellMissingModule("zqgen.dll", kCommand);
        return;
    }
    if (intf->RunModuleAction("LadRysunekFrm", "ZapisMapyB") != 0) TellMissingAction("zqgen.dll", kCommand);
}

void TDigitalFrm::FileInfoTBClick() {
    constexpr const char* kCommand = "Informacja o rysunku";
    TVQadInterface* intf = BindVQadInterface();
    if (!intf) return;
    // Here sealbook.dll is required, and its absence ends the action, unlike in
    // ZapiszDoBazyTBClick.
    if (!win::GetModuleHandle("sealbook.dll")) intf->LoadModule("sealbook.dll");
    if (!win::GetModuleHandle("sealbook.dll")) {
        TellMissingModule("sealbook.dll", kCommand);
        return;
    }
    if (intf->RunModuleAction("blokadyMainFrm", "Informacjaorysunku1") != 0) TellMissingAction("sealbook.dll", kCommand);
}
