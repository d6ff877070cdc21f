#pragma once
// Form storage: a window's placement and chosen control values kept in one INI file
// (QSettings, INI format), one section per form. Stored properties are named
// "<objectName>.<Property>": Checked (check box), Value (spin box), ItemIndex (combo box),
// Position (slider), Text (line edit), Down (checkable button), Color (colour held in the
// widget's property "color"; an int there is a picker's chosen value, kept as a number), Tag and
// ImageIndex (the int properties "tag" and "imageIndex" of controls that have them).
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

class QWidget;

namespace vcl {

// The one INI file of a program: $XDG_CONFIG_HOME/<program>/<program>.ini (default
// ~/.config/...). SetProgramIniFile overrides it for the rest of the run.
std::filesystem::path ProgramIniFile(const QString& program = QStringLiteral("pixora"));
void SetProgramIniFile(const std::filesystem::path& path);
// Why an INI file is too big to be one or no regular file, in Polish; empty for a file to use or a
// missing one. The settings library would take such a file whole: it is neither read nor written.
std::string IniFileRefusal(const std::filesystem::path& ini);
// IniFileRefusal not empty, with a warning naming the file.
bool IniFileRefused(const std::filesystem::path& ini);

class FormStorage {
public:
    // section defaults to the form's objectName.
    FormStorage(QWidget* form, QStringList storedProps = {}, QString section = {});

    void SetIniFileName(const std::filesystem::path& path);
    const std::filesystem::path& IniFileName() const { return ini_; }

    void RestoreFormPlacement();  // geometry and the stored properties
    void SaveFormPlacement();

    int ReadInteger(const QString& key, int def) const;
    void WriteInteger(const QString& key, int value);
    QString ReadString(const QString& key, const QString& def) const;
    void WriteString(const QString& key, const QString& value);

private:
    QWidget* form_;
    QStringList props_;
    QString section_;
    std::filesystem::path ini_;
};

}  // namespace vcl
