#pragma once
// The small progress window with a STOP button that modules drive through the exports
// CreatePostep, SetPostep, SetTitle and DropPostep. SetPostep does work only every step-th call
// and repaints at most every 80 ms, so loops may call it for every item.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QProgressBar;
class QToolButton;

namespace zrnmenu {

class TpostepFrm : public QWidget {
    Q_OBJECT
public:
    TpostepFrm();
    ~TpostepFrm() override;

    void Start(int max, int min, int step);
    int Step(long position);
    void SetTitleText(const std::string& title) { title_ = title; }
    void RequestStop() { stop_ = true; }
    QProgressBar* Bar() const { return bar_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QProgressBar* bar_;
    QToolButton* stopButton_;
    std::string title_;
    bool stop_ = false;
    int countdown_ = -1;
    int step_ = 1;
    int64_t nextRepaintMs_ = 0;
};

TpostepFrm* PostepWindow();
// Milliseconds of a steady clock; tests may replace it (empty: the real one).
void SetPostepClock(std::function<int64_t()> clock);

}  // namespace zrnmenu

extern "C" {
void CreatePostep(int max, int min, int step);
int SetPostep(long position);
void SetTitle(const char* title);
void DropPostep();
int ZliczLinieWPliku(const char* file);
}
