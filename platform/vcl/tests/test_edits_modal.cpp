// The number and masked edits as the attribute editors use them, and the modal seam a test
// scripts instead of the event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QDialog>
#include <QPushButton>
#include <QToolTip>
#include <QtTest/QTest>
#include <QVBoxLayout>
#include <QValidator>

#include "vcl/float_edit.h"
#include "vcl/mask_edit.h"
#include "vcl/modal.h"
#include "vcl/spin_edit.h"
#include "vcl/vcl.h"

namespace {

// Sets the decimal separator for a scope and puts the old one back at its end. The separator is
// shared by the whole program, so one left changed would reach the tests that run later.
class Separator {
public:
    explicit Separator(char c) : old_(vcl::DecimalSeparator()) { vcl::SetDecimalSeparator(c); }
    ~Separator() { vcl::SetDecimalSeparator(old_); }

private:
    char old_;
};

// The format decides what is shown: "0.0" rounds 104.96 to 105,0, the "#" in "0.0#" stands for a
// digit shown when needed, and an empty format shows the number with the digits it has.
TEST(FloatEdit, ValueThroughTheFormatUnderEitherSeparator) {
    struct Case {
        char sep;
        const char* format;
        double value;
        const char* shown;
    } const cases[] = {
        {'.', "0.00", 12.5, "12.50"}, {',', "0.00", 12.5, "12,50"}, {'.', "0.0#", 12.25, "12.25"},
        {',', "0.0", 104.96, "105,0"}, {'.', "", 0.1, "0.1"},       {',', "", -3.25, "-3,25"},
    };
    for (const Case& c : cases) {
        Separator sep(c.sep);
        vcl::TRsFloatEdit e(nullptr, QStringLiteral("_2"));
        e.Format = c.format;
        e.SetFloatValue(c.value);
        EXPECT_EQ(e.text().toStdString(), c.shown) << c.format << " " << c.value;
        // A value set by the program must not count as the user's change.
        EXPECT_FALSE(e.isModified());
        // The value read back is the one shown, not the one set: 104.96 comes back as 105.
        EXPECT_DOUBLE_EQ(e.GetFloatValue(), vcl::StrToFloat(c.shown));
    }
    Separator sep('.');
    vcl::TRsFloatEdit e;
    e.setText(QStringLiteral("abc"));
    EXPECT_EQ(e.GetFloatValue(), 0.0) << "no number reads 0";
}

// What a number edit lets through as it is typed: whole numbers, their beginnings, nothing else;
// either separator stands for the user's.
TEST(FloatEdit, TypingLetsThroughNumbersAndTheirBeginningsOnly) {
    struct Case {
        char sep;
        const char* text;
        QValidator::State state;
        const char* kept;  // the text as the edit then shows it
    } const cases[] = {
        {',', "12,5", QValidator::Acceptable, "12,5"},       {'.', "-12.5e3", QValidator::Acceptable, "-12.5e3"},
        {',', "", QValidator::Intermediate, ""},             {',', "-", QValidator::Intermediate, "-"},
        {',', "12,", QValidator::Acceptable, "12,"},         {'.', "1e-", QValidator::Intermediate, "1e-"},
        {',', "abc12,x", QValidator::Invalid, nullptr},      {'.', "12,5", QValidator::Acceptable, "12.5"},
        {',', "-12.5e3", QValidator::Acceptable, "-12,5e3"}, {',', "1234.", QValidator::Acceptable, "1234,"},
        {'.', "1.2.3", QValidator::Invalid, nullptr},        {'.', "1,2.3", QValidator::Invalid, nullptr},
        {',', "12 5", QValidator::Invalid, nullptr},
    };
    vcl::TRsFloatEdit e;
    ASSERT_NE(e.validator(), nullptr);
    for (const Case& c : cases) {
        // Changed while the edit exists, so the validator has to ask for the separator at each
        // call and not keep the one it was made under.
        Separator sep(c.sep);
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(e.validator()->validate(text, pos), c.state) << c.sep << " " << c.text;
        // A refused text has no expected form, so its case carries a null here.
        if (c.kept) {
            EXPECT_EQ(text.toStdString(), c.kept) << c.sep << " " << c.text;
        }
    }
}

// Typed key by key as a person types under a locale of either separator: both separators give
// the decimal point, the value read is the one shown, and a refused key is heard and explained.
TEST(FloatEdit, EitherSeparatorTypedKeyByKeyUnderEitherLocale) {
    struct Case {
        // Names the case in the trace; the separator itself is set from sep.
        const char* locale;
        char sep;
        const char* keys;
        const char* shown;
        double value;
        // How many keys are refused. A refused key is dropped and typing goes on: in "12,3,4" the
        // second comma is lost and the 4 still lands, giving "12,34" with one refusal.
        int refused;
    } const cases[] = {
        {"C", '.', "1234,5", "1234.5", 1234.5, 0},      {"C", '.', "1234.5", "1234.5", 1234.5, 0},
        {"pl_PL", ',', "1234,5", "1234,5", 1234.5, 0},  {"pl_PL", ',', "1234.5", "1234,5", 1234.5, 0},
        {"C", '.', "-0,25e2", "-0.25e2", -25, 0},       {"pl_PL", ',', "12,3,4", "12,34", 12.34, 1},
        {"C", '.', "12x.5", "12.5", 12.5, 1},           {"pl_PL", ',', "1 234,5", "1234,5", 1234.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.keys + "\"");
        Separator sep(c.sep);
        QWidget form;
        auto* e = new vcl::TRsFloatEdit(&form, QStringLiteral("_136"));
        // The hint for a refused key begins with the edit's tool tip, which is how the check below
        // knows it.
        e->setToolTip(QStringLiteral("Powierzchnia"));
        e->Format = "0.00";
        form.show();
        int refused = 0;
        QString hint;
        QObject::connect(e, &QLineEdit::inputRejected, [&] {
            ++refused;
            hint = QToolTip::text();
        });
        QTest::keyClicks(e, QString::fromLatin1(c.keys));
        EXPECT_EQ(e->text().toStdString(), c.shown);
        EXPECT_DOUBLE_EQ(e->GetFloatValue(), c.value);
        EXPECT_EQ(refused, c.refused);
        if (c.refused) {
            EXPECT_TRUE(hint.startsWith(QStringLiteral("Powierzchnia: tu wpisuje się liczbę"))) << hint.toStdString();
            EXPECT_TRUE(QToolTip::isVisible());
        }
        // Hidden so that the next case cannot read this one's hint.
        QToolTip::hideText();
    }
    // Put there with the other separator, the value shown is still the value read.
    Separator sep(',');
    vcl::TRsFloatEdit e;
    e.setText(QStringLiteral("1234.5"));
    EXPECT_DOUBLE_EQ(e.GetFloatValue(), 1234.5);
}

// The spin edits of the tool bars and windows, typed into as the number edit is: either separator
// under either locale, the value the one shown, no key dropped without a word.
TEST(SpinEdit, EitherSeparatorTypedKeyByKeyUnderEitherLocale) {
    struct Case {
        const char* locale;
        char sep;
        int decimals;
        // A minimum of 3 makes the minus sign a refused key, so "-7" leaves "7". It also lets
        // "125" be typed through a "1" that is still below the range.
        double min;
        const char* keys;
        const char* shown;
        double value;
        // With 2 decimals "1,2345" stops at "1,23" and refuses both the 4 and the 5; with none
        // "12,5" loses its comma and becomes 125.
        int refused;
    } const cases[] = {
        {"C", '.', 3, -1e9, "1234,5", "1234.5", 1234.5, 0},   {"C", '.', 3, -1e9, "1234.5", "1234.5", 1234.5, 0},
        {"pl_PL", ',', 3, -1e9, "1234.5", "1234,5", 1234.5, 0}, {"pl_PL", ',', 3, -1e9, "1234,5", "1234,5", 1234.5, 0},
        {"C", '.', 2, -1e9, "-0,25", "-0.25", -0.25, 0},      {"pl_PL", ',', 2, -1e9, "1,2345", "1,23", 1.23, 2},
        {"C", '.', 0, 3, "12,5", "125", 125, 1},              {"pl_PL", ',', 0, 3, "-7", "7", 7, 1},
        {"C", '.', 3, -1e9, "1 2x", "12", 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.keys + "\"");
        Separator sep(c.sep);
        // The starting 0 is clamped to 3 in the cases with that minimum.
        vcl::TRxSpinEdit e(nullptr, QStringLiteral("odc"), 0, 1, c.decimals, c.min, 1e9);
        e.setLocale(c.sep == ',' ? QLocale(QLocale::Polish, QLocale::Poland) : QLocale::c());
        e.setToolTip(QStringLiteral("Odcinek"));
        e.show();
        int refused = 0;
        QString hint;
        // Slots run in the order they were connected, so the edit's own handler, connected in its
        // constructor, has already shown the hint that is read here.
        QObject::connect(e.lineEdit(), &QLineEdit::inputRejected, [&] {
            ++refused;
            hint = QToolTip::text();
        });
        // The edit starts with its value as text; selected, it is replaced by the first key that
        // is accepted.
        e.lineEdit()->selectAll();
        QTest::keyClicks(&e, QString::fromLatin1(c.keys));
        EXPECT_EQ(e.lineEdit()->text().toStdString(), c.shown);
        // Read before the edit is left, so the value has to follow the keys as they are typed.
        EXPECT_DOUBLE_EQ(e.value(), c.value);
        EXPECT_EQ(refused, c.refused);
        if (c.refused) {
            EXPECT_TRUE(hint.startsWith(QStringLiteral("Odcinek: tu wpisuje się liczbę"))) << hint.toStdString();
        }
        QToolTip::hideText();
        // Makes the spin box read its text again, which must give the same value.
        e.interpretText();
        EXPECT_DOUBLE_EQ(e.value(), c.value) << "as the edit is left";
        // Text() is written from the value with all its decimals, so after "1234,5" with 3
        // decimals it is "1234,500" while the edit still shows what was typed.
        const std::string format = c.decimals ? "0." + std::string(static_cast<size_t>(c.decimals), '0') : "0";
        EXPECT_EQ(e.Text().toStdString(), vcl::FormatFloat(format, c.value));
    }
}

// The edit as the user leaves it.
void LeaveEdit(QWidget* w) {
    // Sent straight to the widget, because the form in the test below is not shown and a real
    // change of focus cannot be counted on.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

TEST(FloatEdit, FormatOnExitReformatsATypedNumberOnly) {
    Separator sep('.');
    QWidget form;
    auto* a = new vcl::TRsFloatEdit(&form, QStringLiteral("YY"));
    auto* b = new vcl::TRsFloatEdit(&form, QStringLiteral("XX"));
    // Both edits get the same format, so FormatOnExit is the one setting that can explain a
    // different outcome.
    a->Format = b->Format = "0.00";
    a->FormatOnExit = true;
    ASSERT_TRUE(vcl::FillEditor(form, QStringLiteral("YY"), QStringLiteral("5.1")));
    ASSERT_TRUE(vcl::FillEditor(form, QStringLiteral("XX"), QStringLiteral("7.1")));
    LeaveEdit(a);
    LeaveEdit(b);
    EXPECT_EQ(a->text(), QStringLiteral("5.10"));
    EXPECT_TRUE(a->isModified()) << "reformatting keeps the user's change visible";
    EXPECT_EQ(b->text(), QStringLiteral("7.1")) << "the setting is off";
    // No number cannot be typed; put there by the program, it stays.
    EXPECT_TRUE(vcl::FillEditor(form, QStringLiteral("YY"), QStringLiteral("x1")));
    EXPECT_EQ(a->text(), QStringLiteral("5.10")) << "typing no number is refused";
    a->setText(QStringLiteral("x1"));
    // setText clears the modified mark. It is set again so that the text looks typed, and leaving
    // the edit has a change to deal with.
    a->setModified(true);
    LeaveEdit(a);
    EXPECT_EQ(a->text(), QStringLiteral("x1")) << "a text that is no number stays";
}

// The digit signs swap meaning: 0 is a required digit in the library and 9 is one in Qt, while 9
// and 0 are the optional ones. L becomes A, c and C become x and X, and "<>", which ends case
// conversion, becomes "!". A leading "!" and the middle field leave no trace in the Qt mask. The
// last field is the blank character, "_" when the mask has none, and an escaped letter stays a
// literal.
TEST(MaskEdit, MasksInTheClassLibrarysNotation) {
    struct Case {
        const char* mask;
        const char* qt;
    } const cases[] = {
        {"", ""},
        {"000-00;1;_", "999-99;_"},
        {"!99/99;0; ", "00/00; "},
        {">LL 0;1;*", ">AA 9;*"},
        {"\\A00", "\\A99;_"},
        {"<>cC", "!xX;_"},
    };
    for (const Case& c : cases) EXPECT_EQ(vcl::QtInputMask(c.mask).toStdString(), c.qt) << c.mask;
}

TEST(MaskEdit, EditTextKeepsLiteralsAndIsEmptyWhenNothingWasTyped) {
    vcl::TMaskEdit e(nullptr, QStringLiteral("_17"));
    // With this mask the edit shows a hyphen from the start, yet the text must read as empty until
    // something is typed. The hyphen then comes back as part of the text: 12345 reads 123-45.
    e.SetEditMask("000-00;1;_");
    EXPECT_EQ(e.EditText(), "") << "only literals";
    e.SetEditText("12345");
    EXPECT_EQ(e.EditText(), "123-45");
    vcl::TMaskEdit plain;
    plain.SetEditText("Wolna 5");
    EXPECT_EQ(plain.EditText(), "Wolna 5");
}

// A small form: an edit, a list combo, OK that refuses an empty edit (as a close query does).
class Form : public QDialog {
public:
    Form() {
        auto* l = new QVBoxLayout(this);
        edit = new vcl::TMaskEdit(this, QStringLiteral("_1"));
        combo = new QComboBox(this);
        // The object names are what a script finds the widgets by.
        combo->setObjectName(QStringLiteral("_116"));
        combo->addItems({QStringLiteral("Bd - Brak danych"), QStringLiteral("m - mieszkalny")});
        ok = new QPushButton(QStringLiteral("&OK"), this);
        ok->setObjectName(QStringLiteral("OkBB"));
        l->addWidget(edit);
        l->addWidget(combo);
        l->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    }
    // Refuses result 1 while the edit is empty, by returning without the base call that closes the
    // dialog. Other results pass, so the form can be cancelled with nothing filled in.
    void done(int r) override {
        if (r == 1 && edit->EditText().empty()) {
            ++refused;
            return;
        }
        QDialog::done(r);
    }
    vcl::TMaskEdit* edit;
    QComboBox* combo;
    QPushButton* ok;
    int refused = 0;
};

TEST(ModalSeam, AScriptPlaysTheUserAndTheFormClosesWithItsResult) {
    Form f;
    int runs = 0;
    {
        // The script runs against the open form and acts as the user would. It presses OK too
        // early, fills in both fields and presses OK again, so one run covers a refused and an
        // accepted close.
        vcl::ScopedModalScript s([&](QDialog& form) {
            ++runs;
            EXPECT_TRUE(form.isVisible());
            EXPECT_TRUE(vcl::ClickButton(form, QStringLiteral("OkBB")));  // refused: the edit is empty
            EXPECT_TRUE(form.isVisible());
            EXPECT_TRUE(vcl::FillEditor(form, QStringLiteral("_1"), QStringLiteral("opis")));
            EXPECT_TRUE(vcl::FillEditor(form, QStringLiteral("_116"), QStringLiteral("m")));
            // No item matches "z", so the call fails and the "m" chosen before must stay, as the
            // index checked at the end shows.
            EXPECT_FALSE(vcl::FillEditor(form, QStringLiteral("_116"), QStringLiteral("z")));
            EXPECT_FALSE(vcl::FillEditor(form, QStringLiteral("none"), QStringLiteral("1")));
            EXPECT_TRUE(vcl::ClickButton(form, QStringLiteral("OkBB")));
        });
        // The result is the 1 that OK passes to done.
        EXPECT_EQ(vcl::ShowModal(f), 1);
    }
    // The refused OK must not start the script again: it goes on within the same run.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(f.refused, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.edit->EditText(), "opis");
    EXPECT_EQ(f.combo->currentIndex(), 1);

    // A script that leaves the form open: closed as cancelled, nothing blocks.
    vcl::ScopedModalScript idle([](QDialog&) {});
    Form g;
    // 2 is the result of a cancelled form. The empty edit does not stand in its way, since done
    // checks result 1 alone.
    EXPECT_EQ(vcl::ShowModal(g), 2);
    EXPECT_FALSE(g.isVisible());
}

}  // namespace
