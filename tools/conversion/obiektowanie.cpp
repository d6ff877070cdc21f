/*
 * Window for building, checking, ordering, loading and saving conversion rules, and for starting
 * the conversion. rules_ owns each rule under its list line, and the rule points back to that
 * line, so both sides must change together. A separate editor window, ObiektParFrm, edits a copy
 * of the selected rule and holds a bare pointer, current, to the original; it must be cleared
 * before that rule is destroyed. CheckRules rebuilds sequence_ from the list from top to bottom,
 * and ordering and conversion work on sequence_, so it has to run first.
 */
#include "tools/conversion/obiektowanie.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "tools/conversion/conversion_run.h"
#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_file.h"
#include "win/msgbox.h"
#include "tools/conversion/obiektpar.h"
#include "resbank/rsc_abstract.h"
#include "tools/conversion/rule_file.h"
#include "vcl/text_file.h"
#include "vcl/toolbar97.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/plugin_windows.h"
#include "tools/selection/vqsel.h"

QPointer<TObiektowanieFrm> ObiektowanieFrm;

namespace {

const char kCheckCaption[] = "Sprawdzanie poprawności parametrów konwersji";
const char kFilter[] = "*.par (*.par);;*.* (*)";
// 64 << 20 is 67,108,864 bytes, the limit handed to the reader when a rule file is opened.
constexpr size_t kMaxRuleFile = 64u << 20;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The order must match the header labels and the widths array in the constructor, which are filled
// by position. cCount stays last because it gives the number of columns.
enum Column { cObiekt, cPochK1, cKonstr, cWarstwa, cTyp, cKolor, cStyl, cGrub, cCell, cLp, cObrot, cCount };

// A kind without a caption here gives an empty text, so its cell in the list stays blank rather
// than showing "-".
std::string TypeCaption(int type) {
    switch (type) {
        case 3: return "Linia";
        case 2: return "Symbol";
        case 17: return "Tekst";
        case 15: return "Elipsa";
        case 16: return "Łuk";
        case 11: return "Krzywa";
        default: return {};
    }
}

}  // namespace

TObiektowanieFrm::TObiektowanieFrm(QWidget* owner)
    : TPluginWindow(owner, "ObiektowanieFrm", "Przekładanie - obiektowanie") {
    resize(650, 387);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    lv_ = new QTreeWidget(this);
    lv_->setObjectName(QStringLiteral("LV"));
    lv_->setRootIsDecorated(false);
    lv_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lv_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv_->setEditTriggers(QAbstractItemView::NoEditTriggers);  // captions are not edited in place
    lv_->setColumnCount(cCount);
    lv_->setHeaderLabels({QStringLiteral("Obiekt docelowy"), QStringLiteral("Poch K1"), QStringLiteral("Konstr."),
                          QStringLiteral("Warstwa imp."), QStringLiteral("Typ"), QStringLiteral("Kolor"),
                          QStringLiteral("Styl"), QStringLiteral("Grub."), QStringLiteral("Cell Nm"),
                          QStringLiteral("Lp"), QString::fromUtf8("Obrót")});
    const int widths[cCount] = {150, 46, 60, 100, 70, 38, 60, 38, 55, 30, 60};
    for (int c = 0; c < cCount; ++c) lv_->setColumnWidth(c, widths[c]);
    lv_->header()->setSectionsClickable(true);
    // A second click on the same column flips the direction; another column starts ascending.
    // Sorting moves the lines themselves, and both saving and CheckRules read the list from top to
    // bottom, so a header click also changes the order of the rules they deliver.
    connect(lv_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
        sortColumn_ = column;
        lv_->sortItems(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    connect(lv_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A copy is needed because SelectionChanged overwrites selected_ while it still walks the
        // old selection; a reference to selected_ would show it the new one.
        std::vector<QTreeWidgetItem*> was = selected_;
        SelectionChanged(was);
    });
    connect(lv_, &QTreeWidget::itemDoubleClicked, this, [this] { Guard(&TObiektowanieFrm::EdytujTBClick); });
    layout->addWidget(lv_);

    bar_ = new vcl::TToolbar97(this, QStringLiteral("Toolbar971"), QStringLiteral("Obiektowanie"));
    // Buttons are wired by member pointer, so each handler runs inside Guard and a failure ends in
    // a message box.
    auto button = [&](const char* name, const char* caption, const char* hint, void (TObiektowanieFrm::*h)()) {
        auto* b = new vcl::TToolbarButton97(bar_, QString::fromLatin1(name), QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QToolButton::clicked, this, [this, h] { Guard(h); });
    };
    button("DodajTB", "+", "Dodaj kryterium", &TObiektowanieFrm::DodajTBClick);
    button("EdytujTB", "E", "Modyfikuj kryterium", &TObiektowanieFrm::EdytujTBClick);
    button("ToolbarButton973", "-", "Usuń kryterium", &TObiektowanieFrm::ToolbarButton973Click);
    button("OpcjeTB", "O", "Opcje ogólne procesu obiektowania", &TObiektowanieFrm::OpcjeTBClick);
    button("ToolbarButton971", "S", "Sprawdza kompletność i poprawność kryteriów",
           &TObiektowanieFrm::Sprawdiporzdkuj1Click);
    button("ToolbarButton972", "P", "Porządkuje kryteria wg. szczegółowości", &TObiektowanieFrm::Porzdkuj1Click);
    button("OpenTB", "Otwórz", "Otwórz kryteria z pliku", &TObiektowanieFrm::OpenTBClick);
    button("SaveTB", "Zapisz", "Zapisz kryteria do pliku", &TObiektowanieFrm::SaveTBClick);
    button("KonwertujTB", "Konwertuj", "Uruchom konwersję", &TObiektowanieFrm::KonwertujTBClick);
    layout->addWidget(bar_);

    // A tool window of its own, yet a child of this form: it floats separately and is destroyed
    // with the form.
    opcjeTW_ = new QWidget(this, Qt::Tool);
    opcjeTW_->setObjectName(QStringLiteral("OpcjeTW"));
    opcjeTW_->setWindowTitle(QStringLiteral("Ustawienia obiektowania"));
    auto* ol = new QVBoxLayout(opcjeTW_);
    auto box = [&](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), opcjeTW_);
        c->setObjectName(QString::fromLatin1(name));
        ol->addWidget(c);
        return c;
    };
    celkiJakoK1_ = box("CelkiJakoK1ChB", "Nazwy celek jako kod K1");
    celkiJakoK1_->setToolTip(QString::fromUtf8("Jezeli napotkana celka bedzie miała kod K1 to zostanie zamieniona na "
                                               "obiekt VEKTA\n(pod warunkiem,  że kod jest jednoznaczny)"));
    niezident2Inne_ = box("Niezident2INNEChB", "Niezidentyfikowane jako obiekt INNE");
    zachowImp_ = box("zachowImpChB", "Zachowaj veduzor importowane");
    zachowSymb_ = box("zachowSymbChB", "Zachowaj oryginalną symbologię");
    auto* label = new QLabel(QStringLiteral("Po napotkaniu obiektu VEKTA:"), opcjeTW_);
    label->setObjectName(QStringLiteral("Label1"));
    ol->addWidget(label);
    vekta_ = new QComboBox(opcjeTW_);
    vekta_->setObjectName(QStringLiteral("VEKTACmB"));
    // The position in this list is the value stored as tryb: 0 skips objects that already have a
    // type, 1 converts them unchanged, 2 treats them like the others. Reordering the entries would
    // change the meaning of saved options.
    vekta_->addItems({QStringLiteral("Nie konwerutj i nie przenoś"), QStringLiteral("Konwertuj bez zmian"),
                      QStringLiteral("Konwertuj jak bez veduzor")});
    vekta_->setCurrentIndex(1);
    ol->addWidget(vekta_);
    opcjeTW_->hide();

    // The two names are the last paths used for opening and saving, kept beside the window's
    // placement.
    fs_ = std::make_unique<vcl::FormStorage>(this, QStringList{QStringLiteral("OD.FileName"),
                                                               QStringLiteral("SD.FileName")});
    std::string ini;
    if (vqi) vqi->GetIniFileName(ini);
    // Must come before RestoreFormPlacement, which reads from the file set here.
    if (!ini.empty()) fs_->SetIniFileName(ini);
    fs_->RestoreFormPlacement();
    // One editor is shared and created on first need. It is given vqselFrm as owner instead of
    // this window, so it can outlive the form; that is why the destructor has to take its pointer
    // back.
    if (!ObiektParFrm) ObiektParFrm = new TObiektParFrm(vqselFrm);
}

TObiektowanieFrm::~TObiektowanieFrm() {
    lv_->blockSignals(true);  // the lines go with the list: no selection handler then
    lv_->selectionModel()->blockSignals(true);
    // The rules die with this form while the editor may live on. current is cleared only if it
    // points to one of this form's rules.
    if (ObiektParFrm && ObiektParFrm->current) {
        for (auto& [line, rule] : rules_)
            if (rule.get() == ObiektParFrm->current) ObiektParFrm->current = nullptr;
    }
    fs_->SaveFormPlacement();
}

// Qt does not support exceptions leaving a slot, so those derived from std::exception stop here.
// The open and save handlers count on this: they throw when a file cannot be read or written.
void TObiektowanieFrm::Guard(void (TObiektowanieFrm::*handler)()) {
    try {
        (this->*handler)();
    } catch (const std::exception& e) {
        ErrorBox(e.what(), "");
    }
}

TObiektowanieItem* TObiektowanieFrm::RuleOf(QTreeWidgetItem* line) const {
    auto it = rules_.find(line);
    return it == rules_.end() ? nullptr : it->second.get();
}

// Goes by the list, not by rules_, whose order is that of its keys and says nothing about what the
// user sees.
std::vector<TObiektowanieItem*> TObiektowanieFrm::Rules() const {
    std::vector<TObiektowanieItem*> out;
    for (int i = 0; i < lv_->topLevelItemCount(); ++i)
        if (TObiektowanieItem* r = RuleOf(lv_->topLevelItem(i))) out.push_back(r);
    return out;
}

// The letters tell what the type can hold: a type with symbols and lines but no texts shows its
// name followed by "SL". Without layer parameters the name stands alone, and without the resource
// library the caption is empty.
std::string TObiektowanieFrm::TargetCaption(std::uint16_t type) {
    if (!rscLib) return {};
    std::string text = rscLib->GetObjectTypeName(type);
    if (const RscLayerParams* p = rscLib->GetLayerParams(type)) {
        std::string kinds = std::string(p->symbols ? "S" : "") + (p->lines ? "L" : "") + (p->texts ? "T" : "");
        text += " " + kinds;
    }
    return text;
}

void TObiektowanieFrm::RefreshLine(TObiektowanieItem* r) {
    QTreeWidgetItem* line = r ? r->line : nullptr;
    if (!line) return;
    // Without the resource library the bare code is shown instead of its dictionary text.
    auto dict = [&](std::uint16_t attribute, int code) {
        return rscLib ? rscLib->FormatAttribute(attribute, code, 2) : std::to_string(code);
    };
    line->setText(cObiekt, Q(TargetCaption(r->obiekt)));
    line->setText(cPochK1, Q(r->pochK1 ? dict(15, r->pochK1) : "-"));
    // Shown only for a target that keeps construction, the same condition under which the
    // conversion writes this attribute.
    line->setText(cKonstr, Q(KeepsConstruction(r->obiekt) && r->konstr ? dict(116, r->konstr) : "-"));
    line->setText(cWarstwa, Q(r->warstwa.empty() ? "-" : r->warstwa));
    line->setText(cTyp, Q(r->uTyp ? TypeCaption(r->typ) : "-"));
    line->setText(cKolor, Q(r->uKolor ? std::to_string(r->kolor) : "-"));
    line->setText(cStyl, Q(r->uStyl ? r->styl : "-"));
    line->setText(cGrub, Q(r->uGrubosc ? std::to_string(r->grubosc) : "-"));
    line->setText(cCell, Q(r->uCellNm ? r->cellNm : "-"));
    line->setText(cLp, QString::number(r->lp));
    line->setText(cObrot, Q(vcl::FormatFloat("0.0000", r->obrot)));
    line->setTextAlignment(cPochK1, Qt::AlignRight);
    line->setTextAlignment(cLp, Qt::AlignRight);
    for (int c : {cTyp, cKolor, cStyl, cGrub}) line->setTextAlignment(c, Qt::AlignHCenter);
}

QTreeWidgetItem* TObiektowanieFrm::AddLine(std::unique_ptr<TObiektowanieItem> rule) {
    auto* line = new QTreeWidgetItem();
    // The bare pointer is taken before the move empties rule. The back pointer must be set before
    // RefreshLine, which does nothing for a rule without a line.
    TObiektowanieItem* r = rule.get();
    rules_[line] = std::move(rule);
    r->line = line;
    lv_->addTopLevelItem(line);
    RefreshLine(r);
    return line;
}

void TObiektowanieFrm::DeleteLine(QTreeWidgetItem* line) {
    auto it = rules_.find(line);
    if (it != rules_.end()) {
        // Deleting a selected line can raise the selection signal while the line is going away.
        // The editor's pointer, sequence_ and selected_ therefore let go first, and the handler
        // finds no stale entry.
        if (ObiektParFrm && ObiektParFrm->current == it->second.get()) ObiektParFrm->current = nullptr;
        sequence_.erase(std::remove(sequence_.begin(), sequence_.end(), it->second.get()), sequence_.end());
    }
    selected_.erase(std::remove(selected_.begin(), selected_.end(), line), selected_.end());
    delete line;
    // The rule goes after its line, so a handler run by the deletion can still look it up.
    if (it != rules_.end()) rules_.erase(it);
}

// Uses DeleteLine instead of clearing the list widget, so the owned rules and the pointers to them
// go along with the lines.
void TObiektowanieFrm::ClearLines() {
    while (lv_->topLevelItemCount() > 0) DeleteLine(lv_->topLevelItem(lv_->topLevelItemCount() - 1));
}

void TObiektowanieFrm::SelectionChanged(const std::vector<QTreeWidgetItem*>& was) {
    const QList<QTreeWidgetItem*> now = lv_->selectedItems();
    std::vector<QTreeWidgetItem*> current(now.begin(), now.end());
    // Stored before the handlers run, since they may open a question box, and a selection change
    // during it must compare with the current state.
    selected_ = current;
    // Deselected lines come first. Going from rule A to rule B, the editor's controls are stored
    // and compared with A before B is loaded over them; the other way round, unsaved edits of A
    // would be gone.
    for (QTreeWidgetItem* line : was)
        if (std::find(current.begin(), current.end(), line) == current.end()) LVSelectItem(line, false);
    for (QTreeWidgetItem* line : current)
        if (std::find(was.begin(), was.end(), line) == was.end()) LVSelectItem(line, true);
}

void TObiektowanieFrm::LVSelectItem(QTreeWidgetItem* line, bool selected) {
    TObiektParFrm* ed = ObiektParFrm;
    if (!ed) return;
    TObiektowanieItem* rule = RuleOf(line);
    // Asks about changes only when the editor is open on this very rule. StoreControls first
    // brings the controls into the copy, which is then compared with the rule itself.
    if (!selected && ed->isVisible() && rule && ed->current == rule) {
        ed->StoreControls();
        // Every field the editor edits counts, so a new target is not lost without a question.
        if (!ed->copy.SameEdit(*rule) &&
            WarningYesNoBox("W wybranej definicji zaszły zmiany.\nCzy chcesz je uaktualnić ?", "") == win::IDYES) {
            rule->CopyFields(ed->copy);
            RefreshLine(rule);
        }
    }
    // The editor works on one rule at a time, so it is hidden while two or more lines are
    // selected.
    if (lv_->selectedItems().size() >= 2) {
        ed->hide();
        return;
    }
    // The editor gets a copy to work on; the rule itself changes only when the user agrees to the
    // update on leaving the line.
    if (selected && rule) {
        ed->current = rule;
        ed->copy.CopyFields(*rule);
        ed->copy.line = rule->line;
        ed->LoadControls();
    }
}

void TObiektowanieFrm::DodajTBClick() {
    // Clearing first lets the editor ask about the rule being left, and makes the new line the
    // only one selected, as the editor requires.
    lv_->clearSelection();
    auto rule = std::make_unique<TObiektowanieItem>();
    // Numbers continue from the count of lines: with three in the list the new rule gets Lp 4.
    rule->lp = lv_->topLevelItemCount() + 1;
    QTreeWidgetItem* line = AddLine(std::move(rule));
    line->setSelected(true);
    lv_->scrollToItem(line);
    if (ObiektParFrm) ObiektParFrm->show();
}

void TObiektowanieFrm::EdytujTBClick() {
    if (lv_->selectedItems().size() != 1) {
        InfoBox("Wybierz tylko jedną linię w liście !", "");
        return;
    }
    if (ObiektParFrm) ObiektParFrm->show();
}

void TObiektowanieFrm::ToolbarButton973Click() {
    // Runs from the bottom up, because a deletion shifts the indexes of the lines below it.
    for (int i = lv_->topLevelItemCount() - 1; i >= 0; --i)
        if (lv_->topLevelItem(i)->isSelected()) DeleteLine(lv_->topLevelItem(i));
}

void TObiektowanieFrm::OpcjeTBClick() { opcjeTW_->setVisible(!opcjeTW_->isVisible()); }

bool TObiektowanieFrm::CheckRules() {
    // Rebuilt from scratch on each call. At the first invalid rule the loop stops and sequence_
    // holds just the rules above it, so a caller must not use it after false.
    sequence_.clear();
    for (int i = 0; i < lv_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* line = lv_->topLevelItem(i);
        TObiektowanieItem* rule = RuleOf(line);
        if (!rule) continue;
        try {
            rule->Validate(true);
        } catch (const std::runtime_error& e) {
            InfoBox(e.what(), kCheckCaption);
            // Selecting the line loads the faulty rule into the editor, which is then shown so it
            // can be corrected at once.
            line->setSelected(true);
            if (ObiektParFrm) ObiektParFrm->show();
            return false;
        }
        sequence_.push_back(rule);
    }
    return true;
}

bool TObiektowanieFrm::OrderRules() {
    if (!CheckRules()) return false;
    OrderBySpecificity(sequence_);
    // The lines keep their places; each takes the rule of its place in the new order.
    std::map<TObiektowanieItem*, std::unique_ptr<TObiektowanieItem>> byRule;
    // Ownership moves out of rules_ for a moment, leaving null entries, so RuleOf must not be
    // relied on until the loop below is done. The rule objects themselves do not move, and the
    // pointers in sequence_ stay valid.
    for (auto& [line, rule] : rules_) byRule[rule.get()] = std::move(rule);
    for (int i = 0; i < lv_->topLevelItemCount() && i < int(sequence_.size()); ++i) {
        QTreeWidgetItem* line = lv_->topLevelItem(i);
        // With lines L1, L2 holding A, B and the new order B, A, L1 takes B and L2 takes A. The
        // back pointer follows before the refresh, which writes to the line the rule points to.
        rules_[line] = std::move(byRule[sequence_[i]]);
        sequence_[i]->line = line;
        RefreshLine(sequence_[i]);
    }
    // Compares neighbours in the new order; the index is that of the first of the two, and a
    // negative value means no such pair. The new order stays in the list even when false is
    // returned.
    const int pair = FirstIdenticalNeighbour(sequence_);
    if (pair < 0) return true;
    lv_->clearSelection();
    sequence_[pair]->line->setSelected(true);
    InfoBox("Parametr identyczny z następnym !", "");
    return false;
}

TConversionOptions TObiektowanieFrm::Options() const {
    TConversionOptions o;
    o.celkiJakoK1 = celkiJakoK1_->isChecked();
    o.niezidentInne = niezident2Inne_->isChecked();
    o.zachowImp = zachowImp_->isChecked();
    o.zachowSymb = zachowSymb_->isChecked();
    o.tryb = vekta_->currentIndex();
    return o;
}

void TObiektowanieFrm::SetOptions(const TConversionOptions& o) {
    celkiJakoK1_->setChecked(o.celkiJakoK1);
    niezident2Inne_->setChecked(o.niezidentInne);
    zachowImp_->setChecked(o.zachowImp);
    zachowSymb_->setChecked(o.zachowSymb);
    // A value outside 0 to 2 leaves the box with nothing chosen, and Options then reports tryb as
    // -1.
    vekta_->setCurrentIndex(o.tryb >= 0 && o.tryb <= 2 ? o.tryb : -1);
}

void TObiektowanieFrm::OpenTBClick() {
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Open;
    call.filter = kFilter;
    call.defaultExt = "par";
    call.proposedName = fs_->ReadString(QStringLiteral("OD.FileName"), {}).toStdString();
    const std::optional<std::string> path = win::ShowFileDialog(call);
    if (!path) return;
    fs_->WriteString(QStringLiteral("OD.FileName"), Q(*path));
    std::string bytes;
    if (!vcl::ReadWholeFile(*path, kMaxRuleFile, bytes)) throw vcl::Exception("Nie można odczytać pliku " + *path);
    // The editor lets go of its rule before the list may be emptied, so selection changes on the
    // way raise no question about it.
    if (ObiektParFrm) ObiektParFrm->current = nullptr;
    // The options start from what the window shows, so a setting the file does not give is kept.
    // If the user replaces the list, celkiJakoK1 and tryb go back to their defaults first.
    TConversionOptions options = Options();
    if (lv_->topLevelItemCount() > 0 &&
        WarningYesNoBox("Czy dołączyć plik do istniejącej zawartości listy ?", "") != win::IDYES) {
        ClearLines();
        options.celkiJakoK1 = false;
        options.tryb = 1;
    }
    // The count is taken after a possible clearing: 0 for a replaced list, or the number of lines
    // kept when the file is added to them.
    rulefile::Contents c = rulefile::Read(bytes, lv_->topLevelItemCount());
    rulefile::ApplyOptions(c, options);
    for (TObiektowanieItem& r : c.rules) AddLine(std::make_unique<TObiektowanieItem>(r));
    SetOptions(options);
}

void TObiektowanieFrm::SaveTBClick() {
    const std::vector<TObiektowanieItem*> rules = Rules();
    const std::vector<const TObiektowanieItem*> list(rules.begin(), rules.end());
    // '|' and ' #' have a meaning of their own in the file, so names with them could not be read
    // back. The check runs before the file dialog, and nothing is written if one rule fails.
    if (int bad = rulefile::FirstUnwritable(list); bad >= 0) {
        InfoBox("Kryterium Lp " + std::to_string(list[bad]->lp) +
                    ": nazwa zawiera znak '|', ' #' lub koniec linii i nie dałoby się jej odczytać - plik nie "
                    "został zapisany !",
                "Zapisz kryteria do pliku");
        return;
    }
    // The text is prepared before the dialog opens, and the type names come through a callback
    // that gives an empty name when there is no resource library.
    const std::vector<std::string> lines = rulefile::Write(
        Options(), list, [](std::uint16_t t) { return rscLib ? rscLib->GetObjectTypeName(t) : std::string(); });
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Save;
    call.filter = kFilter;
    call.defaultExt = "par";
    call.proposedName = fs_->ReadString(QStringLiteral("SD.FileName"), {}).toStdString();
    const std::optional<std::string> path = win::ShowFileDialog(call);
    if (!path) return;
    fs_->WriteString(QStringLiteral("SD.FileName"), Q(*path));
    if (!vcl::WriteTextLines(*path, lines, true)) throw vcl::Exception("Nie można zapisać pliku " + *path);
}

void TObiektowanieFrm::KonwertujTBClick() {
    TMBFile* main = VQadGlobal().GetF();
    // Sources are the drawings attached to the main one. Without a main drawing the set is empty,
    // which ends in the first message below.
    const TConversionSources sources = main ? CollectSources(*main) : TConversionSources{};
    if (sources.drawings.empty()) {
        InfoBox("Brak plików do konwersji - powinny być dołączone jako referencje do pliku glównego,\nw którym "
                "powstaną obiekty po konwersji (docelowe).",
                "Konwersja");
        return;
    }
    if (sources.total == 0) {
        InfoBox("Brak elementów w plikach do konwersji !", "Konwersja");
        return;
    }
    // The editor is detached and hidden before the check; CheckRules shows it again if a rule is
    // invalid.
    if (ObiektParFrm) {
        ObiektParFrm->current = nullptr;
        ObiektParFrm->hide();
    }
    // Fills sequence_ in the list's present order. Ordering by specificity is a separate button
    // and is not run here, so the rules go to the conversion just as the user sees them.
    if (!CheckRules()) return;
    RunConversion(*main, sources, sequence_, Options());
}

void TObiektowanieFrm::closeEvent(QCloseEvent* e) {
    // The editor is closed only when it holds a rule of this form.
    if (ObiektParFrm && ObiektParFrm->current) {
        for (auto& [line, rule] : rules_)
            if (rule.get() == ObiektParFrm->current) {
                ObiektParFrm->close();
                break;
            }
    }
    TPluginWindow::closeEvent(e);
}
