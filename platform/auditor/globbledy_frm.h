// The error list's window "Lista błędów": one row a finding, the count in its title, "Brak błędów"
// when a run left it empty. Double-click or Enter on a row shows the finding in the drawing.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace auditor {

class TFindingModel;
struct TFinding;

class TGlobBledyFrm : public QWidget {
  Q_OBJECT
 public:
  explicit TGlobBledyFrm(QWidget* parent = nullptr);
  ~TGlobBledyFrm() override;

  QTableView* List() const { return list_; }
  TFindingModel* Model() const { return model_; }
  // The row shown as current, -1 when none.
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // Shows the current finding in the drawing (centred in the active view, its elements selected).
  void GoToCurrent();
  void Next();
  void Previous();
  void DeleteCurrent();
  void ClearAll();
  // Opens the window at the first finding after a clear (on by default).
  void SetShowAuto(bool on) { showAuto_ = on; }
  // A check run starts: the list empties and the window shows, so a clean run reads "Brak błędów".
  void StartRun();
  // Brings the window up: through the host's dock when it has one.
  void Reveal();
  // How a finding is shown in the drawing; the host's binding sets it.
  std::function<void(const TFinding&)> goTo;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CountChanged(int count);

  TFindingModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QLabel* empty_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* clear_ = nullptr;
  bool showAuto_ = true;
  int lastCount_ = 0;
};

// The window of the process, made on first use.
TGlobBledyFrm* GlobBledyFrm();
void DropGlobBledyFrm();

}  // namespace auditor
