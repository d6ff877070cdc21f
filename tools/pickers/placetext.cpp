/*
 * Asks the user for a text or a number in one window that is built on first use and shared by
 * later calls. PickText and PickNumber show the matching editor and hand over to ChooseText or
 * ChooseNumber, which fill the list, preset the editor and run ShowModal. Accepting passes through
 * CloseQuery; a cancel leaves the caller's text as it was. Existing texts come from a scanner made
 * by the host module, while contour heights are worked out from a value kept in the drawing's
 * metadata, so that one contour leads to the next.
 */
#include "tools/pickers/placetext.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "vcl/form_storage.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "win/module.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "vcl/spin_edit.h"
#include "vqad/state/global.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/vqadintf.h"
#include "tools/core/object_codes.h"
#include "tools/core/plugin_windows.h"
#include "vqad/vqmodel/vqatryb.h"
#include "tools/core/tools_window.h"
#include "win/keys.h"
#include "vcl/text_to_float.h"
#include "vcl/text_words.h"

// Set by Window() and cleared by the destructor, so it is null whenever no window exists.
TvqtSelectTextFrm* vqtSelectTextFrm = nullptr;

namespace {
TvqtSelectTextFrm::Answerer& TheAnswerer() {
    static TvqtSelectTextFrm::Answerer a;
    return a;
}

// The shortest text of a number with the user's decimal separator.
std::string FloatToStr(double v) {
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3.
    QString t = QString::number(v, 'g', 15);
    t.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    return t.toStdString();
}

bool IsContour(std::uint16_t kind) { return objtype::IsContourLine(kind); }

TvqtSelectTextFrm* Window() {
    if (!vqtSelectTextFrm) vqtSelectTextFrm = new TvqtSelectTextFrm(ToolsWindowWidget());
    return vqtSelectTextFrm;
}
}  // namespace

std::vector<std::string> SortedUnique(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

std::vector<std::string> ContourProposals(double value, double step, int decimals) {
    std::vector<std::string> out;
    const std::string mask = "#0." + std::string(static_cast<std::size_t>(std::max(decimals, 0)), '0');
    const int from = step == 0 ? 0 : -3, to = step == 0 ? 0 : 3;
    // Value 100 with step 0.5 and one decimal gives 98.5 to 101.5. With step 0.01 all seven round
    // to 100.0 and merge into one entry.
    for (int i = from; i <= to; ++i) {
        const std::string t = vcl::FormatFloat(mask, value + i * step);
        if (out.empty() || out.back() != t) out.push_back(t);
    }
    return out;
}

TVQScanner* NewVirtScanner(bool reset, bool bindActiveView) {
    const win::HMODULE h = win::GetModuleHandle("vqad.dll");
    if (!h) return nullptr;
    using Fn = TVQScanner* (*)(std::uint8_t, std::uint8_t);
    // The export is found by name at run time, so the compiler cannot check Fn against it: both
    // flags must stay single bytes. The caller owns the scanner returned.
    auto fn = reinterpret_cast<Fn>(win::GetProcAddress(h, "NewVirtTVQScanner"));
    return fn ? fn(reset ? 1 : 0, bindActiveView ? 1 : 0) : nullptr;
}

void SetScanTypes(TVQScanner* scanner, bool value) {
    if (!scanner) return;
    for (int k = 0; k < 255; ++k) scanner->SetType(k, value);
}

bool IsFloatText(const std::string& text) {
    double v = 0;
    return vcl::TryStrToFloat(text, v);
}

TvqtSelectTextFrm::TvqtSelectTextFrm(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("vqtSelectTextFrm"));
    setWindowTitle(QStringLiteral("Wybierz (wpisz) tekst"));
    auto* layout = new QVBoxLayout(this);
    PromptL = new QLabel(this);
    PromptL->setObjectName(QStringLiteral("PromptL"));
    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB"));
    M = new QLineEdit(this);
    M->setObjectName(QStringLiteral("M"));
    Fl = new vcl::TRxSpinEdit(this, QStringLiteral("Fl"), 0, 0.1, 1, -1e9, 1e9);
    AutoNumerParamP = new QFrame(this);
    AutoNumerParamP->setObjectName(QStringLiteral("AutoNumerParamP"));
    auto* auto_ = new QVBoxLayout(AutoNumerParamP);
    AutoChB = new QCheckBox(QStringLiteral("Rozpoznaj po warstwie, skok do góry"), AutoNumerParamP);
    AutoChB->setObjectName(QStringLiteral("AutoChB"));
    AutoChB->setChecked(true);
    AutoSkokL = new QLabel(QStringLiteral("Skok wysokości:"), AutoNumerParamP);
    AutoSkokL->setObjectName(QStringLiteral("AutoSkokL"));
    AutoSkokSE = new vcl::TRxSpinEdit(AutoNumerParamP, QStringLiteral("AutoSkokSE"), 0, 0.05, 2, -1e9, 1e9);
    auto_->addWidget(AutoChB);
    auto_->addWidget(AutoSkokL);
    auto_->addWidget(AutoSkokSE);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ApplyTB"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("CancelTB"));
    for (QWidget* w : std::initializer_list<QWidget*>{PromptL, LB, M, Fl, AutoNumerParamP, ok, cancel}) layout->addWidget(w);
    // accept() ends in the virtual done(), so OK is checked by CloseQuery, while Anuluj closes
    // without a check.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(LB, &QListWidget::itemClicked, this, [this] { LBClick(); });
    // The first click of a double click has already copied the row into the editor through
    // LBClick, so done() checks the picked text.
    connect(LB, &QListWidget::itemDoubleClicked, this, [this] { done(QDialog::Accepted); });
    connect(AutoChB, &QCheckBox::clicked, this, [this] { AutoChBClick(); });
    std::string ini;
    if (vqi) vqi->GetIniFileName(ini);
    fs_ = std::make_unique<vcl::FormStorage>(this, QStringList{QStringLiteral("AutoSkokSE.Value"), QStringLiteral("AutoChB.Checked")});
    fs_->SetIniFileName(std::filesystem::path(ini));
    fs_->RestoreFormPlacement();
    // Restoring the check box does not emit clicked, so the handler is called here to bring the
    // step controls in line with the restored state.
    AutoChBClick();
}

TvqtSelectTextFrm::~TvqtSelectTextFrm() {
    // The child controls still exist here; QWidget's destructor deletes them only after this body.
    fs_->SaveFormPlacement();
    if (vqtSelectTextFrm == this) vqtSelectTextFrm = nullptr;
}

void TvqtSelectTextFrm::SetAnswerer(Answerer a) { TheAnswerer() = std::move(a); }

void TvqtSelectTextFrm::LBClick() {
    const QListWidgetItem* item = LB->currentItem();
    if (!item) return;
    if (numberMode) {
        Fl->SetText(item->text());
        Fl->setFocus();
        Fl->selectAll();
    } else {
        M->setText(item->text());
        M->setFocus();
        M->selectAll();
    }
}

void TvqtSelectTextFrm::AutoChBClick() {
    AutoSkokL->setEnabled(!AutoChB->isChecked());
    AutoSkokSE->setEnabled(!AutoChB->isChecked());
    Fl->setValue(SetupSpinForKind(kind, Fl->value()));
}

// Works in a fixed order: defaults, the kind's row, rounding, then the user's own contour step.
// Rounding reads Fl's decimals, so these must be set before it.
double TvqtSelectTextFrm::SetupSpinForKind(std::uint16_t k, double value) {
    struct Row {
        std::uint16_t kind;
        double step;
        int decimals;
    };
    static const Row rows[] = {{1740, 0.1, 1}, {1741, 0.1, 1}, {1838, 0.1, 1}, {1839, 1.0, 1},
                               {1841, 0.5, 1}, {1843, 0.05, 2}, {1845, 5.0, 1}, {1847, 0.1, 2}, {1915, 0.1, 2}};
    // The window is reused, so the decimals and step of the previous kind must be reset for a kind
    // without a row.
    Fl->setDecimals(1);
    bool byDictionary = false;
    step_ = 0.1;
    for (const Row& r : rows)
        if (r.kind == k) {
            step_ = r.step;
            Fl->setDecimals(r.decimals);
            byDictionary = true;
        }
    // Kinds with a row are rounded by the dictionary, or left as they are without one. Other kinds
    // are rounded to the one default decimal: 2.34 becomes 23.4, then 23, then 2.3.
    if (byDictionary && rscLib) value = rscLib->RoundValue(k, value);
    else if (!byDictionary) value = std::round(value * std::pow(10.0, Fl->decimals())) / std::pow(10.0, Fl->decimals());
    // isHidden() is used because ChooseNumber calls this before the dialog is shown, when
    // isVisible() would still be false. A step of 0 counts as not given; a negative one is taken
    // and makes the heights descend.
    if (!AutoNumerParamP->isHidden() && IsContour(k) && !AutoChB->isChecked() && AutoSkokSE->value() != 0)
        step_ = AutoSkokSE->value();
    Fl->setSingleStep(step_);
    return value;
}

// Picks one source by kind: text elements, the full description of cable lines, or attribute 2 of
// spot height symbols. A kind that fits none leaves the list empty and returns false.
bool TvqtSelectTextFrm::FillTextList(std::uint16_t k) {
    LB->clear();
    TMBFile* f = VQadGlobal().GetF();
    if (!f) return false;
    const RscLayerParams* rec = rscLib ? rscLib->GetObjectTypeRecord(k) : nullptr;
    std::vector<std::string> texts;
    std::unique_ptr<TVQScanner> scanner(NewVirtScanner(true, true));
    if (!scanner) return false;
    scanner->SetObjectTypeList({k});
    // All element types go off first, so that each branch below scans just the types it turns on.
    SetScanTypes(scanner.get(), false);
    if (rec && rec->texts) {
        scanner->SetType(MBK_TEXT, true);
        scanner->Run();
        // Only text elements are switched on, which is what makes the cast valid. Trimming lets "
        // A1 " and "A1" merge into one list entry.
        for (const TMBElement* e : scanner->GetElements())
            texts.emplace_back(vcl::TrimChars(static_cast<const TMBTextElement*>(e)->text, " \t\r\n"));
    } else if (rscLib && rscLib->IsCableType(k)) {
        scanner->SetTypes({MBK_LINE, MBK_LINESTRING}, true);
        scanner->Run();
        for (const TMBElement* e : scanner->GetElements())
            if (e->Hasmzatryb())
                if (const TVQAtrybValue* v = e->Getmzatryb()->get(attrid::kFullDescription)) texts.push_back(v->text);
    } else if (objtype::IsSpotHeight(k)) {
        scanner->SetType(MBK_SYMBOL, true);
        scanner->Run();
        for (const TMBElement* e : scanner->GetElements())
            if (e->Hasmzatryb())
                if (const TVQAtrybValue* v = e->Getmzatryb()->get(2)) texts.push_back(v->text);
    }
    for (const std::string& t : SortedUnique(std::move(texts))) LB->addItem(QString::fromStdString(t));
    return LB->count() > 0;
}

bool TvqtSelectTextFrm::CloseQuery() {
    // Under the window's own caption: the person sees which question is not answered.
    const std::string caption = windowTitle().toStdString();
    if (!numberMode && M->text().isEmpty()) {
        InfoBox("Wprowadź tekst !", caption);
        return false;
    }
    // The typed text is tested, since Fl->value() yields a number whatever was typed.
    if (numberMode && !IsFloatText(Fl->lineEdit()->text().toStdString())) {
        InfoBox("Wprowadź poprawną liczbę !", caption);
        return false;
    }
    return true;
}

void TvqtSelectTextFrm::ShowPrompt() {
    const bool list = LB->count() > 0;
    LB->setVisible(list);
    if (numberMode)
        PromptL->setText(list ? QStringLiteral("Wpisz liczbę albo wybierz ją z listy:") : QStringLiteral("Wpisz liczbę:"));
    else
        PromptL->setText(list ? QStringLiteral("Wpisz tekst albo wybierz go z listy:") : QStringLiteral("Wpisz tekst:"));
}

void TvqtSelectTextFrm::done(int r) {
    // Returning without calling the base class keeps the window open for a correction.
    if (r == QDialog::Accepted && !CloseQuery()) return;
    QDialog::done(r);
}

int TvqtSelectTextFrm::ShowModal() {
    AutoNumerParamP->setVisible(IsContour(kind));
    ShowPrompt();
    if (numberMode) {
        Fl->setFocus();
        Fl->selectAll();
    } else {
        M->setFocus();
        M->end(false);
    }
    if (TheAnswerer()) {
        // An answerer does not pass through done(), so CloseQuery is applied here. It is asked
        // again until its input is valid or it returns something other than Accepted.
        for (;;) {
            const int r = TheAnswerer()(*this);
            if (r != QDialog::Accepted || CloseQuery()) return r;
        }
    }
    return exec();
}

bool TvqtSelectTextFrm::ChooseText(std::uint16_t k, std::string& text) {
    kind = k;
    numberMode = false;
    FillTextList(k);
    if (!text.empty()) M->setText(QString::fromStdString(text));
    else if (LB->count() > 0) LB->setCurrentRow(0);
    if (rscLib) {
        const std::string letters = rscLib->GetLabelLetters(k);
        if (!letters.empty()) {
            const QString letter = QString::fromStdString(letters.substr(0, 1));
            // The text must begin with the first label letter, case included. With letters "KL",
            // "K12" stays, while "12" is replaced by "K" alone, with the cursor behind it.
            if (M->text().isEmpty() || !M->text().startsWith(letter)) {
                M->setText(letter);
                M->end(false);
            }
        }
    }
    if (ShowModal() != QDialog::Accepted) return false;
    text = M->text().toStdString();
    return true;
}

bool TvqtSelectTextFrm::ChooseNumber(std::uint16_t k, std::string& text) {
    kind = k;
    numberMode = true;
    // Must precede SetupSpinForKind, which takes the user's step only while this panel is not
    // hidden.
    AutoNumerParamP->setVisible(IsContour(k));
    TMBFile* f = VQadGlobal().GetF();
    double value = 0;
    if (!IsContour(k)) {
        FillTextList(k);
        value = SetupSpinForKind(k, vcl::TextToFloatDef(text, 0));
        if (LB->count() > 0) LB->setCurrentRow(0);
    } else {
        LB->clear();
        value = SetupSpinForKind(k, f ? vcl::TextToFloatDef(f->GetMetaValue("last_wyswar"), 0) : 0);
        std::vector<std::string> list = ContourProposals(value, step_, Fl->decimals());
        // A negative step yields falling heights, 103 down to 97 for value 100 and step -1;
        // reversing keeps the list ascending.
        if (step_ < 0) std::reverse(list.begin(), list.end());
        for (const std::string& t : list) LB->addItem(QString::fromStdString(t));
    }
    // Set before the Ctrl test, because the shortcut skips the window and the result is read from
    // Fl.
    Fl->setValue(value);
    // Ctrl held during a contour accepts the proposed height without showing the window. The key
    // state is also asked of the system, as Qt knows only the modifiers of events it has received.
    const bool ctrl = (QApplication::keyboardModifiers() & Qt::ControlModifier) || win::GetAsyncKeyState(win::VK_CONTROL) < 0;
    if (!(IsContour(k) && ctrl) && ShowModal() != QDialog::Accepted) return false;
    value = rscLib ? rscLib->RoundValue(k, Fl->value()) : Fl->value();
    text = rscLib ? rscLib->FormatValueText(k, value) : FloatToStr(value);
    // Stores the next proposal, not the height just used: after 101 with step 0.5 the next contour
    // starts at 101.5.
    if (IsContour(k) && f) f->SetMetaValue("last_wyswar", FloatToStr(value + step_));
    return true;
}

namespace {
// The call's caption, else the window's own.
void SetCaption(TvqtSelectTextFrm* w, const std::string& caption) {
    // The window is shared, so without the fallback an earlier call's caption would remain.
    w->setWindowTitle(caption.empty() ? QStringLiteral("Wybierz (wpisz) tekst") : QString::fromStdString(caption));
}
}  // namespace

bool PickText(std::uint16_t kind, std::string& text, const std::string& caption, int) {
    TvqtSelectTextFrm* w = Window();
    SetCaption(w, caption);
    // A previous PickNumber may have left the number editor showing, so both editors are switched
    // on every call.
    w->Fl->hide();
    w->M->show();
    return w->ChooseText(kind, text);
}

bool PickNumber(std::uint16_t kind, std::string& text, int decimals, int, const std::string& caption) {
    TvqtSelectTextFrm* w = Window();
    SetCaption(w, caption);
    w->M->hide();
    w->Fl->show();
    w->Fl->setDecimals(decimals);
    return w->ChooseNumber(kind, text);
}
