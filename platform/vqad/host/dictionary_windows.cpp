/*
 * Fills the callbacks of a UI port with Qt windows: two list choosers, a modal dialog for a
 * presentation record and a modeless highlight window. The dialog and the highlight window share
 * one form, which loads its fields from the record's bytes when built and writes them back only in
 * Store. A highlight window is handed out as an opaque handle, entered in the set behind Live(),
 * and then driven by mode numbers through ShowHighlight. CloseDictionaryWindows deletes those
 * still in the set.
 */
#include "dictionary_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QSpinBox>
#include <cstring>
#include <map>
#include <set>

#include "win/list_dialog.h"
#include "resbank/rsc_ui.h"

namespace vqad::host {

namespace {

namespace P = rsc::presentation;

// Copying bytes avoids any demand on the alignment of the offset. There is no bounds check, so at
// plus the size of T must stay within the record's bytes.
template <typename T>
T Read(const RscPresentation& p, int at) {
  T v;
  std::memcpy(&v, p.bytes + at, sizeof v);
  return v;
}

// Callers name T explicitly, because its size decides how many bytes are overwritten: two for the
// weight, four for the hatch kind.
template <typename T>
void Write(RscPresentation& p, int at, T v) {
  std::memcpy(p.bytes + at, &v, sizeof v);
}

// The fields of a presentation record over the caller's record; Store writes them into it.
class PresentationForm : public QWidget {
 public:
  PresentationForm(RscPresentation& record, QWidget* parent, Qt::WindowFlags flags)
      : QWidget(parent, flags), record_(record) {
    auto* form = new QFormLayout(this);
    fillOn_ = Check("fillOn", "Wypełnienie", form);
    fillColor_ = Spin("fillColor", "Kolor wypełnienia", 255, form);
    hatchOn_ = Check("hatchOn", "Kreskowanie", form);
    hatchKind_ = Spin("hatchKind", "Rodzaj kreskowania", 255, form);
    hatchAngle_ = Real("hatchAngle", "Kąt kreskowania", -360, 360, form);
    hatchStep_ = Real("hatchStep", "Odstęp kreskowania", 0, 10000, form);
    own_ = Check("ownSymbology", "Własna symbolizacja", form);
    color_ = Spin("color", "Kolor", 255, form);
    weight_ = Spin("weight", "Grubość linii", 31, form);
    // The helpers have set the ranges by now, so Qt clamps a value outside them: a stored weight
    // of 40 shows as 31. Angle and step are rounded to two decimals, 0.126 becoming 0.13.
    fillOn_->setChecked(record.bytes[P::kFillOn]);
    fillColor_->setValue(record.bytes[P::kFillColor]);
    hatchOn_->setChecked(record.bytes[P::kHatchOn]);
    hatchKind_->setValue(Read<std::int32_t>(record, P::kHatchKind));
    hatchAngle_->setValue(Read<float>(record, P::kHatchAngle));
    hatchStep_->setValue(Read<float>(record, P::kHatchStep));
    own_->setChecked(record.bytes[P::kOwnSymbology]);
    color_->setValue(record.bytes[P::kColor]);
    weight_->setValue(Read<std::uint16_t>(record, P::kWeight));
  }

  // The narrowing casts lose nothing, since the boxes allow at most 255 for byte fields and 31 for
  // the weight. Bytes of the record without a field here stay untouched.
  void Store() {
    record_.bytes[P::kFillOn] = fillOn_->isChecked();
    record_.bytes[P::kFillColor] = std::uint8_t(fillColor_->value());
    record_.bytes[P::kHatchOn] = hatchOn_->isChecked();
    Write<std::int32_t>(record_, P::kHatchKind, hatchKind_->value());
    Write<float>(record_, P::kHatchAngle, float(hatchAngle_->value()));
    Write<float>(record_, P::kHatchStep, float(hatchStep_->value()));
    record_.bytes[P::kOwnSymbology] = own_->isChecked();
    record_.bytes[P::kColor] = std::uint8_t(color_->value());
    Write<std::uint16_t>(record_, P::kWeight, std::uint16_t(weight_->value()));
  }

 private:
  QCheckBox* Check(const char* name, const char* text, QFormLayout* form) {
    auto* c = new QCheckBox(QString::fromUtf8(text), this);
    c->setObjectName(name);
    form->addRow(c);
    return c;
  }
  QSpinBox* Spin(const char* name, const char* label, int max, QFormLayout* form) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(0, max);
    form->addRow(QString::fromUtf8(label), s);
    return s;
  }
  QDoubleSpinBox* Real(const char* name, const char* label, double min, double max, QFormLayout* form) {
    auto* s = new QDoubleSpinBox(this);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setDecimals(2);
    form->addRow(QString::fromUtf8(label), s);
    return s;
  }

  // A reference to the caller's record, which must outlive any call of Store.
  RscPresentation& record_;
  QCheckBox *fillOn_, *hatchOn_, *own_;
  QSpinBox *fillColor_, *hatchKind_, *color_, *weight_;
  QDoubleSpinBox *hatchAngle_, *hatchStep_;
};

// The highlight presentation window: mode 1 writes the window's settings into the record.
class HighlightWindow : public PresentationForm {
 public:
  // The window has no parent, so Qt does not delete it with another widget; mode 5 or
  // CloseDictionaryWindows has to. Closing it from its title bar only hides it, and mode 3 can
  // show it again.
  explicit HighlightWindow(RscPresentation& record) : PresentationForm(record, nullptr, Qt::Tool) {
    setObjectName("rscHighlight");
    setWindowTitle("Wyróżnienie");
  }
};

// The presentation settings dialog: OK writes the fields into the record; true when that changed it.
bool EditPresentation(RscPresentation& p) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName("rscPresentation");
  dialog.setWindowTitle("Prezentacja");
  // The form works on a copy, so Cancel leaves the caller's record as it was.
  RscPresentation edited = p;
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new PresentationForm(edited, &dialog, {});
  layout->addWidget(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  form->Store();
  // OK without any change in the bytes also answers false.
  if (std::memcmp(edited.bytes, p.bytes, sizeof p.bytes) == 0) return false;
  p = edited;
  return true;
}

// Windows made through the port and not yet closed; a handle not here is refused.
std::set<void*>& Live() {
  static std::set<void*> live;
  return live;
}

int ShowHighlight(void* handle, int mode) {
  // The handle is looked up before it is cast or used, so an unknown or already deleted one gives
  // 0. An unknown mode gives 0 too, and a handled one gives 1.
  if (!Live().count(handle)) return 0;
  auto* w = static_cast<HighlightWindow*>(handle);
  switch (mode) {
    case 1: w->Store(); break;
    case 3: w->show(); w->raise(); break;
    case 4: w->hide(); break;
    case 5:
      // Taken out of the set so that neither a later call nor CloseDictionaryWindows reaches the
      // deleted window.
      Live().erase(handle);
      delete w;
      break;
    default: return 0;
  }
  return 1;
}

}  // namespace

void InstallDictionaryWindows(rsc::UiPort& port) {
  port.chooseLayer = [](const std::vector<RscTreeNode>& items, std::uint16_t current) {
    // Folders indent their types by depth; the current type is preselected.
    std::map<int, int> depth;
    std::vector<win::ListRow> rows;
    int selected = -1;
    for (const RscTreeNode& n : items) {
      // A parent must come before its children in items; a node whose parent has not been seen
      // gets depth 0. A type directly under a top-level folder has depth 1 and is indented by two
      // spaces.
      const int d = n.parent && depth.count(n.parent) ? depth[n.parent] + 1 : 0;
      depth[n.id] = d;
      // Folders have type 0 and never match. Each node adds exactly one row, so the row number is
      // also the node's index in items. Without a match the selection stays -1.
      if (n.objectType && current == n.objectType) selected = int(rows.size());
      rows.push_back({std::string(2 * d, ' ') + n.text, n.objectType != 0});
    }
    return win::ChooseFromList("rscChooser", "rscChooserList", "Wybór typu obiektu", rows, selected,
                               QApplication::activeWindow());
  };
  port.chooseDocument = [](const std::vector<std::string>& documents) {
    std::vector<win::ListRow> rows;
    for (const std::string& d : documents) rows.push_back({d});
    return win::ChooseFromList("rscChooser", "rscChooserList", "Wybór operatu", rows, documents.empty() ? -1 : 0,
                               QApplication::activeWindow());
  };
  port.createHighlight = [](RscPresentation& p) -> void* {
    // The window keeps a reference to p and starts hidden until mode 3 is asked. The caller must
    // keep p alive while mode 1 may still be used.
    auto* w = new HighlightWindow(p);
    Live().insert(w);
    return w;
  };
  port.showHighlight = ShowHighlight;
  port.editPresentation = EditPresentation;
}

// Call this while the QApplication still exists, as Qt widgets must not outlive it. Clearing the
// set makes the old handles invalid for ShowHighlight.
void CloseDictionaryWindows() {
  for (void* w : Live()) delete static_cast<HighlightWindow*>(w);
  Live().clear();
}

}  // namespace vqad::host
