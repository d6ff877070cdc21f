#pragma once
// The C exports of libmeridian.so.
#include "abstract_mrdn.h"

#define MRDN_EXPORT __attribute__((visibility("default")))

// 5.1: major in the upper, minor in the lower 16 bits.
constexpr int kMeridianVersion = 0x00050001;

extern "C" {
MRDN_EXPORT AbstractMRDN* mrdn_NewMRDN();
MRDN_EXPORT int _mrdnWersja();
MRDN_EXPORT void mrdn_SetChoiceAnswerer(MrdnChoiceAnswerer answerer, void* user);
}
