// What the low-value asset reports share: the department tree read once
// from Padal.db (each department's subtree breadth-first, its top-level
// department, the departments a typed text selects), the names a group
// caption adds, and the title and width of a printout column.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace lowvalue {

class CodeNames;

class DepartmentTree {
public:
    // Reads the departments of the data folder once.
    explicit DepartmentTree(const QString &dataFolder);

    // The department and every department below it, breadth-first, each
    // code once; empty for a code no department has.
    QList<int> subtree(int code) const;
    // DepartmentRoot: the top-level department; 0 for a code the table does
    // not know, a department that is its own parent or one in a loop.
    int DepartmentRoot(int code) const;
    // The messages about the tree met while reading it ("Blogai nurodytas
    // padal." with the codes of a department that is its own parent or of a
    // loop of parents, "Nera pagr.padalinio " with a missing parent).
    const QStringList &problems() const { return problems_; }
    bool has(int code) const { return parent_.contains(code); }

    // The departments a typed text selects: a value list of codes and ranges
    // ("3", "3,7", "3-5"), each code or range with the subtrees of the
    // departments in it. An item that is no number selects nothing.
    QList<int> expand(const QString &text) const;

private:
    QHash<int, int> parent_;  // 0: none
    QList<int> codes_;        // in the table's order
    QHash<int, QList<int>> children_;
    QHash<int, int> root_;
    QStringList problems_;
};

// AppendGroupCaptionName: "  " and the name of the grouping value by the
// field ("Pkodas", "MatAtsnew"/"MatAts", "klase", "tsask"/"fondas", "Rusys",
// "Priezastis"); empty for other fields or a value without a name. Write-off
// reasons come from NurasPriez.db when writeOffReasons is set.
QString groupCaptionName(CodeNames &names, const QString &field, const QString &value, bool writeOffReasons);

// PlaceReportColumn: the title and width (in the printouts' units) of a
// column by its field; width 0 for a field it does not know.
struct ReportColumn {
    QString title;
    int width = 0;
};
ReportColumn reportColumn(const QString &field);

}  // namespace lowvalue
