#include "htmlviewer.h"

namespace vcl {

THTMLViewer::THTMLViewer(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { ClickLink(url.toString().toStdString()); });
}

void THTMLViewer::LoadFromString(const std::string& html, const std::string& /*base*/) {
    source_ = html;
    setHtml(QString::fromStdString(html));
}

void THTMLViewer::ClickLink(const std::string& target) {
    if (OnHotSpotClick && OnHotSpotClick(target)) return;
    if (!target.empty() && target[0] == '#') scrollToAnchor(QString::fromStdString(target.substr(1)));
}

}  // namespace vcl
