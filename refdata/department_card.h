// The department card without its window: one department of Padal.db with
// its projects (padalprojekt) and objects (padalobjekt), each table's edits
// kept in a cache until one save writes all three; the department list's
// printout and export "PAD".
#pragma once

#include "core/dictionary/list_export.h"
#include "core/dictionary/list_print_layout.h"
#include "refdata/model_helpers.h"
#include "core/forward.h"

#include <QHash>
#include <QString>

#include <memory>

namespace refdata {

class DepartmentCardModel : public DetailCardModel {
public:
    explicit DepartmentCardModel(const QString &folder);
    ~DepartmentCardModel() override;

    static core::DictionaryDescription description();

    core::DictionaryCardModel &department() { return *card_; }
    const core::DictionaryCardModel &department() const { return *card_; }
    core::GridEditModel &projects() { return *projects_; }
    core::GridEditModel &objects() { return *objects_; }

    bool load(int code);
    int code() const;
    bool hasDepartment() const { return card_->hasRow(); }

    // The last department code + 1 (1 for an empty table).
    static int nextDepartmentCode(const QString &folder);
    // "Naujas": an empty department under the next code, without projects
    // and objects.
    void startNew();

    // Typed text (areas with ',' or '.'). A new department's code carries
    // its cached projects and objects along.
    QString setText(const QString &field, const QString &text);

    // An empty code gives message 6 ("padalinio"); then the department, its
    // projects and its objects in one transaction. A repeated department
    // code gives message 16 with the code, any other engine error its text;
    // a refusal writes nothing and keeps every edit.
    SaveResult save() override;

    // Question 7; on "Taip" the department with its projects and objects in
    // one transaction, and the card shows the next department. No document
    // is checked. True when deleted.
    bool remove();

    bool move(Move where) override;
    void discard() override;

    // The parent department's name; an unknown code gives message 7 when
    // tell is set, and an empty name.
    QString parentName(bool tell);
    // The employee's name beside MatAts, MatAts2 or MatAts3; empty when none.
    QString employeeName(const QString &field) const;
    // The project's or object's name a grid row shows.
    QString linkName(bool project, const QVariant &code) const;

private:
    void showLinks(int code, bool stored);

    std::unique_ptr<core::GridEditModel> projects_;
    std::unique_ptr<core::GridEditModel> objects_;
    mutable QHash<QString, QString> linkNames_;
};

// The list's delete: question 7, then the department with its projects and
// objects in one transaction (an engine error is shown). True when deleted.
bool DeleteDepartmentAfterQuestion(const QString &folder, int code);

core::TextListLayout departmentsPrintLayout();
core::TextListRowSource departmentsPrintRows(const QString &folder, const QString &order = QString());

QList<core::ListExportColumn> departmentExportColumns();
core::ListRowSource departmentExportRows(const QString &folder, const QString &order = QString());
QString ExportDepartments(const QString &folder, const QString &sheetName, const QString &order = QString());

}  // namespace refdata
