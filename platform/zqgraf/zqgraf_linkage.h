#pragma once
// Linkage procedures of the drawing library: binary records kept on a host element under a 16-bit
// linkage identifier (the element's attribute data). The "Descr" forms take an element descriptor
// (its address where the call may replace it). rules: byte-order conversion rules, unused here
// (records stay little-endian as written).
#include <cstdint>

class TMBElement;

extern "C" {

// 0 written (an earlier record of the identifier is replaced); 1 refused (no element, identifier
// beyond 16 bits, negative length or no data).
int _zqgr_appendAttr(TMBElement* element, int id, const void* data, int length, const void* rules);
// 0 read: length bytes (past the stored ones zero); a null buffer tests for presence. 1 none.
int _zqgr_extractAttr(const TMBElement* element, int id, void* data, int length, const void* rules);
// 0 removed; 1 none.
int _zqgr_deleteAttr(TMBElement* element, int id, const void* rules);

int _zqgr_appendAttrDescr(TMBElement** descriptor, int id, const void* data, int length, const void* rules);
int _zqgr_extractAttrDescr(const TMBElement* descriptor, int id, void* data, int length, const void* rules);
int _zqgr_deleteAttrDescr(TMBElement** descriptor, int id, const void* rules);

const char* _ModuleProductVersion();

using ZqgrAppendFn = int (*)(TMBElement*, int, const void*, int, const void*);
using ZqgrExtractFn = int (*)(const TMBElement*, int, void*, int, const void*);
using ZqgrDeleteFn = int (*)(TMBElement*, int, const void*);
}
