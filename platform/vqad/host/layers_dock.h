// The layers dock: the layers of the active drawing with their on/off state in the active view,
// switched through the layers module's exports (veduzor.dll, bound by name on every use, so an
// unloaded module is noticed); layer files saved (the drawing's layers and those switched off) and
// read through the module. An empty list says why it is empty.
#pragma once

#include <QDockWidget>
#include <cstdint>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TMBFile;

namespace vqad::host {

class LayersDock : public QDockWidget {
  Q_OBJECT
 public:
  explicit LayersDock(QWidget* parent);

  // Whether the layers module is loaded (with the exports the dock uses).
  static bool ModuleLoaded();
  // After an event: the list is built anew when the drawing changed, else the check boxes follow
  // the active view. Nothing while the dock is hidden.
  void Update();
  // Builds the list anew from the drawing.
  void Rebuild();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void SyncChecks();
  void Switched(QListWidgetItem* item);
  void SwitchAll(bool on);
  void SaveFile();
  void LoadFile();
  int ActiveView() const;

  QLabel* viewLabel_ = nullptr;
  QLabel* missing_ = nullptr;
  QLabel* note_ = nullptr;  // why the list is empty
  QListWidget* list_ = nullptr;
  QWidget* buttons_ = nullptr;
  bool syncing_ = false;
  const TMBFile* listed_ = nullptr;
  std::uint64_t listedChanges_ = 0;
};

}  // namespace vqad::host
