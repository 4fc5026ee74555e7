// The transfer acts the mass transfers form (TfrmPerkAkt without its window):
// one act of PerkAkt.DB with its lines, the header completed by the user and
// saved in one transaction, the deletion of lines and header in one
// transaction, the names of the codes, and the print container of type 49.
#pragma once

#include "core/dictionary/change_cache.h"
#include "printforms/container.h"

#include <QList>
#include <QString>

namespace fixedassets {

struct MoveActLine {
    QString invNr, name, pirkData;
    double pradVerte = 0;
};

class MoveAct : public printforms::PrintSource {
public:
    enum class Move { First, Prior, Next, Last };
    explicit MoveAct(const QString &folder);

    QString folder() const { return folder_; }
    QList<int> numbers() const;
    bool hasAct() const { return hasAct_; }
    bool isModified() const { return modified_; }
    int number() const { return id_; }

    bool load(int id);
    void clear();
    bool move(Move where);

    QVariant value(const char *field) const;
    QString text(const char *field) const;
    // The header's editable fields (not ID: the lines are reached by it).
    void setValue(const char *field, const QVariant &v);

    const QList<MoveActLine> &lines() const { return lines_; }
    double total() const;
    QString totalText() const;  // "%10.2f"

    // The panels of the kind: departments (with "Perkelta iš padalinio") or
    // classes; kinds outside 1-4 leave them as they were.
    struct Panels {
        bool known = false;
        bool departments = false;
        bool fromDepartment = false;
        bool classes = false;
    };
    Panels panels() const;

    QString kindName() const;
    QString personName(const char *field) const;
    QString departmentName(const char *field) const;
    QString className(const char *field) const;

    // The header written (the lines are not edited here). False with the message.
    bool save(QString *error = nullptr);
    // Lines, then the header, in one transaction.
    bool remove(QString *error = nullptr);
    void discard();

private:
    QString folder_;
    bool hasAct_ = false;
    bool modified_ = false;
    int id_ = 0;
    core::RowValues header_;
    core::RowValues stored_;
    QList<MoveActLine> lines_;
};

// The act list's rows: number, date, line count, value total, kind name.
struct MoveActListRow {
    int id = 0;
    QString date;
    int cards = 0;
    double pradVerte = 0;
    QString kindName;
};
// Two grouped reads whatever the number of acts.
QList<MoveActListRow> ReadMoveActList(const QString &folder);

class TITPerkAktContainer : public printforms::Container {
public:
    TITPerkAktContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

void registerMoveActPrinting();

}  // namespace fixedassets
