#pragma once
// C exports of the dictionary library libresbank.so ("resbank.dll"). No exception leaves them.
#include <cstdint>

class TRscAbstract;
class TMBElement;
struct OperatLink;

extern "C" {

int _TRscWersja();                                   // 65592 (1.56)
TRscAbstract* NewTRscAbstractStaticObiect();         // the library's one dictionary object
const char* _ddlRSC_RESBANKVersion();                // "1.03"
// Opens the dictionary (a second call does nothing): 1 ready, 0 not (GetLastMessage tells why).
int _ddlRSC_Init(int a, bool visible);
int _ddlRSC_UnInit(int a);
// Reads the dictionary again for a scale: the number when it is positive, else the text ("500",
// "1000"...), else (0 and no text) the stored one; 1 done.
int _ddlRSC_LoadData(int scale, const char* text);
int _ddlRSC_AktywnaSkala();
// Connects the register database of an INI section ("/*ROZLACZ*/" disconnects); 0 done, 1 not.
int _ddlRSC_PolaczZMDB(const char* text, int a);
// The layer's 244-byte atr_zas and 352-byte feature record, valid until the next load; null unknown.
const void* _ddlRSC_LinkiGetWarstwa(std::uint16_t layer);
const void* _ddlRSC_LinkiGetFeature(std::uint16_t layer);
// Fills the record with the element's document; non-zero when the element has one.
int _ddlRSC_OperatLinkGet(OperatLink* record, const TMBElement* element, int form);

const char* _ModuleProductVersion();

using TRscWersjaFn = int (*)();
using NewTRscAbstractStaticObiectFn = TRscAbstract* (*)();
using ddlRSC_RESBANKVersionFn = const char* (*)();
using ddlRSC_InitFn = int (*)(int, bool);
using ddlRSC_UnInitFn = int (*)(int);
using ddlRSC_LoadDataFn = int (*)(int, const char*);
using ddlRSC_AktywnaSkalaFn = int (*)();
using ddlRSC_PolaczZMDBFn = int (*)(const char*, int);
using ddlRSC_LinkiGetFn = const void* (*)(std::uint16_t);
using ddlRSC_OperatLinkGetFn = int (*)(OperatLink*, const TMBElement*, int);
}
