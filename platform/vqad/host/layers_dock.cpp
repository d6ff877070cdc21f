/*
 * Shows the drawing's layers as a check list whose boxes copy the on/off state held by the layers
 * module. Rebuild scans the elements and fills the list, and SyncChecks reads the boxes back from
 * the module. Switched and SwitchAll write to the module first, then read the boxes back and
 * redraw the views. Every operation binds the exports again; when that fails, Rebuild hides the
 * list and shows a notice instead. Changes the dock itself makes to the items are marked with
 * syncing_, so that they are not taken for the user's clicks.
 */
#include "layers_dock.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <type_traits>
#include <vector>

#include "gl_view.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "layer_register.h"
#include "vqad/model/mb_element.h"
#include "vqad/model/mb_file.h"
#include "vqad/state/global.h"
#include "vqad/views/vfrm.h"
#include "vcl/sys_error.h"

namespace vqad::host {

namespace {

constexpr const char* kModule = "veduzor.dll";
// The layer number is kept apart from the item's text, which also carries the element count.
constexpr int kLayerRole = Qt::UserRole + 1;

// The module's exports the dock calls, bound afresh each time (the module may have gone).
struct LayersModule {
  int (*warstwa)(unsigned nr, int mode) = nullptr;
  int (*onInView)(unsigned nr, int view) = nullptr;
  int (*available)(unsigned nr) = nullptr;
  int (*layerOf)(TMBElement* element, const std::uint16_t* list, int count, void* out12) = nullptr;
  int (*save)(const char* path) = nullptr;
  // The file for some layers only; a module without it writes the whole register.
  int (*saveFor)(const char* path, const std::uint16_t* layers, int count) = nullptr;
  int (*load)(const char* path) = nullptr;
  LayerRegisterHead** reg = nullptr;

  // saveFor is left out on purpose: SaveFile falls back to save without it.
  bool Bound() const { return warstwa && onInView && available && layerOf && save && load && reg; }

  // Runs fn with view made the register's current one (the exports without a view act on that),
  // then puts the former current view back. False when the register has no such view.
  template <class Fn>
  bool InView(int view, Fn fn) const {
    // The module exports a pointer variable, so reg can be bound while the register it leads to is
    // still null.
    LayerRegisterHead* r = *reg;
    if (!r || view < 0 || view >= r->viewCount || !r->views || !r->views[view]) return false;
    const std::int32_t was = r->current;
    // The current view is shared by the whole module, so it is changed just for the call to fn.
    r->current = view;
    fn(*r);
    r->current = was;
    return true;
  }
};

// Without the module the result is all null and Bound() is false. The pointers hold just while the
// module stays loaded, so callers keep the result in a local variable and bind again next time.
LayersModule Bind() {
  LayersModule m;
  win::HMODULE lib = win::GetModuleHandle(kModule);
  if (!lib) return m;
  // The cast takes its type from the member passed in, so the signature is written once, in the
  // struct. For _veduzor the address found is that of a variable, not of a function.
  const auto get = [lib](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(win::GetProcAddress(lib, name));
  };
  get(m.warstwa, "_dllw_warstwa");
  get(m.onInView, "_dllw_info_warstwaInV");
  get(m.available, "_dllw_veduzor_dostepna");
  get(m.layerOf, "_dllw_daj_warstweZQ");
  get(m.save, "_dllw_ZapiszDoPlikuWarstw");
  get(m.saveFor, "_dllw_ZapiszDoPlikuWarstwDla");
  get(m.load, "_dllw_CzytajZPlikuWarstw");
  get(m.reg, "_veduzor");
  return m;
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

win::FileDialogCall LayerFileDialog(win::FileDialogKind kind, const char* title) {
  win::FileDialogCall call;
  call.kind = kind;
  call.title = title;
  call.filter = "Pliki warstw (*.txt);;Wszystkie pliki (*)";
  call.defaultExt = "txt";
  // The dialog starts in the drawing's own folder; a drawing without a name leaves the folder
  // unset.
  if (const TMBFile* f = VQadGlobal().GetF(); f && !f->name.empty())
    call.directory = std::filesystem::path(f->name).parent_path().string();
  return call;
}

}  // namespace

LayersDock::LayersDock(QWidget* parent) : QDockWidget(QStringLiteral("Warstwy"), parent) {
  setObjectName(QStringLiteral("dock_warstwy"));
  auto* body = new QWidget(this);
  auto* box = new QVBoxLayout(body);
  viewLabel_ = new QLabel(body);
  viewLabel_->setObjectName(QStringLiteral("layersView"));
  viewLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  box->addWidget(viewLabel_);
  missing_ = new QLabel(QStringLiteral("Brak modułu warstw (%1): warstw nie można przełączać.")
                            .arg(QString::fromLatin1(kModule)),
                        body);
  missing_->setObjectName(QStringLiteral("layersMissing"));
  missing_->setWordWrap(true);
  missing_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  box->addWidget(missing_);
  list_ = new QListWidget(body);
  list_->setObjectName(QStringLiteral("layerList"));
  list_->setToolTip(QStringLiteral("Warstwy rysunku (w nawiasie liczba obiektów); zaznaczone są widoczne w aktywnym widoku"));
  // The list alone stretches, so it takes the spare height while the labels keep theirs.
  box->addWidget(list_, 1);
  note_ = new QLabel(body);
  note_->setObjectName(QStringLiteral("layersNote"));
  note_->setWordWrap(true);
  note_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  note_->hide();
  box->addWidget(note_);
  buttons_ = new QWidget(body);
  auto* grid = new QGridLayout(buttons_);
  grid->setContentsMargins(0, 0, 0, 0);
  const auto button = [this, grid](const char* text, const char* name, const char* hint, int row, int col,
                                   auto fn) {
    auto* b = new QPushButton(QString::fromUtf8(text), buttons_);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    grid->addWidget(b, row, col);
    connect(b, &QPushButton::clicked, this, fn);
  };
  button("Wszystkie", "layersAll", "Włącza wszystkie warstwy w aktywnym widoku", 0, 0, [this] { SwitchAll(true); });
  button("Żadna", "layersNone", "Wyłącza wszystkie warstwy w aktywnym widoku", 0, 1, [this] { SwitchAll(false); });
  button("Zapisz plik warstw...", "layersSave", "Zapisuje włączenie warstw we wszystkich widokach do pliku", 1, 0,
         [this] { SaveFile(); });
  button("Wczytaj plik warstw...", "layersLoad", "Przywraca włączenie warstw z pliku warstw", 1, 1,
         [this] { LoadFile(); });
  box->addWidget(buttons_);
  setWidget(body);
  // Qt sends itemChanged for changes made by code as well as by clicks, hence the syncing_ guard
  // in Switched.
  connect(list_, &QListWidget::itemChanged, this, &LayersDock::Switched);
}

bool LayersDock::ModuleLoaded() { return Bind().Bound(); }

// The index counts from 0 and falls back to 0 when no view is active; texts for the user show it
// plus one.
int LayersDock::ActiveView() const {
  const TVFrm* v = VQadGlobal().GetFACTIVEVIEW();
  return v ? v->Index() : 0;
}

// Update skips a hidden dock, so the list may be out of date by the time it is shown.
void LayersDock::showEvent(QShowEvent* e) {
  QDockWidget::showEvent(e);
  Rebuild();
}

void LayersDock::Update() {
  if (!isVisible()) return;
  const TMBFile* f = VQadGlobal().GetF();
  // Rebuild hides the list exactly when the module is not bound. Equal values therefore mean a
  // change since then: hidden though the module is now loaded, or not hidden though it has gone.
  // isHidden() is asked because it reports the list's own flag, whatever its parents do.
  const bool loadedChanged = list_->isHidden() == ModuleLoaded();
  // The pointer tells another drawing, the change count an edit within the same one.
  if (loadedChanged || f != listed_ || (f && f->ChangeCount() != listedChanges_))
    Rebuild();
  else
    SyncChecks();
}

void LayersDock::Rebuild() {
  const LayersModule m = Bind();
  const TMBFile* f = VQadGlobal().GetF();
  // Noted before the early return below, so that Update does not rebuild after every event when
  // there is nothing to list.
  listed_ = f;
  listedChanges_ = f ? f->ChangeCount() : 0;
  missing_->setVisible(!m.Bound());
  list_->setVisible(m.Bound());
  buttons_->setVisible(m.Bound());
  note_->hide();
  syncing_ = true;
  list_->clear();
  syncing_ = false;
  if (!m.Bound() || !f) {
    // Still called with an empty list, because it also writes the active view's number.
    SyncChecks();
    return;
  }
  // One pass over the drawing: each layer with its count of elements.
  std::map<unsigned, std::size_t> layers;
  std::size_t elements = 0;
  // Position 0 is not visited: with an ElementCount of 4, positions 1 to 3 are read.
  for (filefposTYP pos = 1; pos < f->ElementCount(); ++pos) {
    TMBElement* el = f->getElement(pos);
    if (!el || el->IsDeleted()) continue;
    ++elements;
    // An element without a layer is counted in elements alone, which lets the note below tell an
    // empty drawing from one whose elements carry no layer. The map also puts the list in
    // ascending layer order.
    if (const int layer = m.layerOf(el, nullptr, 0, nullptr); layer > 0) ++layers[static_cast<unsigned>(layer)];
  }
  // An empty list says why.
  if (layers.empty()) {
    note_->setText(elements == 0
                       ? QStringLiteral("Rysunek nie ma obiektów: nie ma warstw do pokazania.")
                       : QStringLiteral("Żaden z %1 obiektów rysunku nie ma zapisu warstwy (CCID), więc moduł warstw "
                                        "żadnego z nich nie ukrywa i nie ma tu czego przełączać.")
                             .arg(elements));
    note_->show();
  }
  // Setting an item's data and flags sends itemChanged; unguarded, filling the list would switch
  // layers in the module.
  syncing_ = true;
  for (const auto& [layer, count] : layers) {
    auto* item = new QListWidgetItem(QStringLiteral("%1  (%2)").arg(layer).arg(count), list_);
    item->setData(kLayerRole, layer);
    // A number the register does not hold is never shown: nothing to switch.
    if (m.available(layer))
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    else
      item->setFlags(Qt::ItemIsUserCheckable);
  }
  syncing_ = false;
  SyncChecks();
}

void LayersDock::SyncChecks() {
  const int view = ActiveView();
  // Written before the module is checked, so the label follows the active view even without it.
  viewLabel_->setText(QStringLiteral("Widok %1 (aktywny)").arg(view + 1));
  const LayersModule m = Bind();
  if (!m.Bound()) return;
  syncing_ = true;
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    const unsigned layer = item->data(kLayerRole).toUInt();
    const Qt::CheckState state = m.onInView(layer, view) ? Qt::Checked : Qt::Unchecked;
    if (item->checkState() != state) item->setCheckState(state);
  }
  syncing_ = false;
}

void LayersDock::Switched(QListWidgetItem* item) {
  if (syncing_ || !item) return;
  const LayersModule m = Bind();
  if (!m.Bound()) {
    Rebuild();
    return;
  }
  const unsigned layer = item->data(kLayerRole).toUInt();
  // The item already holds its new state when the signal arrives, so this is the state the user
  // wants.
  const bool on = item->checkState() == Qt::Checked;
  const int view = ActiveView();
  m.InView(view, [&](LayerRegisterHead&) { m.warstwa(layer, on ? 1 : 0); });
  VQadGlobal().SBI(QStringLiteral("Warstwa %1 %2 w widoku %3")
                       .arg(layer)
                       .arg(on ? QStringLiteral("włączona") : QStringLiteral("wyłączona"))
                       .arg(view + 1)
                       .toStdString());
  // Reads the outcome back: if the module did not carry out the switch, the box returns to the
  // module's state.
  SyncChecks();
  GlView::RedrawAll();
}

void LayersDock::SwitchAll(bool on) {
  const LayersModule m = Bind();
  if (!m.Bound()) {
    Rebuild();
    return;
  }
  const int view = ActiveView();
  // Every layer of the register, also those the drawing does not use yet.
  m.InView(view, [&](LayerRegisterHead& r) {
    // The numbers come straight from the module's register, and all are switched inside one InView
    // call, so the former current view is put back once, after the last.
    for (std::int32_t p = 0; p < r.count; ++p) m.warstwa(r.numbers[p], on ? 1 : 0);
  });
  VQadGlobal().SBI((on ? "Włączono wszystkie warstwy w widoku " : "Wyłączono wszystkie warstwy w widoku ") +
                   std::to_string(view + 1));
  // The boxes and views are refreshed once after the whole loop, not for each layer.
  SyncChecks();
  GlView::RedrawAll();
}

void LayersDock::SaveFile() {
  const LayersModule m = Bind();
  // Rebuild puts the missing-module notice in place of the list.
  if (!m.Bound()) return Rebuild();
  const auto path = win::ShowFileDialog(LayerFileDialog(win::FileDialogKind::Save, "Zapisz plik warstw"));
  if (!path) return;
  // The layers listed (the drawing's), and the module adds every layer switched off in a view.
  std::vector<std::uint16_t> listed;
  for (int i = 0; i < list_->count(); ++i) listed.push_back(static_cast<std::uint16_t>(list_->item(i)->data(kLayerRole).toUInt()));
  // Cleared because the module may fail without setting errno; a value left by an earlier call
  // would give a false reason. Left at zero, the box shows the path alone.
  errno = 0;
  const int failed = m.saveFor ? m.saveFor(path->c_str(), listed.data(), static_cast<int>(listed.size()))
                               : m.save(path->c_str());
  if (failed != 0) {
    win::ErrorBox("Nie można zapisać pliku warstw " + FileName(*path),
                  errno ? *path + ": " + vcl::SysErrorMessage(errno) : *path, *path);
    return;
  }
  // The addition tells which layers were written, so it is left off when plain save wrote the
  // whole register.
  VQadGlobal().SBI("Zapisano plik warstw " + FileName(*path) +
                   (m.saveFor ? " (warstwy rysunku i wyłączone w widokach)" : std::string()));
}

void LayersDock::LoadFile() {
  const LayersModule m = Bind();
  if (!m.Bound()) return Rebuild();
  const auto path = win::ShowFileDialog(LayerFileDialog(win::FileDialogKind::Open, "Wczytaj plik warstw"));
  if (!path) return;
  // A read that fails half way has shown its own box and applied the lines below the bad one.
  const bool read = m.load(path->c_str()) == 0;
  VQadGlobal().SBI((read ? "Wczytano plik warstw " : "Nie wczytano całego pliku warstw ") + FileName(*path));
  // Done after a failed read too, since the lines applied before the failure have already changed
  // the register.
  SyncChecks();
  GlView::RedrawAll();
}

}  // namespace vqad::host
