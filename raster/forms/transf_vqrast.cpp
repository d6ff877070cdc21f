/*
 * Builds the transformation window in code and keeps the fit in step with its ticked points.
 * Points is the master copy and the list rows mirror it by index, while syncing_ separates row
 * changes made by the program from the user's ticks. A change of points, ticks or model resets
 * Computed and ends in sbComputeClick, which fits the ticked points, stores their residuals and
 * refreshes the window through ShowTransformationName. That refresh must find the worst points
 * before it rewrites the rows, as the rows take their colour from them. Tool bar placement is
 * loaded when the window is shown and saved when it closes or is destroyed.
 */
#include "transf_vqrast.h"
#include "form_helpers.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "addpoint_vqrast.h"
#include "draw_vqrast.h"
#include "vcl/form_storage.h"
#include "raster/core/matrix_cmp.h"
#include "poziomczyszcz_vqrast.h"
#include "raport_vqrast.h"
#include "vcl/vcl.h"
#include "vcl/vq_boxes.h"

// Points at the matrix routines of the window that published them last and does not own them; the
// window's matrixCmp does.
T_matrix_cmp* MatrixCmp = nullptr;

// Group name in the INI file, shared by LoadToolBars and SaveToolBars. Another name would leave
// placements saved earlier unread.
const char* const T_transfVQrast::kToolBarSection = "ToolBaryTransformacja";

namespace {

const char kFitQuestion[] =
    "Wystąpiły błędy w obliczaniu współczynników transformacji, czy chcesz je zobaczyć?";

// The columns of the header and the rows are lined up with blanks, which works only in a
// fixed-pitch font. The TypeWriter hint makes Qt choose such a font where Courier New is not
// installed.
QFont PointFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(8);
    return font;
}

// Rows in "Courier New": worst points red; a selected row without focus white, others black.
class PointRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option from the model first, so the font and colours set here win.
    // The foreground role serves only as a mark: ReloadPointRows sets it on the worst points and
    // the red is chosen here.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font = PointFont();
        QColor colour = Qt::black;
        if (index.data(Qt::ForegroundRole).isValid())
            colour = Qt::red;
        else if ((option->state & QStyle::State_Selected) && !(option->state & QStyle::State_HasFocus))
            colour = Qt::white;
        // Both palette roles get the colour, since a selected row is drawn with HighlightedText; a
        // worst point thus stays red when selected.
        option->palette.setColor(QPalette::Text, colour);
        option->palette.setColor(QPalette::HighlightedText, colour);
    }
};

void ShowError(const std::string& text) { ErrorBox(text, "VADuravo", BoxScope::Plain); }

}  // namespace

T_transfVQrast::T_transfVQrast(QWidget* owner) : QMainWindow(owner) {
    // Mrdns, a member, is built before this body: its error ends the construction.
    setObjectName(QStringLiteral("_transfVQrast"));
    setWindowTitle(QStringLiteral("Transformacja rastra"));
    try {
        // Controls come before menus, because BuildMenus attaches to the tool bar, the list,
        // tbTransfId and sbViewPoint.
        BuildControls();
        BuildMenus();
        // The default size is set before the stored placement is restored, so that a saved size
        // replaces it and not the other way round.
        resize(640, 300);
        fStorage_transf = std::make_unique<vcl::FormStorage>(this, QStringList{}, objectName());
        fStorage_transf->SetIniFileName(vcl::ProgramIniFile());
        fStorage_transf->RestoreFormPlacement();
        CreateOwnedObjects();

        // The model and the empty result must be in place before ShowTransformationName, which
        // reads Type, Computed and the points. In WorstPoints -1 means "no row".
        Type = kTrfHelmert;
        Computed = 0;
        WorstPoints = {-1, -1, -1};
        ShowTransformationName();
        zoomGroup->actions().at(1)->setChecked(true);  // "50%"
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy inicjalizacji klas wizualnych transformacji rastrów "
                              "(konstruktor), ERROR: ") +
                  e.what());
    }
}

T_transfVQrast::~T_transfVQrast() {
    try {
        // A window that was never shown has not loaded its stored tool bars, so saving now would
        // overwrite them with the defaults.
        if (shownOnce_) {
            SaveToolBars();
            fStorage_transf->SaveFormPlacement();
        }
        // These windows were created without a parent, so Qt does not delete them with this one.
        delete addpointVQrast;
        addpointVQrast = nullptr;
        delete raportVQrast;
        raportVQrast = nullptr;
        delete drawVQrast;
        drawVQrast = nullptr;
        delete poziomCzyszczMonoVQrast;
        poziomCzyszczMonoVQrast = nullptr;
        if (MatrixCmp == matrixCmp) MatrixCmp = nullptr;  // another window's routines stay published
        delete matrixCmp;
        matrixCmp = nullptr;

        // Stays set from here on, so clearing the list cannot lead OnItemChanged to points already
        // freed.
        syncing_ = true;
        FreeCalibPointBox(&Points);
        // The list can be missing if the constructor stopped on an exception before creating it.
        if (chbPunkty) chbPunkty->clear();
        Fit.CoefX.clear();
        Fit.CoefY.clear();
    } catch (const std::exception& e) {
        ShowError(std::string("Nastąpił wyjątek przy zwalnianiu klas wizualnych transformacji rastrów "
                              "(destruktor), ERROR: ") +
                  e.what());
    }
    // Mrdns goes with the members, after the form's own objects.
}

// Creates the helpers this window owns; each needs its delete in the destructor. Publishing
// MatrixCmp replaces the pointer of a window opened earlier, which is why the destructor compares
// before it clears.
void T_transfVQrast::CreateOwnedObjects() {
    matrixCmp = new T_matrix_cmp;
    MatrixCmp = matrixCmp;
    addpointVQrast = new T_addpointVQrast(nullptr);
    addpointVQrast->fStorage_addpoint->RestoreFormPlacement();
    raportVQrast = new T_raportVQrast(nullptr);
    raportVQrast->fStorage_raport->RestoreFormPlacement();
    drawVQrast = new T_drawVQrast(nullptr);
    poziomCzyszczMonoVQrast = new T_poziomCzyszczMonoVQrast(nullptr);
}

// --- Controls ---------------------------------------------------------------------------------

namespace {

// The bar is the button's parent and frees it. The hints hold Polish letters, hence fromUtf8.
QToolButton* AddToolButton(QToolBar* bar, const char* name, const char* hint, QStyle::StandardPixmap icon) {
    auto* b = Named(new QToolButton(bar), name);
    b->setToolTip(QString::fromUtf8(hint));
    b->setIcon(bar->style()->standardIcon(icon));
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

}  // namespace

void T_transfVQrast::BuildControls() {
    // QMainWindow's saveState and restoreState recognise a tool bar by its object name, so a new
    // name here would lose the position saved for it.
    tbPunkty = Named(new QToolBar(QStringLiteral("Pasek narzędzi"), this), "tbPunkty");
    addToolBar(Qt::TopToolBarArea, tbPunkty);
    sbAddFromMap = AddToolButton(tbPunkty, "sbAddFromMap", "Dodaj punkt dostosowania z grafiki",
                                 QStyle::SP_DialogYesButton);
    sbAddFromFile =
        AddToolButton(tbPunkty, "sbAddFromFile", "Dodaj punkty dostosowania z pliku", QStyle::SP_DialogOpenButton);
    sbAddFromFinger = AddToolButton(tbPunkty, "sbAddFromFinger", "Dodaj punkt dostosowania z wpisania",
                                    QStyle::SP_FileDialogNewFolder);
    sbModyfFinger =
        AddToolButton(tbPunkty, "sbModyfFinger", "Modyfikuj punkt dostosowania", QStyle::SP_FileDialogDetailedView);
    sbSavePoints =
        AddToolButton(tbPunkty, "sbSavePoints", "Zapisz punkty dostosowania", QStyle::SP_DialogSaveButton);
    sbViewPoint = AddToolButton(tbPunkty, "sbViewPoint", "Pokaż punkt dostosowania w widoku", QStyle::SP_FileDialogContentsView);
    // The pressed state is the switch that ShowSelectedPoint tests. Qt toggles the button before
    // it emits clicked, so pressing it shows the selected point at once and releasing it shows
    // nothing.
    sbViewPoint->setCheckable(true);
    sbDeleteOne = AddToolButton(tbPunkty, "sbDeleteOne", "Usuń punkt dostosowania", QStyle::SP_DialogDiscardButton);
    sbDeleteAll =
        AddToolButton(tbPunkty, "sbDeleteAll", "Usuń wszystkie punkty dostosowania", QStyle::SP_TrashIcon);
    sbCompute = AddToolButton(tbPunkty, "sbCompute", "Oblicz transformację i pokaż raport", QStyle::SP_BrowserReload);
    sbOk = AddToolButton(tbPunkty, "sbOk", "Zatwierdź punkty dostosowania", QStyle::SP_DialogApplyButton);
    sbCancel = AddToolButton(tbPunkty, "sbCancel", "Zrezygnuj z transformacji", QStyle::SP_DialogCancelButton);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The headings are spaced by hand; a change in the layout of FormatCalibPointLine needs the
    // same change here.
    LbNaglowek = Named(new QLabel(QStringLiteral("Nrpkt            Xp[m]         Yp[m]         Xw[m]         Yw[m]"
                                                 "      Vx[m]   Vy[m]   Vp[m]"),
                                  central),
                       "LbNaglowek");
    LbNaglowek->setFont(PointFont());
    chbPunkty = Named(new QListWidget(central), "chbPunkty");
    chbPunkty->setFont(PointFont());
    chbPunkty->setSelectionMode(QAbstractItemView::SingleSelection);
    // setItemDelegate does not take ownership, so the list is given as parent to free the
    // delegate.
    chbPunkty->setItemDelegate(new PointRowDelegate(chbPunkty));
    column->addWidget(LbNaglowek);
    column->addWidget(chbPunkty, 1);
    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("stbTransf"));
    tbTransfId = Named(new QToolButton(bar), "tbTransfId");
    tbTransfId->setPopupMode(QToolButton::InstantPopup);
    tbTransfId->setAutoRaise(true);
    LbMinLPunkt = Named(new QLabel(bar), "LbMinLPunkt");
    LbLPunkt = Named(new QLabel(bar), "LbLPunkt");
    Lbm0 = Named(new QLabel(bar), "Lbm0");
    bar->addWidget(tbTransfId);
    bar->addWidget(new QLabel(QStringLiteral(" Min. punktów: "), bar));
    bar->addWidget(LbMinLPunkt);
    bar->addWidget(new QLabel(QStringLiteral(" Ilość punktów :"), bar));
    bar->addWidget(LbLPunkt);
    bar->addWidget(new QLabel(QStringLiteral("mp= "), bar));
    bar->addWidget(Lbm0);

    connect(sbAddFromFile, &QToolButton::clicked, this, &T_transfVQrast::sbAddFromFileClick);
    connect(sbAddFromFinger, &QToolButton::clicked, this, &T_transfVQrast::sbAddFromFingerClick);
    connect(sbModyfFinger, &QToolButton::clicked, this, &T_transfVQrast::sbModyfFingerClick);
    connect(sbDeleteOne, &QToolButton::clicked, this, &T_transfVQrast::sbDeleteOneClick);
    connect(sbDeleteAll, &QToolButton::clicked, this, &T_transfVQrast::sbDeleteAllClick);
    // Passes the button as sender, and that alone makes a successful fit show its report; the
    // internal calls pass nullptr and stay quiet.
    connect(sbCompute, &QToolButton::clicked, this, [this] { sbComputeClick(sbCompute); });
    connect(sbCancel, &QToolButton::clicked, this, &QWidget::close);
    connect(sbViewPoint, &QToolButton::clicked, this, &T_transfVQrast::ShowSelectedPoint);
    connect(chbPunkty, &QListWidget::itemClicked, this, &T_transfVQrast::ShowSelectedPoint);
    // itemChanged is emitted for a new text or colour as well as for a tick, and for changes made
    // by code too. OnItemChanged has to sort these out.
    connect(chbPunkty, &QListWidget::itemChanged, this, &T_transfVQrast::OnItemChanged);
}

void T_transfVQrast::BuildMenus() {
    pmTransf = Named(new QMenu(this), "pmTransf");
    // The loop index is the model's type number and is captured by value, so each entry keeps its
    // own; menu order is therefore the order of the type numbers.
    for (int type = 0; type < kTrfTypeCount; ++type) {
        QAction* a = pmTransf->addAction(QString::fromUtf8(TransformationName(type)));
        connect(a, &QAction::triggered, this, [this, type] { SetType(type); });
    }
    tbTransfId->setMenu(pmTransf);

    pmPunkty = Named(new QMenu(this), "pmPunkty");
    PasekNarzedzi = pmPunkty->addAction(QStringLiteral("Pasek narzędzi"));
    PasekNarzedzi->setCheckable(true);
    PasekNarzedzi->setChecked(true);
    PasekStanu = pmPunkty->addAction(QStringLiteral("Pasek stanu"));
    PasekStanu->setCheckable(true);
    PasekStanu->setChecked(true);
    pmPunkty->addSeparator();
    QAction* checkAll = pmPunkty->addAction(QStringLiteral("Zaznacz wszystkie"));
    QAction* uncheckAll = pmPunkty->addAction(QStringLiteral("Odznacz wszystkie"));
    QAction* invert = pmPunkty->addAction(QStringLiteral("Odwróć zaznaczenie"));
    // triggered comes from the user's choice and not from setChecked, so the code that sets these
    // ticks to match the bars does not run these handlers.
    connect(PasekNarzedzi, &QAction::triggered, this, [this](bool on) { tbPunkty->setVisible(on); });
    connect(PasekStanu, &QAction::triggered, this, [this](bool on) { statusBar()->setVisible(on); });
    // The user may also close the tool bar itself: the menu follows.
    connect(tbPunkty, &QToolBar::visibilityChanged, this, [this] { PasekNarzedzi->setChecked(!tbPunkty->isHidden()); });
    connect(checkAll, &QAction::triggered, this, [this] { CheckAll(true); });
    connect(uncheckAll, &QAction::triggered, this, [this] { CheckAll(false); });
    connect(invert, &QAction::triggered, this, &T_transfVQrast::InvertChecks);
    // Without this policy the list would not emit customContextMenuRequested. The position arrives
    // in viewport coordinates, hence the mapping through viewport().
    chbPunkty->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chbPunkty, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmPunkty->popup(chbPunkty->viewport()->mapToGlobal(pos)); });

    pmZoom = Named(new QMenu(this), "pmZoom");
    zoomGroup = new QActionGroup(this);
    zoomGroup->setExclusive(true);
    const std::pair<const char*, int> zooms[] = {{"100%", 1}, {"50%", 2}, {"25%", 4}, {"10%", 10}};
    for (const auto& [text, factor] : zooms) {
        QAction* a = pmZoom->addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        // ZoomFactor reads this number back. It is a divisor of the scale, 4 for "25%", and not a
        // percentage.
        a->setData(factor);
        zoomGroup->addAction(a);
    }
    sbViewPoint->setMenu(pmZoom);
    // Only the arrow opens the zoom menu, which leaves the button itself free to toggle. A new
    // zoom applies the next time a point is shown.
    sbViewPoint->setPopupMode(QToolButton::MenuButtonPopup);
}

// --- Tool bar placement ----------------------------------------------------------------------

void T_transfVQrast::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance on return from the
    // minimised state. Loading then would throw away changes made to the bars since the window was
    // opened.
    if (!event->spontaneous()) {
        shownOnce_ = true;
        LoadToolBars();
    }
}

void T_transfVQrast::closeEvent(QCloseEvent* event) {
    // Saved on each close, since the next show loads the placement again; the destructor also
    // saves, for a window destroyed without being closed.
    SaveToolBars();
    event->accept();
}

void T_transfVQrast::LoadToolBars() {
    QSettings ini(QString::fromStdString(fStorage_transf->IniFileName().string()), QSettings::IniFormat);
    ini.beginGroup(QString::fromLatin1(kToolBarSection));
    const QByteArray state = ini.value(QStringLiteral("State")).toByteArray();
    // On a first run there is no saved state, and the layout made by BuildControls stays.
    if (!state.isEmpty()) restoreState(state);
    // saveState covers tool bars and dock windows but not the status bar, so its visibility has a
    // key of its own.
    const QVariant status = ini.value(QStringLiteral("PasekStanu"));
    if (status.isValid()) statusBar()->setVisible(status.toBool());
    // Brings the menu ticks in line with what was restored. isHidden asks whether the bar itself
    // was hidden; isVisible would also be false whenever the window around it is not on screen.
    PasekNarzedzi->setChecked(!tbPunkty->isHidden());
    PasekStanu->setChecked(!statusBar()->isHidden());
}

void T_transfVQrast::SaveToolBars() {
    std::error_code ec;
    // The form with an error code does not throw when the folder cannot be made, so closing the
    // window goes on.
    std::filesystem::create_directories(fStorage_transf->IniFileName().parent_path(), ec);
    QSettings ini(QString::fromStdString(fStorage_transf->IniFileName().string()), QSettings::IniFormat);
    ini.beginGroup(QString::fromLatin1(kToolBarSection));
    ini.setValue(QStringLiteral("State"), saveState());
    ini.setValue(QStringLiteral("PasekStanu"), !statusBar()->isHidden());
    ini.endGroup();
    ini.sync();
}

// --- Compute and refresh -----------------------------------------------------------------------

int T_transfVQrast::CheckedPointCount() const {
    return static_cast<int>(std::count_if(Points.begin(), Points.end(), [](const auto& p) { return p.Checked; }));
}

// Only ticked points count. Exactly the minimum is enough for a fit, though FindWorstPoints then
// marks nothing.
bool T_transfVQrast::TooFewPoints(int type) const { return CheckedPointCount() < MinPointCount(type); }

int T_transfVQrast::ReportLevel() const {
    return settings ? settings->ReportLevel : 0;
}

// Clears every point and not just the ticked ones, so that a point unticked since the last fit
// does not keep its old residuals.
void T_transfVQrast::ClearResiduals() {
    for (CalibPointBoxItem& item : Points) {
        item.Point->Vx = 0.0;
        item.Point->Vy = 0.0;
        item.Point->HasResiduals = false;
    }
}

// Fits the ticked points and refreshes the window. Each way out passes through
// ShowTransformationName, so callers can rely on the rows and labels being rewritten even when no
// fit was possible.
void T_transfVQrast::sbComputeClick(QObject* sender) {
    // Too few points is a normal state while the list is being filled, so the old result is
    // cleared without a message.
    if (TooFewPoints(Type)) {
        Computed = 0;
        ClearResiduals();
        ShowTransformationName();
        return;
    }

    // Maps the place in the fit arrays back to the index in Points. With four points and the
    // second unticked, rows is {0, 2, 3}, so residuals[1] belongs to Points[2].
    std::vector<int> rows;
    std::vector<PointXY> primary;
    std::vector<PointXY> secondary;
    for (int i = 0; i < static_cast<int>(Points.size()); ++i) {
        if (!Points[i].Checked) continue;
        const PKT_& p = *Points[i].Point;
        rows.push_back(i);
        primary.push_back({p.Xp, p.Yp});
        secondary.push_back({p.Xw, p.Yw});
    }
    // Sized beforehand, since the fit receives a bare pointer and cannot make the array grow.
    std::vector<Residual> residuals(rows.size());
    MessageList messages;
    const int result = FitTransformation(Type, primary.data(), &messages, residuals.data(),
                                         static_cast<int>(rows.size()), secondary.data());
    if (result != 0) {
        // The failed fit has overwritten the coefficients: nothing computed stays to show.
        Computed = 0;
        ClearResiduals();
        ShowTransformationName();
        raportVQrast->ShowReport(kFitQuestion, messages, false, ReportLevel());
        return;
    }

    // Must be set before the refresh below, because FindWorstPoints and ShowMeanError give results
    // only when Computed is 1.
    Computed = 1;
    ClearResiduals();
    for (size_t j = 0; j < rows.size(); ++j) {
        PKT_& p = *Points[rows[j]].Point;
        p.Vx = residuals[j][0];
        p.Vy = residuals[j][1];
        p.HasResiduals = true;
    }
    ShowTransformationName();
    // The empty question goes with a report the user asked for; its level is fixed at 3 and does
    // not follow ReportLevel().
    if (sender) raportVQrast->ShowReport(std::string(), messages, true, 3);
}

void T_transfVQrast::ShowTransformationName() {
    tbTransfId->setText(QString::fromUtf8(TransformationName(Type)));
    LbMinLPunkt->setText(QString::number(MinPointCount(Type)));
    // Counts all points, ticked or not, while the minimum beside it is compared with the ticked
    // ones only.
    LbLPunkt->setText(QString::number(Points.size()));
    // Comes before RewriteRows, which colours the rows from WorstPoints.
    FindWorstPoints();
    RewriteRows();
    ShowMeanError();
}

void T_transfVQrast::FindWorstPoints() {
    WorstPoints = {-1, -1, -1};
    const int k = CheckedPointCount();
    // Residuals mark points only after a fit of more points than the model needs.
    if (Computed != 1 || k <= MinPointCount(Type)) return;
    // One mark for up to 3 ticked points, two for 4 to 7, three from 8 on. There are thus never
    // more marks than entries in byResidual, and the indexing below stays in range.
    const int marks = k <= 3 ? 1 : (k <= 7 ? 2 : 3);
    std::vector<std::pair<double, int>> byResidual;
    for (int i = 0; i < static_cast<int>(Points.size()); ++i) {
        if (!Points[i].Checked) continue;
        const PKT_& p = *Points[i].Point;
        const double vp = std::sqrt(p.Vx * p.Vx + p.Vy * p.Vy);
        // A residual that is not a number becomes infinite and so ranks among the worst.
        byResidual.emplace_back(std::isnan(vp) ? HUGE_VAL : vp, i);  // keeps the sort's order strict
    }
    // Pairs sort by residual and then by index, so of two equal residuals the later row is marked
    // first.
    std::sort(byResidual.begin(), byResidual.end());
    // Reads from the end, where the largest residuals are. With 5 ticked points there are two
    // marks, taken from entries 4 and 3, and the third place stays -1.
    for (int m = 0; m < marks; ++m) WorstPoints[m] = byResidual[byResidual.size() - 1 - m].second;
}

void T_transfVQrast::ShowMeanError() {
    double m0 = 0.0;
    if (Computed == 1) {
        std::vector<Residual> residuals;
        for (const CalibPointBoxItem& item : Points) {
            if (!item.Checked) continue;
            const PKT_& p = *item.Point;
            residuals.push_back({p.Vx, p.Vy, std::sqrt(p.Vx * p.Vx + p.Vy * p.Vy)});
        }
        m0 = MeanError(Type, residuals.data(), static_cast<int>(residuals.size()));
    }
    Lbm0->setText(QString::fromStdString(vcl::FormatFloat("0.000", m0)) + QLatin1Char('m'));
}

// The row texts include the residuals, so all of them are made again after each fit or reset.
void T_transfVQrast::RewriteRows() {
    for (CalibPointBoxItem& item : Points) item.Text = FormatCalibPointLine(*item.Point);
    ReloadPointRows();
}

// Matches the rows to Points by adding or removing at the end and rewriting the rest. Rows are
// reused and not cleared, so the selection survives a refresh.
void T_transfVQrast::ReloadPointRows() {
    // Without the flag, setText would emit itemChanged while the row still has its old tick. After
    // the edit of an unticked point, OnItemChanged would then write that old tick back over the
    // new Checked value.
    syncing_ = true;
    const int count = static_cast<int>(Points.size());
    while (chbPunkty->count() > count) delete chbPunkty->takeItem(chbPunkty->count() - 1);
    while (chbPunkty->count() < count) {
        // Giving the list as parent also appends the item, so count() grows and the loop ends.
        auto* item = new QListWidgetItem(chbPunkty);
        // Leaves out ItemIsEditable, so the text cannot be typed over in the list.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    for (int i = 0; i < count; ++i) {
        QListWidgetItem* item = chbPunkty->item(i);
        item->setText(QString::fromStdString(Points[i].Text));
        item->setCheckState(Points[i].Checked ? Qt::Checked : Qt::Unchecked);
        const bool worst = std::find(WorstPoints.begin(), WorstPoints.end(), i) != WorstPoints.end();
        // An empty QVariant removes the mark, which the delegate tests with isValid(); a row that
        // is no longer among the worst loses its red this way.
        if (worst)
            item->setForeground(QColor(Qt::red));
        else
            item->setData(Qt::ForegroundRole, QVariant());
    }
    syncing_ = false;
}

void T_transfVQrast::OnItemChanged(QListWidgetItem* item) {
    if (syncing_) return;
    const int row = chbPunkty->row(item);
    if (row < 0 || row >= static_cast<int>(Points.size())) return;
    const bool checked = item->checkState() == Qt::Checked;
    // A signal for anything but the tick ends here, which spares a needless fit.
    if (checked == Points[row].Checked) return;
    Points[row].Checked = checked;
    PointsChanged();
}

// To be called once Points has its new content. The old result is dropped first, then the fit runs
// without a report on success.
void T_transfVQrast::PointsChanged() {
    Computed = 0;
    sbComputeClick(nullptr);
}

// The model changes even when too few points are ticked for it: its name and minimum appear, and
// the fit waits until enough points are there.
void T_transfVQrast::SetType(int type) {
    Type = type;
    Computed = 0;
    sbComputeClick(nullptr);
}
