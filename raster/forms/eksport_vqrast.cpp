#include "eksport_vqrast.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>

#include "imgf_vqrast.h"

T_eksportVQrast::T_eksportVQrast(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("_eksportVQrast"));
    setWindowTitle(QString::fromUtf8("Eksport rastrów"));
}

int GetChosenExportFormat(const T_imgfVQrast& imgf) {
    const QListWidget* list = imgf.LsbFormaty;
    if (!list) return -1;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->isSelected()) return T_imgfVQrast::FormatOf(item).Index;
    }
    return -1;
}

FormatChoices ExportFormatChoices(const T_imgfVQrast& imgf) {
    FormatChoices c;
    c.TiffCompressionItem = imgf.cmbTIFFKopresja->currentIndex();
    c.JpegQuality = imgf.trbJPEGKompresja->value();
    c.JpegProgressive = imgf.chbJPEGProresive->isChecked();
    c.JpegHuffman = imgf.chbJPEGHuffman->isChecked();
    c.PngLevel = imgf.sePNGKompresja->value();
    c.GifInterlaced = imgf.chbGIFPrzeplatany->isChecked();
    c.PnmAscii = imgf.chbPNMTrybAscii->isChecked();
    c.RawOrderItem = imgf.cmbRAWOrder->currentIndex();
    c.RawChannelsItem = imgf.cmbRAWKanaly->currentIndex();
    return c;
}

void CopyFormatSettings(const T_imgfVQrast& imgf, int formatIndex, EKSP_& record) {
    CopyFormatSettings(formatIndex, record, ExportFormatChoices(imgf));
}
