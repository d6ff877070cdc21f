#pragma once
// The layers library attached in the test's process over stand-in libraries: a recording drawing
// library and a three-layer dictionary. Linkages go through the real drawing library's procedures
// on host elements.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vqad/model/mb_elements.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "layers/veduzor_internal.h"
#include "vqbind/zqgraf_binding.h"
#include "zqgraf/zqgraf_linkage.h"

namespace vtest {

inline constexpr const char* kStubs =
    "zqgraf.dll=libveduzor_stubzq.so;resbank.dll=libveduzor_stubrsc.so;ustation.dll=libnotthere.so";

// The real linkage procedures of the drawing library.
inline void UseRealLinkages() {
  veduzor::Linkage() = {_zqgr_appendAttr,      _zqgr_extractAttr,      _zqgr_deleteAttr,
                        _zqgr_appendAttrDescr, _zqgr_extractAttrDescr, _zqgr_deleteAttrDescr};
}

class Attached : public ::testing::Test {
 protected:
  void SetUp() override { Attach(kStubs); }
  void TearDown() override { Detach(); }

  void Attach(const std::string& map) {
    setenv("VQ_MODULE_MAP", map.c_str(), 1);
    win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
      boxes.push_back(c);
      return win::IDOK;
    });
    vqbind::ResetDrawingHost();
    ASSERT_EQ(veduzor::VeduzorAttach(), 0);
    UseRealLinkages();
  }
  void Detach() {
    veduzor::VeduzorDetach();
    vqbind::ResetDrawingHost();
    for (int slot = 0; slot < 2; ++slot) _dllw_SetUserOperatFilter(nullptr, slot);
    for (int i = 0; i < 20; ++i) _testyP[i] = 0;
    win::SetMessageBoxAnswerer({});
    unsetenv("VQ_MODULE_MAP");
  }
  // A variable of a loaded stand-in library.
  template <class T>
  static T* Stub(const char* module, const char* name) {
    void* h = win::GetModuleHandle(module);
    return h ? static_cast<T*>(dlsym(h, name)) : nullptr;
  }

  std::vector<win::MessageBoxCall> boxes;
};

// A line element, owned by the caller.
inline std::unique_ptr<TMBLineElement> Line() {
  auto l = std::make_unique<TMBLineElement>(MBK_LINE);
  l->add(DPoint2d(0, 0));
  l->add(DPoint2d(1, 0));
  return l;
}

inline void PutCCID(TMBElement* el, std::uint16_t layer) {
  CCIDLinkage c;
  c.layer = layer;
  ASSERT_EQ(_appendAttrCCID(el, &c), 0);
}

inline void PutAO(TMBElement* el, std::uint32_t first, std::uint32_t second) {
  AOLinkage a;
  a.flags = 1;
  a.operat1 = first;
  a.operat2 = second;
  ASSERT_EQ(_appendAttrAO(el, &a), 0);
}

}  // namespace vtest
