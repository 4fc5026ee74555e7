// The card's fields as the card editor and the forming windows show them: an
// edit per field with its caption, the names beside the codes and the class's
// accounts, the check boxes, the keys (Enter and Down forward, Escape and Up
// back, '+' a pick list) and the rules run as a field is left.
#pragma once

#include "core/ui/window_parts.h"
#include "core/ui/widgets_forward.h"

#include <QWidget>

#include <map>

namespace fixedassets {

class CardModel;

// What the forming windows differ in (the card editor keeps the defaults).
struct CardFieldOptions {
    bool pradNusdvChecksValue = true;  // from purchases: above PradVerte refused
    bool normLeftRule = true;          // leaving the norm recomputes the last-use date
    bool spaceInSuPvmJumps = true;     // space in "su PVM" goes on to the code
    bool supplierEditable = false;     // a forming window's supplier and invoice number
    bool investicija = true;           // the check box "Investicija"
};

class CardFields : public QWidget {
    Q_OBJECT
public:
    CardFields(CardModel *model, QWidget *parent = nullptr, const CardFieldOptions &options = {});

    QLineEdit *edit(const char *field) const { return edits_.edit(QString::fromLatin1(field)); }
    QCheckBox *check(const char *field) const;
    QLabel *nameLabel(const char *field) const { return edits_.nameLabel(QString::fromLatin1(field)); }
    QLabel *accountLabel(int which) const { return accounts_[size_t(which)]; }
    QWidget *otherSums() const { return sums_; }

    // Shows the model's card (empty fields without one).
    void showCard();
    // Takes every edit whose text differs from the card into the model (a
    // pick list writes its code into the edit); false when one is refused.
    bool commitEdits();
    // The first edit gets the focus.
    void focusFirst();
    // The edit of field becomes the first in the order of Enter and Tab.
    void putFirst(const char *field);

signals:
    // A value of the card was edited.
    void edited();
    // An edit was left after its rules ran (the window adds its own).
    void fieldExited(const QString &field);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *add(QGridLayout *grid, int row, int column, const char *label, const char *field, int pickKind,
                   bool named);
    QCheckBox *addCheck(QGridLayout *grid, int row, int column, const char *label, const char *field);
    void fieldLeft(const QString &field, QLineEdit *e);
    void step(QWidget *from, bool next);

    CardModel *model_;
    CardFieldOptions options_;
    core::CardEdits edits_;
    std::map<QString, QCheckBox *> checks_;
    std::array<QLabel *, 3> accounts_{};
    QWidget *sums_ = nullptr;
    QList<QWidget *> order_;
    bool showing_ = false;
    QString reportedYear_;
};

}  // namespace fixedassets
