// The catalogue of finding codes the error list loads with itself: names by code, sorted records.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "auditor/catalogue/error_catalogue.h"

namespace {

TEST(ErrorCatalogue, NamesByCodeAndRecordsSorted) {
  std::size_t count = 0;
  ErrorCatalogue(count);
  EXPECT_EQ(count, 90u);
  std::string name;
  GetErrorText(4510, name);
  EXPECT_EQ(name, "Przewód ma różne opisy");
  GetErrorText(2018, name);
  EXPECT_EQ(name, "Dokładność milimetrowa nie jest dopuszczalna");
  for (int code : {0, -1, -4510, 1, 9996, 2500 + 1}) {
    GetErrorText(code, name);
    EXPECT_EQ(name, "") << code;
    EXPECT_STREQ(ErrorTextName(code), "") << code;
  }
  EXPECT_STREQ(ErrorTextName(9995), "KRYT Element ze zdublowanym id");
  // Sorted by code; the two records of 4510 keep their table order.
  const TErrorText* c = ErrorCatalogue(count);
  for (std::size_t i = 1; i + 1 < count; ++i) EXPECT_LE(c[i - 1].code, c[i].code);
  std::vector<std::string> hints;
  for (std::size_t i = 0; i < count; ++i)
    if (c[i].code == 4510) hints.push_back(c[i].hint);
  EXPECT_EQ(hints, (std::vector<std::string>{"", "Na przewodzie występują różne opisy"}));
  EXPECT_EQ(c[count - 1].code, 0);
}

}  // namespace
