#include "object_info.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/mb_element.h"
#include "model/mb_file.h"
#include "vqmain.h"
#include "vqtmain.h"

namespace {

QPlainTextEdit* Memo() {
    return vqtInfoFrm ? vqtInfoFrm->findChild<QPlainTextEdit*>(QStringLiteral("InfoMemo")) : nullptr;
}

void MakeWindow() {
    auto* w = new QWidget(vqtmainFrm, Qt::Window);
    w->setObjectName(QStringLiteral("vqtInfoFrm"));
    w->setWindowTitle(QStringLiteral("Informacja o obiekcie"));
    auto* memo = new QPlainTextEdit(w);
    memo->setObjectName(QStringLiteral("InfoMemo"));
    memo->setReadOnly(true);
    auto* box = new QVBoxLayout(w);
    box->addWidget(memo);
    // The tools window may go first: the pointer must not outlive the window.
    QObject::connect(w, &QObject::destroyed, [] { vqtInfoFrm = nullptr; });
    vqtInfoFrm = w;
}

}  // namespace

void ShowObjectInfo(const TMBElement* el, const std::string& text, std::uint32_t position, TMBFile* drawing) {
    if (!el && position != 0 && drawing) el = drawing->getElement(position);
    if (!vqtInfoFrm) MakeWindow();
    std::string body = text;
    if (el) {
        if (!body.empty() && body.back() != '\n') body += "\r\n";
        body += "Typ obiektu: " + std::to_string(el->Getobiekt_typid()) +
                "\r\nRodzaj elementu: " + std::to_string(el->Gettype());
        if (el->GetFpos() != 0) body += "\r\nPozycja: " + std::to_string(el->GetFpos());
    }
    vqtInfoFrm->setProperty("infoText", QString::fromStdString(body));
    if (QPlainTextEdit* memo = Memo()) memo->setPlainText(QString::fromStdString(body));
    if (vqtInfoFrm->isHidden()) vqtInfoFrm->show();
}

std::string ObjectInfoText() {
    return vqtInfoFrm ? vqtInfoFrm->property("infoText").toString().toStdString() : std::string();
}
