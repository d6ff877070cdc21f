/*
 * Builds a criteria control from a text of KEY=value pairs, which decide the check box's caption
 * and the editors beside it. SetPola parses the pairs, TworzKryteria picks the editors through
 * Kind, and ValueOd and ValueDo read back what they hold. SetPola, and SetOnFill for a list, must
 * come before TworzKryteria, because the editors are made once and later fields do not rebuild
 * them.
 */
#include "kryt_checkbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace vcl {

std::map<std::string, std::string> ParseKrytFields(const std::string& fieldList) {
    std::map<std::string, std::string> out;
    std::string s = fieldList;
    const std::string head = "[POLA]";
    if (s.rfind(head, 0) == 0) s.erase(0, head.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t eq = s.find('=', i);
        // Text left over without an equals sign is dropped.
        if (eq == std::string::npos) break;
        const std::string key = s.substr(i, eq - i);
        std::size_t j = eq + 1;
        std::string value;
        if (j < s.size() && s[j] == '"') {
            const std::size_t close = s.find('"', j + 1);
            value = s.substr(j + 1, close == std::string::npos ? std::string::npos : close - j - 1);
            // An unclosed quote takes the rest of the text as its value and ends the scan. After a
            // closed one, anything up to the next semicolon is skipped.
            j = close == std::string::npos ? s.size() : close + 1;
            j = s.find(';', j);
        } else {
            const std::size_t semi = s.find(';', j);
            value = s.substr(j, semi == std::string::npos ? std::string::npos : semi - j);
            j = semi;
        }
        out[key] = value;
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return out;
}

TKrytCheckBox::TKrytCheckBox(QWidget* parent) : QWidget(parent), check_(new QCheckBox(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(check_);
}

void TKrytCheckBox::SetPola(const std::string& fieldList) {
    fields_ = ParseKrytFields(fieldList);
    const auto name = fields_.find("NAZWA");
    check_->setText(QString::fromStdString(name == fields_.end() ? std::string() : name->second));
}

void TKrytCheckBox::TworzKryteria() {
    // Each branch below sets od_, so it also marks that the editors exist; a second call would
    // otherwise add another set.
    if (od_) return;
    // The cast holds because the constructor installs a QHBoxLayout.
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    switch (Kind()) {
        case 3: {
            auto* from = new QLineEdit(this);
            from->setObjectName("Od");
            auto* to = new QLineEdit(this);
            to->setObjectName("Do");
            od_ = from;
            do_ = to;
            break;
        }
        case 2: {
            auto* list = new QComboBox(this);
            list->setObjectName("Lista");
            list->setEditable(true);
            // Without a fill event or a query the list stays empty, but it can still be typed
            // into.
            const auto sql = fields_.find("FILLSQL");
            if (onFill_ && sql != fields_.end())
                for (const auto& [id, name] : onFill_(sql->second))
                    list->addItem(QString::fromStdString(name), QString::fromStdString(id));
            // Choosing an entry adds its id to the typed list of values.
            connect(list, qOverload<int>(&QComboBox::activated), this, [list](int index) {
                const QString id = list->itemData(index).toString();
                list->setEditText(id);
            });
            // Adding the first item to an empty combo box selects it; this clears the choice, so
            // the criterion starts out blank.
            list->setCurrentIndex(-1);
            od_ = list;
            break;
        }
        // An unknown or absent operator gets the text mask editor as well, although Kind gives -1
        // for it.
        default: {
            auto* mask = new QLineEdit(this);
            mask->setObjectName("Maska");
            od_ = mask;
            break;
        }
    }
    layout->addWidget(od_, 1);
    if (do_) layout->addWidget(do_, 1);
}

bool TKrytCheckBox::Checked() const { return check_->isChecked(); }
void TKrytCheckBox::SetChecked(bool on) { check_->setChecked(on); }

std::string TKrytCheckBox::GetKrytPole() const {
    const auto f = fields_.find("POLE");
    return f == fields_.end() ? std::string() : f->second;
}

int TKrytCheckBox::Kind() const {
    const auto f = fields_.find("OPER");
    const std::string op = f == fields_.end() ? std::string() : f->second;
    if (op == "B") return 3;
    if (op == "I") return 2;
    if (op == "R") return 0;
    return -1;
}

namespace {
// A null widget fails both casts and gives an empty text, so the values can be read before
// TworzKryteria, and ValueDo without a range.
std::string EditorText(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText().toStdString();
    return {};
}
}  // namespace

std::string TKrytCheckBox::ValueOd() const { return EditorText(od_); }
std::string TKrytCheckBox::ValueDo() const { return EditorText(do_); }

}  // namespace vcl
