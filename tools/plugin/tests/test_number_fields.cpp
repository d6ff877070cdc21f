// The number fields of the tools windows take only numbers: letters typed among the digits are
// refused as they are typed, so nothing that is no number reaches the value that is saved; '.' and
// ',' both give the user's decimal separator.
#include <QLineEdit>
#include <QtTest/QTest>
#include <functional>
#include <memory>

#include "tools/attributes/etyk2atryb.h"
#include "tools/calibration/kalibrtransf.h"
#include "tools/tests/digit_fixture.h"
#include "vcl/float_edit.h"
#include "vcl/vcl.h"

namespace {

using NumberFields = DigitTest;

TEST_F(NumberFields, LettersTypedIntoANumberFieldAreRefused) {
    struct Window {
        const char* name;
        std::function<QWidget*()> open;  // the window, or null when it owns itself
        std::vector<const char*> fields;
    };
    std::vector<std::unique_ptr<QWidget>> owned;
    const Window windows[] = {
        {"digitising window", [] { return static_cast<QWidget*>(DigitalFrm); }, {"YY", "XX"}},
        {"calibration window", [&owned] { return owned.emplace_back(new TKalibrTransfFrm(nullptr)).get(); },
         {"xld", "yld", "xpg", "ypg"}},
        {"labels to attributes", [&owned] { return owned.emplace_back(new TEtyk2AtrybFrm(nullptr)).get(); },
         {"TolerOdl", "TolerKat", "minPrzewLength", "GenEtykietyDlugoscED"}},
        {"attribute editor of a number", [&owned] {
             auto* form = owned.emplace_back(new QWidget).get();
             new vcl::TRsFloatEdit(form, QStringLiteral("_136"));
             return form;
         },
         {"_136"}},
    };
    struct Typed {
        char separator;
        const char* keys;
        const char* kept;
    } const typed[] = {{',', "abc12,x", "12,"},     {'.', "abc12,x", "12."}, {',', "-3,5e2", "-3,5e2"},
                       {'.', "-3,5e2", "-3.5e2"},   {',', "1234.5", "1234,5"}, {'.', "1.2.3", "1.23"}};
    const char before = vcl::DecimalSeparator();
    for (const Window& w : windows) {
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr) << w.name;
        for (const char* name : w.fields) {
            auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(edit, nullptr) << w.name << " " << name;
            for (const Typed& t : typed) {
                vcl::SetDecimalSeparator(t.separator);
                edit->clear();
                QTest::keyClicks(edit, QString::fromLatin1(t.keys));
                EXPECT_EQ(edit->text().toStdString(), t.kept) << w.name << " " << name << " " << t.keys;
            }
        }
    }
    vcl::SetDecimalSeparator(before);
}

}  // namespace
