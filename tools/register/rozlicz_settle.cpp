/*
 * Settles contour areas against parcel areas and writes register attributes to parcel and building
 * labels. RunParcels builds parcels and contours from the drawing, matches them and passes each
 * result to SettleParcel, which compares whole areas, spreads the remaining difference through
 * DistributeDifference and updates a clone of the label. Findings are drawn by
 * MarkSettlementError, which can also save a drawing of the parcel. RunBuildings does the
 * attribute part alone for building labels. Both runs call LoadUnits before touching the drawing,
 * because the later look-ups of register units depend on it.
 */
#include "tools/register/rozlicz_settle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "tools/core/auditor_binding.h"
#include "tools/core/object_codes.h"
#include "tools/core/cleanup_run.h"
#include "tools/core/scanners.h"
#include "vqad/exports/vqad_obiekty.h"
#include "tools/core/format_coord.h"
#include "vqshared/host_binding.h"
#include "vqad/model/mb_elements.h"
#include "vqad/model/mb_file.h"
#include "numerix/numerix.h"
#include "tools/register/rozlicz_units.h"
#include "resbank/rsc_abstract.h"
#include "vqad/scan/scanner.h"
#include "tools/measure/ulmaarea.h"
#include "vcl/vq_boxes.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

constexpr int kParcel = objtype::kParcel, kParcelLabel = objtype::kParcelNumber, kContour = objtype::kContour, kContourLabel = objtype::kContourLabel,
              kBuildingLabel = objtype::kBuildingNumber, kMarker = objtype::kSettlementError;
constexpr std::uint16_t kAttrPrecinct = attrid::kPrecinct, kAttrUnit = attrid::kRegisterUnit, kAttrArea = attrid::kArea;
constexpr const char* kCaption = "Rozliczanie konturów w działkach";

// The finder of the error drawings, for the whole life of the plug-in.
TVQadUlmaArea& ErrorDrawings() {
    static TVQadUlmaArea finder;
    return finder;
}

DPoint2d LabelOrigin(const TVQadZnajdzPolygonWynik& w) {
    if (w.opis) return w.opis->Origin();
    return w.points.empty() ? DPoint2d{} : w.points[0];
}

// Moves the marker to the right of the label, centred on its height, a half height apart.
void PlaceBeside(TMBElement& marker, const MBRange& label) {
    marker.Refresh();
    const MBRange m = marker.GetRange();
    // For a label spanning x 10 to 30 and y 0 to 4 and a marker spanning x 0 to 8 and y 0 to 2,
    // the gap is 2 and the move is (32, 1), which puts the marker at x 32 to 40 and y 1 to 3.
    const double gap = std::max(label.yhigh - label.ylow, m.yhigh - m.ylow) / 2;
    marker.Move(label.xhigh + gap - m.xlow, (label.ylow + label.yhigh - m.ylow - m.yhigh) / 2);
    marker.Refresh();
}

void SetAttribute(TMBElement& el, std::uint16_t id, const std::string& text) { el.Createmzatryb()->SetText(id, text); }

}  // namespace

// Returns the part that could not be spread: the whole of |d| when there is no area to share it
// by, otherwise 0. After spreading, the records are sorted by falling area. For areas 50, 30, 20
// and d = 7 the whole shares are 3, 2, 1 with remainders 50, 10, 40; the one unit left goes to the
// first, giving 54, 32, 21.
int DistributeDifference(std::vector<TVQadKlasouz>& records, int d) {
    long long sum = 0;
    for (const auto& r : records) sum += std::llround(r.pole);
    if (d == 0 || records.empty() || sum <= 0) return std::abs(d);
    std::stable_sort(records.begin(), records.end(),
                     [](const TVQadKlasouz& a, const TVQadKlasouz& b) { return a.pole > b.pole; });
    // Whole parts of the exact shares |d| * a / S first, then one more each by largest remainder;
    // equal remainders go to the larger contour (the earlier one).
    const long long m = std::abs(d);
    const int sign = d < 0 ? -1 : 1;
    std::vector<long long> remainder(records.size());
    long long left = m;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const long long share = m * std::llround(records[k].pole);
        records[k].pole += static_cast<double>(sign * (share / sum));
        remainder[k] = share % sum;
        left -= share / sum;
    }
    std::vector<std::size_t> order(records.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(),
                     [&remainder](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
    // The remainders add up to left times the sum and each is below the sum, so fewer units are
    // left than there are records and one pass uses them up.
    for (std::size_t k = 0; k < order.size() && left > 0; ++k, --left) records[order[k]].pole += sign;
    return 0;
}

std::string SettlementDrawingName(const std::string& label) {
    std::string name = "rozlicz_";
    for (char c : label) {
        // isalnum is undefined for negative char values, hence the unsigned copy. Characters
        // outside ASCII are dropped, and 123/4 gives rozlicz_123_4.vqd.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/') name += '_';
        else if (std::isalnum(u) && u < 0x80) name += c;
        else if (c == '-' || c == '.' || c == '_') name += c;
        if (name.size() >= 200) break;
    }
    return name + ".vqd";
}

// With a null parcel or one without a label the marker alone is drawn; otherwise the parcel, its
// label and its contours are also saved to a drawing named after the label.
void MarkSettlementError(const DPoint2d& at, const std::string& text, const TVQadZnajdzPolygonRoliczenie* parcel) {
    TVQadObiekty* objects = vqObiekty ? vqObiekty : BindVQadObiekty(1);
    if (!objects) return;
    if (TMBElement* marker = objects->NewObjectText(kMarker, DPoint3d(at.x, at.y), 0.0, text)) {
        if (parcel && parcel->HasOpis()) PlaceBeside(*marker, parcel->opis->GetRange());
        objects->CommitObject(marker);
    }
    if (!parcel || !parcel->HasOpis()) return;
    TVQadUlmaArea& out = ErrorDrawings();
    out.OpenFile(SettlementDrawingName(parcel->opisText));
    out.AddPolygon(*parcel, kParcel);
    out.AddElement(parcel->opis.get(), true);
    for (const auto& part : parcel->czesci) {
        out.AddPolygon(part, kContour);
        if (part.HasOpis()) out.AddElement(part.opis.get(), true);
    }
    out.SaveFile();
}

bool TParcelSettlement::ParseLabel(const std::string& label, TVQadKlasouz& record, std::string& message) const {
    // A parser that has been set takes precedence over the dictionary. With neither available the
    // label counts as unreadable.
    if (parseLabel) return parseLabel(label, record, message);
    if (rscLib && rscLib->ParseLandUseLabel(label, record.uzytek, record.klasa)) return true;
    message = "Nieprawidłowy opis klasoużytku: " + label;
    return false;
}

bool TParcelSettlement::LoadUnits(bool buildings) const {
    // Emptied even when no units are wanted, so that units of an earlier run, or of the other
    // kind, are not found.
    RegisterUnits().clear();
    if (!(buildings ? options_.jrBuildings : options_.jrParcels)) return true;
    switch (LoadRegisterUnits(options_.precinct, buildings)) {
    case TRegisterLoad::Loaded:
        return true;
    case TRegisterLoad::NoRows:  // its own box named the precinct
        return false;
    case TRegisterLoad::NoDataSet:
        break;
    }
    const std::string untick = buildings ? "\"Przypisz JR do budynków\"" : "\"Przypisz JR do działek\"";
    ErrorBoxCaption("Brak połączenia z bazą ewidencji: nie można wczytać JR, a lista \"Obręb\" jest z niej "
                    "wypełniana.\nPołącz się z bazą albo wyłącz " + untick + ". Rysunek nie został zmieniony.",
                    buildings ? "Przypisanie JR do budynków" : "Przypisanie JR do działek");
    return false;
}

bool TParcelSettlement::SettleParcel(TVQadZnajdzPolygonRoliczenie& r, TCleanupRun& run) {
    if (r.IsBlad()) {
        std::string text = r.bladTekst;
        if (!r.czesci.empty()) text += ", Obiekt: " + r.czesci.back().opisText;
        MarkSettlementError(r.points.empty() ? DPoint2d{} : r.points[0], text, nullptr);
        ++errors_;
        return false;
    }
    const double f = Factor();
    const int parcelArea = _round2int(r.area * f);
    const DPoint2d origin = LabelOrigin(r);
    std::vector<TVQadKlasouz> records;
    int sum = 0;
    for (const auto& part : r.czesci) {
        // Each area is rounded on its own, so small differences are normal: with a factor of 1, a
        // parcel of 100 with contours of 33.4, 33.3 and 33.3 gives a sum of 99 and leaves d = 1.
        // Contours that round to 0 get no record.
        const int a = _round2int(part.area * f);
        if (a == 0) continue;
        TVQadKlasouz record;
        std::string message;
        // An unreadable label is marked, but its area still counts; leaving it out would show up
        // as a false difference.
        if (!ParseLabel(part.opisText, record, message)) MarkSettlementError(origin, message, nullptr);
        record.pole = a;
        sum += a;
        records.push_back(std::move(record));
    }
    const int d = parcelArea - sum;
    // Without any contour in the drawing there is nothing to compare the parcel's area with.
    if (compare_ && std::abs(d) > 5) {
        MarkSettlementError(origin, "Różnica = " + std::to_string(std::abs(d)) + "!", &r);
        const std::string finding = "Różnica powierzchni działki " + r.opisText + ": " + std::to_string(std::abs(d)) +
                                    " m² (działka " + std::to_string(parcelArea) + ", kontury " +
                                    std::to_string(sum) + ")";
        ReportControlError(&origin, r.opisPos, finding.c_str(), errcode::kLandUseNotSettled, 0);
        ++differences_;
    }
    // A difference above 5 is spread like a small one, so that any records add up to the parcel
    // area in both cases.
    if (d != 0) DistributeDifference(records, d);
    ++settled_;

    const TSettlementOptions& o = options_;
    if (!(o.areaParcels || o.gusParcels || o.jrParcels || o.landUse)) return true;
    TMBFile* file = r.opisFile ? r.opisFile : run.Drawing();
    const TMBElement* label = file && r.opisPos ? file->getElement(r.opisPos) : nullptr;
    if (!label) return true;
    std::unique_ptr<TMBElement> copy(label->Clone());
    if (o.landUse && vqObiekty) vqObiekty->ApplyLandUse(records, 0, copy.get());
    if (o.gusParcels) SetAttribute(*copy, kAttrPrecinct, o.precinct);
    if (o.jrParcels) {
        const std::string unit = LookupRegisterUnit(r.opisText, false);
        if (unit.empty()) MarkSettlementError(origin, "Brak JR !", nullptr);
        else SetAttribute(*copy, kAttrUnit, unit);
    }
    if (o.areaParcels) SetAttribute(*copy, kAttrArea, FormatNumber(parcelArea));
    const filefposTYP pos = r.opisPos;
    // The clone is handed over when the label lies in this run's drawing; otherwise it is dropped.
    // After the update the result is pointed at the new element at that position.
    if (file == run.Drawing() && run.Update(pos, copy.release())) TVQadZnajdzPolygonWynik_assignopis(r, file->getElement(pos));
    return true;
}

std::string TParcelSettlement::Summary() const {
    const std::string differences =
        "różnica powierzchni w " + CountText(differences_, "działce", "działkach", "działkach") + " (lista błędów)";
    // Parcels with errors come first and push differences into a second sentence; without contours
    // no comparison took place, so that is said before any success.
    if (errors_ > 0)
        return "Wystąpiło " + std::to_string(errors_) + " błędów !" +
               (differences_ > 0 ? "\nPonadto " + differences + "." : std::string());
    if (!compare_)
        return "Rozliczenie zakończone: rysunek nie ma konturów klasoużytków w działkach, więc powierzchni " +
               CountText(settled_, "działki", "działek", "działek") + " nie było z czym porównać.";
    if (differences_ > 0) return "Rozliczenie zakończone: " + differences + " !";
    return "Rozliczenie zakończone (bez błędów) !";
}

bool TParcelSettlement::RunParcels(TMBFile* drawing) {
    errors_ = settled_ = differences_ = 0;
    compare_ = true;
    TCleanupRun run(drawing);
    if (!run.Drawing() || !LoadUnits(false)) return false;
    run.StartProgress(1, "Składanie działek: ");
    // The caption is captured by value and the run by reference, which holds because run is
    // declared before the finders and so outlives them.
    const auto progressTo = [&run](const std::string& caption) {
        return [&run, caption](int, int, const std::string& text) {
            if (!text.empty()) run.ProgressText(caption + text);
            return false;
        };
    };
    TVQadUlmaArea parcels, contours;
    parcels.plik = contours.plik = run.Drawing();
    parcels.progress = progressTo("Składanie działek: ");
    parcels.OpenFile("ttt.vqd");
    parcels.LadujObiekty(kParcel);
    bool failed = parcels.ZlozObszary() < 0;
    // The call stands left of || so that labels are loaded, and their errors found, even after the
    // areas have failed.
    failed = parcels.LadujOpisy(kParcelLabel, true) > 0 || failed;
    parcels.WriteAreas(kParcel, kParcelLabel);
    if (failed) {
        run.EndProgress();
        InfoBox("Wystąpiły błędy podczas składania działek !", "");
        parcels.SaveFile();
        return false;
    }
    contours.clearTopoSkladacz();
    contours.progress = progressTo("Składanie konturów: ");
    run.ProgressText("Składanie konturów: ");
    contours.LadujObiekty(kContour);
    failed = contours.ZlozObszary() < 0;
    failed = contours.LadujOpisy(kContourLabel, true) > 0 || failed;
    // Contours borrow the parcels' temporary drawing, so both kinds of area end up in one file;
    // the pointer is cleared right after writing, before either way out, so that the drawing stays
    // with parcels.
    contours.tempFile = parcels.tempFile;  // the same temporary drawing
    contours.WriteAreas(kContour, kContourLabel);
    contours.tempFile = nullptr;
    if (failed) {
        run.EndProgress();
        InfoBox("Wystąpiły błędy podczas składania konturów !", "");
        parcels.SaveFile();
        return false;
    }
    TVQadZnajdzPolygonRoliczenieVEC results;
    parcels.RozliczPoligony(results, contours, true);
    // Decided over all results before the loop, since SettleParcel reads it. One parcel with a
    // contour is enough: another parcel of 800 without any then shows a difference of 800.
    compare_ = std::any_of(results.begin(), results.end(), [](const auto& r) { return !r.czesci.empty(); });
    run.StartProgress(std::max<int>(1, static_cast<int>(results.size())), kCaption);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // After a cancel the parcels done so far stay changed, and the summary and undo step still
        // follow.
        if (run.Cancelled(static_cast<int>(i))) break;
        SettleParcel(results[i], run);
    }
    clearPTVQadZnajdzPolygonRoliczenieVEC(results);
    run.EndProgress();
    InfoBoxCaption(Summary(), kCaption);
    run.MarkUndo("Rozliczenie kluz. w działkach");
    parcels.SaveFile();
    return true;
}

bool TParcelSettlement::RunBuildings(TMBFile* drawing) {
    errors_ = settled_ = 0;
    TCleanupRun run(drawing);
    if (!run.Drawing() || !LoadUnits(true)) return false;
    std::unique_ptr<TVQLokalnyScanner> scanner(NewLokalnyScanner());
    if (!scanner) return false;
    scanner->SetAllTypes(false);
    scanner->SetType(MBK_TEXT, true);
    scanner->SetType(255, true);
    scanner->SetAllObjectTypes(false);
    scanner->SetObjectType(kBuildingLabel, true);
    scanner->SetOptionFlag(1, true);
    scanner->SetOptionFlag(2, false);
    scanner->SetFile(run.Drawing());
    scanner->Scan();
    const std::vector<filefposTYP> positions = scanner->GetPositions();
    scanner.reset();
    for (filefposTYP pos : positions) {
        const auto* text = dynamic_cast<const TMBTextElement*>(run.Drawing()->getElement(pos));
        if (!text) continue;
        std::unique_ptr<TMBElement> copy(text->Clone());
        // Stays false when no unit was found and no precinct was asked for, so such a label is not
        // rewritten.
        bool set = false;
        if (options_.gusBuildings) {
            SetAttribute(*copy, kAttrPrecinct, options_.precinct);
            set = true;
        }
        if (options_.jrBuildings) {
            const std::string unit = LookupRegisterUnit(text->text, true);
            if (unit.empty()) {
                MarkSettlementError(text->Origin(), "Brak JR !", nullptr);
            } else {
                SetAttribute(*copy, kAttrUnit, unit);
                set = true;
            }
        }
        if (set && run.Update(pos, copy.release())) ++settled_;
    }
    run.MarkUndo("Przypisanie JR do budynków");
    return true;
}
