#include "main_window.h"
#include "printing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "vqad/driver.h"
#include "drawing_session.h"
#include "form_dock.h"
#include "gl_view.h"
#include "keyin_line.h"
#include "layers_dock.h"
#include "vqad/model/mb_file.h"
#include "modules.h"
#include "win/msgbox.h"
#include "place_line_tool.h"
#include "progress_box.h"
#include "vqad/state/global.h"
#include "vqad/tools/tool.h"
#include "vqad/views/vfrm.h"
#include "vqad/intf/vqadintf.h"
#include "vcl/vq_boxes.h"
#include "vqad/intf/window_port.h"

namespace vqad::host {

namespace {

TVQadInterface* Vqi() { return NewTVQadInterface(); }

// The running tool's prompt; a tool that gives none is named with what it waits for.
QString ShownPrompt() {
  TMBTool* t = VQadGlobal().CurrentTool();
  if (!t) return {};
  if (!t->prompt.empty()) return QString::fromStdString(t->prompt);
  const bool element = t->locateActive || t->cursor != crPoint;
  const std::string name = t->caption.empty() ? t->GetName() : t->caption;
  return QString::fromStdString(name + (element ? ": wskaż element" : ": wskaż punkt"));
}

bool HasBarRows(const QWidget* form) {
  for (const QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->inherits("vcl::TDock97")) return true;
  return false;
}

}  // namespace

MainWindow::MainWindow(int viewCount, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("vqadMain"));
  resize(1100, 800);
  auto* central = new QWidget(this);
  auto* box = new QVBoxLayout(central);
  box->setContentsMargins(2, 2, 2, 2);
  viewArea_ = new QWidget(central);
  grid_ = new QGridLayout(viewArea_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(2);
  box->addWidget(viewArea_, 1);
  keyIn_ = new KeyInLine(central);
  box->addWidget(keyIn_);
  setCentralWidget(central);
  connect(keyIn_, &KeyInLine::keyedIn, this, &MainWindow::RunKeyIn);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("statusText"));
  prompt_ = new QLabel(this);
  prompt_->setObjectName(QStringLiteral("promptText"));
  coords_ = new QLabel(this);
  coords_->setObjectName(QStringLiteral("coords"));
  layer_ = new QLabel(this);
  layer_->setObjectName(QStringLiteral("activeLayer"));
  database_ = new QLabel(this);
  database_->setObjectName(QStringLiteral("databaseText"));
  statusBar()->addWidget(prompt_, 1);
  statusBar()->addWidget(status_, 1);
  statusBar()->addPermanentWidget(database_);
  statusBar()->addPermanentWidget(layer_);
  statusBar()->addPermanentWidget(coords_);

  Session().Drawing();
  placeLine_ = std::make_unique<PlaceLineTool>();
  VQadGlobal().RegisterZewnTool(placeLine_.get());
  InstallPorts();
  AddModuleActions();
  BuildMenus();
  SetViewCount(viewCount);
  if (!VQadGlobal().CurrentTool()) VQadGlobal().StartDefaultCommand(nullptr);
  UpdateCaption();
  AfterEvent();
  qApp->installEventFilter(this);
  KeepCentralLast();
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  RemovePorts();
  // Forms belong to their modules: they leave with their docks' windows.
  for (auto& [form, dock] : docks_) dock->Release();
  docks_.clear();
  VQadGlobal().UnRegisterZewnTool(placeLine_.get());
}

// ---------------------------------------------------------------------------------------------
// Ports of the engine and the interface

void MainWindow::InstallPorts() {
  TVQadGlobal& g = VQadGlobal();
  g.statusSink = [this](const std::string& text) { status_->setText(QString::fromStdString(text)); };
  g.databaseSink = [this](const std::string& text) {
    database_->setText(text.empty() ? QString() : QStringLiteral("Baza: ") + QString::fromStdString(text));
  };
  g.databaseSink(g.records().database);
  auto& ports = vqad::intf::Ports();
  ports.toolFormRegistered = [this](QWidget* form) {
    if (!form || docks_.count(form)) return;
    // A form of bar rows spans the window above the views; other forms stand at the side.
    DockForm(form, HasBarRows(form) ? Qt::TopDockWidgetArea : Qt::RightDockWidgetArea);
  };
  ports.toolFormUnregistered = [this](QWidget* form) { Undock(form); };
  // A module hands the keys to a view for the tool it started.
  VQadWindowPort().focusView = [this](TVFrm* frame) {
    for (GlView* v : views_)
      if (v->Frame() == frame) {
        v->window()->activateWindow();
        v->setFocus(Qt::OtherFocusReason);
        return true;
      }
    return false;
  };
  ports.progressStarted = [this](int min, int max, bool cancel) { progress_.Start(min, max, cancel); };
  ports.progressMoved = [this](int pos) { progress_.Move(pos); };
  ports.progressText = [this](const std::string& text) { progress_.Text(text); };
  ports.progressEnded = [this] {
    progress_.End();
    if (closeAfterProgress_) QTimer::singleShot(0, this, &QWidget::close);
  };
  if (TVQadInterface* vqi = Vqi())
    noticeSink_ = vqi->RegisterNoticeSink([this](const THostNotice& n) {
      // After the whole change: a drawing replaced is marked saved only once it is in place.
      if (n.code == kNoticeActiveChanged) QTimer::singleShot(0, this, &MainWindow::UpdateCaption);
    });
}

void MainWindow::RemovePorts() {
  VQadGlobal().statusSink = nullptr;
  VQadGlobal().databaseSink = nullptr;
  vqad::intf::Ports() = {};
  VQadWindowPort().focusView = nullptr;
  if (TVQadInterface* vqi = Vqi(); vqi && noticeSink_) vqi->UnregisterNoticeSink(noticeSink_);
  noticeSink_ = 0;
}

// The host's file commands as module actions, so that modules and menus run the same code (a
// changed drawing asks before it goes; print takes the active view). Reference files stay the
// interface library's.
void MainWindow::AddModuleActions() {
  TVQadInterface* vqi = Vqi();
  if (!vqi) return;
  auto fresh = [] { Session().New(); };
  auto open = [] { Session().OpenAsk(); };
  auto save = [] { Session().Save(); };
  auto saveAs = [] { Session().SaveAs(); };
  auto print = [this] {
    if (views_.empty()) {
      WarningBox(GlView::kNoOpenGLText, "VQad", BoxScope::Plain);
      return;
    }
    GlView* active = views_.front();
    for (GlView* v : views_)
      if (v->Frame() == VQadGlobal().GetFACTIVEVIEW()) active = v;
    PrintView(*active);
  };
  for (const auto& [name, fn] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"NewFileTB", fresh}, {"OpenFileTB", open}, {"SaveTB", save}, {"DrukujTB", print}})
    vqi->RegisterModuleAction("VQad", name, fn);
  for (const auto& [name, fn] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"NewFileA", fresh}, {"OpenA", open}, {"SaveA", save}, {"SaveAsA", saveAs}, {"PrintA", print}})
    vqi->RegisterModuleAction("vqadintfDM", name, fn);
}

void MainWindow::BuildMenus() {
  auto action = [this](QMenu* menu, const QString& text, const char* objectName, auto fn,
                       const QKeySequence& key = {}) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(objectName));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, fn] {
      fn();
      AfterEvent();
    });
    return a;
  };
  auto run = [](const char* module, const char* name) {
    return [module, name] {
      if (TVQadInterface* vqi = Vqi()) vqi->RunModuleAction(module, name);
    };
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Plik"));
  action(file, QStringLiteral("Nowy"), "actNew", run("vqadintfDM", "NewFileA"), QKeySequence::New);
  action(file, QStringLiteral("Otwórz..."), "actOpen", run("vqadintfDM", "OpenA"), QKeySequence::Open);
  action(file, QStringLiteral("Zapisz"), "actSave", run("vqadintfDM", "SaveA"), QKeySequence::Save);
  action(file, QStringLiteral("Zapisz jako..."), "actSaveAs", run("vqadintfDM", "SaveAsA"));
  action(file, QStringLiteral("Drukuj..."), "actPrint", run("vqadintfDM", "PrintA"));
  action(file, QStringLiteral("Dołącz rysunek..."), "actRef", run("vqadintfDM", "RefOpenA"));
  file->addSeparator();
  action(file, QStringLiteral("Wczytaj moduł..."), "actLoadModule", [this] { LoadModuleAsk(); });
  file->addSeparator();
  action(file, QStringLiteral("Zakończ"), "actQuit", [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edycja"));
  undo_ = action(edit, QStringLiteral("Cofnij"), "actUndo", [this] { Undo(); }, QKeySequence::Undo);
  connect(edit, &QMenu::aboutToShow, this, &MainWindow::UpdateUndoText);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&Widok"));
  auto active = [this] {
    TVFrm* f = VQadGlobal().GetFACTIVEVIEW();
    for (GlView* v : views_)
      if (v->Frame() == f) return v;
    return views_.empty() ? nullptr : views_.front();
  };
  action(view, QStringLiteral("Dopasuj"), "actFit", [active] {
    if (GlView* v = active()) v->Fit();
  });
  action(view, QStringLiteral("Powiększ oknem"), "actZoomWindow", [active] {
    if (GlView* v = active()) v->StartZoomWindow();
  });
  action(view, QStringLiteral("Poprzedni widok"), "actPrevious", [active] {
    if (GlView* v = active()) v->PreviousView();
  });
  view->addSeparator();
  for (int n = 1; n <= 4; ++n)
    action(view, QStringLiteral("Widoki: %1").arg(n), n == 1 ? "actViews1" : n == 2 ? "actViews2" : n == 3 ? "actViews3" : "actViews4",
           [this, n] { SetViewCount(n); });
  view->addSeparator();
  layersAction_ = action(view, QStringLiteral("Warstwy..."), "actLayers", [this] { ShowLayers(); });
  // Without the layers module the entry says so.
  connect(view, &QMenu::aboutToShow, this, [this] {
    const bool loaded = LayersDock::ModuleLoaded();
    layersAction_->setEnabled(loaded);
    layersAction_->setText(loaded ? QStringLiteral("Warstwy...") : QStringLiteral("Warstwy (brak modułu veduzor.dll)"));
  });

  QToolBar* bar = addToolBar(QStringLiteral("VQad"));
  bar->setObjectName(QStringLiteral("VQad"));
  for (const auto& [text, name] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Nowy", "NewFileTB"}, {"Otwórz", "OpenFileTB"}, {"Zapisz", "SaveTB"}, {"Drukuj", "DrukujTB"},
           {"Odnośnik", "RefFileTB"}}) {
    QAction* a = bar->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, [this, name = std::string(name)] {
      if (TVQadInterface* vqi = Vqi()) vqi->RunModuleAction("VQad", name);
      AfterEvent();
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Views

void MainWindow::SetViewCount(int count) {
  count = std::clamp(count, 1, 4);
  if (!GlView::OpenGLAvailable()) {
    // Qt cannot paint a window that holds an OpenGL view without OpenGL: the host's views work
    // unseen and a note stands in their place.
    if (!noOpenGL_) {
      noOpenGL_ = new QLabel(QString::fromUtf8(GlView::kNoOpenGLText), viewArea_);
      noOpenGL_->setObjectName(QStringLiteral("noOpenGL"));
      noOpenGL_->setWordWrap(true);
      noOpenGL_->setAlignment(Qt::AlignCenter);
      grid_->addWidget(noOpenGL_, 0, 0);
    }
    if (!VQadGlobal().GetFACTIVEVIEW()) VQadGlobal().SetActiveView(VQadGlobal().View(0));
    return;
  }
  while (static_cast<int>(views_.size()) > count) {
    GlView* v = views_.back();
    views_.pop_back();
    if (VQadGlobal().GetFACTIVEVIEW() == v->Frame()) VQadGlobal().SetActiveView(views_.front()->Frame());
    delete v;
  }
  while (static_cast<int>(views_.size()) < count) {
    const int i = static_cast<int>(views_.size());
    auto* v = new GlView(VQadGlobal().View(i), viewArea_);
    grid_->addWidget(v, i / 2, i % 2);
    connect(v, &GlView::eventDelivered, this, &MainWindow::AfterEvent);
    connect(v, &GlView::cursorMoved, this, [this](double x, double y) {
      coords_->setText(QStringLiteral("X %1  Y %2").arg(x, 0, 'f', 2).arg(y, 0, 'f', 2));
      prompt_->setText(ShownPrompt());
    });
    views_.push_back(v);
    v->show();
    if (views_.size() > 1) {
      const MBRange r = views_.front()->Frame()->GetWidoczny();
      v->Frame()->SetWidoczny(r);
    }
  }
  if (!VQadGlobal().GetFACTIVEVIEW()) VQadGlobal().SetActiveView(views_.front()->Frame());
}

int MainWindow::ViewCount() const { return static_cast<int>(views_.size()); }

GlView* MainWindow::View(int index) const {
  return index >= 0 && index < ViewCount() ? views_[static_cast<std::size_t>(index)] : nullptr;
}

QDockWidget* MainWindow::DockOf(const QWidget* form) const {
  auto it = docks_.find(form);
  return it == docks_.end() ? nullptr : it->second;
}

FormDock* MainWindow::DockForm(QWidget* form, Qt::DockWidgetArea area) {
  auto* dock = new FormDock(form, this);
  addDockWidget(area, dock);
  // Forms at the side share one place as tabs, so the views keep most of the window; forms above
  // the views stand one under another, each the window's whole width.
  for (const auto& [other, d] : docks_)
    if (dockWidgetArea(d) == area) {
      if (area == Qt::TopDockWidgetArea)
        splitDockWidget(d, dock, Qt::Vertical);
      else
        tabifyDockWidget(d, dock);
      break;
    }
  dock->Update();
  docks_[form] = dock;
  KeepCentralLast();
  // A form its module deletes takes its dock along.
  connect(form, &QObject::destroyed, this, [this, form] {
    auto it = docks_.find(form);
    if (it == docks_.end()) return;
    FormDock* d = it->second;
    docks_.erase(it);
    removeDockWidget(d);
    d->deleteLater();
  });
  return dock;
}

// A tabbed dock brought to the front raises the central widget after it (Qt's dock layout); while
// the central widget is the window's last child that raise repaints nothing.
void MainWindow::KeepCentralLast() {
  if (QWidget* c = centralWidget()) c->raise();
}

void MainWindow::Undock(const QWidget* form) {
  auto it = docks_.find(form);
  if (it == docks_.end()) return;
  FormDock* dock = it->second;
  docks_.erase(it);
  QObject::disconnect(form, nullptr, this, nullptr);
  dock->Release();
  removeDockWidget(dock);
  dock->deleteLater();
}

namespace {

// Qt's own geometry record, which older INI files keep: read when there is no frame, then replaced.
constexpr const char* kGeometryKey = "VQad/OknoGeometria";
// The frame's place and size, as the window manager shows it.
constexpr const char* kFrameKey = "VQad/OknoRamka";
// Whether it was maximized (the frame is then its normal one).
constexpr const char* kMaximizedKey = "VQad/OknoMaksymalne";
constexpr const char* kStateKey = "VQad/OknoUklad";

QSettings Ini() { return QSettings(QString::fromStdString(VQadGlobal().IniFileName()), QSettings::IniFormat); }

// A frame rectangle moved and cut to lie within the area.
QRect FitInto(QRect frame, const QRect& area) {
  frame.setSize(frame.size().boundedTo(area.size()));
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  return frame;
}

}  // namespace

QRect MainWindow::NormalFrame() const {
  const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                       frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  return (isMaximized() || isFullScreen() ? normalGeometry() : geometry()).marginsAdded(frame);
}

void MainWindow::PlaceFrame(const QRect& wanted) {
  QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (!screen) screen = this->screen();
  const QRect frame = screen ? FitInto(wanted, screen->availableGeometry()) : wanted;
  // The client area is the frame less what the window manager draws around it (nothing known yet:
  // the whole frame).
  const QSize border = frameGeometry().size() - geometry().size();
  resize(frame.size() - border);
  // A window's position is its frame's.
  move(frame.topLeft());
}

void MainWindow::RestoreArrangement() {
  QSettings s = Ini();
  const QRect frame = s.value(kFrameKey).toRect();
  if (frame.isValid()) {
    PlaceFrame(frame);
    if (s.value(kMaximizedKey).toBool()) setWindowState(windowState() | Qt::WindowMaximized);
  } else if (restoreGeometry(s.value(kGeometryKey).toByteArray())) {
    if (!isMaximized() && !isFullScreen()) PlaceFrame(NormalFrame());
  } else if (QScreen* screen = this->screen()) {
    PlaceFrame(screen->availableGeometry());
  }
  restoreState(s.value(kStateKey).toByteArray());
  // A dock with nothing to show stays hidden whatever was kept.
  for (const auto& [form, dock] : docks_) dock->Update();
}

void MainWindow::SaveArrangement() const {
  QSettings s = Ini();
  s.setValue(kFrameKey, NormalFrame());
  s.setValue(kMaximizedKey, isMaximized());
  s.remove(kGeometryKey);
  s.setValue(kStateKey, saveState());
}

void MainWindow::DockMenuWindow(QWidget* menu) {
  if (!menu || docks_.count(menu)) return;
  FormDock* dock = DockForm(menu, Qt::TopDockWidgetArea);
  if (dock->windowTitle().isEmpty()) dock->setWindowTitle(QStringLiteral("Menu"));
  // The menu stands first, right under the host's menu bar.
  for (const auto& [form, d] : docks_)
    if (d != dock && dockWidgetArea(d) == Qt::TopDockWidgetArea) splitDockWidget(dock, d, Qt::Vertical);
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

void MainWindow::ShowLayers() {
  if (!layers_) {
    layers_ = new LayersDock(this);
    addDockWidget(Qt::RightDockWidgetArea, layers_);
    for (const auto& [form, d] : docks_)
      if (dockWidgetArea(d) == Qt::RightDockWidgetArea) {
        tabifyDockWidget(d, layers_);
        break;
      }
    KeepCentralLast();
  }
  // Showing builds the list; one shown already is built anew.
  const bool shown = layers_->isVisible();
  layers_->show();
  layers_->raise();
  if (shown) layers_->Rebuild();
}

void MainWindow::ScheduleRedraw() {
  if (redrawPending_) return;
  redrawPending_ = true;
  QTimer::singleShot(0, this, [this] {
    redrawPending_ = false;
    GlView::RedrawAll();
  });
}

void MainWindow::AfterEvent() {
  prompt_->setText(ShownPrompt());
  UpdateCaption();
  UpdateUndoText();
  if (layers_) layers_->Update();
  const TMBFile* f = VQadGlobal().GetF();
  const std::uint64_t changes = f ? f->ChangeCount() : 0;
  bool redraw = f != shownDrawing_ || changes != shownChanges_;
  for (const GlView* v : views_) redraw = redraw || v->Touched();
  if (!redraw) return;
  shownDrawing_ = f;
  shownChanges_ = changes;
  ScheduleRedraw();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The views follow their own events.
  if ((type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) && !afterInputPending_ &&
      !qobject_cast<GlView*>(watched)) {
    afterInputPending_ = true;
    QTimer::singleShot(0, this, [this] {
      afterInputPending_ = false;
      UpdateCaption();
      UpdateUndoText();
    });
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::UpdateCaption() {
  const TMBFile* f = VQadGlobal().GetF();
  const QString name = QString::fromStdString(f ? Session().ShownName() : std::string("bez nazwy"));
  const bool changed = f && Session().IsChanged();
  // The caption and the active-layer text a module gave the interface.
  QString caption = QStringLiteral("VQad");
  if (TVQadInterface* vqi = Vqi()) {
    if (const std::string c = vqi->GetMainCaption(); !c.empty()) caption = QString::fromStdString(c);
    layer_->setText(QString::fromStdString(vqi->GetActiveLayerText()));
  }
  setWindowTitle(caption + QStringLiteral(" - ") + name + (changed ? QStringLiteral(" *") : QString()));
}

// "Cofnij" names the step it takes back: the caption its command marked it with.
void MainWindow::UpdateUndoText() {
  if (!undo_) return;
  const TMBFile* f = VQadGlobal().GetF();
  // An open group (writes after the last event) has no caption yet.
  const std::string caption = f && !f->HasOpenUndo() && f->UndoStepCount() > 0 ? f->LastUndoCaption() : std::string();
  undo_->setText(caption.empty() ? QStringLiteral("Cofnij")
                                 : QStringLiteral("Cofnij: ") + QString::fromStdString(caption));
}

// ---------------------------------------------------------------------------------------------
// Commands

void MainWindow::RunKeyIn(const QString& text) {
  const std::string t = text.trimmed().toStdString();
  TVQadGlobal& g = VQadGlobal();
  GlView* active = nullptr;
  for (GlView* v : views_)
    if (v->Frame() == g.GetFACTIVEVIEW()) active = v;
  if (!active && !views_.empty()) active = views_.front();
  if (t == "fit view" && active) {
    active->Fit();
  } else if (t == "window area" && active) {
    active->StartZoomWindow();
  } else if (t == "view previous" && active) {
    active->PreviousView();
  } else if ((t == "zoom in" || t == "zoom out") && active) {
    active->ZoomAbout(t == "zoom in" ? 0.5 : 2.0, QPointF(active->width() / 2.0, active->height() / 2.0));
  } else if (t == "undo") {
    Undo();
  } else if (t.rfind("load module ", 0) == 0) {
    LoadModuleWithMessage(t.substr(12));
  } else {
    const std::uint64_t starts = g.ToolStarts();
    if (driver::keyIn(t, active ? active->Frame() : nullptr) != 0) g.SBI("Nieznane polecenie: " + t);
    // A tool started from the line takes its keys in the view at once.
    if (g.ToolStarts() != starts && active) active->setFocus(Qt::OtherFocusReason);
  }
  AfterEvent();
}

void MainWindow::Undo() {
  TVQadGlobal& g = VQadGlobal();
  TMBFile* f = g.GetF();
  if (!f) return;
  g.Deliver(nullptr, [&] {
    if (!f->Undo()) {
      g.SBI("Nie ma nic do cofnięcia");
      return;
    }
    // The tool starts afresh on the restored drawing.
    if (TMBTool* t = g.CurrentTool()) t->CallRestart();
  });
  AfterEvent();
}

void MainWindow::LoadModuleAsk() {
  win::FileDialogCall call;
  call.kind = win::FileDialogKind::Open;
  call.title = "Wczytaj moduł";
  call.filter = "Moduły (*.so);;Wszystkie pliki (*)";
  const auto path = win::ShowFileDialog(call);
  if (path) LoadModuleWithMessage(*path);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  if (vqad::intf::ProgressActive()) {
    const int answer = YesNoBox("Trwa długa operacja. Przerwać ją i zamknąć program?", "VQad",
                                win::MB_ICONQUESTION | win::MB_DEFBUTTON2, BoxScope::Plain);
    if (answer == win::IDYES) {
      closeAfterProgress_ = true;
      if (TVQadInterface* vqi = Vqi()) vqi->CancelProgress();
    }
    e->ignore();
    return;
  }
  closeAfterProgress_ = false;
  if (!Session().ConfirmClose() || !CloseOtherWindows()) {
    e->ignore();
    return;
  }
  e->accept();
}

// The modules' own windows (the raster catalogue, floating settings) go with the program, each
// asking first as it does when closed alone; one that stays keeps the program open. Docks stay
// for the window's arrangement to be kept; they leave with the window.
bool MainWindow::CloseOtherWindows() {
  for (const QPointer<QWidget> w : QApplication::topLevelWidgets()) {
    if (!w || w == this || !w->isVisible() || qobject_cast<QDockWidget*>(w.data())) continue;
    if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
    if (!w->close() && w && w->isVisible()) return false;
  }
  return true;
}

}  // namespace vqad::host
