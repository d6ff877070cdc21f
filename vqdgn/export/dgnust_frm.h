// "Ustawienia eksportu do DGN/RDL V7": the design plane's lower-left corner, the largest part,
// the italic font and the layer records of the export.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "numerix/dpoint.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
struct TVQadSaveDgnExParams;
namespace vcl {
class FormStorage;
class TRxSpinEdit;
}  // namespace vcl

namespace vqdgn {

class TdgnustFrm : public QDialog {
 public:
  explicit TdgnustFrm(QWidget* owner = nullptr);
  ~TdgnustFrm() override;

  // Modal (FormShow first); a test answerer stands in for the user when set. 1 for "Ok".
  int ShowModal();
  using Answerer = std::function<int(TdgnustFrm&)>;
  static void SetAnswerer(Answerer a);

  // The global origin (metres) of the window's lower-left corner.
  DPoint2d OriginFromWindow() const;
  // On "Ok": origin, italic font, part size and layer records into the record, AutoOrigin set when
  // no origin was chosen (GO empty, x = y = 0); false otherwise (the record untouched).
  bool FillParams(TVQadSaveDgnExParams& params);

  // Events.
  void FormShow();
  void GOCmBChange();

  QCheckBox* UseItalicChB = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* GOCmB = nullptr;
  QLabel* RxLabel3 = nullptr;
  QLabel* RxLabel7 = nullptr;
  vcl::TRxSpinEdit* xg = nullptr;
  vcl::TRxSpinEdit* yg = nullptr;
  QLabel* RxLabel1 = nullptr;
  vcl::TRxSpinEdit* MaxPartSizeCE = nullptr;
  QCheckBox* AddAttrTWXChB = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* RozdzielCmB = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 private:
  std::unique_ptr<vcl::FormStorage> FS;
};

// The one window (null before start-up or without a GUI).
extern TdgnustFrm* dgnustFrm;
// The window, made on first use when the host has a GUI; null otherwise.
TdgnustFrm* DgnustFrm();
void FreeDgnustFrm();

// Largest part the number edit takes: a 32-bit byte count (kB).
constexpr double kMaxPartSizeKb = 2097151;

}  // namespace vqdgn
