// The point list of the transformation window: typed, edited, deleted, read from a file,
// checked and shown in the host view.
#include "transf_vqrast.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <cmath>

#include "addpoint_vqrast.h"
#include "host_services.h"
#include "imgf_vqrast.h"
#include "win/msgbox.h"
#include "raport_vqrast.h"
#include "vcl/vcl.h"

namespace {

const char kFileQuestion[] =
    "Wystąpiły błędy przy wczytywaniu pliku współrzędnych punktów do kalibracji, czy chcesz je zobaczyć?";

// Trimming makes a name of blanks count as empty, and the callers then keep the name the point
// already has.
std::string TrimmedText(const QLineEdit* edit) { return vcl::Trim(edit->text().toStdString()); }

QString Fixed3(double value) { return QString::fromStdString(vcl::FormatFloat("0.000", value)); }

}  // namespace

// The row found is also the index into Points, because ReloadPointRows keeps one row for each
// point in the same order. Gives -1 when nothing is selected, which callers must test before
// indexing.
int T_transfVQrast::FirstSelectedRow() const {
    for (int i = 0; i < chbPunkty->count(); ++i)
        if (chbPunkty->item(i)->isSelected()) return i;
    return -1;
}

// Takes over the point and adds it ticked. It reloads the rows but does not fit, so the caller
// follows with PointsChanged.
void T_transfVQrast::AppendPoint(std::unique_ptr<PKT_> point) {
    CalibPointBoxItem item;
    // The text is made while point still holds the object; the move below leaves it null.
    item.Text = FormatCalibPointLine(*point);
    item.Checked = true;
    item.Point = std::move(point);
    Points.push_back(std::move(item));
    ReloadPointRows();
}

void T_transfVQrast::sbAddFromFingerClick() {
    if (addpointVQrast->exec() != QDialog::Accepted) return;
    // Drawn only after the dialog was accepted, so a cancelled entry asks for no number.
    auto point = std::make_unique<PKT_>(NextCalibPointNumber());
    const std::string name = TrimmedText(addpointVQrast->edNr);
    if (!name.empty()) point->Name = name;
    point->Xp = addpointVQrast->Xp;
    point->Yp = addpointVQrast->Yp;
    point->Xw = addpointVQrast->Xw;
    point->Yw = addpointVQrast->Yw;
    AppendPoint(std::move(point));
    PointsChanged();
}

void T_transfVQrast::sbModyfFingerClick() {
    const int row = FirstSelectedRow();
    if (row < 0) return;
    // The reference stays good while the dialog is open, as the point lives on the heap and Points
    // only holds its pointer.
    PKT_& point = *Points[row].Point;
    addpointVQrast->edNr->setText(QString::fromStdString(point.Name));
    addpointVQrast->edXp->setText(Fixed3(point.Xp));
    addpointVQrast->edYp->setText(Fixed3(point.Yp));
    addpointVQrast->edXw->setText(Fixed3(point.Xw));
    addpointVQrast->edYw->setText(Fixed3(point.Yw));
    if (addpointVQrast->exec() == QDialog::Accepted) {
        const std::string name = TrimmedText(addpointVQrast->edNr);
        if (!name.empty()) point.Name = name;
        point.Xp = addpointVQrast->Xp;
        point.Yp = addpointVQrast->Yp;
        point.Xw = addpointVQrast->Xw;
        point.Yw = addpointVQrast->Yw;
        Points[row].Text = FormatCalibPointLine(point);
        // An edited point takes part in the fit again even if it was unticked before.
        Points[row].Checked = true;
        ReloadPointRows();
        Computed = 0;
    }
    // Runs after a cancel too; the points are then unchanged and the same fit is repeated.
    sbComputeClick(nullptr);
}

void T_transfVQrast::sbDeleteOneClick() {
    const int row = FirstSelectedRow();
    if (row >= 0) {
        // The row goes before its point, so for a moment the list and Points differ in length; the
        // flag makes OnItemChanged ignore signals meanwhile. takeItem hands the item over, hence
        // the delete.
        syncing_ = true;
        delete chbPunkty->takeItem(row);
        syncing_ = false;
        Points.erase(Points.begin() + row);
    }
    PointsChanged();
}

void T_transfVQrast::sbDeleteAllClick() {
    FreeCalibPointBox(&Points);
    ReloadPointRows();
    PointsChanged();
}

void T_transfVQrast::sbAddFromFileClick() {
    win::FileDialogCall call;
    call.kind = win::FileDialogKind::Open;
    call.title = "Wskaż plik ze współrzędnymi par punktów dostosowania w układzie geodezyjnym";
    call.filter = "Pliki tekstowe (*.txt *.TXT);;Wszystkie pliki (*)";
    const std::optional<std::string> path = win::ShowFileDialog(call);
    if (!path || path->empty()) return;

    MessageList messages;
    ReadCalibPointsFile(std::filesystem::path(*path), &messages, &Points, nullptr);
    ReloadPointRows();
    Computed = 0;
    // Reading errors are reported before the new fit, which may bring up a report of its own.
    raportVQrast->ShowReport(kFileQuestion, messages, false, ReportLevel());
    sbComputeClick(nullptr);
}

void T_transfVQrast::CheckAll(bool checked) {
    for (CalibPointBoxItem& item : Points) item.Checked = checked;
    // The reload sets the ticks under syncing_, so the whole change costs one fit in PointsChanged
    // and not one for each row.
    ReloadPointRows();
    PointsChanged();
}

void T_transfVQrast::InvertChecks() {
    for (CalibPointBoxItem& item : Points) item.Checked = !item.Checked;
    ReloadPointRows();
    PointsChanged();
}

// Finds the ticked entry of the exclusive zoom group and returns the factor stored with it; the
// fallback 2 equals the "50%" entry ticked by the constructor.
int T_transfVQrast::ZoomFactor() const {
    for (const QAction* a : zoomGroup->actions())
        if (a->isChecked()) return a->data().toInt();
    return 2;
}

void T_transfVQrast::ShowSelectedPoint() {
    if (!sbViewPoint->isChecked()) return;
    const int row = FirstSelectedRow();
    HostServices* host = Host();
    if (row < 0 || !host) return;
    const PKT_& p = *Points[row].Point;

    // The window is centred between the point's two positions, with half their distance as half
    // size. Xp = 100 and Xw = 110 give cx = 105 and hx = 5, so both positions fall on its edge.
    const double cx = (p.Xp + p.Xw) / 2.0;
    const double cy = (p.Yp + p.Yw) / 2.0;
    double hx = std::fabs(p.Xp - p.Xw) / 2.0;
    double hy = std::fabs(p.Yp - p.Yw) / 2.0;
    double vx = 0.0, vy = 0.0;
    if (imgfVQrast) {
        vx = std::fabs(imgfVQrast->ViewWindow.X2 - imgfVQrast->ViewWindow.X1) / 2.0;
        vy = std::fabs(imgfVQrast->ViewWindow.Y2 - imgfVQrast->ViewWindow.Y1) / 2.0;
    }
    // Zero sizes would divide by zero in the ratios below. Without an image window both view sizes
    // become 0.001, which gives a square window.
    for (double* v : {&hx, &hy, &vx, &vy})
        if (*v == 0.0) *v = 0.001;
    // The window takes the view's proportions.
    if (hx / hy > vx / vy)
        hy = hx * (vy / vx);
    else if (hx / hy < vx / vy)
        hx = (vx / vy) * hy;

    // Only one side has been widened, so both positions still fit. With hx = 10, hy = 2 and a view
    // of 100 by 50, the ratio 5 exceeds 2 and hy grows to 5.
    host->ZoomToRange(cx - hx, cy - hy, cx + hx, cy + hy, 0, 1, ZoomFactor());
    host->AddBuiltElement(p.reserved, 2);
    host->EndBuild();
}
