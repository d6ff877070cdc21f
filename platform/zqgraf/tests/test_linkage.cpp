// Linkage records on a host element: append, extract, delete, by element and by descriptor.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "vqad/model/mb_line.h"
#include "win/module.h"
#include "zqgraf/zqgraf_linkage.h"

namespace {

// Stores, reads and removes small byte records attached to a drawing element, each under a numeric
// identifier. The calls answer 0 for done and 1 for refused or not found. The first test follows
// one element through its records' whole life and compares with what the host itself reads. The
// second repeats the round through a descriptor and then tries bad arguments. The last looks the
// same entries up by name in the module, as a caller that loads the library at run time would.
TEST(ZqgrLinkage, RoundTripOnAHostElement) {
    TMBLineElement e;
    const std::array<std::uint8_t, 12> ccid = {0xEA, 0x03, 1, 0, 0x21, 0x02, 0xF4, 0x01, 7, 0, 0, 0};
    EXPECT_EQ(_zqgr_extractAttr(&e, 18126, nullptr, 0, nullptr), 1) << "none yet";
    ASSERT_EQ(_zqgr_appendAttr(&e, 18126, ccid.data(), 12, nullptr), 0);
    EXPECT_EQ(_zqgr_extractAttr(&e, 18126, nullptr, 0, nullptr), 0) << "presence test";
    std::array<std::uint8_t, 12> out{};
    ASSERT_EQ(_zqgr_extractAttr(&e, 18126, out.data(), 12, nullptr), 0);
    EXPECT_EQ(out, ccid);
    std::uint8_t rec12[12];
    EXPECT_TRUE(e.GetCCElem(rec12)) << "the host reads the same record";
    EXPECT_EQ(std::memcmp(rec12, ccid.data(), 12), 0);

    // Longer reads get zeros past the stored bytes; shorter reads the beginning.
    std::array<std::uint8_t, 16> longer;
    // The filler is not zero, so zeros in bytes 12 to 15 can only come from the call itself.
    longer.fill(0xCC);
    ASSERT_EQ(_zqgr_extractAttr(&e, 18126, longer.data(), 16, nullptr), 0);
    EXPECT_EQ(std::memcmp(longer.data(), ccid.data(), 12), 0);
    // The OR of the four bytes is 0 only when each of them is 0.
    EXPECT_EQ(longer[12] | longer[13] | longer[14] | longer[15], 0);
    std::uint8_t two[2] = {};
    ASSERT_EQ(_zqgr_extractAttr(&e, 18126, two, 2, nullptr), 0);
    EXPECT_EQ(two[0], 0xEA);

    // A second append replaces; other identifiers stay apart.
    const std::uint32_t as = 0x01020304;
    ASSERT_EQ(_zqgr_appendAttr(&e, 0x4B4C, &as, 4, nullptr), 0);
    const std::array<std::uint8_t, 12> other = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(_zqgr_appendAttr(&e, 18126, other.data(), 12, nullptr), 0);
    // Two identifiers give two records. Had the second append under 18126 added instead of
    // replaced, there would be three.
    EXPECT_EQ(e.Hasattribdata()->size(), 2u);
    ASSERT_EQ(_zqgr_extractAttr(&e, 18126, out.data(), 12, nullptr), 0);
    EXPECT_EQ(out, other);

    EXPECT_EQ(_zqgr_deleteAttr(&e, 18126, nullptr), 0);
    // Deleting a record that is already gone answers 1, the same as reading one that is not there.
    EXPECT_EQ(_zqgr_deleteAttr(&e, 18126, nullptr), 1);
    out.fill(0x55);
    EXPECT_EQ(_zqgr_extractAttr(&e, 18126, out.data(), 12, nullptr), 1);
    EXPECT_EQ(out[0], 0x55) << "a failed read leaves the buffer alone";
    std::uint32_t back = 0;
    EXPECT_EQ(_zqgr_extractAttr(&e, 0x4B4C, &back, 4, nullptr), 0);
    EXPECT_EQ(back, as);
}

TEST(ZqgrLinkage, DescriptorFormsAndRefusals) {
    TMBLineElement e;
    TMBElement* d = &e;
    const std::uint16_t v = 4711;
    // Append and delete take the address of the descriptor pointer, while extract takes the
    // pointer itself.
    ASSERT_EQ(_zqgr_appendAttrDescr(&d, 300, &v, 2, nullptr), 0);
    std::uint16_t back = 0;
    ASSERT_EQ(_zqgr_extractAttrDescr(d, 300, &back, 2, nullptr), 0);
    EXPECT_EQ(back, v);
    EXPECT_EQ(_zqgr_deleteAttrDescr(&d, 300, nullptr), 0);
    EXPECT_EQ(_zqgr_extractAttrDescr(d, 300, nullptr, 0, nullptr), 1);

    // The calls run while this table is being filled, before the loop looks at any answer. The
    // element's one record was deleted above, so it starts without data.
    const struct {
        const char* name;
        int answer;
    } refused[] = {
        {"no element", _zqgr_appendAttr(nullptr, 1, &v, 2, nullptr)},
        {"no descriptor", _zqgr_appendAttrDescr(nullptr, 1, &v, 2, nullptr)},
        {"identifier 0", _zqgr_appendAttr(&e, 0, &v, 2, nullptr)},
        {"identifier beyond 16 bits", _zqgr_appendAttr(&e, 0x10000, &v, 2, nullptr)},
        {"negative length", _zqgr_appendAttr(&e, 1, &v, -1, nullptr)},
        {"no data", _zqgr_appendAttr(&e, 1, nullptr, 2, nullptr)},
        {"extract without element", _zqgr_extractAttr(nullptr, 1, &back, 2, nullptr)},
        {"delete without element", _zqgr_deleteAttr(nullptr, 1, nullptr)},
    };
    for (const auto& r : refused) EXPECT_EQ(r.answer, 1) << r.name;
    // This holds only if deleting the last record also leaves the element without a record store,
    // and no refused call made a new one.
    EXPECT_EQ(e.Hasattribdata(), nullptr) << "nothing was written";
}

TEST(ZqgrLinkage, BoundByName) {
    win::HMODULE m = win::GetModuleHandle("zqgraf.dll");
    ASSERT_NE(m, nullptr);
    // The names keep their leading underscore, since the lookup is by the exact exported text.
    for (const char* name : {"_zqgr_appendAttr", "_zqgr_extractAttr", "_zqgr_deleteAttr", "_zqgr_appendAttrDescr",
                             "_zqgr_extractAttrDescr", "_zqgr_deleteAttrDescr"})
        EXPECT_NE(win::GetProcAddress(m, name), nullptr) << name;
    EXPECT_EQ(win::GetFileProductVersion(win::GetModuleFileName(m)), "7.7021.0.0");
}

}  // namespace
