#pragma once
// The rows of the object list: the drawing's positions as of the last refresh, five tabs of row
// indices, marks, and the columns' texts and sort keys. A row holds a position, never an element:
// the element is fetched when a cell is shown, and a position without a live element shows
// "Skasowany".
#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

class TMBElement;
class TMBFile;

class TObjectListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Tab { Visible = 0, Selected = 1, Texts = 2, Points = 3, All = 4 };
    enum Column { ObjectType = 0, K1, Name, Operat, Kind, Text, Number, Fpos, ColumnCount };
    struct Row {
        std::uint32_t position = 0;
        bool marked = false;
    };

    explicit TObjectListModel(QObject* parent = nullptr);

    // Rows for every live element of the drawing (null: none), in position order; the tab rebuilt.
    void Refresh(TMBFile* drawing);
    // Makes that tab's list current (rows of other tabs lose their marks).
    void BuildList(int tab);
    // Sorts the current tab by a column (stable; column Number sorts nothing).
    void SortRows(int column, bool ascending);
    // No tab current (the window closed): every row reads as the empty record.
    void Detach();

    int CurrentTab() const { return tab_; }
    std::size_t MasterCount() const { return rows_.size(); }
    // The live element of a row of the current tab, null when its position holds none.
    TMBElement* Element(int row) const;
    std::uint32_t Position(int row) const;
    bool Marked(int row) const;
    void SetMarked(int row, bool on);
    void ClearAllMarks();
    int MarkedCount() const;
    std::vector<int> MarkedRows() const;
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    bool InTab(const TMBElement* el, int tab) const;
    TMBFile* drawing_ = nullptr;
    std::vector<Row> rows_;
    std::vector<int> tabRows_[5];
    int tab_ = -1;
};
