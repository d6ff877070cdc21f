// A cable description turned into the line's attributes: what the parser's codes do to the set,
// the placements of the description kept, and the question for doubtful results.
#include <gtest/gtest.h>

#include "tools/core/add_element.h"
#include "vqshared/host_binding.h"
#include "win/msgbox.h"
#include "resbank/rsc_dictionary.h"
#include "vqad/vqmodel/vqatryb.h"

namespace {

// A parser that answers with a set code and gives two attributes.
class CableDictionary : public rsc::TRscDictionary {
public:
    // Returned by the next conversion; the test sets it before each call.
    int code = 0;
    // Gives the attributes and the message whatever the code is, so a set left unchanged shows
    // that the converter held the result back, not that there was none.
    int ConvertDescriptionToAttributes(std::uint16_t, const std::string& text, std::string& message,
                                       TVQAtryb& attributes) override {
        attributes.Add(1, text);
        attributes.Add(121, "3");
        message = "Opis niezgodny ze słownikiem";
        return code;
    }
    // Builds the text from attribute 1, so "3x120" becomes the "E 3x120" expected in attribute
    // 255.
    std::string AttributesToDescription(std::uint16_t, const TVQAtryb& a) override {
        return "E " + (a.get(1) ? a.get(1)->text : std::string());
    }
};

class CableDescription : public ::testing::Test {
protected:
    void SetUp() override {
        // The dictionary is reached through a global pointer; the earlier one is kept so that
        // TearDown can put it back.
        saved = rscLib;
        rscLib = &dictionary;
        win::SetMessageBoxAnswerer([this](const win::MessageBoxCall& c) {
            boxes.push_back(c);
            // Read when the box opens, so a test can change the reply after SetUp.
            return answer;
        });
    }
    void TearDown() override {
        rscLib = saved;
        // The answerer holds this fixture's address and must not outlive it.
        win::SetMessageBoxAnswerer({});
    }
    TRscAbstract* saved = nullptr;
    CableDictionary dictionary;
    std::vector<win::MessageBoxCall> boxes;
    int answer = win::IDNO;
};

TEST_F(CableDescription, CodesDecideWhetherTheSetIsReplaced) {
    // Codes 0 and 990 replace the set without a box. 4504 and 4507 ask, and the reply decides. 991
    // and 5000 only inform: the set stays even though the answerer returns IDYES.
    const struct {
        int code;
        int answer;
        bool replaced;
        const char* box;  // "" none
    } cases[] = {
        {0, win::IDNO, true, ""},
        {990, win::IDNO, true, ""},
        {4504, win::IDNO, false, "Opis niezgodny ze słownikiem\nCzy zmienić atrybuty ?"},
        {4507, win::IDYES, true, "Opis niezgodny ze słownikiem\nCzy zmienić atrybuty ?"},
        {991, win::IDYES, false, "Opis niezgodny ze słownikiem"},
        {5000, win::IDYES, false, "Opis niezgodny ze słownikiem"},
    };
    for (const auto& c : cases) {
        dictionary.code = c.code;
        answer = c.answer;
        boxes.clear();
        TVQAtryb set;
        // The dictionary never gives attribute 7, so its presence afterwards tells an untouched
        // set from a replaced one. Attribute 1 carries a placement that must pass to the new
        // description.
        set.Add(7, "1");
        set.Add(1, "stary")->AddPlacementAt({5, 5}, 0.5, 15);
        EXPECT_EQ(ConvertCableDescription("3x120", set, 1750, true), c.replaced) << c.code;
        if (c.replaced) {
            EXPECT_FALSE(set.get(7)) << "every earlier attribute goes: " << c.code;
            ASSERT_TRUE(set.get(1));
            EXPECT_EQ(set.get(1)->text, "3x120");
            EXPECT_EQ(set.get(1)->PlacementCount(), 1u) << "a placed description keeps its place";
            EXPECT_EQ(set.get(121)->text, "3");
            EXPECT_EQ(set.get(255)->text, "E 3x120") << "the normalised description is stored";
        } else {
            EXPECT_EQ(set.get(7)->text, "1") << "untouched: " << c.code;
            EXPECT_EQ(set.get(1)->text, "stary");
            EXPECT_FALSE(set.get(255));
        }
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u) << c.code;
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].caption, "Konwersja opisu przewodu na atrybuty");
        } else {
            EXPECT_TRUE(boxes.empty()) << c.code;
        }
    }
    // Without storing, attribute 255 is not made.
    dictionary.code = 0;
    // A fresh set, since one used above might already hold attribute 255.
    TVQAtryb set;
    EXPECT_TRUE(ConvertCableDescription("3x120", set, 1750, false));
    EXPECT_FALSE(set.get(255));
}

}  // namespace
