// Both host libraries loaded by path, every export found by name, the versions checked.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Holds one dlopen handle for the length of a scope. A failed load leaves it null, and then
// lookups give null and the destructor closes nothing.
class Library {
 public:
  // Plain load and close, as plug-ins do: the host libraries themselves refuse to be unloaded.
  explicit Library(const char* path) : h_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (h_) dlclose(h_);
  }
  void* handle() const { return h_; }
  // On Linux a null handle makes dlsym search the whole process, so without this test a failed
  // load could still appear to have the symbol.
  void* sym(const char* name) const { return h_ ? dlsym(h_, name) : nullptr; }

 private:
  void* h_;
};

// dlsym matches names exactly, so a leading underscore counts: dgnBufP and _dgnBufP are two
// exports and both must be present.
const char* const kVqadExports[] = {
    "_GetVQadVersion", "_NewTVQadObiekty", "_TVQadObiektyWersja", "VQadNewFileStatic", "VQadNewFile",
    "VQadSaveFile", "VQadGetFileSize", "VQadAttachCellLibrary", "VQadRejestrujFormatDlaPliku",
    "VQadOdRejestrujFormatDlaPliku", "_NewTVQStaticScanner", "_NewTVQLokalnyScanner", "NewVirtTVQScanner",
    "_mdlColor_getColorTable", "_xlowOfElem", "_xhighOfElem", "_ylowOfElem", "_yhighOfElem", "_zlowOfElem",
    "_zhighOfElem", "_setrangeOfElem", "_getPropertiesOfElem", "_setPropertiesOfElem", "_CreateMSElement",
    "_DeleteMSElement", "_CopyMSElement", "dgnBufP", "_dgnBufP", "_ModuleProductVersion",
};

const char* const kIntfExports[] = {"NewTVQadInterface", "NewTVQadIntf", "_TVQadInterfaceWersja",
                                    "_ModuleProductVersion"};

TEST(ExportsByName, EveryExportOfBothLibrariesResolves) {
  Library vqad(VQAD_LIB);
  // An assertion, not an expectation: after a failed load every name below would fail too and bury
  // the loader's own message.
  ASSERT_NE(vqad.handle(), nullptr) << dlerror();
  Library intf(VQADINTF_LIB);
  ASSERT_NE(intf.handle(), nullptr) << dlerror();
  for (const char* name : kVqadExports) EXPECT_NE(vqad.sym(name), nullptr) << name;
  for (const char* name : kIntfExports) EXPECT_NE(intf.sym(name), nullptr) << name;
  // The resource bank's procedures belong to another library.
  EXPECT_EQ(vqad.sym("_TRscWersja"), nullptr);
}

TEST(ExportsByName, HostLibraryStaysLoadedWithItsSingletonsAfterDlclose) {
  using Obiekty = void* (*)(std::uint8_t);
  // Declared outside the block so that the address outlives the handle and can be compared after
  // the close.
  void* before = nullptr;
  {
    Library vqad(VQAD_LIB);
    ASSERT_NE(vqad.handle(), nullptr) << dlerror();
    before = reinterpret_cast<Obiekty>(vqad.sym("_NewTVQadObiekty"))(1);
    ASSERT_NE(before, nullptr);
  }
  // RTLD_NOLOAD loads nothing and gives a handle only when the library is still in memory, so null
  // here means the close had unloaded it. A handle gained this way counts as a reference, hence
  // the dlclose at the end.
  void* h = dlopen(VQAD_LIB, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr) << "unloaded by dlclose";
  // A library loaded afresh would have built a new singleton; the same address shows that its
  // state also survived. The pointer is only compared, not followed.
  EXPECT_EQ(reinterpret_cast<Obiekty>(dlsym(h, "_NewTVQadObiekty"))(0), before);
  dlclose(h);
}

TEST(ExportsByName, VersionsAndFactories) {
  Library vqad(VQAD_LIB);
  Library intf(VQADINTF_LIB);
  ASSERT_TRUE(vqad.handle() && intf.handle());

  auto version = reinterpret_cast<double (*)()>(vqad.sym("_GetVQadVersion"));
  ASSERT_TRUE(version);
  EXPECT_TRUE(version() == 7.7021);  // callers compare exactly
  EXPECT_EQ(reinterpret_cast<int (*)()>(vqad.sym("_TVQadObiektyWersja"))(), 65606);
  EXPECT_EQ(reinterpret_cast<int (*)()>(intf.sym("_TVQadInterfaceWersja"))(), 65544);
  EXPECT_STREQ(reinterpret_cast<const char* (*)()>(vqad.sym("_ModuleProductVersion"))(), "7.7021.0.0");
  EXPECT_STREQ(reinterpret_cast<const char* (*)()>(intf.sym("_ModuleProductVersion"))(), "7.7021.0.0");

  // Singletons: the same object on every call, whatever the argument.
  using Obiekty = void* (*)(std::uint8_t);
  auto obiekty = reinterpret_cast<Obiekty>(vqad.sym("_NewTVQadObiekty"));
  ASSERT_NE(obiekty(1), nullptr);
  EXPECT_EQ(obiekty(1), obiekty(0));
  using FileFactory = void* (*)(int);
  auto fileStatic = reinterpret_cast<FileFactory>(vqad.sym("VQadNewFileStatic"));
  auto fileNew = reinterpret_cast<FileFactory>(vqad.sym("VQadNewFile"));
  ASSERT_NE(fileStatic(10), nullptr);
  // Two entry points with different arguments must still give one shared file object.
  EXPECT_EQ(fileStatic(10), fileNew(6));
  auto newIntf = reinterpret_cast<void* (*)()>(intf.sym("NewTVQadInterface"));
  auto newIntf2 = reinterpret_cast<void* (*)()>(intf.sym("NewTVQadIntf"));
  ASSERT_NE(newIntf(), nullptr);
  EXPECT_EQ(newIntf(), newIntf());
  ASSERT_NE(newIntf2(), nullptr);
  // Each factory has an object of its own, so a pointer from one cannot stand in for the other.
  EXPECT_NE(static_cast<void*>(newIntf()), newIntf2());

  // The static scanner is shared; local and virtual scanners are new each time.
  auto stat = reinterpret_cast<void* (*)(std::uint8_t)>(vqad.sym("_NewTVQStaticScanner"));
  EXPECT_EQ(stat(1), stat(0));
  // The design buffer's address is exported as data under both names.
  void** buf = static_cast<void**>(vqad.sym("dgnBufP"));
  // For exported data dlsym gives the address of the variable, here itself a pointer, so one
  // dereference yields the buffer. The test compares the buffers, not the addresses of the two
  // names.
  void** buf2 = static_cast<void**>(vqad.sym("_dgnBufP"));
  ASSERT_TRUE(buf && buf2);
  EXPECT_NE(*buf, nullptr);
  EXPECT_EQ(*buf, *buf2);

  // The palette: 768 bytes of RGB triples; colour 3 is red, 255 white.
  std::uint8_t rgb[768];
  // Filled with a value that is neither 0 nor 255, so the bytes checked below can only be right if
  // the call wrote them.
  std::memset(rgb, 0x55, sizeof rgb);
  auto palette = reinterpret_cast<int (*)(std::uint8_t*)>(vqad.sym("_mdlColor_getColorTable"));
  EXPECT_EQ(palette(rgb), 0);
  // Colour n starts at byte 3 * n: colour 3 takes bytes 9 to 11, and colour 255 takes 765 to 767,
  // the last of the table.
  EXPECT_EQ(rgb[9], 255);
  EXPECT_EQ(rgb[10], 0);
  EXPECT_EQ(rgb[11], 0);
  // The AND of three bytes is 255 only when each of them is 255.
  EXPECT_EQ(rgb[765] & rgb[766] & rgb[767], 255);
  EXPECT_NE(palette(nullptr), 0);
}

// Element procedures on opaque elements: null is answered, not followed; a stored element is not
// freed by them.
TEST(ExportsByName, ElementProceduresOnOpaqueElements) {
  Library vqad(VQAD_LIB);
  ASSERT_TRUE(vqad.handle());
  auto create = reinterpret_cast<void* (*)(int)>(vqad.sym("_CreateMSElement"));
  auto copy = reinterpret_cast<void* (*)(const void*)>(vqad.sym("_CopyMSElement"));
  auto del = reinterpret_cast<int (*)(void*)>(vqad.sym("_DeleteMSElement"));
  auto xlow = reinterpret_cast<double (*)(const void*)>(vqad.sym("_xlowOfElem"));
  auto setrange = reinterpret_cast<int (*)(void*)>(vqad.sym("_setrangeOfElem"));
  auto getProps = reinterpret_cast<int (*)(const void*)>(vqad.sym("_getPropertiesOfElem"));
  auto setProps = reinterpret_cast<int (*)(void*, int)>(vqad.sym("_setPropertiesOfElem"));

  EXPECT_EQ(create(9), nullptr);  // no such kind
  EXPECT_EQ(create(-1), nullptr);
  EXPECT_EQ(create(1000), nullptr);
  void* point = create(50);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(setrange(point), 0);
  // Null also answers 0.0 further down, so it is the status of setrange above that shows the point
  // was really handled.
  EXPECT_EQ(xlow(point), 0.0);
  EXPECT_EQ(setProps(point, 0x0104), 0);  // new, display class 1
  EXPECT_EQ(getProps(point), 0x0104);
  void* twin = copy(point);
  ASSERT_NE(twin, nullptr);
  // The twin is a separate object carrying the same properties, and each of the two is deleted on
  // its own.
  EXPECT_NE(twin, point);
  EXPECT_EQ(getProps(twin), 0x0104);
  EXPECT_EQ(del(twin), 0);
  EXPECT_EQ(del(point), 0);

  // The answers for null differ by kind: queries give zero, the calls that change an element give
  // a nonzero status, a copy gives null, and deleting succeeds as free does.
  EXPECT_EQ(xlow(nullptr), 0.0);
  EXPECT_EQ(getProps(nullptr), 0);
  EXPECT_NE(setProps(nullptr, 1), 0);
  EXPECT_NE(setrange(nullptr), 0);
  EXPECT_EQ(copy(nullptr), nullptr);
  EXPECT_EQ(del(nullptr), 0);
}

}  // namespace
