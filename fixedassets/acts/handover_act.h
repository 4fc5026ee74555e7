// The acceptance-transfer act (TfrmITPerdav without its window): one act of
// ITPerdav.db at a time, its texts as the window shows them, the values
// filled from the card, the save in one write transaction (the number taken
// inside it) and the deletion. It never changes a card and posts nothing.
#pragma once

#include "core/dictionary/change_cache.h"
#include "documents/stored_codes.h"
#include "printforms/container.h"

#include <QList>
#include <QString>

#include <array>

namespace fixedassets {

class HandoverAct : public printforms::PrintSource {
public:
    enum class Move { First, Prior, Next, Last };
    explicit HandoverAct(const QString &folder);

    QString folder() const { return folder_; }
    QList<int> numbers() const;
    bool hasAct() const { return hasAct_; }
    bool isNew() const { return isNew_; }
    bool isModified() const { return modified_; }
    int number() const;

    bool load(int nr);
    void clear();
    // The last act's number + 1 (1 for the first), the eight ticks cleared.
    void startNew();
    bool move(Move where);

    QString text(const char *field) const;
    bool tick(const char *field) const;
    void setText(const char *field, const QString &text);
    void setTick(const char *field, bool on);

    // FillTransferFromCard: the name, value with its value changes, the
    // class's accounts, the department, the norm, the description and the
    // accumulated depreciation of the act's card; a card or class not found
    // gives empty texts and 0.00 (the value changes and depreciation rows
    // still count).
    void FillTransferFromCard();

    // A person code the employees do not hold is refused first, as its
    // field says when left ("Tokio kodo nėra !!!"), refusedCode naming it.
    bool save(QString *error = nullptr);
    bool remove(QString *error = nullptr);
    void discard();

    // The name of a person or department code (empty when not found).
    QString personName(const QString &code) const;
    QString personPosition(const QString &code) const;
    QString departmentName(const QString &code) const;

    // The departments of the drop-down lists: code and name.
    QList<QPair<int, QString>> departments() const;

    // The eight logical fields.
    static const QStringList &tickFields();
    // The eight person codes: the head, the five members, who accepted and
    // who handed over.
    static const std::array<const char *, 8> &personFields();

    // Where the code the last save refused stands (empty: none refused).
    documents::CodePlace refusedCode;

private:
    QString folder_;
    bool hasAct_ = false;
    bool isNew_ = false;
    bool modified_ = false;
    int storedNr_ = 0;
    core::RowValues values_;
    core::RowValues stored_;
};

// Container 17 "IT Perdavimas" (one page, header slots only).
class TITPerdavContainer : public printforms::Container {
public:
    TITPerdavContainer() : Container(Kind::Static) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

}  // namespace fixedassets
