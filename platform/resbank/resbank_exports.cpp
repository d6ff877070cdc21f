/*
 * Wraps the one rsc::Dictionary object and the rsc start, stop and connect functions as plain C
 * calls. Loading, connecting and reading a document turn a std::exception into a return code, and
 * a failed load leaves its reason as the dictionary's last message. Loading needs a successful
 * start first.
 */
#include "resbank_exports.h"

#include <QString>
#include <exception>

#include "vqad/model/mb_element.h"
#include "vqad/vqmodel/operatlink.h"
#include "rsc_dictionary.h"
#include "rsc_start.h"

extern "C" {

int _TRscWersja() { return 65592; }

TRscAbstract* NewTRscAbstractStaticObiect() { return &rsc::Dictionary(); }

const char* _ddlRSC_RESBANKVersion() { return "1.03"; }

const char* _ModuleProductVersion() { return "1.3.0.0"; }

int _ddlRSC_Init(int, bool) { return rsc::Start() ? 1 : 0; }

int _ddlRSC_UnInit(int) {
    rsc::Stop();
    return 1;
}

int _ddlRSC_LoadData(int number, const char* text) {
    if (!rsc::Started()) return 0;
    const bool hasText = text && *text;
    // A positive number wins and the text is then not read.
    bool ok = number > 0;
    int scale = number;
    if (!ok && hasText) {
        scale = QString::fromUtf8(text).trimmed().toInt(&ok);
        ok = ok && scale > 0;
    }
    // Number 0 without text passes as a request for the stored scale. A negative number without
    // usable text, or a text such as "abc" or "-5", is refused.
    if (!ok && (number != 0 || hasText)) {
        rsc::Dictionary().SetLastMessage("Zła skala \"" + (hasText ? std::string(text) : std::to_string(number)) + "\"");
        return 0;
    }
    if (!ok) scale = 0;  // the stored one
    try {
        rsc::Dictionary().Load(scale);
        return 1;
    } catch (const std::exception& e) {
        rsc::Dictionary().SetLastMessage(e.what());
        return 0;
    }
}

int _ddlRSC_AktywnaSkala() { return rsc::Dictionary().GetScale(); }

int _ddlRSC_PolaczZMDB(const char* text, int) {
    try {
        return rsc::ConnectRegister(text ? text : "");
    } catch (const std::exception&) {
        // Here 1 means failure, the opposite of the init and load calls.
        return 1;
    }
}

const void* _ddlRSC_LinkiGetWarstwa(std::uint16_t layer) { return rsc::Dictionary().LayerRecord(layer); }

const void* _ddlRSC_LinkiGetFeature(std::uint16_t layer) { return rsc::Dictionary().FeatureRecord(layer); }

int _ddlRSC_OperatLinkGet(OperatLink* record, const TMBElement* element, int) {
    if (!record || !element) return 0;
    try {
        return element->GetDokSygn(record, 'K') ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}
}
