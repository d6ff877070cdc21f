#pragma once
// C exports and exported data of the layers library libveduzor.so ("veduzor.dll"). Results: 0
// success, 1 failure; the hidden-element test answers 0 (shown) or 0x8000 (hidden). Layer numbers
// cross as unsigned 16-bit values. Elements are the host's elements, on which the drawing library
// reads linkages; a descriptor is an element too (its address where a call may replace it).
#include <cstdint>
#include <vector>

#include "rejestr_warstw.h"
#include "veduzor_records.h"

class TMBElement;

#define VEDUZOR_EXPORT extern "C" __attribute__((visibility("default")))

// --- exported data ---
VEDUZOR_EXPORT rejestr_warstw* _veduzor;      // layer register
VEDUZOR_EXPORT rejestr_warstw* _oper_disp;    // survey-operat register
VEDUZOR_EXPORT rejestr_warstw* _operMP_disp;  // a second slot, unused here
VEDUZOR_EXPORT std::uint8_t* _testyP;          // 20 test flags; [0] [1] [2] are read
VEDUZOR_EXPORT std::int32_t _fdaty;
VEDUZOR_EXPORT std::uint32_t _convRules;
VEDUZOR_EXPORT std::uint32_t _convRulesAOL;
VEDUZOR_EXPORT std::vector<atr_zas> _vecOfAtd;
VEDUZOR_EXPORT std::vector<__zqulma_feature> _vecOfFeature;
VEDUZOR_EXPORT std::vector<IndNrW> _vecOfAtdIndex;
VEDUZOR_EXPORT std::vector<K1NrW> _vecOfK1NrW;

// --- register ---
VEDUZOR_EXPORT int _dllw_veduzor_dostepna(unsigned nr);
VEDUZOR_EXPORT int _dllw_warstwa(unsigned nr, int mode);
VEDUZOR_EXPORT int _dllw_info_warstwaInV(unsigned nr, int view);
VEDUZOR_EXPORT int _dllw_info_warstwa(unsigned nr);
// Builds the operat register from count numbers (a null array counts as empty).
VEDUZOR_EXPORT int _dllw_przygotuj_oper(const std::uint32_t* operats, int count);

// --- filters ---
using UserOperatFilter = int (*)(unsigned operat);
VEDUZOR_EXPORT int _dllw_SetUserOperatFilter(UserOperatFilter filter, int slot);
VEDUZOR_EXPORT int _dllw_warstwa_check(TMBElement* element, int view);
VEDUZOR_EXPORT int _dllw_sito(TMBElement* element, int type, int view, int reserved, int mode);
VEDUZOR_EXPORT int _dllw_locate(TMBElement* element, int view);
// What _dllw_sito and _dllw_locate answer now for an element that carries no linkage records, so
// that a caller testing many elements asks once for those (the test flags may change at any time).
VEDUZOR_EXPORT int _dllw_sito_unlinked(int type, int view, int mode);
VEDUZOR_EXPORT int _dllw_locate_unlinked(int view);
VEDUZOR_EXPORT int _dllw_daj_warstweZQ(TMBElement* element, const std::uint16_t* list, int count, void* out12);

// --- layer file ---
VEDUZOR_EXPORT int _dllw_ZapiszDoPlikuWarstw(const char* path);
// The same lines for some layers only: those listed and those switched off in some view (what a
// file read later must set), in the register's order. 0 written, 1 not.
VEDUZOR_EXPORT int _dllw_ZapiszDoPlikuWarstwDla(const char* path, const std::uint16_t* layers, int count);
VEDUZOR_EXPORT int _dllw_CzytajZPlikuWarstw(const char* path);

// --- layer definitions ---
// A scale from 1 to 32767 is loaded (-1 answers the active one); any other is refused with a box.
VEDUZOR_EXPORT int _LoadATD(int scale);
// The active scale as the callers read it, a signed 16-bit value: hence the largest scale 1:32767.
VEDUZOR_EXPORT std::int16_t _AktywnaSkala();
VEDUZOR_EXPORT int _LinkiLoadFeature(const std::uint16_t* layer, void* out352);
VEDUZOR_EXPORT int _LinkiLoadFeatureNrw(unsigned layer, void* out352);
VEDUZOR_EXPORT int _LinkiLoadATD(unsigned layer, void* out244);
VEDUZOR_EXPORT int _zq2k1gesut(int layer, std::int16_t* k1, std::int16_t* gesut1, std::int16_t* gesut2,
                               std::int16_t* gesut3);
VEDUZOR_EXPORT int _LinkiUstawParamVeduzor(const std::uint16_t* layer);
VEDUZOR_EXPORT int _LinkiUstawParamVeduzorNrw(int layer);

// --- linkage records ---
VEDUZOR_EXPORT int _appendAttrAO(TMBElement* element, AOLinkage* record);
VEDUZOR_EXPORT int _extractAttrAO(TMBElement* element, AOLinkage* out);
VEDUZOR_EXPORT int _deleteAttrAO(TMBElement* element);
VEDUZOR_EXPORT int _appendAttrAODescr(TMBElement** descriptor, AOLinkage* record);
VEDUZOR_EXPORT int _extractAttrAODescr(TMBElement* descriptor, AOLinkage* out);
VEDUZOR_EXPORT int _deleteAttrAODescr(TMBElement** descriptor);
VEDUZOR_EXPORT double _extractIdOp(TMBElement* element);
VEDUZOR_EXPORT int _appendAttrAS(TMBElement* element, const void* data, int length);
VEDUZOR_EXPORT int _extractAttrAS(TMBElement* element, void* buffer, int length);
VEDUZOR_EXPORT int _deleteAttrAS(TMBElement* element);
VEDUZOR_EXPORT int _appendAttrASDescr(TMBElement** descriptor, const void* data, int length);
VEDUZOR_EXPORT int _extractAttrASDescr(TMBElement* descriptor, void* buffer, int length);
VEDUZOR_EXPORT int _deleteAttrASDescr(TMBElement** descriptor);
VEDUZOR_EXPORT int _appendAttrCCID(TMBElement* element, const CCIDLinkage* record);
VEDUZOR_EXPORT int _extractAttrCCID(TMBElement* element, CCIDLinkage* out);
VEDUZOR_EXPORT int _deleteAttrCCID(TMBElement* element);
VEDUZOR_EXPORT int _appendAttrCCIDDescr(TMBElement** descriptor, const CCIDLinkage* record);
VEDUZOR_EXPORT int _extractAttrCCIDDescr(TMBElement* descriptor, CCIDLinkage* out);
VEDUZOR_EXPORT int _deleteAttrCCIDDescr(TMBElement** descriptor);
VEDUZOR_EXPORT int _LinkiExtractInfoVeduzor(TMBElement* element, TMBElement* descriptor, std::int16_t* layer,
                                            std::int32_t* scale, std::int32_t* value);
VEDUZOR_EXPORT int _LinkiDodajInfoVeduzor(TMBElement* element, TMBElement** descriptor, int layer, int value);
