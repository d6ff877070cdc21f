// The host's main window: one to four views, the key-in line, the status bar, the progress
// dialog, tool forms as docks and the host's menus (run as module actions of "VQad" and
// "vqadintfDM").
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>

#include "progress_box.h"

class QAction;
class QLabel;
class QGridLayout;
class QDockWidget;
class TMBFile;

namespace vqad::host {

class FormDock;
class GlView;
class KeyInLine;
class LayersDock;
class PlaceLineTool;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(int viewCount = 1, QWidget* parent = nullptr);
  ~MainWindow() override;

  void SetViewCount(int count);
  int ViewCount() const;
  GlView* View(int index) const;
  KeyInLine* KeyIn() const { return keyIn_; }
  // The dock showing a registered tool form, null when none.
  QDockWidget* DockOf(const QWidget* form) const;
  // The window's frame and its docks' arrangement, kept in the INI file; the frame comes back
  // where it was, within the screen's available area. Without a kept one the window fills that
  // area.
  void RestoreArrangement();
  void SaveArrangement() const;
  // Docks the suite's menu window above the views, below the window's own menu bar.
  void DockMenuWindow(QWidget* menu);

  // A key-in: the view commands of the window, else the tools' key-ins.
  void RunKeyIn(const QString& text);
  void Undo();
  // Redraws every view once after the current event.
  void ScheduleRedraw();
  // After an event: the views are drawn anew when the drawing changed or a view was drawn into
  // (other than the cursor dynamics).
  void AfterEvent();

 protected:
  void closeEvent(QCloseEvent* e) override;
  // A click or key anywhere (a module's window, a menu) may have run a command: the caption and
  // "Cofnij" follow once it is done.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The frame of the window's normal (not maximized) state.
  QRect NormalFrame() const;
  // Places the frame there, moved and cut to the screen's available area.
  void PlaceFrame(const QRect& frame);
  void BuildMenus();
  void InstallPorts();
  void RemovePorts();
  void UpdateCaption();
  void UpdateUndoText();
  bool CloseOtherWindows();
  void AddModuleActions();
  void LoadModuleAsk();
  void ShowLayers();

  QWidget* viewArea_ = nullptr;
  QGridLayout* grid_ = nullptr;
  std::vector<GlView*> views_;
  KeyInLine* keyIn_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* prompt_ = nullptr;
  QLabel* coords_ = nullptr;
  QLabel* layer_ = nullptr;
  QLabel* database_ = nullptr;
  QAction* undo_ = nullptr;
  QAction* layersAction_ = nullptr;
  LayersDock* layers_ = nullptr;
  QLabel* noOpenGL_ = nullptr;  // stands in place of the views when the display has no OpenGL
  ProgressBox progress_{this};
  FormDock* DockForm(QWidget* form, Qt::DockWidgetArea area);
  void Undock(const QWidget* form);
  void KeepCentralLast();

  std::map<const QWidget*, FormDock*> docks_;
  std::unique_ptr<PlaceLineTool> placeLine_;
  int noticeSink_ = 0;
  bool redrawPending_ = false;
  bool afterInputPending_ = false;
  const TMBFile* shownDrawing_ = nullptr;
  std::uint64_t shownChanges_ = 0;
  bool closeAfterProgress_ = false;
};

}  // namespace vqad::host
